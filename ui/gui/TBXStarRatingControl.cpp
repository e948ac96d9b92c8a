/*
 * Lets a member choose one to five stars and reports the choice through valueChanged. Touch and
 * mouse positions go through track() and ratingForTouch(), keys work out a rating directly, and
 * both end in changeRatingByMember(), which drops repeats before it calls setRating() and emits
 * the signal. setRating() itself emits nothing, so code can show a rating without it looking like
 * the member's choice. The stars are the text of one label that ignores the mouse, and the width
 * of one star, measured in setUp(), maps a position to a rating. An accessible interface,
 * installed through a factory, presents the control as a slider.
 */
#include "TBXStarRatingControl.h"

#include "TBXAppearance.h"
#include "TBXFonts.h"
#include "TBXLocalization.h"
#include "TBXPalette.h"
#include "TBXStarRatingView.h"
#include "TBXTextColor.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kHorizontalInset = 20;
constexpr int kVerticalInset = 5;

// The stars as a slider from 1 to 5 whose value is read as "3 of 5 stars".
class StarRatingAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit StarRatingAccessible(TBXStarRatingControl *control)
        : QAccessibleWidget(control, QAccessible::Slider)
    {}

    TBXStarRatingControl *control() const { return static_cast<TBXStarRatingControl *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The object has two interface bases, and the caller gets a bare void pointer, so the cast
        // must pick the value interface's address before the type is lost.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the widget wins; the general name fills in when there is none.
        if (t == QAccessible::Name && control()->accessibleName().isEmpty())
            return TBXTr("ui", "Star Rating");
        if (t == QAccessible::Value)
            return TBXStarRatingControl::accessibleValueText(control()->rating());
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return control()->rating(); }
    void setCurrentValue(const QVariant &value) override
    {
        // Clamped before use, so a request for 0 gives 1 and one for 9 gives 5. The signal is
        // emitted here because setRating() does not send it.
        const unsigned rating = std::clamp(value.toUInt(), 1u, unsigned(TBXStars::kCount));
        if (rating != control()->rating()) {
            control()->setRating(rating);
            emit control()->valueChanged(rating);
        }
    }
    QVariant maximumValue() const override { return TBXStars::kCount; }
    QVariant minimumValue() const override { return 1; }
    QVariant minimumStepSize() const override { return 1; }
};

QAccessibleInterface *starAccessibleFactory(const QString &className, QObject *object)
{
    // Qt offers the factory other objects too; null tells it that this factory has no interface
    // for them.
    if (className == QLatin1String("TBXStarRatingControl") && object && object->isWidgetType())
        return new StarRatingAccessible(static_cast<TBXStarRatingControl *>(object));
    return nullptr;
}

} // namespace

TBXStarRatingControl::TBXStarRatingControl(QWidget *parent)
    : QWidget(parent)
{
    setUp();
}

TBXStarRatingControl::TBXStarRatingControl(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setUp();
    // The label must exist before the geometry is set. The stars are then placed directly, because
    // Qt holds back the resize event of a widget that is not yet shown.
    setGeometry(frame);
    layoutStars();
}

void TBXStarRatingControl::setUp()
{
    // A static local runs its initialiser once, so the factory is installed with the first control
    // and not again for later ones.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(starAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    m_rating = 0;
    setFocusPolicy(Qt::StrongFocus);
    // Without this attribute Qt would deliver touches as mouse events, and event() would see no
    // touch points.
    setAttribute(Qt::WA_AcceptTouchEvents);
    m_starsLabel = new QLabel(this);
    // The stars are a picture of the rating, already large: they keep their
    // size at larger text, so that all five fit a phone's width.
    m_starsLabel->setFont(
        TBXFonts::systemFont(50 / std::max<qreal>(1, TBXAppearance::textScale())));
    TBXTextColor::setTextColor(m_starsLabel, TBXAppearance::ColorRole::StarRating);
    m_starsLabel->setAlignment(Qt::AlignCenter);
    // Presses on the stars must reach the control, which does the tracking.
    m_starsLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_starsLabel->setText(QString(TBXStars::kCount, QChar(TBXStars::kEmpty)));
    // The stars are laid out one advance apart, so the advance is the pitch
    // that maps a finger position onto a star.
    m_glyphSize = QFontMetricsF(m_starsLabel->font()).horizontalAdvance(QChar(TBXStars::kEmpty));
    layoutStars();
}

void TBXStarRatingControl::layoutStars()
{
    m_starsLabel->setGeometry(
        rect().adjusted(kHorizontalInset, kVerticalInset, -kHorizontalInset, -kVerticalInset));
}

QSize TBXStarRatingControl::sizeHint() const
{
    const QSize label = m_starsLabel->sizeHint();
    return {label.width() + 2 * kHorizontalInset, label.height() + 2 * kVerticalInset};
}

void TBXStarRatingControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutStars();
}

