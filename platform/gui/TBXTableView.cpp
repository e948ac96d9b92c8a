#include "TBXTableView.h"

#include "TBXAppearance.h"
#include "TBXRefreshControl.h"
#include "TBXTableCellPool.h"
#include "TBXTableGesture.h"
#include "TBXTableLayout.h"
#include "TBXTableSectionLabels.h"
#include "TBXTableUpdatePlan.h"
#include "TBXTableViewAccessible.h"
#include "TBXTableViewDataSource.h"
#include "TBXTableViewDelegate.h"

#include <QAccessible>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPullThreshold = 70;
constexpr int kRefreshAreaHeight = 60;
constexpr int kFadeMsecs = 250;

using Role = TBXAppearance::ColorRole;
using HeightState = TBXTableLayout::HeightState;

} // namespace

struct TBXTableView::Private : TBXTableLayout::Heights, TBXTableGesture::Host
{
    TBXTableView *q = nullptr;
    Style style = Style::Plain;
    TBXTableViewDataSource *dataSource = nullptr;
    TBXTableViewDelegate *delegate = nullptr;

    qreal rowHeight = 44;
    qreal estimatedRowHeight = 0;
    qreal headerHeight = automaticDimension;
    qreal footerHeight = automaticDimension;

    // Model and geometry.
    TBXTableLayout geometry{this};
    bool modelDirty = true;
    bool geometryDirty = true;
    int geometryWidth = -1;

    // Widgets.
    std::unique_ptr<TBXTableCellPool> cells;
    std::unique_ptr<TBXTableSectionLabels> labels;
    QSet<TBXIndexPath> fadeIn;
    QPointer<QWidget> tableHeaderView;
    QPointer<QWidget> tableFooterView;
    QPointer<QWidget> backgroundView;
    QPointer<QWidget> emptyView;
    bool emptyHidesSeparators = true;
    TBXRefreshControl *refreshControl = nullptr;
    bool refreshEnabled = false;
    bool refreshInset = false;

    // Settings.
    SeparatorStyle separatorStyle = SeparatorStyle::SingleLine;
    QColor separatorColor = TBXAppearance::color(Role::Separator);
    QMargins separatorInset{15, 0, 0, 0};
    QColor backgroundColor;
    bool allowsSelection = true;
    bool scrollEnabled = true;
    bool editing = false;

    // State.
    TBXIndexPath selected;
    TBXIndexPath focused;
    QPointer<TBXTableViewCell> swipedCell;
    int updateDepth = 0;
    QList<TBXIndexPath> pendingInserts;
    QList<TBXIndexPath> pendingDeletes;
    QList<TBXIndexPath> pendingReloads;
    bool pendingFullReload = false;
    RowAnimation pendingAnimation = RowAnimation::None;
    bool inLayout = false;
    bool layoutScheduled = false;
    bool layoutPending = false;
    // Thin position bar at the right edge, shown while the list moves.
    QWidget *indicator = nullptr;
    QTimer *indicatorTimer = nullptr;
    // The focused row is highlighted only while the keyboard is in use.
    bool keyboardFocus = false;
    bool showsFocus() const { return keyboardFocus && q->hasFocus(); }

    // --- heights, asked by the layout ------------------------------------

    qreal heightForRow(const TBXIndexPath &p) override
    {
        return delegate ? delegate->heightForRowAtIndexPath(q, p) : rowHeight;
    }

    qreal estimatedHeightForRow(const TBXIndexPath &p) override
    {
        return delegate ? delegate->estimatedHeightForRowAtIndexPath(q, p) : estimatedRowHeight;
    }

    int measureRow(const TBXIndexPath &p) override
    {
        if (TBXTableViewCell *cell = cells->cellAt(p))
            return measureCell(cell);
        if (!dataSource)
            return int(rowHeight > 0 ? rowHeight : 44);
        TBXTableViewCell *cell = dataSource->cellForRowAtIndexPath(q, p);
        if (!cell)
            return 44;
        cells->adopt(cell);
        const int h = measureCell(cell);
        cells->park(cell);
        return h;
    }

    double heightForHeader(int s) override { return supplementaryHeight(s, false); }
    double heightForFooter(int s) override { return supplementaryHeight(s, true); }

    double supplementaryHeight(int s, bool footer) const
    {
        const qreal explicitHeight = delegate ? (footer ? delegate->heightForFooterInSection(q, s)
                                                        : delegate->heightForHeaderInSection(q, s))
                                              : automaticDimension;
        if (explicitHeight >= 0)
            return explicitHeight;
        return labels->height(
            s, footer, footer ? footerHeight : headerHeight, q->viewport()->width());
    }

    int measureCell(TBXTableViewCell *cell) const
    {
        return std::max(0, cell->heightForWidth(cellWidth()));
    }

    // --- gestures, asked by the touch state machine ----------------------

    TBXIndexPath rowAt(const QPoint &viewportPoint) const override
    {
        return q->indexPathForRowAtPoint(viewportPoint);
    }

    TBXTableViewCell *cellAt(const TBXIndexPath &p) const override { return cells->cellAt(p); }

    bool canHighlight(const TBXIndexPath &p) const override
    {
        return allowsSelection && !editing
               && (!delegate || delegate->shouldHighlightRowAtIndexPath(q, p));
    }

    bool canScroll() const override { return scrollEnabled; }

    bool canSwipe(const TBXIndexPath &p) const override
    {
        return !editing && dataSource && dataSource->canEditRowAtIndexPath(q, p);
    }

    bool closeRevealedDelete() override
    {
        if (!swipedCell)
            return false;
        hideSwipe();
        return true;
    }

    int contentOffset() const override { return offset(); }

    // --- model -----------------------------------------------------------

    int sectionCount() const { return geometry.sectionCount(); }

    int cellWidth() const
    {
        const int w = q->viewport()->width();
        return style == Style::Grouped ? std::max(0, w - 2 * groupMargin()) : w;
    }

    int groupMargin() const
    {
        if (style != Style::Grouped)
            return 0;
        return q->viewport()->width() >= 600 ? 20 : 16;
    }

