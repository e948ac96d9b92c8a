/*
 * Turns index paths into cell widgets and back. In place(), rows no longer wanted go to the pool
 * through recycle(), then obtain() supplies a cell for each wanted row, asking the data source
 * where none is visible yet, and rect() takes its position from the layout. The pool's map of
 * visible cells is the shared record of what is on screen. A batch update takes that map off the
 * pool first and hands it to move(), which puts the staying cells back under their new paths.
 */
#include "TBXTableRows.h"

#include "TBXAppearance.h"
#include "TBXTableCellPool.h"
#include "TBXTableEditing.h"
#include "TBXTableLayout.h"
#include "TBXTableRowFades.h"
#include "TBXTableSelection.h"
#include "TBXTableUpdatePlan.h"
#include "TBXTableViewDataSource.h"
#include "TBXTableViewDelegate.h"

#include <algorithm>
#include <cmath>

namespace {
// Used when there is no cell to measure; without a data source, a positive row height of the table
// goes first.
constexpr int kFallbackHeight = 44;
}

TBXTableRows::TBXTableRows(TBXTableView *table,
                           TBXTableLayout &layout,
                           TBXTableCellPool &cells,
                           const TBXTableSelection &selection,
                           TBXTableEditing &editing)
    : m_table(table)
    , m_layout(layout)
    , m_cells(cells)
    , m_selection(selection)
    , m_editing(editing)
{}

TBXTableView::SeparatorStyle TBXTableRows::separatorStyle() const
{
    return m_separatorStyle;
}

// Runs the whole configure() on the visible rows, so selection, editing state and group position
// are read again too.
void TBXTableRows::setSeparatorStyle(TBXTableView::SeparatorStyle style)
{
    m_separatorStyle = style;
    const auto &shown = m_cells.visible();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        configure(it.value(), it.key());
}

QColor TBXTableRows::separatorColor() const
{
    // Unset, the rows draw the separator role of the current appearance.
    return m_separatorColor.isValid() ? m_separatorColor
                                      : TBXAppearance::color(TBXAppearance::ColorRole::Separator);
}

// An invalid colour is passed on as it is, which returns the rows to the appearance's separator
// role.
void TBXTableRows::setSeparatorColor(const QColor &color)
{
    m_separatorColor = color;
    for (TBXTableViewCell *cell : m_cells.visible())
        cell->setSeparatorColor(color);
}

QMargins TBXTableRows::separatorInset() const
{
    return m_separatorInset;
}

void TBXTableRows::setSeparatorInset(const QMargins &inset)
{
    m_separatorInset = inset;
    for (TBXTableViewCell *cell : m_cells.visible())
        cell->setTableInset(inset);
}

// Asks the layout for the rows crossing the one-point strip at the touched height, then checks the
// sides. In a grouped table a point in the side margin therefore hits no row and gives an invalid
// path. QRect::right() is the last column inside the rectangle, hence the inclusive comparison.
TBXIndexPath TBXTableRows::rowAt(const QPoint &viewportPoint, int offset) const
{
    const int y = viewportPoint.y() + offset;
    const QList<TBXIndexPath> rows = m_layout.rowsIn(y, y + 1);
    for (const TBXIndexPath &p : rows) {
        const QRect r = rect(p);
        if (viewportPoint.x() >= r.left() && viewportPoint.x() <= r.right())
            return p;
    }
    return {};
}

QRect TBXTableRows::rect(const TBXIndexPath &path) const
{
    return m_layout.rowRect(path, groupMargin(), cellWidth());
}

int TBXTableRows::measure(TBXTableViewCell *cell) const
{
    return std::max(0, cell->heightForWidth(cellWidth()));
}

// A cell made here is neither entered as visible nor configured, and the delegate is not told of
// it.
int TBXTableRows::measure(const TBXIndexPath &path)
{
    if (TBXTableViewCell *cell = m_cells.cellAt(path))
        return measure(cell);
    TBXTableViewDataSource *dataSource = m_table->dataSource();
    if (!dataSource) {
        // A negative table height means measured rows, and nothing can be measured without a data
        // source, so the fallback applies.
        const qreal fixed = m_table->rowHeight();
        return int(fixed > 0 ? fixed : kFallbackHeight);
    }
    TBXTableViewCell *cell = dataSource->cellForRowAtIndexPath(m_table, path);
    if (!cell)
        return kFallbackHeight;
    // Adopted before measuring and parked after it, so the cell is in the pool's hands throughout
    // and can serve a later row.
    m_cells.adopt(cell);
    const int height = measure(cell);
    m_cells.park(cell);
    return height;
}

