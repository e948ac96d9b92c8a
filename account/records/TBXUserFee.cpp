/*
 * Ties three reply keys to the fee strings and requests the record with the getFee command. The
 * schema is built once, on first use, and later calls share it.
 */
#include "TBXUserFee.h"

const TBXJSONSchema &TBXUserFee::staticSchema()
{
    static const TBXJSONSchema schema = TBXJSONSchema()
                                            .field("overduefee", &TBXUserFee::m_overduefee)
                                            .field("remainingfee", &TBXUserFee::m_remainingfee)
                                            .field("chargefee", &TBXUserFee::m_chargefee);
    return schema;
}

void TBXUserFee::getWithCompletion(Completion completion)
{
    getCachedMemberModelWithCommand<TBXUserFee>(
        QStringLiteral("getFee"), {}, std::move(completion));
}
