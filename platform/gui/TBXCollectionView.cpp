/*
 * Implements a horizontally scrolling strip that keeps widgets only for the items in view. Drags,
 * flings, wheel motion, keys and direct calls all move the strip through Private::setOffset(),
 * which clamps, lays out, then notifies; the layout setters, reloadData() and resizing clamp the
 * offset themselves and lay out again. layoutItems() moves cells between the visible map and a
 * pool per reuse identifier, and the data source draws on that pool when asked for a cell. The
 * item count is cached by reloadData(), so nothing appears before that call. A mouse press runs
 * through a small gesture state that decides between tap, sideways drag and motion left to the
 * enclosing view.
 */
#include "TBXCollectionView.h"

#include "TBXCollectionViewCell.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

namespace {

// Motion has to exceed this many pixels: a press that wanders exactly 8 is still a tap, and 9
// starts a drag.
constexpr int kDragThreshold = 8;
// Motion older than this at the release does not count towards a fling.
constexpr qint64 kVelocityWindowMs = 100;
// A wheel or trackpad scroll has ended when no motion came for this long.
constexpr int kWheelSettleMs = 150;
constexpr int kMinimumAnimationMs = 200;
constexpr int kMaximumAnimationMs = 800;
constexpr int kDefaultAnimationMs = 300;

// Items read out as list items whose name the item gives itself; pressing
// one chooses it as a tap does.
class CollectionCellAccessible : public QAccessibleWidget
{
public:
    explicit CollectionCellAccessible(TBXCollectionViewCell *cell)
        : QAccessibleWidget(cell, QAccessible::ListItem)
    {}

    TBXCollectionViewCell *cell() const { return static_cast<TBXCollectionViewCell *>(widget()); }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << pressAction();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction()) {
            // A pooled cell is not in the visible map, so its index is -1 and pressing it does
            // nothing.
            if (TBXCollectionView *strip = cell()->collectionView()) {
                const int index = strip->indexForCell(cell());
                if (index >= 0)
                    strip->activateItemAtIndex(index);
            }
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        s.selectable = true;
        if (TBXCollectionView *strip = cell()->collectionView()) {
            // The check for a non-negative index matters: with nothing focused, focusedIndex() is
            // -1, which would otherwise equal the -1 that indexForCell() gives for a pooled cell.
            s.focused = strip->hasFocus() && strip->focusedIndex() >= 0
                        && strip->focusedIndex() == strip->indexForCell(cell());
        }
        return s;
    }
};

// Qt calls the factory with each class name up the object's inheritance chain, so subclasses of
// the cell get this interface too. Returning nullptr lets Qt go on to the next factory or base
// class.
QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("TBXCollectionViewCell"))
        return new CollectionCellAccessible(static_cast<TBXCollectionViewCell *>(object));
    if (className == QLatin1String("TBXCollectionView"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::List);
    return nullptr;
}

void installCollectionCellAccessibleFactory()
{
    // The static local runs its initializer once, however many strips are constructed, so the
    // factory is not installed twice.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// The nearest enclosing scrolling view, which gets the drags that are not
// sideways.
QWidget *enclosingViewport(QWidget *widget)
{
    // The search starts at the parent and gives the viewport rather than the area, because a
    // scroll area takes its mouse and wheel input through its viewport.
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
            return area->viewport();
    }
    return nullptr;
}

} // namespace

TBXCollectionViewDataSource::~TBXCollectionViewDataSource() = default;
TBXCollectionViewDelegate::~TBXCollectionViewDelegate() = default;

void TBXCollectionViewDelegate::didSelectItemAtIndex(TBXCollectionView *, int) {}

qreal TBXCollectionViewDelegate::targetContentOffset(TBXCollectionView *, qreal proposedOffset)
{
    return proposedOffset;
}

void TBXCollectionViewDelegate::didScroll(TBXCollectionView *) {}

struct TBXCollectionView::Private
{
    // Undecided may still become a tap, a Drag or Passed (mainly vertical, so the strip neither
    // scrolls nor selects). Stopped is a press that caught a moving strip: it can turn into a
    // drag, but its release never selects.
    enum class Gesture { None, Undecided, Drag, Passed, Stopped };

