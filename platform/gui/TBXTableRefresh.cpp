/*
 * Ties a gesture's pull distance to a spinner and to the margin above the list. While the list is
 * pulled, pulled() feeds the spinner's progress; on release, released() either starts refreshing
 * and opens the margin or sets the progress back to 0. The margin then stays until end() closes
 * it. The spinner is null until refreshing is first enabled, so methods that use it check for
 * that.
 */
#include "TBXTableRefresh.h"

#include "TBXRefreshControl.h"
#include "TBXTableGesture.h"

#include <QAbstractScrollArea>
#include <QScroller>
#include <QScrollerProperties>

TBXTableRefresh::TBXTableRefresh(QAbstractScrollArea *area, std::function<void(int)> setTopMargin)
    : m_area(area)
    , m_setTopMargin(std::move(setTopMargin))
{}

bool TBXTableRefresh::isEnabled() const
{
    return m_enabled;
}

void TBXTableRefresh::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (enabled && !m_control)
        m_control = new TBXRefreshControl(m_area);
    if (!enabled)
        end();
    QScroller *scroller = QScroller::scroller(m_area->viewport());
    QScrollerProperties properties = scroller->scrollerProperties();
    // Pulling down must be possible even when the list fits the screen.
    properties.setScrollMetric(
        QScrollerProperties::VerticalOvershootPolicy,
        QVariant::fromValue(enabled ? QScrollerProperties::OvershootAlwaysOn
                                    : QScrollerProperties::OvershootWhenScrollable));
    scroller->setScrollerProperties(properties);
    place();
}

bool TBXTableRefresh::isRefreshing() const
{
    return m_control && m_control->isRefreshing();
}

void TBXTableRefresh::begin()
{
    if (m_control)
        m_control->beginRefreshing();
}

void TBXTableRefresh::end()
{
    if (m_control) {
        m_control->endRefreshing();
        m_control->setPullProgress(0);
    }
    setInset(false);
}

TBXRefreshControl *TBXTableRefresh::control() const
{
    return m_control;
}

void TBXTableRefresh::listenTo(TBXTableGesture *gesture, std::function<void()> requested)
{
    // With m_area as the context, Qt drops these connections when the area goes. They capture
    // this, so the object must live as long as the gesture and the area can deliver signals.
    QObject::connect(
        gesture, &TBXTableGesture::pulled, m_area, [this](int distance) { pulled(distance); });
    QObject::connect(gesture,
                     &TBXTableGesture::scrollReleased,
                     m_area,
                     [this, requested = std::move(requested)](int distance) {
                         if (released(distance))
                             requested();
                     });
}

void TBXTableRefresh::pulled(int distance)
{
    // Progress is a fraction of the threshold: 35 of 70 gives 0.5, and a longer pull gives more
    // than 1.
    if (m_enabled && !isRefreshing() && m_control)
        m_control->setPullProgress(distance / qreal(threshold));
}

bool TBXTableRefresh::released(int distance)
{
    if (!m_enabled || isRefreshing())
        return false;
    if (distance >= threshold) {
        // A pull of exactly the threshold counts. From here isRefreshing() holds off further
        // pulls.
        setInset(true);
        begin();
        return true;
    }
    if (m_control)
        m_control->setPullProgress(0);
    return false;
}

void TBXTableRefresh::place()
{
    if (!m_control)
        return;
    const QRect area = m_area->contentsRect();
    m_control->setGeometry(area.left(), area.top(), area.width(), areaHeight);
    m_control->setVisible(m_enabled);
    if (m_inset)
        m_control->raise();
    else
        m_control->lower();
}

void TBXTableRefresh::setInset(bool inset)
{
    if (m_inset == inset)
        return;
    // Set before place(), which reads it to put the spinner above its siblings while there is room
    // for it and below them otherwise. The early return keeps the margin callback to real changes.
    m_inset = inset;
    m_setTopMargin(inset ? areaHeight : 0);
    place();
}