    void loadSectionInfo(int s)
    {
        const QString header = dataSource ? dataSource->titleForHeaderInSection(q, s) : QString();
        const QString footer = dataSource ? dataSource->titleForFooterInSection(q, s) : QString();
        QWidget *headerView = delegate ? delegate->viewForHeaderInSection(q, s) : nullptr;
        QWidget *footerView = delegate ? delegate->viewForFooterInSection(q, s) : nullptr;
        for (QWidget *view : {headerView, footerView}) {
            if (view && view->parentWidget() != q->viewport()) {
                view->setParent(q->viewport());
                view->hide();
                view->installEventFilter(q);
            }
        }
        labels->setSection(s, header, footer, headerView, footerView);
    }

    QList<int> askRowCounts(int sections) const
    {
        QList<int> counts;
        counts.reserve(sections);
        for (int s = 0; s < sections; ++s)
            counts.append(dataSource ? std::max(0, dataSource->numberOfRowsInSection(q, s)) : 0);
        return counts;
    }

    int askSectionCount() const
    {
        return dataSource ? std::max(0, dataSource->numberOfSections(q)) : 0;
    }

    void buildModel()
    {
        const int count = askSectionCount();
        geometry.reset(askRowCounts(count));
        labels->setSectionCount(count);
        for (int s = 0; s < count; ++s)
            loadSectionInfo(s);
        modelDirty = false;
        geometryDirty = true;
    }

    void ensureModel()
    {
        if (modelDirty)
            buildModel();
    }

    bool isValidPath(const TBXIndexPath &p) const { return geometry.isValid(p); }

    // --- geometry ------------------------------------------------------

    void computeGeometry()
    {
        const int width = q->viewport()->width();
        geometryWidth = width;
        TBXTableLayout::Frame frame;
        frame.tableHeaderHeight = TBXTableSectionLabels::viewHeightForWidth(tableHeaderView, width);
        frame.tableFooterHeight = TBXTableSectionLabels::viewHeightForWidth(tableFooterView, width);
        frame.viewportHeight = q->viewport()->height();
        frame.hasEmptyView = emptyView;
        geometry.compute(frame);
        geometryDirty = false;
        updateScrollRange();
    }

    void ensureGeometry()
    {
        ensureModel();
        if (geometryDirty || geometryWidth != q->viewport()->width())
            computeGeometry();
    }

    void updateScrollRange()
    {
        QScrollBar *bar = q->verticalScrollBar();
        const int viewportHeight = q->viewport()->height();
        const int maximum = std::max(0, int(std::ceil(geometry.contentHeight())) - viewportHeight);
        const QSignalBlocker blocker(bar);
        bar->setRange(0, maximum);
        bar->setPageStep(viewportHeight);
        bar->setSingleStep(20);
    }

    QRect rowRect(const TBXIndexPath &p) const
    {
        return geometry.rowRect(p, groupMargin(), cellWidth());
    }

    int offset() const { return q->verticalScrollBar()->value(); }

    // --- cells -----------------------------------------------------------

    void recycle(const TBXIndexPath &p, TBXTableViewCell *cell)
    {
        if (swipedCell == cell)
            swipedCell = nullptr;
        if (delegate)
            delegate->didEndDisplayingCell(q, cell, p);
        cells->park(cell);
    }

    void configure(TBXTableViewCell *cell, const TBXIndexPath &p)
    {
        cell->setSelected(p == selected);
        cell->setHighlighted(p == focused && showsFocus());
        const bool canEdit = dataSource && dataSource->canEditRowAtIndexPath(q, p);
        cell->setCanEdit(canEdit);
        cell->setEditing(editing && canEdit);
        cell->setSeparatorVisible(separatorStyle != SeparatorStyle::None);
        cell->setSeparatorColor(separatorColor);
        cell->setTableInset(separatorInset);
        if (style == Style::Grouped) {
            const bool first = p.row() == 0;
            const bool last = p.row() == geometry.rowCount(p.section()) - 1;
            cell->setGroupPosition(first && last ? TBXTableViewCell::GroupPosition::Single
                                   : first       ? TBXTableViewCell::GroupPosition::Top
                                   : last        ? TBXTableViewCell::GroupPosition::Bottom
                                                 : TBXTableViewCell::GroupPosition::Middle);
        } else {
            cell->setGroupPosition(TBXTableViewCell::GroupPosition::None);
        }
    }

    TBXTableViewCell *obtain(const TBXIndexPath &p)
    {
        if (TBXTableViewCell *cell = cells->cellAt(p))
            return cell;
        TBXTableViewCell *cell = dataSource ? dataSource->cellForRowAtIndexPath(q, p) : nullptr;
        if (!cell) {
            qWarning("TBXTableView: the data source gave no row for section %d row %d",
                     p.section(),
                     p.row());
            cell = new TBXTableViewCell(TBXTableViewCell::CellStyle::Default, QString());
        }
        cells->show(p, cell);
        configure(cell, p);
        if (delegate)
            delegate->willDisplayCell(q, cell, p);
        if (fadeIn.remove(p))
            fade(cell);
        return cell;
    }

    void fade(QWidget *widget)
    {
        auto *effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(0);
        widget->setGraphicsEffect(effect);
        auto *animation = new QPropertyAnimation(effect, "opacity", effect);
        animation->setDuration(kFadeMsecs);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        QPointer<QWidget> guard(widget);
        QObject::connect(animation, &QPropertyAnimation::finished, q, [guard, effect] {
            if (guard && guard->graphicsEffect() == effect)
                guard->setGraphicsEffect(nullptr);
        });
        animation->start();
    }

    // A picture of a leaving row that fades out where the row was.
    void fadeOut(TBXTableViewCell *cell)
    {
        if (!cell->isVisible() || cell->width() <= 0 || cell->height() <= 0)
            return;
        auto *ghost = new QLabel(q->viewport());
        ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
        ghost->setPixmap(cell->grab());
        ghost->setGeometry(cell->geometry());
        ghost->show();
        ghost->raise();
        auto *effect = new QGraphicsOpacityEffect(ghost);
        ghost->setGraphicsEffect(effect);
        auto *animation = new QPropertyAnimation(effect, "opacity", ghost);
        animation->setDuration(kFadeMsecs);
        animation->setStartValue(1.0);
        animation->setEndValue(0.0);
        QObject::connect(animation, &QPropertyAnimation::finished, ghost, &QObject::deleteLater);
        animation->start();
    }

