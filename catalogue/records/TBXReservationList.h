#pragma once

#include "TBXCachedReply.h"
#include "TBXLazyList.h"
#include "TBXRecord.h"
#include "TBXReservedItem.h"

// The member's reservations.
// A bare array reply is read through its "items" (list wrapping).
class TBXReservationList : public TBXRecord, public TBXCachedReply
{
    TBX_RECORD(TBXReservationList)
public:
    // "getReservations" with the member credentials, read at the moment of the call.
    static void getWithCompletion(Completion completion);

    // In the server's order; an element that does not map reads as nullptr.
    const TBXLazyList<TBXReservedItem> &items() const { return m_items; }

private:
    TBXLazyList<TBXReservedItem> m_items;
};
