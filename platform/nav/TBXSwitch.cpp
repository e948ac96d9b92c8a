/*
 * Draws a check box as a sliding switch of fixed size, taking all state (checked, enabled, focus)
 * from QCheckBox at each paint and keeping none of its own.
 */
#include "TBXSwitch.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

namespace {
constexpr int kWidth = 51;
constexpr int kHeight = 31;
constexpr int kKnobInset = 2;
const QColor kOnColor(0x4c, 0xd9, 0x64);
const QColor kOffColor(0xe5, 0xe5, 0xea);
} // namespace

TBXSwitch::TBXSwitch(QWidget *parent)
    : QCheckBox(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TBXSwitch::sizeHint() const
{
    return QSize(kWidth, kHeight);
}

bool TBXSwitch::hitButton(const QPoint &pos) const
{
    // A plain check box reacts only on its indicator and label; here the whole area toggles.
    return rect().contains(pos);
}

void TBXSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-point inset keeps smooth edges inside the widget. At 51 by 31 the track is 50 by
    // 30, with radius 15.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    QColor fill = isChecked() ? kOnColor : kOffColor;
    if (!isEnabled())
        fill.setAlphaF(0.5);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);

    // With a track 30 high the knob is 26 wide; its left edge is at 2.5 when off and 50.5 - 2 - 26
    // = 22.5 when on.
    const qreal knob = track.height() - 2 * kKnobInset;
    const qreal x = isChecked() ? track.right() - kKnobInset - knob : track.left() + kKnobInset;
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.drawEllipse(QRectF(x, track.top() + kKnobInset, knob, knob));

    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRoundedRect(track.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
}