    // --- layout ----------------------------------------------------------

    // Rows with estimated heights are measured when they come on screen; a
    // change above the visible area moves the offset so the rows in view
    // stay where they are.
    void measureEstimatedRows(int viewportHeight)
    {
        for (int pass = 0; pass < 4; ++pass) {
            const int off = offset();
            bool changed = false;
            int shift = 0;
            const QList<TBXIndexPath> rows = geometry.rowsIn(off, off + viewportHeight);
            for (const TBXIndexPath &p : rows) {
                if (geometry.heightState(p) != HeightState::Estimated)
                    continue;
                const float old = geometry.height(p);
                const float h = float(measureCell(obtain(p)));
                if (!geometry.setMeasuredHeight(p, h))
                    continue;
                changed = true;
                if (geometry.rowTop(p) < off)
                    shift += int(std::lround(h - old));
            }
            if (!changed)
                break;
            computeGeometry();
            if (shift != 0) {
                QScrollBar *bar = q->verticalScrollBar();
                const QSignalBlocker blocker(bar);
                bar->setValue(off + shift);
            }
        }
    }

    void layout()
    {
        if (inLayout) {
            scheduleLayout();
            return;
        }
        inLayout = true;
        layoutPending = false;
        ensureGeometry();
        const int vh = q->viewport()->height();
        measureEstimatedRows(vh);

        const int off = offset();
        const QList<TBXIndexPath> rows = geometry.rowsIn(off, off + vh);
        const QSet<TBXIndexPath> wanted(rows.cbegin(), rows.cend());
        QList<TBXIndexPath> leaving;
        for (auto it = cells->visible().cbegin(); it != cells->visible().cend(); ++it) {
            if (!wanted.contains(it.key()))
                leaving.append(it.key());
        }
        for (const TBXIndexPath &p : std::as_const(leaving)) {
            if (TBXTableViewCell *cell = cells->cellAt(p)) {
                cells->removeVisible(p);
                recycle(p, cell);
            }
        }
        for (const TBXIndexPath &p : rows) {
            TBXTableViewCell *cell = obtain(p);
            QRect r = rowRect(p);
            r.translate(0, -off);
            if (cell->geometry() != r)
                cell->setGeometry(r);
            // A row of no height is not on screen (nor on the accessibility bus).
            if (cell->isVisible() != (r.height() > 0))
                cell->setVisible(r.height() > 0);
        }

        cells->noteVisibleCount();
        const int width = q->viewport()->width();
        labels->place(geometry, off, off + vh, off, width);
        if (tableHeaderView) {
            tableHeaderView->setGeometry(
                0, -off, width, int(std::lround(geometry.tableHeaderHeight())));
            tableHeaderView->show();
        }
        if (tableFooterView) {
            tableFooterView->setGeometry(0,
                                         int(std::lround(geometry.tableFooterTop())) - off,
                                         width,
                                         int(std::lround(geometry.tableFooterHeight())));
            tableFooterView->show();
        }
        if (emptyView) {
            if (geometry.isEmptyShown()) {
                const int top = int(std::lround(geometry.emptyTop()));
                emptyView->setGeometry(0, top - off, width, std::max(0, vh - top));
                emptyView->show();
                emptyView->raise();
            } else {
                emptyView->hide();
            }
        }
        if (backgroundView) {
            backgroundView->setGeometry(q->viewport()->rect());
            backgroundView->lower();
        }
        layoutRefreshControl();
        inLayout = false;
        q->viewport()->update();
    }

    void scheduleLayout()
    {
        layoutPending = true;
        if (layoutScheduled)
            return;
        layoutScheduled = true;
        QMetaObject::invokeMethod(
            q,
            [this] {
                layoutScheduled = false;
                if (layoutPending)
                    layout();
            },
            Qt::QueuedConnection);
    }

    // Questions about the rows on screen see the latest state.
    void flushLayout()
    {
        if (layoutPending && !inLayout)
            layout();
    }

    // Takes every row off screen without telling anyone: the data source or
    // delegate being replaced may be half destroyed.
    void detachRows()
    {
        const auto shown = cells->takeVisible();
        for (TBXTableViewCell *cell : shown)
            cells->park(cell);
        labels->clear();
        geometry.clear();
        selected = TBXIndexPath();
        focused = TBXIndexPath();
        swipedCell = nullptr;
        pendingInserts.clear();
        pendingDeletes.clear();
        pendingReloads.clear();
        pendingFullReload = false;
        modelDirty = true;
        geometryDirty = true;
    }

    void layoutRefreshControl()
    {
        if (!refreshControl)
            return;
        const QRect area = q->contentsRect();
        refreshControl->setGeometry(area.left(), area.top(), area.width(), kRefreshAreaHeight);
        refreshControl->setVisible(refreshEnabled);
        if (refreshInset)
            refreshControl->raise();
        else
            refreshControl->lower();
    }

    void setRefreshInset(bool inset)
    {
        if (refreshInset == inset)
            return;
        refreshInset = inset;
        q->setViewportMargins(0, inset ? kRefreshAreaHeight : 0, 0, 0);
        layoutRefreshControl();
    }

