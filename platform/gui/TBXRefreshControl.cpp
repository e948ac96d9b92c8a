/*
 * Draws a ring of spokes that fills up with the pull and turns while refreshing. Progress decides
 * how many spokes show during a pull; once refreshing begins, a timer advances the phase and all
 * spokes are drawn. Beginning and ending update the state before they emit, so a listener already
 * reads the new one, and repeated calls emit nothing.
 */
#include "TBXRefreshControl.h"

#include "TBXAppearance.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {
constexpr int kSpokes = 12;
}

TBXRefreshControl::TBXRefreshControl(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // At 80 ms a step, twelve steps make a full turn in 960 ms.
        m_phase = (m_phase + 1) % kSpokes;
        update();
    });
    // Presses go to whatever lies beneath the spinner.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

TBXRefreshControl::~TBXRefreshControl() = default;

bool TBXRefreshControl::isRefreshing() const
{
    return m_refreshing;
}

void TBXRefreshControl::beginRefreshing()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    m_progress = 1;
    m_timer->start();
    update();
    emit refreshingChanged(true);
}

void TBXRefreshControl::endRefreshing()
{
    if (!m_refreshing)
        return;
    m_refreshing = false;
    m_progress = 0;
    m_timer->stop();
    update();
    emit refreshingChanged(false);
}

void TBXRefreshControl::setPullProgress(qreal progress)
{
    progress = std::clamp(progress, 0.0, 1.0);
    // qFuzzyCompare() is relative and useless near zero, hence the 1 added to both sides.
    if (qFuzzyCompare(progress + 1, m_progress + 1))
        return;
    m_progress = progress;
    update();
}

qreal TBXRefreshControl::pullProgress() const
{
    return m_progress;
}

QSize TBXRefreshControl::sizeHint() const
{
    return {60, 60};
}

void TBXRefreshControl::paintEvent(QPaintEvent *)
{
    if (!m_refreshing && m_progress <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    // Rounded up, so the slightest pull shows a spoke: 0.3 gives 3.6, thus 4.
    const int shown = m_refreshing ? kSpokes : int(std::ceil(m_progress * kSpokes));
    QPen pen;
    pen.setWidthF(2.5);
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < shown; ++i) {
        // The spoke at the current phase is darkest; the others fade behind it.
        const int age = m_refreshing ? (m_phase - i + kSpokes) % kSpokes : 0;
        // At phase 2, spoke 1 has age 1 and alpha 0.93, while spoke 3 has age 11 and alpha 0.23.
        // Adding kSpokes before the remainder keeps the age from going negative.
        const qreal alpha = m_refreshing ? 1.0 - age * 0.07 : 0.6;
        pen.setColor(
            TBXAppearance::color(TBXAppearance::ColorRole::SecondaryText, int(alpha * 255)));
        painter.setPen(pen);
        painter.save();
        // The -90 puts spoke 0 at the top, the rest following clockwise. Without save() and
        // restore() the rotations would add up.
        painter.rotate(i * 360.0 / kSpokes - 90);
        painter.drawLine(QPointF(6, 0), QPointF(11, 0));
        painter.restore();
    }
}
