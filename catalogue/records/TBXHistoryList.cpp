/*
 * Requests the member's past loans through the cached member call and maps the reply's "items"
 * onto the list.
 */
#include "TBXHistoryList.h"

const TBXJSONSchema &TBXHistoryList::staticSchema()
{
    static const TBXJSONSchema schema = TBXJSONSchema().field("items", &TBXHistoryList::m_items);
    return schema;
}

void TBXHistoryList::getWithCompletion(Completion completion)
{
    getCachedMemberModelWithCommand<TBXHistoryList>(
        QStringLiteral("getHistory"), {}, std::move(completion));
}