    void showIndicator()
    {
        const int vh = q->viewport()->height();
        const double content = geometry.contentHeight();
        if (content <= vh + 1 || vh <= 0) {
            if (indicator)
                indicator->hide();
            return;
        }
        if (!indicator) {
            indicator = new QWidget(q);
            indicator->setObjectName(QStringLiteral("scrollIndicator"));
            indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
            indicator->setAutoFillBackground(true);
            QPalette palette = indicator->palette();
            palette.setColor(QPalette::Window, TBXAppearance::color(Role::ScrollIndicator));
            indicator->setPalette(palette);
            indicatorTimer = new QTimer(q);
            indicatorTimer->setSingleShot(true);
            indicatorTimer->setInterval(700);
            QObject::connect(indicatorTimer, &QTimer::timeout, indicator, &QWidget::hide);
        }
        const QRect area = q->viewport()->geometry();
        const int length = std::max(36, int(vh * double(vh) / content));
        const int maximum = std::max(1, q->verticalScrollBar()->maximum());
        const double fraction = std::clamp(double(offset()) / maximum, 0.0, 1.0);
        const int y = area.top() + 3 + int(fraction * (vh - 6 - length));
        indicator->setGeometry(area.right() - 4, y, 3, length);
        indicator->show();
        indicator->raise();
        indicatorTimer->start();
    }

    // --- selection and editing -------------------------------------------

    void setCellSelected(const TBXIndexPath &p, bool on, bool animated)
    {
        if (TBXTableViewCell *cell = cells->cellAt(p))
            cell->setSelected(on, animated);
    }

    void selectFromUser(const TBXIndexPath &path)
    {
        if (!allowsSelection || editing || !isValidPath(path))
            return;
        TBXIndexPath target = delegate ? delegate->willSelectRowAtIndexPath(q, path) : path;
        if (!isValidPath(target))
            return;
        if (selected.isValid() && selected != target) {
            const TBXIndexPath old = selected;
            selected = TBXIndexPath();
            setCellSelected(old, false, false);
            if (delegate)
                delegate->didDeselectRowAtIndexPath(q, old);
            emit q->rowDeselected(old);
        }
        selected = target;
        setCellSelected(target, true, false);
        if (delegate)
            delegate->didSelectRowAtIndexPath(q, target);
        emit q->rowSelected(target);
    }

    void setFocused(const TBXIndexPath &p)
    {
        if (focused == p)
            return;
        if (TBXTableViewCell *old = cells->cellAt(focused))
            old->setHighlighted(false);
        focused = p;
        if (!isValidPath(p))
            return;
        q->scrollToRowAtIndexPath(p, ScrollPosition::None, false);
        if (TBXTableViewCell *cell = cells->cellAt(p)) {
            cell->setHighlighted(showsFocus());
            if (QAccessible::isActive()) {
                QAccessibleEvent event(cell, QAccessible::Focus);
                QAccessible::updateAccessibility(&event);
            }
        }
    }

    void hideSwipe()
    {
        if (swipedCell && !editing)
            swipedCell->setShowingDeleteConfirmation(false, true);
        swipedCell = nullptr;
    }

    void commitDelete(TBXTableViewCell *cell)
    {
        const TBXIndexPath p = q->indexPathForCell(cell);
        if (!p.isValid() || !dataSource)
            return;
        cell->setShowingDeleteConfirmation(false);
        if (swipedCell == cell)
            swipedCell = nullptr;
        dataSource->commitDeleteForRowAtIndexPath(q, p);
    }

    // --- updates -----------------------------------------------------------

    void applyUpdates()
    {
        const RowAnimation animation = std::exchange(pendingAnimation, RowAnimation::None);
        const QList<TBXIndexPath> inserts = std::exchange(pendingInserts, {});
        const QList<TBXIndexPath> deletes = std::exchange(pendingDeletes, {});
        const QList<TBXIndexPath> reloads = std::exchange(pendingReloads, {});
        const bool full = std::exchange(pendingFullReload, false);
        if (full || modelDirty) {
            q->reloadData();
            return;
        }
        const int newSectionCount = askSectionCount();
        if (newSectionCount != sectionCount()) {
            qWarning("TBXTableView: section count changed without a section update; reloading");
            q->reloadData();
            return;
        }
        const TBXTableUpdatePlan plan(
            geometry.rowCounts(), askRowCounts(newSectionCount), inserts, deletes, reloads);
        if (!plan.isConsistent()) {
            const int s = plan.inconsistentSection();
            qWarning("TBXTableView: section %d has %d rows after the update, expected %d; "
                     "reloading",
                     s,
                     plan.newRowCount(s),
                     plan.expectedRowCount());
            q->reloadData();
            return;
        }

        const QHash<TBXIndexPath, TBXTableViewCell *> shown = cells->takeVisible();
        const QList<TBXIndexPath> shownPaths = shown.keys();
        geometry.apply(plan, QSet<TBXIndexPath>(shownPaths.cbegin(), shownPaths.cend()));
        for (int s = 0; s < sectionCount(); ++s)
            loadSectionInfo(s);

        // Move the rows on screen to their new positions.
        QHash<TBXIndexPath, TBXTableViewCell *> remaining;
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
            if (plan.keepsWidget(it.key())) {
                remaining.insert(plan.newPathFor(it.key()), it.value());
                continue;
            }
            if (animation != RowAnimation::None && plan.isDeleted(it.key()))
                fadeOut(it.value());
            recycle(it.key(), it.value());
        }
        cells->setVisible(remaining);
        if (selected.isValid())
            selected = plan.newPathFor(selected);
        if (focused.isValid())
            focused = plan.newPathFor(focused);

        // Automatic rows without an estimate are measured now that the rows
        // stand at their new positions.
        geometry.measurePending();
        if (animation != RowAnimation::None) {
            const QList<TBXIndexPath> arriving = plan.arrivingPaths();
            fadeIn = QSet<TBXIndexPath>(arriving.cbegin(), arriving.cend());
        }
        geometryDirty = true;
        layout();
        fadeIn.clear();
    }

    void queue(QList<TBXIndexPath> &list, const QList<TBXIndexPath> &paths, RowAnimation animation)
    {
        list.append(paths);
        if (animation != RowAnimation::None)
            pendingAnimation = animation;
        if (updateDepth == 0)
            applyUpdates();
    }
};

