// The table view ties its parts together (each TBXTable* file beside it has
// one job); what stays here is when the layout runs and what it places.
#include "TBXTableView.h"

#include "TBXAppearance.h"
#include "TBXTableBatch.h"
#include "TBXTableCellPool.h"
#include "TBXTableEditing.h"
#include "TBXTableGesture.h"
#include "TBXTableHeights.h"
#include "TBXTableLayout.h"
#include "TBXTableLayoutPass.h"
#include "TBXTableRefresh.h"
#include "TBXTableRows.h"
#include "TBXTableScrollIndicator.h"
#include "TBXTableSectionLabels.h"
#include "TBXTableSelection.h"
#include "TBXTableSurroundings.h"
#include "TBXTableUpdates.h"
#include "TBXTableViewAccessible.h"
#include "TBXTableViewDataSource.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>
#include <QShortcut>

#include <algorithm>
#include <cmath>

namespace {

using Role = TBXAppearance::ColorRole;

// A scroll position names the same places as the layout's Reveal.
static_assert(int(TBXTableView::ScrollPosition::None) == int(TBXTableLayout::Reveal::Nearest)
              && int(TBXTableView::ScrollPosition::Bottom) == int(TBXTableLayout::Reveal::Bottom));

} // namespace

// Holds the table's parts and the state they share, and answers the gesture's questions as its
// Host. Two flags decide how much is worked out again: modelDirty asks the data source for
// sections and rows, geometryDirty only recomputes positions from what is already loaded. Code
// that needs rows calls ensureModel(), and code that needs positions calls ensureGeometry().
struct TBXTableView::Private : TBXTableGesture::Host
{
    // Members are built in the order they are declared, and several take references to earlier
    // ones, so moving a declaration can hand a part an object that is not built yet.
    Private(TBXTableView *table, Style tableStyle)
        : q(table)
        , style(tableStyle)
        , cells(table->viewport(), table)
        , labels(table->viewport(), tableStyle == Style::Grouped)
        , selection(table, geometry, cells)
        , editing(table, cells)
        , rows(table, geometry, cells, selection, editing)
        , heights(table, rows, labels)
        , updates(table, geometry, labels, rows, cells, selection)
        , surroundings(table->viewport(), table)
        , refresh(table, [table](int top) { table->setViewportMargins(0, top, 0, 0); })
        , pass(table, [this] { layout(); })
    {}

    TBXTableView *q = nullptr;
    Style style = Style::Plain;
    // Neither the data source nor the delegate is owned; the destructor merely lets go of both.
    TBXTableViewDataSource *dataSource = nullptr;
    TBXTableViewDelegate *delegate = nullptr;
    QColor backgroundColor;
    // The style's background role until a colour is set.
    bool backgroundFromStyle = true;
    bool scrollEnabled = true;
    // Starts true, so the data source is first asked when something needs the rows and not while
    // the table is being built.
    bool modelDirty = true;
    bool geometryDirty = true;
    // The viewport width the geometry was last computed for. No viewport is -1 wide, so the first
    // use computes it.
    int geometryWidth = -1;

    // Takes the address of heights before heights is built, so the layout may store the pointer
    // but not use it while being constructed.
    TBXTableLayout geometry{&heights};
    TBXTableCellPool cells;
    TBXTableSectionLabels labels;
    TBXTableSelection selection;
    TBXTableEditing editing;
    TBXTableRows rows;
    TBXTableHeights heights;
    TBXTableUpdates updates;
    TBXTableSurroundings surroundings;
    TBXTableRefresh refresh;
    TBXTableBatch batch;
    TBXTableLayoutPass pass;
    // Created by showIndicator() the first time there is a bar to show.
    TBXTableScrollIndicator *indicator = nullptr;

    // What the touch gesture asks.
    TBXIndexPath rowAt(const QPoint &point) const override
    {
        return q->indexPathForRowAtPoint(point);
    }
    TBXTableViewCell *cellAt(const TBXIndexPath &p) const override { return cells.cellAt(p); }
    bool canHighlight(const TBXIndexPath &p) const override { return selection.canHighlight(p); }
    bool canScroll() const override { return scrollEnabled; }
    bool canSwipe(const TBXIndexPath &p) const override { return editing.canSwipe(p); }
    bool closeRevealedDelete() override { return editing.closeRevealed(); }
    int contentOffset() const override { return offset(); }

