#include "TBXHistoryList.h"

const TBXJSONSchema &TBXHistoryList::staticSchema()
{
    static const TBXJSONSchema schema = TBXJSONSchema().field("items", &TBXHistoryList::m_items);
    return schema;
}

void TBXHistoryList::getWithCompletion(Completion completion)
{
    getMemberModelWithCommand<TBXHistoryList>(
        QStringLiteral("getHistory"), {}, std::move(completion));
}
