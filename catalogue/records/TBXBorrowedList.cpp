/*
 * Requests the member's loans through the cached member call and maps the reply's "items" onto the
 * list.
 */
#include "TBXBorrowedList.h"

const TBXJSONSchema &TBXBorrowedList::staticSchema()
{
    static const TBXJSONSchema schema = TBXJSONSchema().field("items", &TBXBorrowedList::m_items);
    return schema;
}

void TBXBorrowedList::getWithCompletion(Completion completion)
{
    getCachedMemberModelWithCommand<TBXBorrowedList>(
        QStringLiteral("getBorrowed"), {}, std::move(completion));
}