// Never returns null: measureEstimated() and place() use the result unchecked. A cell already
// visible comes back as it is, without being configured or announced again.
TBXTableViewCell *TBXTableRows::obtain(const TBXIndexPath &path)
{
    if (TBXTableViewCell *cell = m_cells.cellAt(path))
        return cell;
    TBXTableViewDataSource *dataSource = m_table->dataSource();
    TBXTableViewCell *cell
        = dataSource ? dataSource->cellForRowAtIndexPath(m_table, path) : nullptr;
    if (!cell) {
        qWarning("TBXTableView: the data source gave no row for section %d row %d",
                 path.section(),
                 path.row());
        // A blank cell keeps the row's place when the data source gives nothing.
        cell = new TBXTableViewCell(TBXTableViewCell::CellStyle::Default, QString());
    }
    m_cells.show(path, cell);
    // Configured before the delegate hears of it, so what the delegate changes in willDisplayCell
    // is not overwritten here.
    configure(cell, path);
    if (TBXTableViewDelegate *delegate = m_table->delegate())
        delegate->willDisplayCell(m_table, cell, path);
    // Taking the path out of the set makes an arriving row fade in once, not each time it scrolls
    // back into view.
    if (m_arriving.remove(path))
        TBXTableRowFades::fadeIn(cell);
    return cell;
}

// Brings the estimated rows on screen through obtain() and records their real heights. An empty
// result means no height changed, while 0 means heights changed but the rows starting above top
// did not grow on balance.
std::optional<int> TBXTableRows::measureEstimated(int top, int bottom)
{
    bool changed = false;
    int shift = 0;
    const QList<TBXIndexPath> rows = m_layout.rowsIn(top, bottom);
    for (const TBXIndexPath &p : rows) {
        if (m_layout.heightState(p) != TBXTableLayout::HeightState::Estimated)
            continue;
        const float old = m_layout.height(p);
        const float height = float(measure(obtain(p)));
        if (!m_layout.setMeasuredHeight(p, height))
            continue;
        changed = true;
        // Growth above top pushes the visible content down, so it is summed for the caller to
        // correct the offset. A row estimated at 44 and measured at 60 adds 16; one that shrinks
        // to 30 adds -14.
        if (m_layout.rowTop(p) < top)
            shift += int(std::lround(height - old));
    }
    return changed ? std::optional<int>(shift) : std::nullopt;
}

void TBXTableRows::place(const QList<TBXIndexPath> &paths, int offset)
{
    // The leaving paths are collected first because removeVisible() changes the map being walked.
    // They are recycled before any new row is obtained, so their cells are already in the pool
    // when the data source is asked for more.
    const QSet<TBXIndexPath> wanted(paths.cbegin(), paths.cend());
    QList<TBXIndexPath> leaving;
    for (auto it = m_cells.visible().cbegin(); it != m_cells.visible().cend(); ++it) {
        if (!wanted.contains(it.key()))
            leaving.append(it.key());
    }
    for (const TBXIndexPath &p : std::as_const(leaving)) {
        if (TBXTableViewCell *cell = m_cells.cellAt(p)) {
            m_cells.removeVisible(p);
            recycle(p, cell);
        }
    }
    for (const TBXIndexPath &p : paths) {
        TBXTableViewCell *cell = obtain(p);
        // The layout works in content coordinates and the cells stand in the viewport: a row at
        // 500 with an offset of 480 is placed at 20.
        const QRect r = rect(p).translated(0, -offset);
        if (cell->geometry() != r)
            cell->setGeometry(r);
        // A row of no height is not on screen (nor on the accessibility bus).
        if (cell->isVisible() != (r.height() > 0))
            cell->setVisible(r.height() > 0);
    }
    m_cells.noteVisibleCount();
}

