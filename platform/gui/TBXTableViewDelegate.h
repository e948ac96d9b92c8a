#pragma once

#include "TBXIndexPath.h"

#include <QString>

class QWidget;
class TBXTableView;
class TBXTableViewCell;

// How a table's rows look and what happens when they are touched. Every
// operation has a default, so a screen overrides only what it needs.
// Heights are in points; TBXTableView::automaticDimension means "measure".
class TBXTableViewDelegate
{
public:
    virtual ~TBXTableViewDelegate();

    // Default: the table's rowHeight() (which may itself be automaticDimension).
    virtual qreal heightForRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath);
    // Only consulted for automatic rows; a positive estimate lets the table
    // measure a row when it first comes on screen instead of up front.
    // Default: the table's estimatedRowHeight().
    virtual qreal estimatedHeightForRowAtIndexPath(TBXTableView *tableView,
                                                   const TBXIndexPath &indexPath);

    // Default automaticDimension: the header view's own height, or the
    // style's height for a title, or the style's gap when there is neither.
    virtual qreal heightForHeaderInSection(TBXTableView *tableView, int section);
    virtual qreal heightForFooterInSection(TBXTableView *tableView, int section);
    // Views are kept by the screen; the table shows them while their section
    // is on screen and hides them otherwise, but never deletes them.
    virtual QWidget *viewForHeaderInSection(TBXTableView *tableView, int section);
    virtual QWidget *viewForFooterInSection(TBXTableView *tableView, int section);

    virtual bool shouldHighlightRowAtIndexPath(TBXTableView *tableView,
                                               const TBXIndexPath &indexPath);
    // Whether the keyboard stops on the row (true); a row that only draws
    // (a group's closing edge) says false, and the arrows pass over it.
    virtual bool canFocusRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath);
    // Returns the path to select instead, or an invalid path to refuse.
    virtual TBXIndexPath willSelectRowAtIndexPath(TBXTableView *tableView,
                                                  const TBXIndexPath &indexPath);
    virtual void didSelectRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath);
    virtual void didDeselectRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath);

    virtual void
    willDisplayCell(TBXTableView *tableView, TBXTableViewCell *cell, const TBXIndexPath &indexPath);
    virtual void didEndDisplayingCell(TBXTableView *tableView,
                                      TBXTableViewCell *cell,
                                      const TBXIndexPath &indexPath);

    // Title of the red button that confirms a deletion (swipe or editing mode).
    virtual QString
    titleForDeleteConfirmationButtonForRowAtIndexPath(TBXTableView *tableView,
                                                      const TBXIndexPath &indexPath);
};