TBXTableView::TBXTableView(Style style, QWidget *parent)
    : QAbstractScrollArea(parent)
    , d(new Private)
{
    d->q = this;
    d->style = style;
    TBXTableViewAccessible::registerInterfaces();
    d->backgroundColor = TBXAppearance::color(style == Style::Grouped ? Role::GroupedBackground
                                                                      : Role::PlainBackground);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    viewport()->setAutoFillBackground(true);
    setBackgroundColor(d->backgroundColor);
    if (style == Style::Grouped)
        d->separatorInset = QMargins(15, 0, 0, 0);

    QScroller *scroller = QScroller::scroller(viewport());
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    properties.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.5);
    properties.setScrollMetric(QScrollerProperties::OvershootScrollDistanceFactor, 0.1);
    properties.setScrollMetric(QScrollerProperties::DecelerationFactor, 0.2);
    scroller->setScrollerProperties(properties);

    d->cells = std::make_unique<TBXTableCellPool>(viewport(), this);
    d->cells->setDeleteHandler([this](TBXTableViewCell *cell) { d->commitDelete(cell); });
    d->labels = std::make_unique<TBXTableSectionLabels>(viewport(), style == Style::Grouped);
    auto *gesture = new TBXTableGesture(viewport(), d.get(), this);
    connect(gesture, &TBXTableGesture::pressed, this, [this] {
        setFocus(Qt::MouseFocusReason);
        if (d->keyboardFocus) {
            d->keyboardFocus = false;
            if (TBXTableViewCell *focusedCell = d->cells->cellAt(d->focused))
                focusedCell->setHighlighted(false);
        }
    });
    connect(gesture,
            &TBXTableGesture::pressHighlight,
            this,
            [this](TBXTableViewCell *cell, const TBXIndexPath &path, bool on) {
                cell->setHighlighted(on || (path == d->focused && d->showsFocus()));
            });
    connect(gesture, &TBXTableGesture::pulled, this, [this](int distance) {
        if (d->refreshEnabled && !isRefreshing() && d->refreshControl)
            d->refreshControl->setPullProgress(distance / qreal(kPullThreshold));
    });
    connect(gesture, &TBXTableGesture::scrollReleased, this, [this](int pullDistance) {
        if (!d->refreshEnabled || isRefreshing())
            return;
        if (pullDistance >= kPullThreshold) {
            d->setRefreshInset(true);
            beginRefreshing();
            emit refreshRequested();
        } else if (d->refreshControl) {
            d->refreshControl->setPullProgress(0);
        }
    });
    connect(gesture, &TBXTableGesture::swiped, this, [this](TBXTableViewCell *cell) {
        const TBXIndexPath p = indexPathForCell(cell);
        if (!p.isValid())
            return;
        if (d->delegate)
            cell->setDeleteConfirmationTitle(
                d->delegate->titleForDeleteConfirmationButtonForRowAtIndexPath(this, p));
        cell->setShowingDeleteConfirmation(true, true);
        d->swipedCell = cell;
    });
    connect(gesture, &TBXTableGesture::tapped, this, [this](const TBXIndexPath &path) {
        d->focused = path;
        d->selectFromUser(path);
    });
}

TBXTableView::~TBXTableView()
{
    // Ready-made rows and section views belong to the screen; they are
    // children of the viewport only while shown here. The screen may outlive
    // the table, so nothing of ours calls back into it from here on.
    d->dataSource = nullptr;
    d->delegate = nullptr;
    d->cells->disconnectAll();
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
    if (d->dataSource == dataSource)
        return;
    d->detachRows();
    d->dataSource = dataSource;
    d->scheduleLayout();
}

TBXTableViewDelegate *TBXTableView::delegate() const
{
    return d->delegate;
}

void TBXTableView::setDelegate(TBXTableViewDelegate *delegate)
{
    if (d->delegate == delegate)
        return;
    d->detachRows();
    d->delegate = delegate;
    d->scheduleLayout();
}

void TBXTableView::registerCell(const QString &identifier, CellFactory factory)
{
    d->cells->registerCell(identifier, std::move(factory));
}

TBXTableViewCell *TBXTableView::dequeueReusableCellWithIdentifier(const QString &identifier)
{
    return d->cells->dequeue(identifier);
}

TBXTableViewCell *TBXTableView::dequeueReusableCellWithIdentifier(const QString &identifier,
                                                                  const TBXIndexPath &)
{
    if (TBXTableViewCell *cell = dequeueReusableCellWithIdentifier(identifier))
        return cell;
    auto *cell = new TBXTableViewCell(TBXTableViewCell::CellStyle::Default, identifier);
    d->cells->adopt(cell);
    return cell;
}

void TBXTableView::reloadData()
{
    const auto shown = d->cells->takeVisible();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        d->recycle(it.key(), it.value());
    d->selected = TBXIndexPath();
    d->swipedCell = nullptr;
    d->modelDirty = true;
    d->pendingInserts.clear();
    d->pendingDeletes.clear();
    d->pendingReloads.clear();
    d->pendingFullReload = false;
    if (d->inLayout) {
        d->scheduleLayout();
        return;
    }
    d->ensureModel();
    if (!d->isValidPath(d->focused))
        d->focused = TBXIndexPath();
    d->layout();
}

int TBXTableView::numberOfSections() const
{
    d->ensureModel();
    return d->sectionCount();
}

int TBXTableView::numberOfRowsInSection(int section) const
{
    d->ensureModel();
    return d->geometry.rowCount(section);
}

void TBXTableView::beginUpdates()
{
    ++d->updateDepth;
}

void TBXTableView::endUpdates()
{
    if (d->updateDepth > 0 && --d->updateDepth > 0)
        return;
    d->applyUpdates();
}

void TBXTableView::insertRowsAtIndexPaths(const QList<TBXIndexPath> &paths, RowAnimation animation)
{
    d->queue(d->pendingInserts, paths, animation);
}

void TBXTableView::deleteRowsAtIndexPaths(const QList<TBXIndexPath> &paths, RowAnimation animation)
{
    d->queue(d->pendingDeletes, paths, animation);
}

void TBXTableView::reloadRowsAtIndexPaths(const QList<TBXIndexPath> &paths, RowAnimation animation)
{
    d->queue(d->pendingReloads, paths, animation);
}

void TBXTableView::insertSections(const QList<int> &, RowAnimation)
{
    d->pendingFullReload = true;
    if (d->updateDepth == 0)
        d->applyUpdates();
}

