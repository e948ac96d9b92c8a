/*
 * Draws the wheel, turns input into a target row and tells assistive technology about it. The
 * central state is m_offset, the position in rows: a drag writes it directly, while releases,
 * wheel steps, keys and row presses go through settleAt(), which rounds and clamps the target,
 * moves there and ends in settled(). There a new row is announced and, for the member's own turns,
 * reported with rowSelected(). Row interfaces for assistive technology are made on demand and have
 * to be forgotten when the titles change.
 */
#include "TBXWheelPicker.h"

#include "TBXAccessibility.h"
#include "TBXAppearance.h"
#include "TBXKeyboard.h"
#include "TBXNavAppearance.h"

#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {
// Also limits how far a fling goes: at 40 rows per second and a deceleration of 12, 40 * 40 / 24
// is about 67 rows.
const qreal kMaxVelocity = 40.0; // rows per second
const int kBandPixelSize = 23;
const int kMinimumPixelSize = 15;

class PickerAccessible;

// One row of the wheel: a list item named by its title, selected while it is
// in the band; pressing it turns the wheel to it.
class RowAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    RowAccessible(TBXWheelPicker *picker, int row)
        : m_picker(picker)
        , m_row(row)
    {}

    // A client may hold a row longer than the wheel or its titles last, so the other methods check
    // this before they read a title or a position.
    bool isValid() const override { return m_picker && m_row < m_picker->numberOfRows(); }
    // A row has no QObject of its own; it is known by its registered id and reached through
    // parent().
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return m_picker && m_picker->window() ? m_picker->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_picker.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        if (t == QAccessible::Name)
            return m_picker->rowTitles().at(m_row);
        return QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        // Rows count as evenly spaced here, without the cylinder's squeeze. At height 216 and
        // offset 3, row 5 has delta 64 and its top at 108 + 64 - 16 = 156.
        const qreal delta = (m_row - m_picker->offset()) * TBXWheelPicker::kRowHeight;
        const int y = qRound(m_picker->height() / 2.0 + delta - TBXWheelPicker::kRowHeight / 2.0);
        const QRect local(0, y, m_picker->width(), TBXWheelPicker::kRowHeight);
        return QRect(m_picker->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        s.selected = m_picker->selectedRow() == m_row;
        // Keyboard focus stays on the wheel widget; the row in the band stands in for it.
        s.focused = s.selected && m_picker->hasFocus();
        const qreal delta = std::abs(m_row - m_picker->offset()) * TBXWheelPicker::kRowHeight;
        if (!m_picker->isVisible())
            s.invisible = true;
        else if (delta > m_picker->height() / 2.0)
            s.offscreen = true;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &actionName) override
    {
        // Goes the member's way, so the turn is animated and reported with rowSelected().
        if (actionName == pressAction() && isValid())
            m_picker->turnToRow(m_row);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<TBXWheelPicker> m_picker;
    int m_row;
};

// The wheel reads as a list named by its label with the row in the band
// selected; its value is that row's title.
class PickerAccessible : public QAccessibleWidget
{
public:
    explicit PickerAccessible(TBXWheelPicker *picker)
        : QAccessibleWidget(picker, QAccessible::List)
    {}
    // The rows are registered with QAccessible, which owns them, so they are given back by id and
    // not deleted here.
    ~PickerAccessible() override { forgetRows(); }

    TBXWheelPicker *picker() const { return static_cast<TBXWheelPicker *>(widget()); }

    int childCount() const override { return picker()->numberOfRows(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= picker()->numberOfRows())
            return nullptr;
        // A row is made at the first request and its id kept, so later requests get the same
        // interface and indexOfChild() can recognise it.
        auto it = m_rows.constFind(index);
        if (it != m_rows.constEnd())
            return QAccessible::accessibleInterface(*it);
        auto *row = new RowAccessible(picker(), index);
        m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        return picker()->hasFocus() ? child(picker()->selectedRow()) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        // With no rows selectedRow() is -1, and value() then gives an empty string where at()
        // would fail.
        if (t == QAccessible::Value)
            return picker()->rowTitles().value(picker()->selectedRow());
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return TBXAccessibility::nearestName(widget());
        return QAccessibleWidget::text(t);
    }

