/*
 * Sorts the mouse events of a viewport into taps, scrolls and left swipes. press() records the
 * starting point and row, move() settles the phase once, and release() reports the outcome and
 * returns to None. Once settled, a phase holds until release, so a scroll cannot turn into a
 * swipe. The QScroller sees input only in the Scroll phase, and the host answers what the row and
 * the list allow.
 */
#include "TBXTableGesture.h"

#include "TBXTableViewCell.h"

#include <QMouseEvent>
#include <QScroller>

#include <cmath>

TBXTableGesture::TBXTableGesture(QWidget *viewport, Host *host, QObject *parent)
    : QObject(parent)
    , m_viewport(viewport)
    , m_host(host)
{
    viewport->installEventFilter(this);
}

TBXTableGesture::Phase TBXTableGesture::phase() const
{
    return m_phase;
}

bool TBXTableGesture::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_viewport)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press, so without this case the second of two
    // quick taps would be lost.
    case QEvent::MouseButtonDblClick:
        return press(static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove:
        return move(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        return release(static_cast<QMouseEvent *>(event));
    default:
        return false;
    }
}

bool TBXTableGesture::press(QMouseEvent *mouse)
{
    if (mouse->button() != Qt::LeftButton)
        return false;
    emit pressed();
    QScroller *scroller = QScroller::scroller(m_viewport);
    m_pressPos = mouse->position().toPoint();
    // Press, move and release all reach the scroller in the parent's coordinates, so that its
    // distances agree.
    m_pressScrollerPos = m_viewport->mapTo(m_viewport->parentWidget(), mouse->position());
    m_pressTime = qint64(mouse->timestamp());
    m_pressOffset = m_host->contentOffset();
    m_pullDistance = 0;
    m_pressPath = m_host->rowAt(m_pressPos);
    m_pressCell = m_host->cellAt(m_pressPath);
    m_phase = Phase::Undecided;
    if (scroller->state() == QScroller::Scrolling) {
        // A touch on a moving list stops it and does nothing else.
        scroller->stop();
        m_phase = Phase::Consumed;
    } else if (m_host->closeRevealedDelete()) {
        // A touch anywhere but on the revealed button closes it.
        m_phase = Phase::Consumed;
    } else if (m_pressCell && m_host->canHighlight(m_pressPath)) {
        emit pressHighlight(m_pressCell, m_pressPath, true);
    }
    return true;
}

bool TBXTableGesture::move(QMouseEvent *mouse)
{
    if (m_phase == Phase::None)
        return false;
    const QPoint delta = mouse->position().toPoint() - m_pressPos;
    QScroller *scroller = QScroller::scroller(m_viewport);
    if (m_phase == Phase::Undecided) {
        const bool vertical
            = std::abs(delta.y()) > dragThreshold && std::abs(delta.y()) >= std::abs(delta.x());
        // Strictly greater here and greater or equal above makes an exact diagonal vertical: (9,
        // 9) scrolls, (-9, 8) may swipe, and (8, 0) stays undecided.
        const bool horizontal
            = std::abs(delta.x()) > dragThreshold && std::abs(delta.x()) > std::abs(delta.y());
        // The press has become a drag, so the row must stop looking pressed.
        if (vertical || horizontal)
            restoreHighlight();
        if (vertical && m_host->canScroll()) {
            m_phase = Phase::Scroll;
            // The press is handed over late but with its original position and time, so the
            // scroller measures the drag from where it really began.
            scroller->handleInput(QScroller::InputPress, m_pressScrollerPos, m_pressTime);
        } else if (horizontal && delta.x() < 0 && m_pressCell && m_host->canSwipe(m_pressPath)) {
            m_phase = Phase::Swipe;
        } else if (vertical || horizontal) {
            m_phase = Phase::Consumed;
        }
    }
    if (m_phase == Phase::Scroll) {
        scroller->handleInput(QScroller::InputMove,
                              m_viewport->mapTo(m_viewport->parentWidget(), mouse->position()),
                              qint64(mouse->timestamp()));
        // Dragging down first uses up the offset at press time: from offset 30, a drag of 100
        // pulls 70 past the top, and a drag of 20 pulls 0.
        m_pullDistance = std::max(0, delta.y() - m_pressOffset);
        emit pulled(m_pullDistance);
    }
    return true;
}

bool TBXTableGesture::release(QMouseEvent *mouse)
{
    if (mouse->button() != Qt::LeftButton || m_phase == Phase::None)
        return false;
    // The phase is cleared before any signal goes out, so a listener asking phase() already sees
    // None.
    const Phase phase = std::exchange(m_phase, Phase::None);
    const QPoint delta = mouse->position().toPoint() - m_pressPos;
    // A guarded pointer, because a listener of the signals below may delete the row.
    const QPointer<TBXTableViewCell> cell = m_pressCell;
    if (phase != Phase::Undecided)
        restoreHighlight();
    switch (phase) {
    case Phase::Scroll:
        QScroller::scroller(m_viewport)
            ->handleInput(QScroller::InputRelease,
                          m_viewport->mapTo(m_viewport->parentWidget(), mouse->position()),
                          qint64(mouse->timestamp()));
        emit scrollReleased(m_pullDistance);
        break;
    case Phase::Swipe:
        // The distance counts at release, so a drag to -50 that comes back to -20 reveals nothing.
        if (cell && delta.x() <= -swipeRevealDistance)
            emit swiped(cell);
        break;
    case Phase::Undecided: {
        const TBXIndexPath p = m_host->rowAt(mouse->position().toPoint());
        // The pressed look goes before the tap is reported, so that whatever the tap sets on the
        // row comes last.
        restoreHighlight();
        // The row under the finger is looked up again, so a press that ends on another row, or
        // below the last one, is no tap.
        if (p.isValid() && p == m_pressPath)
            emit tapped(p);
        break;
    }
    case Phase::None:
    case Phase::Consumed:
        break;
    }
    m_pressCell = nullptr;
    return true;
}

void TBXTableGesture::restoreHighlight()
{
    // May be sent without an earlier "on", or more than once in a gesture, so listeners must
    // accept a repeated "off".
    if (m_pressCell)
        emit pressHighlight(m_pressCell, m_pressPath, false);
}
