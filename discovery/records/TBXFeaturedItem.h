#pragma once

#include "TBXGenericListBook.h"

// A book on a featured list.
class TBXFeaturedItem : public TBXGenericListBook
{
    TBX_RECORD(TBXFeaturedItem)
};