    // The scroll bar is never shown, but its value is the one record of how far the content is
    // scrolled.
    int offset() const { return q->verticalScrollBar()->value(); }
    bool isValidPath(const TBXIndexPath &p) const { return geometry.isValid(p); }

    void ensureModel()
    {
        if (!modelDirty)
            return;
        updates.load();
        modelDirty = false;
        // Fresh rows make the old positions useless, so loading the model also asks for new
        // geometry.
        geometryDirty = true;
    }

    void computeGeometry()
    {
        geometryWidth = q->viewport()->width();
        geometry.compute(surroundings.frame());
        geometryDirty = false;
        QScrollBar *bar = q->verticalScrollBar();
        const int viewportHeight = q->viewport()->height();
        // Rounded up so that the last part of a pixel can be reached: content of 1200.4 in a
        // viewport of 600 gives 1201 - 600 = 601. Content shorter than the viewport gives 0, and
        // the list stays put.
        const int maximum = std::max(0, int(std::ceil(geometry.contentHeight())) - viewportHeight);
        // A new range can clamp the value, and that signal would reach scrollContentsBy() and ask
        // for another pass from inside this one. Callers read offset() again afterwards instead.
        const QSignalBlocker blocker(bar);
        bar->setRange(0, maximum);
        bar->setPageStep(viewportHeight);
        bar->setSingleStep(20);
    }

    void ensureGeometry()
    {
        // The model comes first because loading it sets geometryDirty, which the next line tests.
        ensureModel();
        if (geometryDirty || geometryWidth != q->viewport()->width())
            computeGeometry();
    }

    // One pass (run by the layout pass). Rows with estimated heights are
    // measured as they come on screen; a change above the visible area moves
    // the offset so the rows in view stay where they are. Then the rows,
    // section titles and surrounding views are placed.
    void layout()
    {
        ensureGeometry();
        const int vh = q->viewport()->height();
        // Measured rows can be taller or shorter than estimated, which lets other, unmeasured rows
        // into view. Each round measures what is visible now; the limit of four ends it even if
        // heights keep changing, and rows still unmeasured keep their estimate.
        for (int round = 0; round < 4; ++round) {
            const int off = offset();
            const std::optional<int> shift = rows.measureEstimated(off, off + vh);
            if (!shift)
                break;
            // The range has to grow before the offset moves, or the bar would clamp it. If a row
            // above the view goes from 44 to 60, the shift is 16 and an offset of 500 becomes 516.
            computeGeometry();
            if (*shift != 0) {
                const QSignalBlocker blocker(q->verticalScrollBar());
                q->verticalScrollBar()->setValue(off + *shift);
            }
        }
        // Read again, because the rounds above may have moved the offset or a smaller range may
        // have clamped it.
        const int off = offset();
        rows.place(geometry.rowsIn(off, off + vh), off);
        labels.place(geometry, off, off + vh, off, q->viewport()->width());
        surroundings.place(geometry, off);
        refresh.place();
        // The filler lines are painted on the viewport itself and are not widgets, so placing the
        // views does not move them.
        q->viewport()->update();
    }

    void relayout()
    {
        // The model is kept: this is for changes in size or in surrounding views, where the rows
        // themselves are the same.
        geometryDirty = true;
        pass.run();
    }

    void scheduleRelayout()
    {
        // Leaves the pass for later, unlike relayout(), so a caller such as a height setter or the
        // event filter does not lay out the table in the middle of its own work.
        geometryDirty = true;
        pass.schedule();
    }

    // Takes every row off screen without telling anyone: the data source or
    // delegate being replaced may be half destroyed.
    void detachRows()
    {
        rows.detachAll();
        labels.clear();
        geometry.clear();
        selection.clear();
        editing.reset();
        batch.clear();
        modelDirty = true;
        geometryDirty = true;
    }

