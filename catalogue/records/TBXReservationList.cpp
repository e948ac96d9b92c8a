/*
 * Requests the member's reservations through the cached member call and maps the reply's "items"
 * onto the list.
 */
#include "TBXReservationList.h"

const TBXJSONSchema &TBXReservationList::staticSchema()
{
    static const TBXJSONSchema schema
        = TBXJSONSchema().field("items", &TBXReservationList::m_items);
    return schema;
}

void TBXReservationList::getWithCompletion(Completion completion)
{
    getCachedMemberModelWithCommand<TBXReservationList>(
        QStringLiteral("getReservations"), {}, std::move(completion));
}