    TBXCollectionView *q = nullptr;
    TBXCollectionViewDataSource *dataSource = nullptr;
    TBXCollectionViewDelegate *delegate = nullptr;
    QHash<QString, CellFactory> factories;
    QHash<QString, QList<TBXCollectionViewCell *>> pool;
    // Ordered by index, so walking it goes from left to right and its first entry is the leftmost
    // cell.
    std::map<int, TBXCollectionViewCell *> visible;
    int count = 0;
    QSize itemSize{85, 0};
    qreal spacing = 0;
    int leading = 0;
    int trailing = 0;
    qreal offset = 0;
    int focused = -1;
    // True while the strip has focus that came by other means than the mouse; only then does the
    // focused item show a highlight.
    bool keyboardFocus = false;

    QVariantAnimation *animation = nullptr;
    QTimer *wheelTimer = nullptr;

    Gesture gesture = Gesture::None;
    QPointF pressPos;
    qreal pressOffset = 0;
    int pressIndex = -1;
    // Guarded pointers, since the cell or the viewport may be deleted between press and release.
    QPointer<TBXCollectionViewCell> pressCell;
    QPointer<QWidget> forwardTo;
    std::deque<std::pair<qint64, qreal>> samples;

    qreal step() const { return itemSize.width() + spacing; }
    qreal itemX(int index) const { return leading + index * step(); }
    // Spacing lies only between items. Ten items 85 wide with spacing 10 and insets of 15 need 15
    // + 850 + 90 + 15 = 970, so a strip 400 wide has a maximum offset of 570. Rounding up keeps
    // the end of the last item reachable when the spacing is fractional.
    int contentWidth() const
    {
        if (count <= 0)
            return leading + trailing;
        return int(
            std::ceil(leading + count * itemSize.width() + (count - 1) * spacing + trailing));
    }
    qreal maximumOffset() const { return std::max<qreal>(0, contentWidth() - q->width()); }
    qreal clamped(qreal x) const { return std::clamp<qreal>(x, 0, maximumOffset()); }

    // Gives -1 for the insets and the gaps. With width 85, spacing 10, leading inset 15 and offset
    // 0, a viewX of 105 gives x = 90: index 0, but 90 is past the item's 85, so it is a gap; 110
    // gives x = 95 and index 1. Negative x is refused first because int() would round -0.5 to item
    // 0.
    int indexAt(qreal viewX) const
    {
        const qreal x = viewX + offset - leading;
        if (x < 0 || step() <= 0)
            return -1;
        const int index = int(x / step());
        if (index >= count || x - index * step() >= itemSize.width())
            return -1;
        return index;
    }

    // Leaves the visible map alone: the caller must drop the entry, or the same cell would be both
    // shown and pooled.
    void enqueue(TBXCollectionViewCell *cell)
    {
        cell->hide();
        cell->prepareForReuse();
        pool[cell->reuseIdentifier()].append(cell);
    }

    void setOffset(qreal x)
    {
        x = clamped(x);
        // The fuzzy comparison is relative and useless near 0, hence the added 1. Dragging on past
        // an end clamps to the same offset and stops here, without layout or notification.
        if (qFuzzyCompare(x + 1, offset + 1))
            return;
        offset = x;
        // Layout comes before the signal and the delegate call, so listeners find the cells that
        // belong to the new offset.
        layoutItems();
        emit q->contentOffsetChanged(offset);
        if (delegate)
            delegate->didScroll(q);
    }