    void showIndicator()
    {
        const QRect bar = TBXTableScrollIndicator::barRect(q->viewport()->geometry(),
                                                           offset(),
                                                           q->verticalScrollBar()->maximum(),
                                                           geometry.contentHeight());
        // No indicator is made while there is nothing to show, but one that exists is still given
        // the empty rectangle.
        if (!bar.isNull() && !indicator)
            indicator = new TBXTableScrollIndicator(q);
        if (indicator)
            indicator->flash(bar);
    }

    void applyUpdates()
    {
        const TBXTableBatch::Edits edits = batch.take();
        // The order matters: edits are tried only when no full reload was asked for and the old
        // rows are loaded, since they are described relative to those rows. A failed apply() has
        // changed nothing, so reloading starts from a sound state.
        if (edits.reloadAll || modelDirty || !updates.apply(edits)) {
            q->reloadData();
            return;
        }
        // The pass places the new rows, so the arrival is closed only after it.
        relayout();
        rows.doneArriving();
    }

    void applyUnlessBatched()
    {
        // An edit made outside beginUpdates() and endUpdates() is a batch of its own and is
        // applied at once.
        if (!batch.isOpen())
            applyUpdates();
    }
};

TBXTableView::TBXTableView(Style style, QWidget *parent)
    : QAbstractScrollArea(parent)
    , d(std::make_unique<Private>(this, style))
{
    TBXTableViewAccessible::registerInterfaces();
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    viewport()->setAutoFillBackground(true);
    TBXAppearance::follow(this, [this, style] {
        // Once setBackgroundColor() has been called, a change of appearance no longer touches the
        // colour.
        if (!d->backgroundFromStyle)
            return;
        d->backgroundColor = TBXAppearance::color(style == Style::Grouped ? Role::GroupedBackground
                                                                          : Role::PlainBackground);
        TBXTableSurroundings::setBackgroundColor(this, viewport(), d->backgroundColor);
    });

    // QScroller keeps one scroller per target, so scroller() later returns this same object. The
    // properties are a copy and take effect when set back below.
    QScroller *scroller = QScroller::scroller(viewport());
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    // Dragging 100 pixels past the end moves the content 50, and a flick may run past it by about
    // a tenth of the viewport.
    properties.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.5);
    properties.setScrollMetric(QScrollerProperties::OvershootScrollDistanceFactor, 0.1);
    properties.setScrollMetric(QScrollerProperties::DecelerationFactor, 0.2);
    scroller->setScrollerProperties(properties);

    // A cell's delete request goes to the editing part, so the cell needs no knowledge of the data
    // source.
    d->cells.setDeleteHandler([this](TBXTableViewCell *cell) { d->editing.commitDelete(cell); });
    auto *gesture = new TBXTableGesture(viewport(), d.get(), this);
    d->selection.listenTo(gesture);
    d->editing.listenTo(gesture);
    d->refresh.listenTo(gesture, [this] { emit refreshRequested(); });

    // A control inside the list (a header's button, a row's switch) that
    // the keyboard reaches comes into view, as a focused row does.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Skips focus leaving the application, the table's own focus, which the selection handles,
        // widgets outside the viewport, and a hidden table.
        if (!now || now == this || !viewport()->isAncestorOf(now) || !isVisible())
            return;
        const QRect target(now->mapTo(viewport(), QPoint()), now->size());
        const int room = viewport()->height();
        // With offset 200 and a top of -30, the new offset is 170. Below, a control 40 high at top
        // 380 has its bottom at 419, so a viewport of 400 scrolls by 419 + 1 - 400 = 20. One that
        // is taller than the viewport and runs past its bottom is left where it is.
        if (target.top() < 0)
            setContentOffset(contentOffset() + target.top());
        else if (target.bottom() >= room && target.height() <= room)
            setContentOffset(contentOffset() + target.bottom() + 1 - room);
    });
}

TBXTableView::~TBXTableView()
{
    // Ready-made rows and section views belong to the screen; they are
    // children of the viewport only while shown here. The screen may outlive
    // the table, so nothing of ours calls back into it from here on.
    d->dataSource = nullptr;
    // Cleared before the parts are destroyed, so nothing done while they go can reach the screen
    // through these pointers.
    d->delegate = nullptr;
    d->cells.disconnectAll();
}

