/*
 * Adds bookid, marked as the index field, to the shared row mapping.
 */
#include "TBXGenericListBook.h"

const TBXJSONSchema &TBXGenericListBook::staticSchema()
{
    static const TBXJSONSchema schema
        = TBXJSONSchema(TBXGenericListItem::staticSchema())
              .field("bookid", &TBXGenericListBook::m_bookid, TBXFieldOption::Index);
    return schema;
}