    void layoutItems()
    {
        // A step of 0 or less would break the divisions below, so such a layout shows nothing,
        // like an empty strip.
        if (!dataSource || count == 0 || step() <= 0) {
            for (auto &[index, cell] : visible)
                enqueue(cell);
            visible.clear();
            return;
        }
        // With leading inset 15, step 95, offset 200 and width 400, first is floor(185 / 95) = 1
        // and last is floor(584 / 95) = 6. An item with only its following gap in view still
        // counts. The -1 leaves out an item that would begin just beyond the right edge.
        const int first = std::max(0, int(std::floor((offset - leading) / step())));
        const int last
            = std::min(count - 1, int(std::floor((offset + q->width() - 1 - leading) / step())));
        // Cells that left the view go to the pool before new ones are requested, so the loop below
        // can reuse them in the same pass.
        for (auto it = visible.begin(); it != visible.end();) {
            if (it->first < first || it->first > last) {
                enqueue(it->second);
                it = visible.erase(it);
            } else {
                ++it;
            }
        }
        const int height = itemSize.height() > 0 ? itemSize.height() : q->height();
        // Subtracting a whole number leaves the fraction of an item's position unchanged while
        // scrolling, so the spacing between neighbours does not flicker by a pixel.
        const qreal base = std::round(offset);
        for (int i = first; i <= last; ++i) {
            TBXCollectionViewCell *cell = nullptr;
            const auto found = visible.find(i);
            if (found != visible.end()) {
                cell = found->second;
            } else {
                cell = dataSource->cellForItemAtIndex(q, i);
                // The position stays empty and is not recorded, so the data source is asked for it
                // again on the next layout.
                if (!cell)
                    continue;
                if (cell->parentWidget() != q)
                    cell->setParent(q);
                visible[i] = cell;
                // Sets the state either way, so a recycled cell does not carry over the highlight
                // of its former position.
                cell->setHighlighted(keyboardFocus && i == focused);
            }
            cell->setGeometry(int(std::round(itemX(i) - base)), 0, itemSize.width(), height);
            // Pooled cells were hidden, and setParent() hides a widget as well. isHidden() is
            // asked rather than isVisible(), which is also false while the strip itself is not on
            // screen.
            if (cell->isHidden())
                cell->show();
        }
    }

    // Stopping an animation before its end does not emit finished(), so an interrupted motion does
    // not report scrollingEnded().
    void stopMotion()
    {
        animation->stop();
        wheelTimer->stop();
    }

    void animateTo(qreal target, qreal velocity)
    {
        target = clamped(target);
        const qreal distance = std::abs(target - offset);
        // No animation runs for less than half a pixel, so the end of the motion has to be
        // reported here.
        if (distance < 0.5) {
            setOffset(target);
            emit q->scrollingEnded();
            return;
        }
        int duration = kDefaultAnimationMs;
        // Slowing evenly from v to rest over a time t covers v * t / 2, hence t = 2 * distance /
        // v. At 1.5 pixels per millisecond and 375 pixels that is 500 ms; 15 pixels at 0.3 give
        // 100 ms, raised to 200. Speeds near 0 take the default, which also avoids dividing by
        // zero.
        if (std::abs(velocity) > 0.05)
            duration = int(2 * distance / std::abs(velocity));
        duration = std::clamp(duration, kMinimumAnimationMs, kMaximumAnimationMs);
        animation->stop();
        animation->setStartValue(offset);
        animation->setEndValue(target);
        animation->setDuration(duration);
        animation->start();
    }

    // The delegate sees the proposal unclamped, possibly beyond either end; only its answer is
    // brought into range.
    qreal restingOffset(qreal proposed)
    {
        return clamped(delegate ? delegate->targetContentOffset(q, proposed) : proposed);
    }

    // Sends a copy of the event in the receiver's coordinates, with the original timestamp. Press,
    // moves and release all pass through here, even during a sideways drag, so the receiver gets a
    // matching sequence.
    void forward(QMouseEvent *event)
    {
        if (!forwardTo)
            return;
        const QPointF local = q->mapTo(forwardTo, event->position());
        QMouseEvent copy(event->type(),
                         local,
                         event->scenePosition(),
                         event->globalPosition(),
                         event->button(),
                         event->buttons(),
                         event->modifiers(),
                         event->pointingDevice());
        copy.setTimestamp(event->timestamp());
        QCoreApplication::sendEvent(forwardTo, &copy);
    }

    // Indexes past the end become the last item and negative ones -1. With 10 items, moving right
    // from 9 asks for 10, which becomes 9 again and ends as no change.
    void setFocused(int index, bool scroll)
    {
        if (count == 0 || index < 0)
            index = -1;
        else
            index = std::min(index, count - 1);
        if (focused == index)
            return;
        if (TBXCollectionViewCell *old = q->cellForItemAtIndex(focused))
            old->setHighlighted(false);
        // Must be set before scrolling, because layoutItems() compares against it when it
        // highlights new cells. The scroll is not animated, so a target cell outside the view
        // exists by the time it is looked up below.
        focused = index;
        if (index >= 0 && scroll)
            q->scrollToItemAtIndex(index, false);
        if (TBXCollectionViewCell *cell = q->cellForItemAtIndex(focused)) {
            cell->setHighlighted(keyboardFocus);
            if (keyboardFocus && QAccessible::isActive()) {
                QAccessibleEvent event(cell, QAccessible::Focus);
                QAccessible::updateAccessibility(&event);
            }
        }
        emit q->focusedIndexChanged(focused);
    }
};

