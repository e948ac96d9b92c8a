/*
 * Draws and sizes the two kinds of navigation bar button, one bound to an item and one showing a
 * back title, and turns taps and Return into clicks. An item-backed button copies the item's
 * title, icon, enabled state and accessible name on each change signal, and forwards its clicks to
 * the item's trigger. A back button has no item, so whoever creates it connects to its clicked
 * signal. Size and painting use the same padding and font, so a change to one needs the other.
 */
#include "TBXBarButton.h"

#include "TBXBarButtonItem.h"
#include "TBXKeyboard.h"
#include "TBXNavAppearance.h"

#include <QKeyEvent>

#include <QPainter>
#include <QPainterPath>

namespace {
const int kBarIconSize = 24;
const int kPadding = 8;
const int kChevronWidth = 14;
} // namespace

TBXBarButton::TBXBarButton(TBXBarButtonItem *item, QWidget *parent)
    : QAbstractButton(parent)
    , m_item(item)
{
    setCursor(Qt::PointingHandCursor);
    // The keyboard reaches it by Tab; a touch does not move focus.
    setFocusPolicy(Qt::TabFocus);
    // Listeners connect to the item rather than to this widget, so a tap and a direct call of
    // trigger take the same path.
    connect(this, &QAbstractButton::clicked, item, &TBXBarButtonItem::trigger);
    connect(item, &TBXBarButtonItem::changed, this, &TBXBarButton::refresh);
    refresh();
}

TBXBarButton::TBXBarButton(const QString &backTitle, QWidget *parent)
    : QAbstractButton(parent)
    , m_back(true)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setText(backTitle);
    setAccessibleName(backTitle);
}

void TBXBarButton::setColor(const QColor &color)
{
    m_color = color;
    update();
}

// The item is held by a guarded pointer that turns null when the item is destroyed, and the button
// then keeps its last title and icon. The geometry update makes a surrounding layout ask for the
// size again, since a new title changes the width.
void TBXBarButton::refresh()
{
    if (!m_item)
        return;
    setText(m_item->title());
    setIcon(m_item->icon());
    setEnabled(m_item->isEnabled());
    setAccessibleName(m_item->accessibilityLabel().isEmpty() ? m_item->title()
                                                             : m_item->accessibilityLabel());
    updateGeometry();
    update();
}

// Disabled wins over pressed. An explicit colour replaces the tint but not the inactive colour.
QColor TBXBarButton::effectiveColor() const
{
    QColor color = m_color.isValid() ? m_color : TBXNavAppearance::tintColor();
    if (!isEnabled())
        color = TBXNavAppearance::inactiveColor();
    else if (isDown())
        color.setAlphaF(0.3);
    return color;
}

QSize TBXBarButton::sizeHint() const
{
    const bool bold = m_item && m_item->style() == TBXBarButtonItem::Done;
    QFontMetrics fm(TBXNavAppearance::font(17, bold));
    // From the item itself: the bar may ask before this button heard of a change.
    const QString title = m_item ? m_item->title() : text();
    // A back title 60 pixels wide asks for 16 + 2 + 14 + 60 = 92. An icon alone gives 42, which
    // the minimum below raises to 44.
    int w = kPadding * 2 + 2; // slack for rounding between metrics and painter
    if (m_back)
        w += kChevronWidth + fm.horizontalAdvance(title);
    else if (title.isEmpty())
        w += kBarIconSize;
    else
        w += fm.horizontalAdvance(title);
    return QSize(qMax(w, 44), 44);
}

void TBXBarButton::keyPressEvent(QKeyEvent *event)
{
    if (TBXKeyboard::isReturnKey(event)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TBXBarButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    TBXKeyboard::paintFocusRing(p, this, rect().adjusted(2, 4, -2, -4));
    const QColor color = effectiveColor();
    const bool bold = m_item && m_item->style() == TBXBarButtonItem::Done;
    p.setFont(TBXNavAppearance::font(17, bold));
    p.setPen(color);
    QRect r = rect().adjusted(kPadding, 0, -kPadding, 0);
    if (m_back) {
        // The chevron of a back button.
        const qreal cy = height() / 2.0;
        QPainterPath chevron;
        chevron.moveTo(r.left() + 10, cy - 10);
        chevron.lineTo(r.left() + 1, cy);
        chevron.lineTo(r.left() + 10, cy + 10);
        p.setPen(QPen(color, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(chevron);
        p.setPen(color);
        // The padding puts the left edge at 8, so the chevron spans 9 to 17 and the title starts
        // at 24. At a width of 92 that leaves 60 pixels before the title is elided.
        r.setLeft(r.left() + kChevronWidth + 2);
        p.drawText(r,
                   Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
        return;
    }
    if (text().isEmpty()) {
        const QPixmap pixmap = TBXNavAppearance::tintedIcon(
            icon(), QSize(kBarIconSize, kBarIconSize), color, devicePixelRatioF());
        p.drawPixmap(QPoint((width() - kBarIconSize) / 2, (height() - kBarIconSize) / 2), pixmap);
        return;
    }
    p.drawText(r, Qt::AlignCenter, p.fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
}
