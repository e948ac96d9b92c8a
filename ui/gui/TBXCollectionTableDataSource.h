#pragma once

#include "TBXIndexPath.h"

#include <QString>

class TBXCollectionTableView;
class TBXCollectionTableViewCell;

// What the shelf component asks of whoever fills it. An index path names an
// item by its shelf (section()) and its position on the shelf (item()).
class TBXCollectionTableDataSource
{
public:
    virtual ~TBXCollectionTableDataSource();

    virtual int numberOfSectionsInCollectionTableView(TBXCollectionTableView *view) = 0;
    virtual int numberOfItemsInSection(TBXCollectionTableView *view, int section) = 0;
    virtual QString titleForSection(TBXCollectionTableView *view, int section) = 0;
    // The filled item, taken from TBXCollectionTableView::dequeueReusableCellWithIdentifier().
    virtual TBXCollectionTableViewCell *cellForItemAtIndexPath(TBXCollectionTableView *view,
                                                               const TBXIndexPath &indexPath)
        = 0;
};
