/*
 * Supplies the answers a table gets from a delegate that overrides nothing. Row heights are read
 * back from the table's own properties, header and footer heights are left to be measured,
 * highlighting and keyboard focus are allowed, and the notification hooks do nothing. The class
 * holds no state and no default has a side effect, so an override need not call the base version.
 */
#include "TBXTableViewDelegate.h"

#include "TBXTableView.h"

#include <QCoreApplication>

TBXTableViewDelegate::~TBXTableViewDelegate() = default;

qreal TBXTableViewDelegate::heightForRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &)
{
    // Read from the table at the time of the call, so nothing here goes stale when the table's row
    // height is changed.
    return tableView->rowHeight();
}

qreal TBXTableViewDelegate::estimatedHeightForRowAtIndexPath(TBXTableView *tableView,
                                                             const TBXIndexPath &)
{
    return tableView->estimatedRowHeight();
}

qreal TBXTableViewDelegate::heightForHeaderInSection(TBXTableView *, int)
{
    return TBXTableView::automaticDimension;
}

qreal TBXTableViewDelegate::heightForFooterInSection(TBXTableView *, int)
{
    return TBXTableView::automaticDimension;
}

QWidget *TBXTableViewDelegate::viewForHeaderInSection(TBXTableView *, int)
{
    return nullptr;
}

QWidget *TBXTableViewDelegate::viewForFooterInSection(TBXTableView *, int)
{
    return nullptr;
}

bool TBXTableViewDelegate::shouldHighlightRowAtIndexPath(TBXTableView *, const TBXIndexPath &)
{
    return true;
}

bool TBXTableViewDelegate::canFocusRowAtIndexPath(TBXTableView *, const TBXIndexPath &)
{
    return true;
}

TBXIndexPath TBXTableViewDelegate::willSelectRowAtIndexPath(TBXTableView *,
                                                            const TBXIndexPath &indexPath)
{
    return indexPath;
}

void TBXTableViewDelegate::didSelectRowAtIndexPath(TBXTableView *, const TBXIndexPath &) {}

void TBXTableViewDelegate::didDeselectRowAtIndexPath(TBXTableView *, const TBXIndexPath &) {}

void TBXTableViewDelegate::willDisplayCell(TBXTableView *, TBXTableViewCell *, const TBXIndexPath &)
{}

void TBXTableViewDelegate::didEndDisplayingCell(TBXTableView *,
                                                TBXTableViewCell *,
                                                const TBXIndexPath &)
{}

QString
TBXTableViewDelegate::titleForDeleteConfirmationButtonForRowAtIndexPath(TBXTableView *,
                                                                        const TBXIndexPath &)
{
    // Translations are looked up by context and source text together, so changing either string
    // here loses the existing translation.
    return QCoreApplication::translate("TBXTableView", "Delete");
}