void TBXTableView::deleteSections(const QList<int> &, RowAnimation)
{
    d->pendingFullReload = true;
    if (d->updateDepth == 0)
        d->applyUpdates();
}

void TBXTableView::reloadSections(const QList<int> &sections, RowAnimation animation)
{
    d->ensureModel();
    const int newSectionCount = d->dataSource ? d->dataSource->numberOfSections(this) : 0;
    if (newSectionCount != d->sectionCount()) {
        d->pendingFullReload = true;
        if (d->updateDepth == 0)
            d->applyUpdates();
        return;
    }
    // A reloaded section is its old rows deleted and its new rows inserted.
    QList<TBXIndexPath> deletes;
    QList<TBXIndexPath> inserts;
    for (int s : sections) {
        if (s < 0 || s >= d->sectionCount())
            continue;
        for (int r = 0; r < d->geometry.rowCount(s); ++r)
            deletes.append(TBXIndexPath(s, r));
        const int count = d->dataSource ? d->dataSource->numberOfRowsInSection(this, s) : 0;
        for (int r = 0; r < count; ++r)
            inserts.append(TBXIndexPath(s, r));
    }
    ++d->updateDepth;
    d->queue(d->pendingDeletes, deletes, RowAnimation::None);
    d->queue(d->pendingInserts, inserts, animation);
    endUpdates();
}

qreal TBXTableView::rowHeight() const
{
    return d->rowHeight;
}

void TBXTableView::setRowHeight(qreal height)
{
    d->rowHeight = height;
    d->modelDirty = true;
    d->scheduleLayout();
}

qreal TBXTableView::estimatedRowHeight() const
{
    return d->estimatedRowHeight;
}

void TBXTableView::setEstimatedRowHeight(qreal height)
{
    d->estimatedRowHeight = height;
    d->modelDirty = true;
    d->scheduleLayout();
}

qreal TBXTableView::sectionHeaderHeight() const
{
    return d->headerHeight;
}

void TBXTableView::setSectionHeaderHeight(qreal height)
{
    d->headerHeight = height;
    d->geometryDirty = true;
    d->scheduleLayout();
}

qreal TBXTableView::sectionFooterHeight() const
{
    return d->footerHeight;
}

void TBXTableView::setSectionFooterHeight(qreal height)
{
    d->footerHeight = height;
    d->geometryDirty = true;
    d->scheduleLayout();
}

QRect TBXTableView::rectForRowAtIndexPath(const TBXIndexPath &indexPath) const
{
    d->ensureGeometry();
    if (!d->isValidPath(indexPath))
        return {};
    return d->rowRect(indexPath);
}

QRect TBXTableView::rectForSection(int section) const
{
    d->ensureGeometry();
    if (section < 0 || section >= d->sectionCount())
        return {};
    const TBXTableLayout::Section &m = d->geometry.section(section);
    const int top = int(std::lround(m.top));
    return QRect(0, top, viewport()->width(), int(std::lround(m.bottom)) - top);
}

TBXIndexPath TBXTableView::indexPathForRowAtPoint(const QPoint &viewportPoint) const
{
    d->ensureGeometry();
    const int y = viewportPoint.y() + d->offset();
    const QList<TBXIndexPath> rows = d->geometry.rowsIn(y, y + 1);
    for (const TBXIndexPath &p : rows) {
        const QRect r = d->rowRect(p);
        if (viewportPoint.x() >= r.left() && viewportPoint.x() <= r.right())
            return p;
    }
    return {};
}

int TBXTableView::contentHeight() const
{
    d->ensureGeometry();
    return int(std::ceil(d->geometry.contentHeight()));
}

int TBXTableView::contentOffset() const
{
    return d->offset();
}

void TBXTableView::setContentOffset(int offset, bool animated)
{
    d->ensureGeometry();
    if (animated) {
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
        const QRect r = d->rowRect(indexPath);
        const int vh = viewport()->height();
        const int off = d->offset();
        int target = off;
        switch (position) {
        case ScrollPosition::Top:
            target = r.top();
            break;
        case ScrollPosition::Middle:
            target = r.center().y() - vh / 2;
            break;
        case ScrollPosition::Bottom:
            target = r.bottom() + 1 - vh;
            break;
        case ScrollPosition::None:
            if (r.top() < off)
                target = r.top();
            else if (r.bottom() + 1 > off + vh)
                target = r.bottom() + 1 - vh;
            break;
        }
        target = std::clamp(target, 0, verticalScrollBar()->maximum());
        if (target == off)
            return;
        if (animated) {
            setContentOffset(target, true);
            return;
        }
        verticalScrollBar()->setValue(target);
    }
}

bool TBXTableView::isScrollEnabled() const
{
    return d->scrollEnabled;
}

void TBXTableView::setScrollEnabled(bool enabled)
{
    d->scrollEnabled = enabled;
}

TBXTableViewCell *TBXTableView::cellForRowAtIndexPath(const TBXIndexPath &indexPath) const
{
    d->flushLayout();
    return d->cells->cellAt(indexPath);
}

TBXIndexPath TBXTableView::indexPathForCell(const TBXTableViewCell *cell) const
{
    d->flushLayout();
    return d->cells->pathOf(cell);
}

QList<TBXTableViewCell *> TBXTableView::visibleCells() const
{
    d->flushLayout();
    QList<TBXIndexPath> paths = d->cells->visible().keys();
    std::sort(paths.begin(), paths.end());
    QList<TBXTableViewCell *> cells;
    cells.reserve(paths.size());
    for (const TBXIndexPath &p : paths)
        cells.append(d->cells->cellAt(p));
    return cells;
}

QList<TBXIndexPath> TBXTableView::indexPathsForVisibleRows() const
{
    d->flushLayout();
    QList<TBXIndexPath> paths = d->cells->visible().keys();
    std::sort(paths.begin(), paths.end());
    return paths;
}

int TBXTableView::numberOfRowWidgets() const
{
    d->flushLayout();
    return d->cells->widgetCount();
}

bool TBXTableView::allowsSelection() const
{
    return d->allowsSelection;
}

