/*
 * Shows a screen in a rounded card with an arrow, on an overlay over the anchor widget's window.
 * Presenting stores the anchor, attaches the overlay and runs place(), which works out the arrow's
 * side, its tip and the card's rectangle; painting and the test for outside presses read those
 * results. The presented flag gates placing, painting and dismissal, and a shared registry lists
 * the popovers on show. Escape and presses off the card go through the should-dismiss handler,
 * while dismiss() closes without asking.
 */
#include "TBXPopover.h"

#include "TBXAccessibility.h"
#include "TBXAppearance.h"
#include "TBXNavigationController.h"
#include "TBXScreen.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// Least distance the card keeps from the overlay's edges along the axis on which it can slide.
const int kMargin = 10;
const int kRadius = 13;
const int kArrowHalfBase = 13;

// A function-local static, so the list exists from its first use on. Presenting appends, which
// keeps the popovers in order of presentation; presenting again one that is listed does not move
// it.
QList<QPointer<TBXPopover>> &popoverRegistry()
{
    static QList<QPointer<TBXPopover>> popovers;
    return popovers;
}

// A popover reads as a dialog named after the screen it holds.
class PopoverAccessible : public QAccessibleWidget
{
public:
    explicit PopoverAccessible(TBXPopover *popover)
        : QAccessibleWidget(popover, QAccessible::Dialog)
    {}

