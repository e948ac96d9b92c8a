#pragma once

#include "TBXLazyList.h"
#include "TBXOBSearchResult.h"
#include "TBXRecord.h"

// One page of hits of a search in the public library's catalogue.
class TBXOBSearchResults : public TBXRecord
{
    TBX_RECORD(TBXOBSearchResults)
public:
    // "searchOB" with exactly the given parameters ("searchterm",
    // "maxrecords", "offset"); a search is sent without member credentials.
    static void getWithParameters(const Parameters &parameters, Completion completion);

    // In the server's order; an element that does not map reads as nullptr.
    const TBXLazyList<TBXOBSearchResult> &items() const { return m_items; }

private:
    TBXLazyList<TBXOBSearchResult> m_items;
};
