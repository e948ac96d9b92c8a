/*
 * Draws one segment and turns arrow keys into a choice of its neighbour. The button holds its own
 * checked state but asks the control for the tint, the selected index and the neighbouring button,
 * so it needs a control that outlives its use. Painting fills a shape lower than the button
 * itself, which keeps the touch area larger than what is seen.
 */
#include "TBXSegmentButton.h"

#include "TBXAccessibility.h"
#include "TBXAppearance.h"
#include "TBXSegmentedControl.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The visible segment; the button, its touch area, is 44 points tall.
constexpr int kSegmentShapeHeight = 29;
constexpr qreal kRadius = 4;

// A segment reads as a page tab, selected while it is the chosen one.
class SegmentAccessible : public TBXAccessibleButton
{
public:
    explicit SegmentAccessible(TBXSegmentButton *button)
        : TBXAccessibleButton(button, QAccessible::PageTab)
    {}

protected:
    // The checked state is reported as "selected", and the checkable flags are cleared so that the
    // segment is not also presented as a check box.
    void addState(QAccessible::State &s) const override
    {
        auto *button = static_cast<TBXSegmentButton *>(widget());
        s.selectable = true;
        s.selected = button->isChecked();
        s.checkable = false;
        s.checked = false;
    }
};

QAccessibleInterface *segmentAccessible(QObject *object)
{
    return new SegmentAccessible(static_cast<TBXSegmentButton *>(object));
}

} // namespace

TBXSegmentButton::TBXSegmentButton(const QString &title,
                                   bool first,
                                   bool last,
                                   TBXSegmentedControl *control)
    : QAbstractButton(control)
    , m_first(first)
    , m_last(last)
    , m_control(control)
{
    TBXAccessibility::registerClass("TBXSegmentButton", segmentAccessible);
    setText(title);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(TBXAppearance::font(13));
}

TBXSegmentButton::~TBXSegmentButton() = default;

QSize TBXSegmentButton::sizeHint() const
{
    // The title gets 24 points of room in all, but the width never falls below the minimum target:
    // with a target of 44, a title 10 wide gives 44 and one 50 wide gives 74.
    return {std::max(TBXAppearance::kMinimumTarget, fontMetrics().horizontalAdvance(text()) + 24),
            TBXAppearance::kMinimumTarget};
}

void TBXSegmentButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The tint as words and fill on the current appearance's screen.
    const QColor tint = TBXAppearance::onScreen(m_control->tintColor());
    // At a height of 44 the shape starts at 7, as the division drops the half. A button lower than
    // 29 starts at 0 and the shape takes its full height.
    const int shapeTop = std::max(0, (height() - kSegmentShapeHeight) / 2);
    const QRect shape(0, shapeTop, width(), std::min(height(), kSegmentShapeHeight));
    // Half a pixel inwards, the one-pixel outline falls on whole pixels and is not cut off at the
    // edges.
    const QRectF r = QRectF(shape).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    // Rounded only on the outer ends of the whole control.
    const qreal left = m_first ? kRadius : 0;
    const qreal right = m_last ? kRadius : 0;
    // The outline runs clockwise from the top left. Each arc sweeps -90 degrees, which is
    // clockwise in Qt; with a radius of 0 the lines meet in a square corner and the arc is
    // skipped.
    path.moveTo(r.left() + left, r.top());
    path.lineTo(r.right() - right, r.top());
    if (right > 0)
        path.arcTo(QRectF(r.right() - 2 * right, r.top(), 2 * right, 2 * right), 90, -90);
    path.lineTo(r.right(), r.bottom() - right);
    if (right > 0)
        path.arcTo(
            QRectF(r.right() - 2 * right, r.bottom() - 2 * right, 2 * right, 2 * right), 0, -90);
    path.lineTo(r.left() + left, r.bottom());
    if (left > 0)
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * left, 2 * left, 2 * left), 270, -90);
    path.lineTo(r.left(), r.top() + left);
    if (left > 0)
        path.arcTo(QRectF(r.left(), r.top(), 2 * left, 2 * left), 180, -90);
    path.closeSubpath();
    const QColor screen = TBXAppearance::color(TBXAppearance::ColorRole::PlainBackground);
    const QColor onFill = TBXAppearance::color(TBXAppearance::ColorRole::TextOnFill);
    // The pressed fill moves the tint towards the background: darker in the dark scheme, lighter
    // otherwise.
    const QColor pressed = TBXAppearance::scheme() == TBXAppearance::Scheme::Dark
                               ? tint.darker(250)
                               : tint.lighter(185);
    // Checked wins over pressed, so pressing the chosen segment does not change its fill.
    p.fillPath(path, isChecked() ? tint : (isDown() ? pressed : screen));
    p.setPen(QPen(tint, 1));
    p.drawPath(path);
    if (hasFocus()) {
        p.setPen(QPen(isChecked() ? onFill : tint.darker(130), 1, Qt::DotLine));
        p.drawRect(QRectF(shape).adjusted(3.5, 3.5, -3.5, -3.5));
    }
    p.setPen(isChecked() ? onFill : tint);
    p.drawText(shape, Qt::AlignCenter, text());
}

void TBXSegmentButton::keyPressEvent(QKeyEvent *event)
{
    // Arrow keys choose the neighbouring segment, as a tab bar does.
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        const int step = event->key() == Qt::Key_Left ? -1 : 1;
        // The step counts from the selected segment, not from the one with focus. There is no
        // wrapping: Left on segment 0 asks for -1, gets a null button and does nothing.
        const int index = m_control->selectedSegmentIndex() + step;
        if (QAbstractButton *next = m_control->segmentButton(index)) {
            next->setFocus(Qt::TabFocusReason);
            // click() rather than setChecked(), because only a click makes the control emit
            // valueChanged.
            next->click();
        }
        // Returning at the ends too keeps the base class from applying its own arrow key handling.
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
