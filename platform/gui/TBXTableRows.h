#pragma once

#include "TBXIndexPath.h"
#include "TBXTableView.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QSet>

#include <optional>

class TBXTableCellPool;
class TBXTableEditing;
class TBXTableLayout;
class TBXTableSelection;
class TBXTableUpdatePlan;
class TBXTableViewCell;

// The rows of a table as widgets on screen: each asked of the data source
// when it comes into view, configured for its place (selection, editing,
// separators, its position in a group), measured, placed, moved by a batch
// update, and given back to the pool when it leaves.
class TBXTableRows
{
public:
    TBXTableRows(TBXTableView *table,
                 TBXTableLayout &layout,
                 TBXTableCellPool &cells,
                 const TBXTableSelection &selection,
                 TBXTableEditing &editing);

    // The separator lines the rows draw; changing them changes the rows on screen.
    TBXTableView::SeparatorStyle separatorStyle() const;
    void setSeparatorStyle(TBXTableView::SeparatorStyle style);
    QColor separatorColor() const;
    void setSeparatorColor(const QColor &color);
    QMargins separatorInset() const;
    void setSeparatorInset(const QMargins &inset);

    // The row under a point of the viewport, for content scrolled by offset.
    TBXIndexPath rowAt(const QPoint &viewportPoint, int offset) const;
    // A row's rectangle in content coordinates (grouped rows stand inset).
    QRect rect(const TBXIndexPath &path) const;
    int measure(TBXTableViewCell *cell) const;
    // The height of a row as it would show: the row on screen, or one asked
    // of the data source for the purpose and pooled again.
    int measure(const TBXIndexPath &path);

    // The row on screen at path, asked of the data source if need be.
    TBXTableViewCell *obtain(const TBXIndexPath &path);
    // Measures the rows in [top, bottom) whose heights are estimates; how
    // much the rows above top grew, or nothing when no height changed.
    std::optional<int> measureEstimated(int top, int bottom);
    // Shows exactly these rows, at their places for content scrolled by offset.
    void place(const QList<TBXIndexPath> &paths, int offset);
    // Puts the rows that were on screen (taken off the pool's map before the
    // batch) where a batch update moves them; deleted and reloaded rows leave
    // (deleted ones fading when animated), and when animated the arriving
    // rows fade in as they come on screen, until doneArriving().
    void move(const QHash<TBXIndexPath, TBXTableViewCell *> &shown,
              const TBXTableUpdatePlan &plan,
              bool animated);
    void doneArriving();

    // Every row leaves the screen, telling the delegate.
    void recycleAll();
    // Every row leaves the screen without telling anyone (the data source or
    // delegate being replaced may be half destroyed).
    void detachAll();

    // The width of a row: the viewport's less the grouped margins.
    int cellWidth() const;

private:
    void configure(TBXTableViewCell *cell, const TBXIndexPath &path) const;
    void recycle(const TBXIndexPath &path, TBXTableViewCell *cell);
    int groupMargin() const;

    TBXTableView *m_table = nullptr;
    TBXTableLayout &m_layout;
    TBXTableCellPool &m_cells;
    const TBXTableSelection &m_selection;
    TBXTableEditing &m_editing;
    TBXTableView::SeparatorStyle m_separatorStyle = TBXTableView::SeparatorStyle::SingleLine;
    QColor m_separatorColor;
    QMargins m_separatorInset{15, 0, 0, 0};
    QSet<TBXIndexPath> m_arriving;
};