    void forgetRows()
    {
        for (QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
        m_rows.clear();
    }

private:
    // Mutable because child() is const in the base class and still fills the map.
    mutable QHash<int, QAccessible::Id> m_rows;
};

QAccessibleInterface *pickerAccessible(QObject *object)
{
    return new PickerAccessible(static_cast<TBXWheelPicker *>(object));
}

// The interface only when one exists already: nobody listens otherwise.
PickerAccessible *existingAccessible(TBXWheelPicker *picker)
{
    if (!QAccessible::isActive())
        return nullptr;
    // The cast relies on the factory that the picker's constructor registers for its class.
    return static_cast<PickerAccessible *>(QAccessible::queryAccessibleInterface(picker));
}
} // namespace

TBXWheelPicker::TBXWheelPicker(QWidget *parent)
    : QWidget(parent)
{
    TBXAccessibility::registerClass("TBXWheelPicker", pickerAccessible);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(kRowHeight * 3);
}

QSize TBXWheelPicker::sizeHint() const
{
    return QSize(320, kDefaultHeight);
}

void TBXWheelPicker::setRowTitles(const QStringList &titles)
{
    if (m_animation)
        m_animation->stop();
    m_titles = titles;
    if (PickerAccessible *iface = existingAccessible(this)) {
        // The old row interfaces go before the event, so a client that reads the list again in
        // answer gets new ones.
        iface->forgetRows();
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
    if (titles.isEmpty()) {
        m_offset = 0;
        m_lastReported = -1;
    } else {
        // A turn may have left a fraction, so it is rounded before it is bounded: offset 6.4 with
        // five titles becomes 6, then 4.
        m_offset = qBound(0.0, std::round(m_offset), qreal(titles.size() - 1));
        // Counts as reported already: a row that moved because the list changed sends no
        // rowSelected().
        m_lastReported = int(m_offset);
    }
    update();
}

int TBXWheelPicker::selectedRow() const
{
    if (m_titles.isEmpty())
        return -1;
    // Bounded because a drag past an end leaves the offset outside the rows: -0.6 rounds to -1 and
    // gives row 0.
    return qBound(0, int(std::lround(m_offset)), int(m_titles.size()) - 1);
}

void TBXWheelPicker::selectRow(int row, bool animated)
{
    if (m_titles.isEmpty())
        return;
    row = qBound(0, row, int(m_titles.size()) - 1);
    // Set before the turn, so cancelTurning() during the animation lands on this row, and a
    // member's turn that ends on it is not reported as a change.
    m_lastReported = row;
    settleAt(row, animated, false);
}

bool TBXWheelPicker::isTurning() const
{
    return m_dragging || (m_animation && m_animation->state() == QAbstractAnimation::Running);
}

void TBXWheelPicker::cancelTurning()
{
    if (!isTurning())
        return;
    m_dragging = false;
    if (m_animation) {
        // Stopping midway does not emit finished(), so settled() does not run and nothing is
        // announced or reported.
        m_animation->stop();
        m_animation->deleteLater();
        m_animation = nullptr;
    }
    setOffset(clampOffset(qMax(0, m_lastReported)));
}

qreal TBXWheelPicker::clampOffset(qreal offset) const
{
    // Without rows the upper bound would be -1, below the lower one, which qBound() does not
    // allow.
    if (m_titles.isEmpty())
        return 0;
    return qBound(0.0, offset, qreal(m_titles.size() - 1));
}

// Takes the offset unclamped, since a drag may go past the ends; callers that need a real row
// clamp first.
void TBXWheelPicker::setOffset(qreal offset)
{
    m_offset = offset;
    update();
}

// Rounds and clamps for its callers, so they may pass fractions or rows beyond the ends.
// `byMember` is handed through to settled(), where it decides whether rowSelected() may fire.
void TBXWheelPicker::settleAt(qreal target, bool animated, bool byMember)
{
    target = clampOffset(std::round(target));
    // The new target replaces a turn under way; the old one ends without settled(), so the row it
    // was heading for is not reported.
    if (m_animation) {
        m_animation->stop();
        m_animation->deleteLater();
        m_animation = nullptr;
    }
    const qreal distance = std::abs(target - m_offset);
    // The time grows with the root of the distance, so long turns do not drag: 4 rows take 180 +
    // 120 = 300 ms, while 100 rows would take 780 and are held to 700.
    const int duration = TBXNavAppearance::durationFor(
        animated, qBound(150, int(180 + 60 * std::sqrt(distance)), 700));
    // Settles within this call when there is no animation to run or the wheel is already there, so
    // rowSelected() may be emitted before settleAt() returns.
    if (duration == 0 || distance < 0.001) {
        setOffset(target);
        settled(byMember);
        return;
    }
    auto *animation = new QVariantAnimation(this);
    m_animation = animation;
    animation->setDuration(duration);
    animation->setStartValue(m_offset);
    animation->setEndValue(target);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        setOffset(v.toReal());
    });
    connect(animation, &QVariantAnimation::finished, this, [this, animation, byMember] {
        // Cleared before settled(), because a slot on rowSelected() may start another turn or ask
        // isTurning(). The comparison leaves a newer animation alone.
        if (m_animation == animation)
            m_animation = nullptr;
        animation->deleteLater();
        settled(byMember);
    });
    animation->start();
}