TBXTableView::Style TBXTableView::style() const
{
    return d->style;
}

TBXTableViewDataSource *TBXTableView::dataSource() const
{
    return d->dataSource;
}

void TBXTableView::setDataSource(TBXTableViewDataSource *dataSource)
{
    // Setting the same data source again does nothing; changed data needs reloadData().
    if (d->dataSource == dataSource)
        return;
    d->detachRows();
    d->dataSource = dataSource;
    // The pass is scheduled, not run, so a screen can set both data source and delegate before
    // either is asked for rows.
    d->pass.schedule();
}

TBXTableViewDelegate *TBXTableView::delegate() const
{
    return d->delegate;
}

void TBXTableView::setDelegate(TBXTableViewDelegate *delegate)
{
    if (d->delegate == delegate)
        return;
    // Heights and section views may have come from the old delegate, so its rows go too, along
    // with the selection and any open batch.
    d->detachRows();
    d->delegate = delegate;
    d->pass.schedule();
}

void TBXTableView::registerCell(const QString &identifier, CellFactory factory)
{
    d->cells.registerCell(identifier, std::move(factory));
}

TBXTableViewCell *TBXTableView::dequeueReusableCellWithIdentifier(const QString &identifier)
{
    return d->cells.dequeue(identifier);
}

TBXTableViewCell *TBXTableView::dequeueReusableCellWithIdentifier(const QString &identifier,
                                                                  const TBXIndexPath &)
{
    // The index path plays no part in the choice; the identifier alone decides which cell is
    // returned.
    return d->cells.dequeueOrMake(identifier);
}

// Drops the cells, the selection and any collected edits, then reads the data source again. Focus
// is kept by position if that row still exists.
void TBXTableView::reloadData()
{
    d->rows.recycleAll();
    d->selection.clearSelected();
    d->editing.reset();
    d->modelDirty = true;
    d->batch.clear();
    // A data source or delegate may call this while rows are being placed. The running pass must
    // not be entered again, so the reload waits for the next one.
    if (d->pass.isRunning()) {
        d->pass.schedule();
        return;
    }
    // Loaded before the focus check, which has to judge the focused path against the new rows and
    // not the old ones.
    d->ensureModel();
    d->selection.dropFocusIfGone();
    d->pass.run();
}

int TBXTableView::numberOfSections() const
{
    // Even a plain question may call the data source, if nothing has been loaded since the last
    // change.
    d->ensureModel();
    return d->geometry.sectionCount();
}

int TBXTableView::numberOfRowsInSection(int section) const
{
    d->ensureModel();
    return d->geometry.rowCount(section);
}

void TBXTableView::beginUpdates()
{
    d->batch.begin();
}

void TBXTableView::endUpdates()
{
    // Edits stay collected until end() reports that they are due, so the data source is compared
    // with all of them together.
    if (d->batch.end())
        d->applyUpdates();
}

void TBXTableView::insertRowsAtIndexPaths(const QList<TBXIndexPath> &paths, RowAnimation animation)
{
    // The data source must already hold the change when the batch is applied: with 5 rows and one
    // insert it has to answer 6. Any other count makes the edits fail, and the table reloads.
    d->batch.insert(paths, animation != RowAnimation::None);
    d->applyUnlessBatched();
}

void TBXTableView::deleteRowsAtIndexPaths(const QList<TBXIndexPath> &paths, RowAnimation animation)
{
    d->batch.remove(paths, animation != RowAnimation::None);
    d->applyUnlessBatched();
}

void TBXTableView::reloadRowsAtIndexPaths(const QList<TBXIndexPath> &paths, RowAnimation animation)
{
    d->batch.reload(paths, animation != RowAnimation::None);
    d->applyUnlessBatched();
}

void TBXTableView::insertSections(const QList<int> &, RowAnimation)
{
    // The section numbers are not used: the whole batch becomes a full reload, and row edits
    // collected with it are not applied one by one.
    d->batch.reloadAll();
    d->applyUnlessBatched();
}