TBXCollectionView::TBXCollectionView(QWidget *parent)
    : QWidget(parent)
    , d(new Private)
{
    installCollectionCellAccessibleFactory();
    d->q = this;
    setFocusPolicy(Qt::StrongFocus);
    d->animation = new QVariantAnimation(this);
    d->animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(d->animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        d->setOffset(value.toReal());
    });
    connect(d->animation, &QVariantAnimation::finished, this, [this] { emit scrollingEnded(); });
    d->wheelTimer = new QTimer(this);
    d->wheelTimer->setSingleShot(true);
    d->wheelTimer->setInterval(kWheelSettleMs);
    // Once the wheel has been quiet, the delegate may choose the resting place. Velocity 0 gives
    // the move the default duration.
    connect(d->wheelTimer, &QTimer::timeout, this, [this] {
        d->animateTo(d->restingOffset(d->offset), 0);
    });
}

TBXCollectionView::~TBXCollectionView()
{
    // Neither object is owned, so they are only forgotten; nothing that still runs during
    // destruction can call them.
    d->dataSource = nullptr;
    d->delegate = nullptr;
}

TBXCollectionViewDataSource *TBXCollectionView::dataSource() const
{
    return d->dataSource;
}

void TBXCollectionView::setDataSource(TBXCollectionViewDataSource *dataSource)
{
    // Loads nothing by itself: the old count and cells stay until reloadData().
    d->dataSource = dataSource;
}

TBXCollectionViewDelegate *TBXCollectionView::delegate() const
{
    return d->delegate;
}

void TBXCollectionView::setDelegate(TBXCollectionViewDelegate *delegate)
{
    d->delegate = delegate;
}

void TBXCollectionView::registerCell(const QString &identifier, CellFactory factory)
{
    d->factories.insert(identifier, std::move(factory));
}

bool TBXCollectionView::isRegistered(const QString &identifier) const
{
    return d->factories.contains(identifier);
}

// Prefers the cell pooled last, and calls the factory only when the pool for this identifier is
// empty. An empty factory, or one that returns nullptr, also yields nullptr.
TBXCollectionViewCell *
TBXCollectionView::dequeueReusableCellWithIdentifier(const QString &identifier, int index)
{
    Q_UNUSED(index)
    QList<TBXCollectionViewCell *> &pooled = d->pool[identifier];
    if (!pooled.isEmpty())
        return pooled.takeLast();
    const auto factory = d->factories.constFind(identifier);
    if (factory == d->factories.constEnd() || !*factory)
        return nullptr;
    TBXCollectionViewCell *cell = (*factory)();
    if (!cell)
        return nullptr;
    // enqueue() picks the pool by this identifier, so without it the cell would not be found again
    // under the name it was requested by.
    cell->setReuseIdentifier(identifier);
    cell->setParent(this);
    return cell;
}

QSize TBXCollectionView::itemSize() const
{
    return d->itemSize;
}

void TBXCollectionView::setItemSize(const QSize &size)
{
    d->itemSize = size;
    // Not done through setOffset(), which returns early when the offset is unchanged, while the
    // cells need new geometry regardless. The other layout setters do the same, and none of them
    // announces a changed offset.
    d->offset = d->clamped(d->offset);
    d->layoutItems();
}

qreal TBXCollectionView::minimumLineSpacing() const
{
    return d->spacing;
}

void TBXCollectionView::setMinimumLineSpacing(qreal spacing)
{
    d->spacing = spacing;
    d->offset = d->clamped(d->offset);
    d->layoutItems();
}

int TBXCollectionView::leadingInset() const
{
    return d->leading;
}

int TBXCollectionView::trailingInset() const
{
    return d->trailing;
}

void TBXCollectionView::setContentInsets(int leading, int trailing)
{
    d->leading = leading;
    d->trailing = trailing;
    d->offset = d->clamped(d->offset);
    d->layoutItems();
}

