#pragma once

#include "TBXIndexPath.h"

class TBXCollectionTableView;

// What the shelf component tells; both do nothing unless overridden.
class TBXCollectionTableDelegate
{
public:
    virtual ~TBXCollectionTableDelegate();

    // The shelf's "See All" button was tapped.
    virtual void didSelectSection(TBXCollectionTableView *view, int section);
    // An item on a shelf was chosen.
    virtual void didSelectItemAtIndexPath(TBXCollectionTableView *view,
                                          const TBXIndexPath &indexPath);
};