void TBXWheelPicker::turnToRow(int row)
{
    if (m_titles.isEmpty())
        return;
    settleAt(qBound(0, row, int(m_titles.size()) - 1), true, true);
}

// Keeps two memories: m_lastAnnounced for what was read out and m_lastReported for what was
// signalled. A row selected by code is therefore announced but not signalled.
void TBXWheelPicker::settled(bool byMember)
{
    const int row = selectedRow();
    if (row != m_lastAnnounced) {
        m_lastAnnounced = row;
        // Read out as the member turns the wheel: the row now in the band.
        if (PickerAccessible *iface = existingAccessible(this)) {
            TBXAccessibility::announceValueChanged(this, m_titles.value(row));
            if (QAccessibleInterface *item = iface->child(row)) {
                TBXAccessibility::announceSelection(item);
                if (hasFocus())
                    TBXAccessibility::announceFocus(item);
            }
        }
    }
    if (byMember && row != m_lastReported) {
        // Stored before the signal, so a slot that calls cancelTurning() or selectRow() already
        // finds the new row here.
        m_lastReported = row;
        emit rowSelected(row);
    }
}

void TBXWheelPicker::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Said with the wheel's own name: the row in the band, its value.
    TBXAccessibility::announceFocusAfterwards(this, [this]() -> QAccessibleInterface * {
        // Looked up inside the function, so it names the row in the band when it is called, not
        // the one at the time focus arrived.
        PickerAccessible *iface = existingAccessible(this);
        return iface ? iface->child(selectedRow()) : nullptr;
    });
}

void TBXWheelPicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(rect(), TBXAppearance::color(TBXAppearance::ColorRole::PlainBackground));
    const qreal centreY = height() / 2.0;
    const QRectF band(0, centreY - kRowHeight / 2.0, width(), kRowHeight);

    // Rows are laid on a cylinder: further from the band they shrink and fade.
    const qreal radius = height() / 2.0;
    // Limits the loop to rows near the visible part. At height 216 the radius covers 3.375 rows,
    // so offset 5 gives rows 0 to 10, with one spare at each end.
    const int first = int(std::floor(m_offset - radius / kRowHeight)) - 1;
    const int last = int(std::ceil(m_offset + radius / kRowHeight)) + 1;
    for (int row = qMax(0, first); row <= qMin(int(m_titles.size()) - 1, last); ++row) {
        const qreal delta = (row - m_offset) * kRowHeight;
        const qreal angle = delta / radius;
        // From a quarter turn on a row would face away: its cosine, used as the scale below, is
        // zero or less.
        if (std::abs(angle) >= M_PI / 2)
            continue;
        // The distance is an arc length. Three rows away, 96 / 108 is 0.89 rad, so the row sits 84
        // pixels from the centre instead of 96 and is drawn at 0.63 of its height.
        const qreal y = centreY + radius * std::sin(angle);
        const qreal scale = std::cos(angle);
        // Strictly less than half a row: at offset 2.5 both neighbours are exactly 16 pixels away
        // and neither gets the band's look.
        const bool inBand = std::abs(delta) < kRowHeight / 2.0;
        // A long name shrinks to fit before it is shortened with "…".
        const int room = width() - 24;
        int pixelSize = inBand ? kBandPixelSize : kBandPixelSize - 2;
        QFont font = TBXNavAppearance::font(pixelSize);
        while (pixelSize > kMinimumPixelSize
               && QFontMetrics(font).horizontalAdvance(m_titles.at(row)) > room) {
            --pixelSize;
            font = TBXNavAppearance::font(pixelSize);
        }
        p.setFont(font);
        QColor colour = inBand ? TBXAppearance::color(TBXAppearance::ColorRole::PrimaryText)
                               : TBXAppearance::color(TBXAppearance::ColorRole::PrimaryText,
                                                      int(90 + 100 * scale));
        p.setPen(colour);
        p.save();
        // The origin moves to the row's centre, so the squeeze works around its own middle; only
        // the height is scaled, and not below a fifth.
        p.translate(width() / 2.0, y);
        p.scale(1.0, qMax(0.2, scale));
        // Leaves 12 pixels at each side, the same 24 that `room` takes off when the text is
        // measured.
        const QRectF textRect(-width() / 2.0 + 12, -kRowHeight / 2.0, width() - 24, kRowHeight);
        p.drawText(textRect,
                   Qt::AlignCenter,
                   p.fontMetrics().elidedText(m_titles.at(row), Qt::ElideRight, room));
        p.restore();
    }
    // The selection band's hairlines.
    p.setPen(QPen(TBXAppearance::color(TBXAppearance::ColorRole::Hairline), 0.5));
    p.drawLine(band.topLeft(), band.topRight());
    p.drawLine(band.bottomLeft(), band.bottomRight());
    TBXKeyboard::paintFocusRing(p, this, band.adjusted(2, -2, -2, 2));
}

void TBXWheelPicker::mousePressEvent(QMouseEvent *event)
{
    // m_dragging stays false here, so the moves and the release of this press are ignored as well.
    if (m_titles.isEmpty())
        return;
    if (m_animation) {
        // A press catches a turning wheel where it is; the drag then starts from that fraction,
        // and the release settles it on a row.
        m_animation->stop();
        m_animation->deleteLater();
        m_animation = nullptr;
    }
    m_dragging = true;
    m_dragMoved = false;
    m_dragStartY = event->position().y();
    m_lastY = m_dragStartY;
    m_dragStartOffset = m_offset;
    m_velocity = 0;
    m_lastTimestamp = event->timestamp();
}

