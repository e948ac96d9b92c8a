/*
 * Extends a copy of the basic reply's schema, so both messages are mapped too; the dates may be
 * absent and then keep their null default.
 */
#include "TBXActionResponse.h"

const TBXJSONSchema &TBXActionResponse::staticSchema()
{
    static const TBXJSONSchema schema
        = TBXJSONSchema(TBXBasicActionResponse::staticSchema())
              .field("success", &TBXActionResponse::m_success)
              .field("resdate", &TBXActionResponse::m_resdate, TBXFieldOption::Optional)
              .field("canceldate", &TBXActionResponse::m_canceldate, TBXFieldOption::Optional)
              .field("duedate", &TBXActionResponse::m_duedate, TBXFieldOption::Optional);
    return schema;
}