void TBXCollectionView::reloadData()
{
    // All cells are pooled first, so layoutItems() asks the data source afresh for each position
    // instead of keeping cells with old content.
    for (auto &[index, cell] : d->visible)
        d->enqueue(cell);
    d->visible.clear();
    d->count = d->dataSource ? std::max(0, d->dataSource->numberOfItemsInCollectionView(this)) : 0;
    // If the focus was on 7 and 5 items remain, it moves to 4; with none left it becomes -1.
    // focusedIndexChanged() is not emitted for this.
    if (d->focused >= d->count)
        d->focused = d->count - 1;
    const qreal before = d->offset;
    d->offset = d->clamped(d->offset);
    d->layoutItems();
    if (!qFuzzyCompare(before + 1, d->offset + 1))
        emit contentOffsetChanged(d->offset);
}

int TBXCollectionView::numberOfItems() const
{
    return d->count;
}

int TBXCollectionView::contentWidth() const
{
    return d->contentWidth();
}

qreal TBXCollectionView::contentOffset() const
{
    return d->offset;
}

qreal TBXCollectionView::maximumContentOffset() const
{
    return d->maximumOffset();
}

void TBXCollectionView::setContentOffset(qreal offset, bool animated)
{
    // A running animation would otherwise overwrite the new offset on its next step, and a pending
    // wheel timer would start a move of its own.
    d->stopMotion();
    if (animated)
        d->animateTo(offset, 0);
    else
        d->setOffset(offset);
}

// Moves only as far as needed to show the item together with the inset on that side. With insets
// 15, width 85, spacing 10 and a strip 400 wide, item 5 spans 490 to 575, so from offset 0 the
// target is 575 + 15 - 400 = 190.
void TBXCollectionView::scrollToItemAtIndex(int index, bool animated)
{
    if (index < 0 || index >= d->count)
        return;
    const qreal left = d->itemX(index);
    const qreal right = left + d->itemSize.width();
    qreal target = d->offset;
    if (left - d->leading < d->offset)
        target = left - d->leading;
    else if (right + d->trailing > d->offset + width())
        target = right + d->trailing - width();
    if (!qFuzzyCompare(target + 1, d->offset + 1))
        setContentOffset(target, animated);
}

// The wheel timer counts as motion, which covers the pauses between wheel events and the wait
// before the strip settles.
bool TBXCollectionView::isScrolling() const
{
    return d->gesture == Private::Gesture::Drag
           || d->animation->state() == QAbstractAnimation::Running || d->wheelTimer->isActive();
}

TBXCollectionViewCell *TBXCollectionView::cellForItemAtIndex(int index) const
{
    const auto found = d->visible.find(index);
    return found == d->visible.end() ? nullptr : found->second;
}

// Searches the shown cells only; a pooled or foreign cell gives -1.
int TBXCollectionView::indexForCell(const TBXCollectionViewCell *cell) const
{
    for (const auto &[index, shown] : d->visible) {
        if (shown == cell)
            return index;
    }
    return -1;
}

QList<TBXCollectionViewCell *> TBXCollectionView::visibleCells() const
{
    QList<TBXCollectionViewCell *> cells;
    for (const auto &[index, cell] : d->visible)
        cells.append(cell);
    return cells;
}

QList<int> TBXCollectionView::indexesForVisibleItems() const
{
    QList<int> indexes;
    for (const auto &[index, cell] : d->visible)
        indexes.append(index);
    return indexes;
}

int TBXCollectionView::numberOfItemWidgets() const
{
    int n = int(d->visible.size());
    for (const auto &pooled : std::as_const(d->pool))
        n += int(pooled.size());
    return n;
}

int TBXCollectionView::focusedIndex() const
{
    return d->focused;
}

void TBXCollectionView::setFocusedIndex(int index)
{
    d->setFocused(index, true);
}

void TBXCollectionView::activateItemAtIndex(int index)
{
    if (index < 0 || index >= d->count)
        return;
    // Signal first, then the delegate. The keyboard focus is not moved.
    emit itemSelected(index);
    if (d->delegate)
        d->delegate->didSelectItemAtIndex(this, index);
}

// Stopping distance v² / (2 * deceleration), with one factor as an absolute value to keep the
// direction: 1.5 pixels per millisecond adds 1.5 * 1.5 / 0.006 = 375 pixels, and -1.5 takes away
// 375.
qreal TBXCollectionView::projectedOffset(qreal offset, qreal velocity)
{
    return offset + velocity * std::abs(velocity) / (2 * deceleration);
}