void TBXWheelPicker::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const qreal y = event->position().y();
    // Up to 4 pixels of jitter still count as a touch. Once passed, the flag holds until the next
    // press, even if the finger comes back.
    if (std::abs(y - m_dragStartY) > 4)
        m_dragMoved = true;
    // Event times, not the clock: what counts is when the finger moved.
    const quint64 now = event->timestamp();
    // At least 8 ms, so moves with equal or very close times neither divide by zero nor give a
    // huge speed.
    const qreal elapsed = qMax<quint64>(8, now - m_lastTimestamp) / 1000.0;
    m_lastTimestamp = now;
    // Moving up is positive and leads to later rows: 16 pixels up in 16 ms is half a row, or 31.25
    // rows per second.
    const qreal rows = (m_lastY - y) / kRowHeight;
    // Smoothed so that the last few moves decide the fling.
    m_velocity = qBound(-kMaxVelocity, 0.6 * (rows / elapsed) + 0.4 * m_velocity, kMaxVelocity);
    m_lastY = y;
    qreal offset = m_dragStartOffset + (m_dragStartY - y) / kRowHeight;
    // Rubber band beyond the ends.
    const qreal clamped = clampOffset(offset);
    // Measured from the start of the drag, so the damping does not pile up from move to move. Two
    // rows before the first gives 0 + (-2) * 0.3 = -0.6.
    offset = clamped + (offset - clamped) * 0.3;
    setOffset(offset);
}

void TBXWheelPicker::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    if (!m_dragMoved) {
        // A touch on a row away from the band turns that row into it.
        const qreal delta = (event->position().y() - height() / 2.0) / kRowHeight;
        // At height 216 a touch at y 180 gives 72 / 32 = 2.25, so the wheel turns two rows on. A
        // touch in the band gives 0 and only centres the wheel.
        settleAt(m_offset + std::round(delta), true, true);
        return;
    }
    // A finger that rested before lifting does not fling.
    if (event->timestamp() - m_lastTimestamp > 100)
        m_velocity = 0;
    // Momentum: decelerating, the wheel travels v²/2a rows further.
    const qreal deceleration = 12.0; // rows per second²
    // Squaring loses the direction and copysign() puts it back: -12 rows per second gives 144 / 24
    // = 6, so -6 rows.
    const qreal travel = std::copysign(m_velocity * m_velocity / (2 * deceleration), m_velocity);
    settleAt(m_offset + travel, true, true);
}

void TBXWheelPicker::wheelEvent(QWheelEvent *event)
{
    if (m_titles.isEmpty())
        return;
    // One notch is 120, and finer devices send less, so the rest is carried over: three events of
    // 50 make 150, one step with 30 left. Division towards zero does the same for the other
    // direction.
    m_wheelRemainder += event->angleDelta().y();
    const int steps = m_wheelRemainder / 120;
    if (steps == 0) {
        event->accept();
        return;
    }
    m_wheelRemainder -= steps * 120;
    // Quick notches add up from the target of the turn under way, not from where the wheel happens
    // to be. A positive delta means earlier rows, hence the minus.
    const qreal base = m_animation ? m_animation->endValue().toReal() : m_offset;
    settleAt(base - steps, true, true);
    event->accept();
}

void TBXWheelPicker::keyPressEvent(QKeyEvent *event)
{
    if (m_titles.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A page is the number of whole rows that fit, 6 at height 216, and at least one in a very low
    // wheel.
    const int visibleRows = qMax(1, height() / kRowHeight);
    // Keys pressed in quick succession count from where the wheel is going.
    int target = m_animation ? int(std::lround(m_animation->endValue().toReal())) : selectedRow();
    switch (event->key()) {
    case Qt::Key_Up:
        target -= 1;
        break;
    case Qt::Key_Down:
        target += 1;
        break;
    case Qt::Key_PageUp:
        target -= visibleRows;
        break;
    case Qt::Key_PageDown:
        target += visibleRows;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = int(m_titles.size()) - 1;
        break;
    default:
        // Other keys go to QWidget, which leaves them for the parent, and the wheel does not move.
        QWidget::keyPressEvent(event);
        return;
    }
    // settleAt() clamps, so the keys stop at the ends and do not go round: Up on row 0 asks for
    // -1, stays on 0 and reports nothing.
    settleAt(target, true, true);
    event->accept();
}