void TBXStarRatingControl::setRating(unsigned rating)
{
    m_rating = rating;
    // Capped at five so that the number of empty stars cannot go below zero: a rating of 3 gives
    // three full and two empty.
    const int full = static_cast<int>(std::min<unsigned>(rating, TBXStars::kCount));
    m_starsLabel->setText(QString(full, QChar(TBXStars::kFull))
                          + QString(TBXStars::kCount - full, QChar(TBXStars::kEmpty)));
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, rating);
        QAccessible::updateAccessibility(&event);
    }
}

QString TBXStarRatingControl::accessibleValueText(unsigned rating)
{
    return TBXTr("ui", "%1 of %2 stars").arg(rating).arg(TBXStars::kCount);
}

void TBXStarRatingControl::changeRatingByMember(unsigned rating)
{
    // A finger sliding within one star yields the same rating many times; listeners hear of it
    // once.
    if (rating == m_rating)
        return;
    setRating(rating);
    emit valueChanged(rating);
}

unsigned TBXStarRatingControl::ratingForTouch(const QPointF &point) const
{
    // Guards the division below against a font that reports no width for the star.
    if (m_glyphSize <= 0)
        return 1;
    const qreal centre = m_starsLabel->width() / 2.0;
    // The middle star sits on the label's centre, so the first star's centre is two star widths to
    // its left, and k counts stars from zero. With a label 300 wide and stars of 50, x = 210 gives
    // (210 - 150 + 100) / 50 = 3.2, so k is 3 and the rating 4. At x = 10, k is -1 and the rating
    // 1; at x = 290, k is 5 and the rating is held at 5.
    const qreal k = std::round((point.x() - centre + 2 * m_glyphSize) / m_glyphSize);
    if (k < 0)
        return 1;
    return static_cast<unsigned>(std::min<qreal>(k + 1, TBXStars::kCount));
}

void TBXStarRatingControl::track(const QPointF &pointInControl)
{
    // The label is inset within the control, so its position is taken off first: x = 230 in the
    // control is 210 in the label.
    const QPointF inLabel = pointInControl - QPointF(m_starsLabel->pos());
    changeRatingByMember(ratingForTouch(inLabel));
}

bool TBXStarRatingControl::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *touch = static_cast<QTouchEvent *>(event);
        // One finger at a time: follow the finger that came down first and
        // ignore any other until it lifts.
        for (const QEventPoint &point : touch->points()) {
            // An m_touchId of -1 means that no finger is being followed.
            if (m_touchId == -1 && point.state() == QEventPoint::Pressed)
                m_touchId = point.id();
            if (point.id() != m_touchId)
                continue;
            if (point.state() == QEventPoint::Pressed || point.state() == QEventPoint::Updated)
                track(point.position());
            if (point.state() == QEventPoint::Released || event->type() == QEvent::TouchCancel)
                m_touchId = -1;
        }
        // Repeated outside the loop so that a cancel that lists no points still frees the control
        // for the next finger.
        if (event->type() == QEvent::TouchCancel)
            m_touchId = -1;
        // Accepting the begin event keeps the later updates of the touch coming here and stops Qt
        // from making mouse events out of it.
        event->accept();
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

void TBXStarRatingControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // Leaves other buttons to the parent widget.
        event->ignore();
        return;
    }
    m_mouseTracking = true;
    track(event->position());
}

void TBXStarRatingControl::mouseMoveEvent(QMouseEvent *event)
{
    // The flag is set by a left press, so moves without one leave the rating alone.
    if (m_mouseTracking)
        track(event->position());
}

void TBXStarRatingControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_mouseTracking = false;
}

void TBXStarRatingControl::keyPressEvent(QKeyEvent *event)
{
    // No rating yet (0) counts as 1 here: Left then gives 1 and Right gives 2.
    const unsigned current = std::max(m_rating, 1u);
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Minus:
        changeRatingByMember(current > 1 ? current - 1 : 1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Plus:
        changeRatingByMember(std::min(current + 1, unsigned(TBXStars::kCount)));
        break;
    case Qt::Key_Home:
        changeRatingByMember(1);
        break;
    case Qt::Key_End:
        changeRatingByMember(TBXStars::kCount);
        break;
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_4:
    case Qt::Key_5:
        // The digit key codes follow one another, so Key_3 - Key_0 is 3.
        changeRatingByMember(unsigned(event->key() - Qt::Key_0));
        break;
    default:
        QWidget::keyPressEvent(event);
        // Returns before the accept below, so that keys not used here can travel on to the parent.
        return;
    }
    event->accept();
}

void TBXStarRatingControl::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!hasFocus() || focusPolicy() == Qt::NoFocus)
        return;
    // Keyboard focus: a thin ring around the stars.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Highlight));
    pen.setWidthF(1.5);
    painter.setPen(pen);
    // The ring reaches 4 pixels beyond the label sideways and 2 up and down, which stays inside
    // the insets of 20 and 5 left around it.
    painter.drawRoundedRect(QRectF(m_starsLabel->geometry()).adjusted(-4, -2, 4, 2), 6, 6);
}