void TBXTableView::setAllowsSelection(bool allows)
{
    d->allowsSelection = allows;
}

TBXIndexPath TBXTableView::indexPathForSelectedRow() const
{
    return d->selected;
}

void TBXTableView::selectRowAtIndexPath(const TBXIndexPath &indexPath,
                                        bool animated,
                                        ScrollPosition position)
{
    d->ensureModel();
    if (d->selected.isValid() && d->selected != indexPath)
        d->setCellSelected(d->selected, false, animated);
    d->selected = d->isValidPath(indexPath) ? indexPath : TBXIndexPath();
    if (!d->selected.isValid())
        return;
    if (position != ScrollPosition::None)
        scrollToRowAtIndexPath(indexPath, position, animated);
    d->setCellSelected(indexPath, true, animated);
}

void TBXTableView::deselectRowAtIndexPath(const TBXIndexPath &indexPath, bool animated)
{
    if (!indexPath.isValid() || indexPath != d->selected)
        return;
    d->selected = TBXIndexPath();
    TBXTableViewCell *cell = d->cells->cellAt(indexPath);
    if (!cell)
        return;
    if (!animated) {
        cell->setSelected(false, false);
        return;
    }
    // The highlight stays a moment so the member sees which row was touched.
    QPointer<TBXTableViewCell> guard(cell);
    QTimer::singleShot(kFadeMsecs, this, [this, guard] {
        if (guard && d->selected != indexPathForCell(guard))
            guard->setSelected(false, true);
    });
}

TBXIndexPath TBXTableView::indexPathForFocusedRow() const
{
    return d->focused;
}

void TBXTableView::activateRowAtIndexPath(const TBXIndexPath &indexPath)
{
    d->ensureModel();
    d->selectFromUser(indexPath);
}

TBXTableView::SeparatorStyle TBXTableView::separatorStyle() const
{
    return d->separatorStyle;
}

void TBXTableView::setSeparatorStyle(SeparatorStyle style)
{
    d->separatorStyle = style;
    const auto &shown = d->cells->visible();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        d->configure(it.value(), it.key());
    viewport()->update();
}

QColor TBXTableView::separatorColor() const
{
    return d->separatorColor;
}

void TBXTableView::setSeparatorColor(const QColor &color)
{
    d->separatorColor = color;
    for (TBXTableViewCell *cell : d->cells->visible())
        cell->setSeparatorColor(color);
    viewport()->update();
}

QMargins TBXTableView::separatorInset() const
{
    return d->separatorInset;
}

void TBXTableView::setSeparatorInset(const QMargins &inset)
{
    d->separatorInset = inset;
    for (TBXTableViewCell *cell : d->cells->visible())
        cell->setTableInset(inset);
    viewport()->update();
}

QColor TBXTableView::backgroundColor() const
{
    return d->backgroundColor;
}

void TBXTableView::setBackgroundColor(const QColor &color)
{
    d->backgroundColor = color;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    pal.setColor(QPalette::Base, color);
    setPalette(pal);
    QPalette vp = viewport()->palette();
    vp.setColor(QPalette::Window, color);
    vp.setColor(QPalette::Base, color);
    viewport()->setPalette(vp);
    viewport()->setBackgroundRole(QPalette::Base);
}

QWidget *TBXTableView::tableHeaderView() const
{
    return d->tableHeaderView;
}

void TBXTableView::setTableHeaderView(QWidget *view)
{
    if (d->tableHeaderView == view) {
        d->geometryDirty = true;
        d->layout();
        return;
    }
    delete d->tableHeaderView.data();
    d->tableHeaderView = view;
    if (view) {
        view->setParent(viewport());
        view->installEventFilter(this);
        view->show();
    }
    d->geometryDirty = true;
    d->layout();
}

QWidget *TBXTableView::tableFooterView() const
{
    return d->tableFooterView;
}

void TBXTableView::setTableFooterView(QWidget *view)
{
    if (d->tableFooterView == view) {
        d->geometryDirty = true;
        d->layout();
        return;
    }
    delete d->tableFooterView.data();
    d->tableFooterView = view;
    if (view) {
        view->setParent(viewport());
        view->installEventFilter(this);
        view->show();
    }
    d->geometryDirty = true;
    d->layout();
}

QWidget *TBXTableView::backgroundView() const
{
    return d->backgroundView;
}

void TBXTableView::setBackgroundView(QWidget *view)
{
    if (d->backgroundView == view)
        return;
    delete d->backgroundView.data();
    d->backgroundView = view;
    if (view) {
        view->setParent(viewport());
        view->setGeometry(viewport()->rect());
        view->lower();
        view->show();
    }
}

QWidget *TBXTableView::emptyView() const
{
    return d->emptyView;
}

void TBXTableView::setEmptyView(QWidget *view, bool hideSeparators)
{
    d->emptyHidesSeparators = hideSeparators;
    if (d->emptyView != view) {
        delete d->emptyView.data();
        d->emptyView = view;
        if (view) {
            view->setParent(viewport());
            view->hide();
        }
    }
    d->geometryDirty = true;
    d->layout();
}

bool TBXTableView::isEmptyViewVisible() const
{
    return d->emptyView && d->geometry.isEmptyShown() && !d->emptyView->isHidden();
}

bool TBXTableView::isRefreshEnabled() const
{
    return d->refreshEnabled;
}

void TBXTableView::setRefreshEnabled(bool enabled)
{
    if (d->refreshEnabled == enabled)
        return;
    d->refreshEnabled = enabled;
    if (enabled && !d->refreshControl)
        d->refreshControl = new TBXRefreshControl(this);
    if (!enabled)
        endRefreshing();
    QScroller *scroller = QScroller::scroller(viewport());
    QScrollerProperties properties = scroller->scrollerProperties();
    // Pulling down must be possible even when the list fits the screen.
    properties.setScrollMetric(
        QScrollerProperties::VerticalOvershootPolicy,
        QVariant::fromValue(enabled ? QScrollerProperties::OvershootAlwaysOn
                                    : QScrollerProperties::OvershootWhenScrollable));
    scroller->setScrollerProperties(properties);
    d->layoutRefreshControl();
}

