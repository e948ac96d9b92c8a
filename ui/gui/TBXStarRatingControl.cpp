#include "TBXStarRatingControl.h"

#include "TBXFonts.h"
#include "TBXPalette.h"
#include "TBXTextColor.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kStarCount = 5;
constexpr int kHorizontalInset = 20;
constexpr int kVerticalInset = 5;
const QChar kFullStar(0x2605);
const QChar kEmptyStar(0x2606);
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
    setGeometry(frame);
    layoutStars();
}

void TBXStarRatingControl::setUp()
{
    m_rating = 0;
    setAttribute(Qt::WA_AcceptTouchEvents);
    m_starsLabel = new QLabel(this);
    m_starsLabel->setFont(TBXFonts::systemFont(50));
    TBXTextColor::setTextColor(m_starsLabel, TBXPalette::tbx_starYellow());
    m_starsLabel->setAlignment(Qt::AlignCenter);
    m_starsLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_starsLabel->setText(QString(kStarCount, kEmptyStar));
    // The stars are laid out one advance apart, so the advance is the pitch
    // that maps a finger position onto a star.
    m_glyphSize = QFontMetricsF(m_starsLabel->font()).horizontalAdvance(kEmptyStar);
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
    const int full = static_cast<int>(std::min<unsigned>(rating, kStarCount));
    m_starsLabel->setText(QString(full, kFullStar) + QString(kStarCount - full, kEmptyStar));
}

unsigned TBXStarRatingControl::ratingForTouch(const QPointF &point) const
{
    if (m_glyphSize <= 0)
        return 1;
    const qreal centre = m_starsLabel->width() / 2.0;
    const qreal k = std::round((point.x() - centre + 2 * m_glyphSize) / m_glyphSize);
    if (k < 0)
        return 1;
    return static_cast<unsigned>(std::min<qreal>(k + 1, kStarCount));
}

void TBXStarRatingControl::track(const QPointF &pointInControl)
{
    const QPointF inLabel = pointInControl - QPointF(m_starsLabel->pos());
    const unsigned rating = ratingForTouch(inLabel);
    if (rating != m_rating) {
        setRating(rating);
        emit valueChanged(rating);
    }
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
            if (m_touchId == -1 && point.state() == QEventPoint::Pressed)
                m_touchId = point.id();
            if (point.id() != m_touchId)
                continue;
            if (point.state() == QEventPoint::Pressed || point.state() == QEventPoint::Updated)
                track(point.position());
            if (point.state() == QEventPoint::Released || event->type() == QEvent::TouchCancel)
                m_touchId = -1;
        }
        if (event->type() == QEvent::TouchCancel)
            m_touchId = -1;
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
        event->ignore();
        return;
    }
    m_mouseTracking = true;
    track(event->position());
}

void TBXStarRatingControl::mouseMoveEvent(QMouseEvent *event)
{
    if (m_mouseTracking)
        track(event->position());
}

void TBXStarRatingControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_mouseTracking = false;
}
