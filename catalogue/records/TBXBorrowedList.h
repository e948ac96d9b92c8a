#pragma once

#include "TBXBorrowedItem.h"
#include "TBXCachedReply.h"
#include "TBXLazyList.h"
#include "TBXRecord.h"

// The member's current loans.
// A bare array reply is read through its "items" (list wrapping).
class TBXBorrowedList : public TBXRecord, public TBXCachedReply
{
    TBX_RECORD(TBXBorrowedList)
public:
    // "getBorrowed" with the member credentials, read at the moment of the call.
    static void getWithCompletion(Completion completion);

    // In the server's order; an element that does not map reads as nullptr.
    const TBXLazyList<TBXBorrowedItem> &items() const { return m_items; }

private:
    TBXLazyList<TBXBorrowedItem> m_items;
};