void TBXTableView::deleteSections(const QList<int> &, RowAnimation)
{
    // Handled like an insert: the sections are read anew from the data source.
    d->batch.reloadAll();
    d->applyUnlessBatched();
}

void TBXTableView::reloadSections(const QList<int> &sections, RowAnimation animation)
{
    // The sections to reload are compared with those the table knows, so these have to be loaded
    // before the batch is filled.
    d->ensureModel();
    d->updates.reloadSections(d->batch, sections, animation != RowAnimation::None);
    d->applyUnlessBatched();
}

qreal TBXTableView::rowHeight() const
{
    return d->heights.rowHeight();
}

void TBXTableView::setRowHeight(qreal height)
{
    d->heights.setRowHeight(height);
    // Row heights are taken in when the model is loaded, so new positions alone would still use
    // the old ones.
    d->modelDirty = true;
    d->pass.schedule();
}

qreal TBXTableView::estimatedRowHeight() const
{
    return d->heights.estimatedRowHeight();
}

void TBXTableView::setEstimatedRowHeight(qreal height)
{
    d->heights.setEstimatedRowHeight(height);
    // Estimates are part of the loaded rows as well, so they too need the model read again.
    d->modelDirty = true;
    d->pass.schedule();
}

qreal TBXTableView::sectionHeaderHeight() const
{
    return d->heights.headerHeight();
}

void TBXTableView::setSectionHeaderHeight(qreal height)
{
    d->heights.setHeaderHeight(height);
    // Header and footer heights are worked out with the geometry, so the rows need not be loaded
    // again.
    d->scheduleRelayout();
}

qreal TBXTableView::sectionFooterHeight() const
{
    return d->heights.footerHeight();
}

void TBXTableView::setSectionFooterHeight(qreal height)
{
    d->heights.setFooterHeight(height);
    d->scheduleRelayout();
}

QRect TBXTableView::rectForRowAtIndexPath(const TBXIndexPath &indexPath) const
{
    d->ensureGeometry();
    // Answered from the layout and not from a cell, so rows out of view have a rectangle too. With
    // estimated heights it can change once rows are measured.
    return d->isValidPath(indexPath) ? d->rows.rect(indexPath) : QRect();
}

QRect TBXTableView::rectForSection(int section) const
{
    d->ensureGeometry();
    return d->geometry.sectionRect(section, viewport()->width());
}

TBXIndexPath TBXTableView::indexPathForRowAtPoint(const QPoint &viewportPoint) const
{
    d->ensureGeometry();
    return d->rows.rowAt(viewportPoint, d->offset());
}

int TBXTableView::contentHeight() const
{
    d->ensureGeometry();
    // Rounded up in the same way as the scroll range, so the two agree.
    return int(std::ceil(d->geometry.contentHeight()));
}

int TBXTableView::contentOffset() const
{
    return d->offset();
}

void TBXTableView::setContentOffset(int offset, bool animated)
{
    // The scroll bar clamps to its range, and a range left from older rows could cut off a valid
    // offset.
    d->ensureGeometry();
    if (animated) {
        // Takes 300 milliseconds, during which contentOffset() reports the positions on the way
        // and not the target.
        QScroller::scroller(viewport())->scrollTo(QPointF(0, offset), 300);
        return;
    }
    verticalScrollBar()->setValue(offset);
}

void TBXTableView::scrollToRowAtIndexPath(const TBXIndexPath &indexPath,
                                          ScrollPosition position,
                                          bool animated)
{
    // Estimated rows change height as they are measured, so settle in a few passes.
    for (int pass = 0; pass < 3; ++pass) {
        d->ensureGeometry();
        if (!d->isValidPath(indexPath))
            return;
        const int target = TBXTableLayout::offsetShowing(d->rows.rect(indexPath),
                                                         TBXTableLayout::Reveal(int(position)),
                                                         d->offset(),
                                                         viewport()->height(),
                                                         verticalScrollBar()->maximum());
        // The normal end: the row is where it was asked to be. After a move, the next round comes
        // back here to confirm it with the measured heights.
        if (target == d->offset())
            return;
        // An animated move has not arrived when this returns, so there is nothing yet to check and
        // the loop cannot correct it.
        if (animated) {
            setContentOffset(target, true);
            return;
        }
        // Moving the bar runs a layout pass at once, which may measure rows and shift the target;
        // the next round works it out again.
        verticalScrollBar()->setValue(target);
    }
}

