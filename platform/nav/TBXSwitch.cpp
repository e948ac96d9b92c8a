/*
 * Draws a check box as a sliding switch and replaces its size and hit area. The checked state, the
 * toggling and the signals stay with QCheckBox, and each paint reads the checked, enabled and
 * focus state afresh, so nothing has to be kept in step here.
 */
#include "TBXSwitch.h"

#include "TBXAppearance.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace {
constexpr int kWidth = 51;
constexpr int kHeight = 31;
// The touch area around the drawn switch.
constexpr int kTouchHeight = TBXAppearance::kMinimumTarget;
constexpr int kKnobInset = 2;
} // namespace

TBXSwitch::TBXSwitch(QWidget *parent)
    : QCheckBox(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TBXSwitch::sizeHint() const
{
    return QSize(kWidth, kTouchHeight);
}

// A stock check box takes clicks on its indicator and label as the style places them. Here that
// style layout is not what is drawn, so the whole widget counts.
bool TBXSwitch::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void TBXSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal top = std::max(0, (height() - kHeight) / 2);
    // At height 44 the track starts at (44 - 31) / 2 = 6; in a widget lower than 31 it starts at 0
    // and shrinks to fit. The half-pixel inset leaves a track height of 30.
    const QRectF track
        = QRectF(0, top, width(), std::min(height(), kHeight)).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    // Both tracks 3:1 against the row and the white knob: on and off are told
    // apart by more than the knob's side.
    QColor fill = TBXAppearance::color(isChecked() ? TBXAppearance::ColorRole::SwitchOn
                                                   : TBXAppearance::ColorRole::SwitchOff);
    if (!isEnabled())
        fill.setAlphaF(0.5);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);

    const qreal knob = track.height() - 2 * kKnobInset;
    // At full size the knob is 30 - 2 * 2 = 26 across. In a widget 51 wide its left edge is at 2.5
    // when off and at 50.5 - 2 - 26 = 22.5 when on.
    const qreal x = isChecked() ? track.right() - kKnobInset - knob : track.left() + kKnobInset;
    painter.setBrush(TBXAppearance::color(TBXAppearance::ColorRole::Knob));
    painter.setPen(QPen(TBXAppearance::color(TBXAppearance::ColorRole::KnobEdge), 0.5));
    painter.drawEllipse(QRectF(x, track.top() + kKnobInset, knob, knob));

    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRoundedRect(track.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
}