bool TBXTableView::isRefreshing() const
{
    return d->refreshControl && d->refreshControl->isRefreshing();
}

void TBXTableView::beginRefreshing()
{
    if (d->refreshControl)
        d->refreshControl->beginRefreshing();
}

void TBXTableView::endRefreshing()
{
    if (d->refreshControl) {
        d->refreshControl->endRefreshing();
        d->refreshControl->setPullProgress(0);
    }
    d->setRefreshInset(false);
}

TBXRefreshControl *TBXTableView::refreshControl() const
{
    return d->refreshControl;
}

bool TBXTableView::isEditing() const
{
    return d->editing;
}

void TBXTableView::setEditing(bool editing, bool animated)
{
    if (d->editing == editing)
        return;
    d->editing = editing;
    d->swipedCell = nullptr;
    const auto &shown = d->cells->visible();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        TBXTableViewCell *cell = it.value();
        const bool canEdit = d->dataSource && d->dataSource->canEditRowAtIndexPath(this, it.key());
        cell->setCanEdit(canEdit);
        if (canEdit && d->delegate)
            cell->setDeleteConfirmationTitle(
                d->delegate->titleForDeleteConfirmationButtonForRowAtIndexPath(this, it.key()));
        cell->setEditing(editing && canEdit, animated);
        if (!editing)
            cell->setShowingDeleteConfirmation(false, animated);
    }
    emit editingChanged(editing);
}

QScroller *TBXTableView::scroller() const
{
    return QScroller::scroller(viewport());
}

bool TBXTableView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel:
        if (!d->scrollEnabled) {
            event->ignore();
            return false;
        }
        break;
    case QEvent::Paint: {
        // Filler separators below the last row of a plain table without a
        // footer (and over the empty view's area unless it hides them).
        if (d->style == Style::Plain && !d->tableFooterView
            && d->separatorStyle == SeparatorStyle::SingleLine
            && !(d->geometry.isEmptyShown() && d->emptyHidesSeparators)) {
            const double step = d->rowHeight > 0 ? d->rowHeight : 44;
            // Rows draw their own line; the first filler line is one row
            // below the last row (or below the empty view's top).
            double y = (d->geometry.isEmptyShown() ? d->geometry.emptyTop()
                                                   : d->geometry.tableFooterTop())
                       - d->offset() + step;
            QPainter painter(viewport());
            const qreal hairline = 1.0 / std::max<qreal>(1.0, devicePixelRatioF());
            for (; y - hairline < viewport()->height(); y += step) {
                if (y < 0)
                    continue;
                painter.fillRect(QRectF(d->separatorInset.left(),
                                        y - hairline,
                                        viewport()->width() - d->separatorInset.left(),
                                        hairline),
                                 d->separatorColor);
            }
        }
        return QAbstractScrollArea::viewportEvent(event);
    }
    default:
        break;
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
    return QAbstractScrollArea::event(event);
}

void TBXTableView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (d->geometryWidth != viewport()->width()) {
        // Measured heights depend on the width; estimate again from what was measured.
        d->geometry.markMeasuredAsEstimated();
    }
    d->geometryDirty = true;
    d->layout();
}

void TBXTableView::scrollContentsBy(int, int)
{
    d->layout();
    d->showIndicator();
    emit scrolled(d->offset());
}

void TBXTableView::keyPressEvent(QKeyEvent *event)
{
    // A key a child passed on (a search field in the header ends editing on
    // Return and lets the key go) is not the list's: it would open the row
    // that last had the keyboard.
    if (!hasFocus()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    d->ensureModel();
    d->keyboardFocus = true;
    switch (event->key()) {
    case Qt::Key_Down:
        d->setFocused(d->geometry.step(d->focused, 1));
        break;
    case Qt::Key_Up:
        d->setFocused(d->geometry.step(d->focused, -1));
        break;
    case Qt::Key_Home:
        d->setFocused(d->geometry.step(TBXIndexPath(), 1));
        break;
    case Qt::Key_End:
        d->setFocused(d->geometry.step(TBXIndexPath(), -1));
        break;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        const int direction = event->key() == Qt::Key_PageDown ? 1 : -1;
        verticalScrollBar()->setValue(d->offset() + direction * viewport()->height());
        const QList<TBXIndexPath> rows = indexPathsForVisibleRows();
        if (!rows.isEmpty())
            d->setFocused(direction > 0 ? rows.last() : rows.first());
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (d->isValidPath(d->focused))
            d->selectFromUser(d->focused);
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (d->isValidPath(d->focused) && d->dataSource
            && d->dataSource->canEditRowAtIndexPath(this, d->focused)) {
            if (TBXTableViewCell *cell = d->cells->cellAt(d->focused)) {
                if (cell->showsDeleteConfirmation())
                    d->commitDelete(cell);
                else {
                    cell->setShowingDeleteConfirmation(true, true);
                    d->swipedCell = cell;
                }
            }
        }
        break;
    case Qt::Key_Escape:
        // Only a shown delete button is Escape's here; otherwise it goes on
        // (a navigation stack goes back).
        if (!d->swipedCell) {
            event->ignore();
            return;
        }
        d->hideSwipe();
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TBXTableView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    d->ensureModel();
    const bool byKeyboard = event->reason() == Qt::TabFocusReason
                            || event->reason() == Qt::BacktabFocusReason
                            || event->reason() == Qt::ShortcutFocusReason;
    if (byKeyboard)
        d->keyboardFocus = true;
    if (byKeyboard && !d->isValidPath(d->focused))
        d->setFocused(d->isValidPath(d->selected) ? d->selected
                                                  : d->geometry.step(TBXIndexPath(), 1));
    else if (TBXTableViewCell *cell = d->cells->cellAt(d->focused))
        cell->setHighlighted(d->showsFocus());
}

void TBXTableView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (TBXTableViewCell *cell = d->cells->cellAt(d->focused))
        cell->setHighlighted(false);
}

bool TBXTableView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->parentWidget() == viewport()) {
        d->geometryDirty = true;
        d->scheduleLayout();
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}