bool TBXTableView::isScrollEnabled() const
{
    return d->scrollEnabled;
}

void TBXTableView::setScrollEnabled(bool enabled)
{
    // Stops dragging and the wheel. Code and the keyboard can still move the content, through
    // setContentOffset() or Page Down for example.
    d->scrollEnabled = enabled;
}

TBXTableViewCell *TBXTableView::cellForRowAtIndexPath(const TBXIndexPath &indexPath) const
{
    // A scheduled pass is run first, so the cells match the latest rows. The result is null for a
    // row that has no cell.
    d->pass.flush();
    return d->cells.cellAt(indexPath);
}

TBXIndexPath TBXTableView::indexPathForCell(const TBXTableViewCell *cell) const
{
    d->pass.flush();
    return d->cells.pathOf(cell);
}

QList<TBXTableViewCell *> TBXTableView::visibleCells() const
{
    d->pass.flush();
    QList<TBXTableViewCell *> cells;
    for (const TBXIndexPath &p : d->cells.visiblePaths())
        cells.append(d->cells.cellAt(p));
    return cells;
}

QList<TBXIndexPath> TBXTableView::indexPathsForVisibleRows() const
{
    d->pass.flush();
    return d->cells.visiblePaths();
}

int TBXTableView::numberOfRowWidgets() const
{
    d->pass.flush();
    return d->cells.widgetCount();
}

bool TBXTableView::allowsSelection() const
{
    return d->selection.allowsSelection();
}

void TBXTableView::setAllowsSelection(bool allows)
{
    d->selection.setAllowsSelection(allows);
}

TBXIndexPath TBXTableView::indexPathForSelectedRow() const
{
    return d->selection.selected();
}

void TBXTableView::selectRowAtIndexPath(const TBXIndexPath &indexPath,
                                        bool animated,
                                        ScrollPosition position)
{
    // The path is checked against the loaded rows; without this, a selection made before the first
    // pass would be dropped as invalid.
    d->ensureModel();
    d->selection.select(indexPath, animated, position);
}

void TBXTableView::deselectRowAtIndexPath(const TBXIndexPath &indexPath, bool animated)
{
    d->selection.deselect(indexPath, animated);
}

TBXIndexPath TBXTableView::indexPathForFocusedRow() const
{
    return d->selection.focused();
}

void TBXTableView::focusRowAtIndexPath(const TBXIndexPath &indexPath)
{
    d->ensureModel();
    d->selection.setFocused(indexPath);
}

void TBXTableView::activateRowAtIndexPath(const TBXIndexPath &indexPath)
{
    d->ensureModel();
    // Remembered before selecting, because the delegate may open another screen straight away and
    // focus later returns to this row. The selection itself is reported just as for a tap.
    d->selection.rememberOpened(indexPath);
    d->selection.selectFromUser(indexPath);
}

TBXTableView::SeparatorStyle TBXTableView::separatorStyle() const
{
    return d->rows.separatorStyle();
}

void TBXTableView::setSeparatorStyle(SeparatorStyle style)
{
    d->rows.setSeparatorStyle(style);
    // The rows draw their own separators; this repaints the filler lines, which the viewport
    // draws.
    viewport()->update();
}

QColor TBXTableView::separatorColor() const
{
    return d->rows.separatorColor();
}

void TBXTableView::setSeparatorColor(const QColor &color)
{
    d->rows.setSeparatorColor(color);
    viewport()->update();
}

QMargins TBXTableView::separatorInset() const
{
    return d->rows.separatorInset();
}

void TBXTableView::setSeparatorInset(const QMargins &inset)
{
    d->rows.setSeparatorInset(inset);
    viewport()->update();
}

QColor TBXTableView::backgroundColor() const
{
    return d->backgroundColor;
}