void TBXCollectionView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A wider strip has a smaller maximum: with content 970 wide, growing from 400 to 500 lowers
    // it from 570 to 470.
    d->offset = d->clamped(d->offset);
    d->layoutItems();
}

void TBXCollectionView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    d->forwardTo = enclosingViewport(this);
    d->forward(event);
    // Has to be read before stopMotion(), which ends the animation and the timer it looks at.
    const bool moving = isScrolling();
    d->stopMotion();
    // A touch on a moving strip stops it and does nothing else.
    d->gesture = moving ? Private::Gesture::Stopped : Private::Gesture::Undecided;
    d->pressPos = event->position();
    d->pressOffset = d->offset;
    d->pressIndex = d->indexAt(event->position().x());
    d->pressCell = moving ? nullptr : cellForItemAtIndex(d->pressIndex);
    if (d->pressCell)
        d->pressCell->setHighlighted(true);
    d->samples.clear();
    d->samples.emplace_back(qint64(event->timestamp()), d->offset);
    event->accept();
}

void TBXCollectionView::mouseMoveEvent(QMouseEvent *event)
{
    if (d->gesture == Private::Gesture::None)
        return;
    d->forward(event);
    const QPointF delta = event->position() - d->pressPos;
    if (d->gesture == Private::Gesture::Undecided || d->gesture == Private::Gesture::Stopped) {
        // Equal distances count as vertical: (10, 10) goes to the enclosing view, (9, 3) becomes a
        // drag, and (8, 0) is still open.
        const bool horizontal
            = std::abs(delta.x()) > kDragThreshold && std::abs(delta.x()) > std::abs(delta.y());
        const bool vertical
            = std::abs(delta.y()) > kDragThreshold && std::abs(delta.y()) >= std::abs(delta.x());
        if (horizontal || vertical) {
            // The press no longer means a tap, so its highlight goes, unless the item also holds
            // the keyboard focus.
            if (d->pressCell)
                d->pressCell->setHighlighted(d->keyboardFocus
                                             && indexForCell(d->pressCell) == d->focused);
            d->pressCell = nullptr;
        }
        if (horizontal) {
            d->gesture = Private::Gesture::Drag;
        } else if (vertical) {
            d->gesture = Private::Gesture::Passed;
        }
    }
    if (d->gesture == Private::Gesture::Drag) {
        // Measured from the press rather than from the last move, so clamping at an end does not
        // add up to an error: the content is under the finger again once it comes back.
        d->setOffset(d->pressOffset - (event->position().x() - d->pressPos.x()));
        const qint64 now = qint64(event->timestamp());
        // Records the unclamped offset, so the finger's speed is also known beyond the ends.
        d->samples.emplace_back(now, d->pressOffset - (event->position().x() - d->pressPos.x()));
        while (d->samples.size() > 2 && now - d->samples.front().first > kVelocityWindowMs)
            d->samples.pop_front();
    }
    event->accept();
}

void TBXCollectionView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || d->gesture == Private::Gesture::None) {
        event->ignore();
        return;
    }
    d->forward(event);
    d->forwardTo = nullptr;
    const Private::Gesture gesture = d->gesture;
    // Reset before anything is notified, so code called from here does not see the drag as still
    // going on.
    d->gesture = Private::Gesture::None;
    QPointer<TBXCollectionViewCell> pressed = d->pressCell;
    d->pressCell = nullptr;
    if (pressed)
        pressed->setHighlighted(d->keyboardFocus && indexForCell(pressed) == d->focused);
    if (gesture == Private::Gesture::Drag) {
        const qint64 now = qint64(event->timestamp());
        qreal velocity = 0;
        // If the finger rested longer than the window before lifting, a single sample is left and
        // the velocity stays 0. Samples of 100 at 0 ms and 180 at 80 ms, released at 90 ms, give
        // 80 / 80 = 1 pixel per millisecond.
        while (d->samples.size() > 1 && now - d->samples.front().first > kVelocityWindowMs)
            d->samples.pop_front();
        if (d->samples.size() > 1) {
            const auto &first = d->samples.front();
            const auto &last = d->samples.back();
            // At least 1, because two samples can carry the same timestamp.
            const qint64 dt = std::max<qint64>(1, last.first - first.first);
            if (now - last.first <= kVelocityWindowMs)
                velocity = (last.second - first.second) / qreal(dt);
        }
        d->samples.clear();
        // Where the finger left the content, also past either end (the strip
        // itself stops at the ends).
        const qreal released = d->pressOffset - (event->position().x() - d->pressPos.x());
        const qreal proposed = projectedOffset(released, velocity);
        d->animateTo(d->restingOffset(proposed), velocity);
    } else if (gesture == Private::Gesture::Undecided) {
        // Press and release must be on the same item; a small slip onto a neighbour or into a gap
        // selects nothing.
        const int index = d->indexAt(event->position().x());
        if (index >= 0 && index == d->pressIndex)
            activateItemAtIndex(index);
    }
    event->accept();
}