    // An accessible name set on the popover wins; only without one is the name taken from the
    // content.
    QString text(QAccessible::Text t) const override
    {
        auto *popover = static_cast<TBXPopover *>(widget());
        if (t == QAccessible::Name && popover->accessibleName().isEmpty()
            && popover->contentViewController()) {
            TBXScreen *content = popover->contentViewController();
            // A stack of screens (the tablet's settings) has no title of
            // its own: the popover is named after the screen on top (else a
            // reader takes the text of the first row for its name).
            if (content->title().isEmpty()) {
                if (auto *stack = qobject_cast<TBXNavigationController *>(content);
                    stack && stack->topViewController())
                    return stack->topViewController()->title();
            }
            return content->title();
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *popoverAccessible(QObject *object)
{
    return new PopoverAccessible(static_cast<TBXPopover *>(object));
}
} // namespace

TBXPopover::TBXPopover(TBXScreen *content, QWidget *parent)
    : TBXWindowOverlay(PopoverLevel, parent)
    , m_content(content)
{
    TBXAccessibility::registerClass("TBXPopover", popoverAccessible);
    setModalForFocus(true);
    hide();
    if (content) {
        // The popover owns the screen from here on and deletes it as its child. The explicit hide
        // keeps Qt from showing the screen along with the overlay; presentFromRect() shows it.
        content->setParent(this);
        content->hide();
    }
}

TBXPopover::~TBXPopover()
{
    // The guarded pointer still equals this here, as Qt clears it only in the base class
    // destructors, which run later. The second call sweeps out entries that have already gone
    // null.
    popoverRegistry().removeAll(this);
    popoverRegistry().removeAll(nullptr);
}

QSize TBXPopover::popoverContentSize() const
{
    // QSize counts as empty when either side is zero or less, so 300 by 0 also falls through to
    // the next choice.
    if (!m_contentSize.isEmpty())
        return m_contentSize;
    if (m_content && !m_content->preferredContentSize().isEmpty())
        return m_content->preferredContentSize();
    return QSize(320, 480);
}

void TBXPopover::setPopoverContentSize(const QSize &size)
{
    m_contentSize = size;
    if (m_presented)
        place();
}

void TBXPopover::setShouldDismissHandler(std::function<bool()> handler)
{
    m_shouldDismiss = std::move(handler);
}

// May be called while the popover shows: it then moves to the new anchor, without a second round
// of appearance calls or focus handling.
void TBXPopover::presentFromRect(const QRect &rect,
                                 QWidget *view,
                                 ArrowDirection direction,
                                 bool animated)
{
    if (!view)
        return;
    m_anchorView = view;
    m_anchorRect = rect;
    m_direction = direction;
    const bool wasPresented = m_presented;
    // Set before attaching, since overlayResized() and paintEvent() do nothing while it is false.
    m_presented = true;
    if (!popoverRegistry().contains(this))
        popoverRegistry().append(this);
    // Attaching comes before placing because place() maps the anchor into the parent widget and
    // measures the overlay.
    attachTo(view);
    place();
    if (m_content && !wasPresented) {
        m_content->show();
        m_content->beginAppearanceTransition(true, animated);
        m_content->endAppearanceTransition();
    }
    if (!wasPresented)
        enterFocus();
}

void TBXPopover::dismiss(bool animated)
{
    if (!m_presented)
        return;
    // Cleared before any callback runs, so a nested dismiss() from the screen or a slot returns at
    // once.
    m_presented = false;
    popoverRegistry().removeAll(this);
    if (m_content) {
        m_content->beginAppearanceTransition(false, animated);
        m_content->endAppearanceTransition();
    }
    returnFocus();
    // The screen is not hidden itself: it vanishes with its parent and stays owned for the next
    // presentation. The signal comes last, when the popover is already closed.
    hide();
    emit didDismiss();
}

void TBXPopover::keyPressEvent(QKeyEvent *event)
{
    // Escape answers as a touch outside does.
    if (event->key() == Qt::Key_Escape && m_presented) {
        // Escape is used up even when the handler refuses to close.
        requestDismissFromOutside();
        return;
    }
    TBXWindowOverlay::keyPressEvent(event);
}

bool TBXPopover::requestDismissFromOutside()
{
    if (!m_presented)
        return false;
    // Without a handler, closing is allowed. False therefore means either that nothing was showing
    // or that the handler refused.
    if (m_shouldDismiss && !m_shouldDismiss())
        return false;
    dismiss(true);
    return true;
}

QList<TBXPopover *> TBXPopover::visiblePopovers()
{
    QList<TBXPopover *> result;
    for (const QPointer<TBXPopover> &p : popoverRegistry()) {
        if (p && p->m_presented)
            result.append(p);
    }
    return result;
}

void TBXPopover::overlayResized()
{
    if (m_presented)
        place();
}

// Computes the resolved direction, tip and card in the parent's coordinates. If the anchor widget
// has been deleted, the last geometry stays.
void TBXPopover::place()
{
    QWidget *window = parentWidget();
    if (!window || !m_anchorView)
        return;
    const QRect anchor(m_anchorView->mapTo(window, m_anchorRect.topLeft()), m_anchorRect.size());
    QSize size = popoverContentSize();
    // Leaves room for both margins and the arrow: in an overlay 480 high, the default height of
    // 480 shrinks to 480 - 20 - 13 = 447. The floor of 60 keeps the limit positive in a tiny
    // overlay.
    size = size.boundedTo(QSize(qMax(60, width() - 2 * kMargin - kArrowLength),
                                qMax(60, height() - 2 * kMargin - kArrowLength)));

    ArrowDirection dir = m_direction;
    // The direction names where the arrow points, so ArrowUp puts the card below. With height 800
    // and an anchor bottom of 200, 577 pixels remain, enough for 480. The last branch is taken
    // without a test for room, as is a direction given by the caller.
    if (dir == ArrowAny) {
        // Prefer below, then above, then beside.
        if (height() - anchor.bottom() - kArrowLength - kMargin >= size.height())
            dir = ArrowUp;
        else if (anchor.top() - kArrowLength - kMargin >= size.height())
            dir = ArrowDown;
        else if (width() - anchor.right() - kArrowLength - kMargin >= size.width())
            dir = ArrowLeft;
        else
            dir = ArrowRight;
    }
    m_resolvedDirection = dir;
    // Slides the card along the edge that carries the arrow. At width 400 a card of 320 may start
    // from 10 to 70; the inner qMax keeps the upper bound from dropping below the lower one, which
    // qBound requires.
    auto clampX = [&](int x) {
        return qBound(kMargin, x, qMax(kMargin, width() - size.width() - kMargin));
    };
    auto clampY = [&](int y) {
        return qBound(kMargin, y, qMax(kMargin, height() - size.height() - kMargin));
    };
    QPoint topLeft;
    switch (dir) {
    case ArrowLeft:
        // QRect::right() is the last pixel inside, hence the extra one: an anchor at 100 with
        // width 40 gives a tip at 140 and a card starting at 153.
        m_tip = QPoint(anchor.right() + 1, anchor.center().y());
        topLeft = QPoint(m_tip.x() + kArrowLength, clampY(m_tip.y() - size.height() / 2));
        break;
    case ArrowRight:
        m_tip = QPoint(anchor.left(), anchor.center().y());
        topLeft = QPoint(m_tip.x() - kArrowLength - size.width(),
                         clampY(m_tip.y() - size.height() / 2));
        break;
    case ArrowDown:
        m_tip = QPoint(anchor.center().x(), anchor.top());
        topLeft = QPoint(clampX(m_tip.x() - size.width() / 2),
                         m_tip.y() - kArrowLength - size.height());
        break;
    case ArrowUp:
    case ArrowAny:
        m_tip = QPoint(anchor.center().x(), anchor.bottom() + 1);
        topLeft = QPoint(clampX(m_tip.x() - size.width() / 2), m_tip.y() + kArrowLength);
        break;
    }
    m_card = QRect(topLeft, size);
    if (m_content) {
        m_content->setGeometry(m_card);
        // A child widget is not clipped to the painted card, so a mask cuts its corners to the
        // same radius. The path starts at the origin because a mask uses the widget's own
        // coordinates.
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), kRadius, kRadius);
        m_content->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    }
    update();
}

