#pragma once

#include "TBXIndexPath.h"

#include <QString>

class TBXTableView;
class TBXTableViewCell;

// What a table asks of the screen that fills it: how many sections and rows
// there are, the row for a position, and the section titles. A screen that
// lets rows be deleted answers canEditRowAtIndexPath() with true and carries
// out the deletion in commitDeleteForRowAtIndexPath() (removing the record
// and calling TBXTableView::deleteRowsAtIndexPaths()).
class TBXTableViewDataSource
{
public:
    virtual ~TBXTableViewDataSource();

    virtual int numberOfSections(TBXTableView *tableView);
    virtual int numberOfRowsInSection(TBXTableView *tableView, int section) = 0;

    // The row to show at indexPath: either taken from
    // TBXTableView::dequeueReusableCellWithIdentifier() and filled, or a
    // ready-made row that the screen keeps (a row without reuse identifier is
    // never recycled; the table only hides it while it is off screen). A
    // ready-made row becomes a child of the table's viewport while the table
    // shows it, so it goes with the table unless the screen takes it back
    // (setParent) first; a screen keeps such rows through QPointer.
    virtual TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *tableView,
                                                    const TBXIndexPath &indexPath)
        = 0;

    virtual QString titleForHeaderInSection(TBXTableView *tableView, int section);
    virtual QString titleForFooterInSection(TBXTableView *tableView, int section);

    // Editing: false by default; rows that answer true get the swipe-to-delete
    // button and the delete control in editing mode.
    virtual bool canEditRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath);
    virtual void commitDeleteForRowAtIndexPath(TBXTableView *tableView,
                                               const TBXIndexPath &indexPath);
};
