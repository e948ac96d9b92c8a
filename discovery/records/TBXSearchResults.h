#pragma once

#include "TBXLazyList.h"
#include "TBXRecord.h"
#include "TBXSearchResult.h"

// The hits of a search in the school's catalogue; the whole result set
// comes in one reply.
class TBXSearchResults : public TBXRecord
{
    TBX_RECORD(TBXSearchResults)
public:
    // "search" with exactly the given parameters (one of "title", "author",
    // "abstract", "keyword"); a search is sent without member credentials.
    static void getWithParameters(const Parameters &parameters, Completion completion);

    // In the server's order; an element that does not map reads as nullptr.
    const TBXLazyList<TBXSearchResult> &items() const { return m_items; }

private:
    TBXLazyList<TBXSearchResult> m_items;
};