// Joins card and arrow into one outline, so that the stroke draws no line between them. The
// arrow's base lies one pixel inside the card to make the two overlap.
QPainterPath TBXPopover::cardPath() const
{
    QPainterPath path;
    path.addRoundedRect(QRectF(m_card), kRadius, kRadius);
    QPainterPath arrow;
    const QRectF c(m_card);
    switch (m_resolvedDirection) {
    case ArrowLeft: {
        const qreal y = qBound(c.top() + kRadius + kArrowHalfBase,
                               qreal(m_tip.y()),
                               c.bottom() - kRadius - kArrowHalfBase);
        arrow.moveTo(c.left() + 1, y - kArrowHalfBase);
        arrow.lineTo(m_tip.x(), y);
        arrow.lineTo(c.left() + 1, y + kArrowHalfBase);
        break;
    }
    case ArrowRight: {
        const qreal y = qBound(c.top() + kRadius + kArrowHalfBase,
                               qreal(m_tip.y()),
                               c.bottom() - kRadius - kArrowHalfBase);
        arrow.moveTo(c.right() - 1, y - kArrowHalfBase);
        arrow.lineTo(m_tip.x(), y);
        arrow.lineTo(c.right() - 1, y + kArrowHalfBase);
        break;
    }
    case ArrowDown: {
        // Keeps the arrow's base clear of the rounded corners while its tip stays on the anchor.
        // With the card's left at 10, the base centre is at least 36, so a tip at 20 gives a
        // slanted arrow.
        const qreal x = qBound(c.left() + kRadius + kArrowHalfBase,
                               qreal(m_tip.x()),
                               c.right() - kRadius - kArrowHalfBase);
        arrow.moveTo(x - kArrowHalfBase, c.bottom() - 1);
        arrow.lineTo(x, m_tip.y());
        arrow.lineTo(x + kArrowHalfBase, c.bottom() - 1);
        break;
    }
    case ArrowUp:
    case ArrowAny: {
        const qreal x = qBound(c.left() + kRadius + kArrowHalfBase,
                               qreal(m_tip.x()),
                               c.right() - kRadius - kArrowHalfBase);
        arrow.moveTo(x - kArrowHalfBase, c.top() + 1);
        arrow.lineTo(x, m_tip.y());
        arrow.lineTo(x + kArrowHalfBase, c.top() + 1);
        break;
    }
    }
    arrow.closeSubpath();
    return path.united(arrow);
}

void TBXPopover::paintEvent(QPaintEvent *)
{
    if (!m_presented)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), TBXAppearance::color(TBXAppearance::ColorRole::LightDimming));
    const QPainterPath path = cardPath();
    // Six copies of the outline, from 3 pixels down to half a pixel below it, pile up most densely
    // next to the card, which then covers their middle.
    for (int i = 6; i > 0; --i)
        p.fillPath(path.translated(0, i / 2.0),
                   TBXAppearance::color(TBXAppearance::ColorRole::Shadow));
    p.fillPath(path, TBXAppearance::color(TBXAppearance::ColorRole::PlainBackground));
    // On the dark screen no shadow shows: an edge does.
    p.strokePath(path, QPen(TBXAppearance::color(TBXAppearance::ColorRole::CardEdge), 1));
}

void TBXPopover::mousePressEvent(QMouseEvent *event)
{
    // Only the card counts as inside, so a press on the arrow asks to close too. The event is
    // accepted either way and does not travel on to the parent.
    if (!m_card.contains(event->position().toPoint()))
        requestDismissFromOutside();
    event->accept();
}