void TBXTableView::setBackgroundColor(const QColor &color)
{
    // Nothing sets this back, so the chosen colour stays through later changes of appearance.
    d->backgroundFromStyle = false;
    d->backgroundColor = color;
    TBXTableSurroundings::setBackgroundColor(this, viewport(), color);
}

QWidget *TBXTableView::tableHeaderView() const
{
    return d->surroundings.header();
}

void TBXTableView::setTableHeaderView(QWidget *view)
{
    d->surroundings.setHeader(view);
    // The header takes up room above the rows, so they move at once; the tab order follows when
    // the header is in its place.
    d->relayout();
    orderHeaderBeforeRows();
}

// The keyboard reaches what stands above the rows (a search field and its
// scopes) before the rows, as it is read from the top: the table follows
// the header's last control in the focus chain. Moving the table to another
// parent rebuilds its part of the chain, so it is ordered again then.
void TBXTableView::orderHeaderBeforeRows()
{
    QWidget *header = tableHeaderView();
    if (!header || !(focusPolicy() & Qt::TabFocus))
        return;
    QWidget *last = nullptr;
    // The chain is a ring, so the walk ends back at the table or at the first widget outside it.
    // From table, field, scope button, row switch, with field and button in the header, the button
    // is remembered.
    for (QWidget *next = nextInFocusChain(); next && next != this;
         next = next->nextInFocusChain()) {
        if (header->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus))
            last = next;
        else if (!isAncestorOf(next))
            break;
    }
    // Moves the table itself to just after that control. A header without a tab stop leaves the
    // order alone.
    if (last)
        QWidget::setTabOrder(last, this);
}

QWidget *TBXTableView::tableFooterView() const
{
    return d->surroundings.footer();
}

void TBXTableView::setTableFooterView(QWidget *view)
{
    d->surroundings.setFooter(view);
    d->relayout();
}

QWidget *TBXTableView::backgroundView() const
{
    return d->surroundings.background();
}

void TBXTableView::setBackgroundView(QWidget *view)
{
    d->surroundings.setBackground(view);
}

QWidget *TBXTableView::emptyView() const
{
    return d->surroundings.empty();
}

void TBXTableView::setEmptyView(QWidget *view, bool hideSeparators)
{
    d->surroundings.setEmpty(view, hideSeparators);
    d->relayout();
}

bool TBXTableView::isEmptyViewVisible() const
{
    // Answers from the rows last loaded, without asking the data source.
    return d->surroundings.isEmptyVisible(d->geometry);
}

bool TBXTableView::isRefreshEnabled() const
{
    return d->refresh.isEnabled();
}

int TBXTableView::cellWidth() const
{
    return d->rows.cellWidth();
}

void TBXTableView::setRefreshEnabled(bool enabled)
{
    d->refresh.setEnabled(enabled);
    // Keyboard users refresh with F5 or Ctrl+R, as in a browser, while the
    // list (or a row of it) has the keyboard.
    if (enabled && !findChild<QShortcut *>(QStringLiteral("tableRefreshKey"))) {
        // The shortcuts are made once and kept when refreshing is switched off; the check in their
        // handler keeps them idle then. Their shared object name is what findChild() looks for, so
        // a second call adds no duplicates.
        for (const QKeySequence &key :
             {QKeySequence(Qt::Key_F5), QKeySequence(QStringLiteral("Ctrl+R"))}) {
            auto *shortcut = new QShortcut(key, this);
            shortcut->setObjectName(QStringLiteral("tableRefreshKey"));
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, this, [this] {
                if (!d->refresh.isEnabled() || isRefreshing())
                    return;
                // Begins before the signal, so a handler that finishes immediately can call
                // endRefreshing() and leave the table at rest.
                beginRefreshing();
                emit refreshRequested();
            });
        }
    }
}

bool TBXTableView::isRefreshing() const
{
    return d->refresh.isRefreshing();
}

void TBXTableView::beginRefreshing()
{
    d->refresh.begin();
}

void TBXTableView::endRefreshing()
{
    d->refresh.end();
}

TBXRefreshControl *TBXTableView::refreshControl() const
{
    return d->refresh.control();
}

bool TBXTableView::isEditing() const
{
    return d->editing.isEditing();
}

