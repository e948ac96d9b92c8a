/*
 * Draws a bar that barRect() sizes and flash() shows until a timer hides it.
 */
#include "TBXTableScrollIndicator.h"

#include "TBXAppearance.h"

#include <QTimer>

#include <algorithm>

namespace {
constexpr int kRestMsecs = 700;
constexpr int kMinimumLength = 36;
constexpr int kWidth = 3;
constexpr int kEndGap = 3;
} // namespace

TBXTableScrollIndicator::TBXTableScrollIndicator(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("scrollIndicator"));
    // Presses go through to the list beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(true);
    TBXAppearance::setPaletteRole(
        this, QPalette::Window, TBXAppearance::ColorRole::ScrollIndicator);
    m_timer->setSingleShot(true);
    m_timer->setInterval(kRestMsecs);
    connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
}

// For an area 600 high, content of 2400 and offset 900 of 1800, the length is 600 * 600 / 2400 =
// 150 and the top lies 3 + 0.5 * (600 - 6 - 150) = 225 below the area's.
QRect TBXTableScrollIndicator::barRect(const QRect &area,
                                       int offset,
                                       int maximum,
                                       double contentHeight)
{
    const int height = area.height();
    if (contentHeight <= height + 1 || height <= 0)
        return {};
    const int length = std::max(kMinimumLength, int(height * double(height) / contentHeight));
    // Clamped so that pulling past either end keeps the bar inside its track; the divisor is at
    // least 1.
    const double fraction = std::clamp(double(offset) / std::max(1, maximum), 0.0, 1.0);
    const int y = area.top() + kEndGap + int(fraction * (height - 2 * kEndGap - length));
    return QRect(area.right() - 4, y, kWidth, length);
}

void TBXTableScrollIndicator::flash(const QRect &bar)
{
    if (bar.isNull()) {
        hide();
        return;
    }
    setGeometry(bar);
    show();
    raise();
    // Starting a running timer restarts it, so the bar stays while movement continues.
    m_timer->start();
}