// Expects the pool's visible map to have been taken already, since setVisible() installs a new
// one. Rows that keep their widget are only filed under their new path here; place() moves them
// afterwards.
void TBXTableRows::move(const QHash<TBXIndexPath, TBXTableViewCell *> &shown,
                        const TBXTableUpdatePlan &plan,
                        bool animated)
{
    QHash<TBXIndexPath, TBXTableViewCell *> remaining;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        if (plan.keepsWidget(it.key())) {
            remaining.insert(plan.newPathFor(it.key()), it.value());
            continue;
        }
        // The fade needs the row's picture and position, so it has to start before recycle() parks
        // the cell.
        if (animated && plan.isDeleted(it.key()))
            TBXTableRowFades::fadeOut(it.value());
        recycle(it.key(), it.value());
    }
    m_cells.setVisible(remaining);
    if (animated) {
        // Remembered by new path, because obtain() looks them up after the update. Arriving rows
        // that never come into view stay in the set until doneArriving().
        const QList<TBXIndexPath> arriving = plan.arrivingPaths();
        m_arriving = QSet<TBXIndexPath>(arriving.cbegin(), arriving.cend());
    }
}

void TBXTableRows::doneArriving()
{
    m_arriving.clear();
}

void TBXTableRows::recycleAll()
{
    const auto shown = m_cells.takeVisible();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        recycle(it.key(), it.value());
}

void TBXTableRows::detachAll()
{
    // Taking the map first means the pool already shows no visible rows while the cells are
    // parked.
    const auto shown = m_cells.takeVisible();
    for (TBXTableViewCell *cell : shown)
        m_cells.park(cell);
}

void TBXTableRows::configure(TBXTableViewCell *cell, const TBXIndexPath &path) const
{
    m_selection.configure(cell, path);
    const bool canEdit = m_editing.canEdit(path);
    cell->setCanEdit(canEdit);
    // A row that cannot be edited keeps its normal look while the rest of the table is in editing
    // mode.
    cell->setEditing(m_editing.isEditing() && canEdit);
    cell->setSeparatorVisible(m_separatorStyle != TBXTableView::SeparatorStyle::None);
    cell->setSeparatorColor(m_separatorColor);
    cell->setTableInset(m_separatorInset);
    if (m_table->style() != TBXTableView::Style::Grouped) {
        cell->setGroupPosition(TBXTableViewCell::GroupPosition::None);
        return;
    }
    // The position in the group follows from the row number and the section's row count: of three
    // rows, 0 is Top, 1 is Middle and 2 is Bottom, while a lone row is both first and last and
    // becomes Single. The layout must therefore hold the current row counts before this runs.
    const bool first = path.row() == 0;
    const bool last = path.row() == m_layout.rowCount(path.section()) - 1;
    cell->setGroupPosition(first && last ? TBXTableViewCell::GroupPosition::Single
                           : first       ? TBXTableViewCell::GroupPosition::Top
                           : last        ? TBXTableViewCell::GroupPosition::Bottom
                                         : TBXTableViewCell::GroupPosition::Middle);
}

void TBXTableRows::recycle(const TBXIndexPath &path, TBXTableViewCell *cell)
{
    // Editing lets go of the cell first, and parking comes last, so the delegate still gets the
    // cell before it returns to the pool.
    m_editing.forget(cell);
    if (TBXTableViewDelegate *delegate = m_table->delegate())
        delegate->didEndDisplayingCell(m_table, cell, path);
    m_cells.park(cell);
}

// Must agree with the margin in TBXTableSectionLabels, or section titles no longer line up with
// their rows.
int TBXTableRows::groupMargin() const
{
    if (m_table->style() != TBXTableView::Style::Grouped)
        return 0;
    return m_table->viewport()->width() >= 600 ? 20 : 16;
}

// A grouped viewport 375 wide gives 375 - 2 * 16 = 343; a very narrow one gives 0 rather than a
// negative width.
int TBXTableRows::cellWidth() const
{
    const int width = m_table->viewport()->width();
    return std::max(0, width - 2 * groupMargin());
}