void TBXTableView::setEditing(bool editing, bool animated)
{
    // The signal is sent only when the editing part reports that the state changed, so repeated
    // calls stay silent.
    if (d->editing.setEditing(editing, animated))
        emit editingChanged(editing);
}

QScroller *TBXTableView::scroller() const
{
    return QScroller::scroller(viewport());
}

bool TBXTableView::viewportEvent(QEvent *event)
{
    // Wheel events over the rows arrive here and not in event(), so both places need the check.
    if (event->type() == QEvent::Wheel && !d->scrollEnabled) {
        event->ignore();
        return false;
    }
    // Filler separators below the last row of a plain table.
    if (event->type() == QEvent::Paint && d->style == Style::Plain
        && d->rows.separatorStyle() == SeparatorStyle::SingleLine
        && d->surroundings.drawsFillers(d->geometry)) {
        // The lines go under the rows, which are child widgets painted later. The painter ends
        // with this block, before the base class handles the same event.
        QPainter painter(viewport());
        // Fillers repeat at the fixed row height. When that is zero or negative there is no such
        // height, and 44 is used.
        const qreal step = d->heights.rowHeight();
        d->surroundings.paintFillers(painter,
                                     d->geometry,
                                     d->offset(),
                                     step > 0 ? step : 44,
                                     d->rows.separatorInset().left(),
                                     d->rows.separatorColor());
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool TBXTableView::event(QEvent *event)
{
    // A table that does not scroll leaves the wheel to whatever holds it.
    if (event->type() == QEvent::Wheel && !d->scrollEnabled) {
        event->ignore();
        return false;
    }
    // The base class goes first, so the tab order is set after it has dealt with the new parent.
    const bool handled = QAbstractScrollArea::event(event);
    if (event->type() == QEvent::ParentChange)
        orderHeaderBeforeRows();
    return handled;
}

void TBXTableView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // geometryWidth still holds the old width here, so this must come before relayout(). A change
    // in height alone keeps the measured rows.
    if (d->geometryWidth != viewport()->width()) {
        // Measured heights depend on the width; estimate again from what was measured.
        d->geometry.markMeasuredAsEstimated();
    }
    d->relayout();
}

void TBXTableView::scrollContentsBy(int, int)
{
    // Nothing is shifted by the given distance; the pass places everything for the new offset. It
    // runs before the signal, so listeners that ask for visible rows get the current ones.
    d->pass.run();
    d->showIndicator();
    emit scrolled(d->offset());
}

void TBXTableView::keyPressEvent(QKeyEvent *event)
{
    // A key a child passed on (a search field in the header ends editing on
    // Return and lets the key go) is not the list's: it would open the row
    // that last had the keyboard.
    if (!hasFocus()) {
        // Escape from a revealed "Delete" (the keyboard on the button)
        // closes it, and the keyboard goes back to the list.
        if (event->key() == Qt::Key_Escape && d->editing.closeRevealed()) {
            // Accepted so that the same Escape does not also close whatever holds the table.
            event->accept();
            setFocus(Qt::OtherFocusReason);
            return;
        }
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    d->ensureModel();
    // The selection sees the key first, then editing, then the base class. Editing gets an invalid
    // path when the focused row no longer exists, so it cannot act on a stale one.
    const TBXIndexPath focused = d->selection.focused();
    if (d->selection.handleKey(event)
        || d->editing.handleKey(event, d->isValidPath(focused) ? focused : TBXIndexPath()))
        return;
    QAbstractScrollArea::keyPressEvent(event);
}

void TBXTableView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Focus arriving by keyboard may have to pick a first row, which needs the rows to be loaded.
    d->ensureModel();
    d->selection.focusIn(event->reason());
}

void TBXTableView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    d->selection.focusOut();
}

bool TBXTableView::eventFilter(QObject *watched, QEvent *event)
{
    // Only views placed directly on the viewport count, since their size decides where the rows
    // go; a request from deeper inside is left to its own parent. The event is still passed on.
    if (event->type() == QEvent::LayoutRequest && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->parentWidget() == viewport())
        d->scheduleRelayout();
    return QAbstractScrollArea::eventFilter(watched, event);
}