void TBXCollectionView::wheelEvent(QWheelEvent *event)
{
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    // Pixel deltas are used where the device supplies them. Otherwise the angle is halved, so the
    // usual wheel notch of 120 scrolls 60 pixels.
    qreal dx = !pixels.isNull() ? pixels.x() : angle.x() / 2.0;
    qreal dy = !pixels.isNull() ? pixels.y() : angle.y() / 2.0;
    // With Shift held, a plain vertical wheel scrolls the strip sideways.
    if ((event->modifiers() & Qt::ShiftModifier) && qFuzzyIsNull(dx)) {
        dx = dy;
        dy = 0;
    }
    // Up and down motion belongs to the enclosing scrolling view. It is
    // handed over here rather than left to propagate, which only events from
    // the window system do.
    if (qFuzzyIsNull(dx) || std::abs(dy) > std::abs(dx) || maximumContentOffset() <= 0) {
        QWidget *viewport = enclosingViewport(this);
        if (!viewport) {
            event->ignore();
            return;
        }
        const QPointF local = mapTo(viewport, event->position());
        QWheelEvent copy(local,
                         event->globalPosition(),
                         event->pixelDelta(),
                         event->angleDelta(),
                         event->buttons(),
                         event->modifiers(),
                         event->phase(),
                         event->inverted(),
                         event->source(),
                         event->pointingDevice());
        copy.setTimestamp(event->timestamp());
        // Events start out accepted. Clearing that lets the receiver's own answer be passed back
        // to the original event.
        copy.setAccepted(false);
        QCoreApplication::sendEvent(viewport, &copy);
        event->setAccepted(copy.isAccepted());
        return;
    }
    d->animation->stop();
    // Positive deltas move the content to the right, as a drag to the right does, which lowers the
    // offset. start() also restarts a running timer, so each event postpones the settling.
    d->setOffset(d->offset - dx);
    d->wheelTimer->start();
    event->accept();
}

void TBXCollectionView::keyPressEvent(QKeyEvent *event)
{
    if (d->count == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int current = d->focused < 0 ? 0 : d->focused;
    switch (event->key()) {
    case Qt::Key_Left:
        d->setFocused(std::max(0, current - 1), true);
        break;
    case Qt::Key_Right:
        // With nothing focused yet, the first press lands on item 0 rather than skipping to 1. The
        // upper bound is left to setFocused().
        d->setFocused(d->focused < 0 ? 0 : current + 1, true);
        break;
    case Qt::Key_Home:
        d->setFocused(0, true);
        break;
    case Qt::Key_End:
        d->setFocused(d->count - 1, true);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (d->focused >= 0)
            activateItemAtIndex(d->focused);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TBXCollectionView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (event->reason() == Qt::MouseFocusReason)
        return;
    // Set before setFocused(), which reads it to decide on the highlight and the accessibility
    // event.
    d->keyboardFocus = true;
    if (d->focused < 0 && d->count > 0) {
        // Begins with the leftmost item in view, so a strip that is already scrolled does not jump
        // back to its start.
        const QList<int> shown = indexesForVisibleItems();
        d->setFocused(shown.isEmpty() ? 0 : shown.first(), true);
    } else if (TBXCollectionViewCell *cell = cellForItemAtIndex(d->focused)) {
        cell->setHighlighted(true);
        if (QAccessible::isActive()) {
            QAccessibleEvent accessibleEvent(cell, QAccessible::Focus);
            QAccessible::updateAccessibility(&accessibleEvent);
        }
    }
}

void TBXCollectionView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // Only the highlight goes. The focused index is kept, so keyboard focus later resumes on the
    // same item.
    d->keyboardFocus = false;
    if (TBXCollectionViewCell *cell = cellForItemAtIndex(d->focused))
        cell->setHighlighted(false);
}
