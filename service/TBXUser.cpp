#include "TBXUser.h"

const TBXJSONSchema &TBXUser::staticSchema()
{
    static const TBXJSONSchema schema = TBXJSONSchema()
                                            .field("userid", &TBXUser::m_userid, TBXFieldOption::Index)
                                            .field("auth", &TBXUser::m_auth)
                                            .field("prefix", &TBXUser::m_prefix, TBXFieldOption::Optional)
                                            .field("name", &TBXUser::m_name)
                                            .field("email", &TBXUser::m_email)
                                            .field("retrievedFee", &TBXUser::m_retrievedFee);
    return schema;
}
