#pragma once

#include "TBXCachedReply.h"
#include "TBXHistoricItem.h"
#include "TBXLazyList.h"
#include "TBXRecord.h"

// The member's past loans.
// A bare array reply is read through its "items" (list wrapping).
class TBXHistoryList : public TBXRecord, public TBXCachedReply
{
    TBX_RECORD(TBXHistoryList)
public:
    // "getHistory" with the member credentials, read at the moment of the call.
    static void getWithCompletion(Completion completion);

    // In the server's order; an element that does not map reads as nullptr.
    const TBXLazyList<TBXHistoricItem> &items() const { return m_items; }

private:
    TBXLazyList<TBXHistoricItem> m_items;
};
