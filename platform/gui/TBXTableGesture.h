#pragma once

#include "TBXIndexPath.h"

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>

class QMouseEvent;
class QWidget;
class TBXTableViewCell;

// The touch state machine of a table, as an event filter on its viewport.
// A press waits undecided; moving past a few points makes it a scroll (fed
// to the viewport's QScroller), a swipe to the left on an editable row, or
// nothing; a release without moving on the pressed row is a tap. It tells
// what happened through its signals and asks the table through Host.
class TBXTableGesture : public QObject
{
    Q_OBJECT
public:
    enum class Phase { None, Undecided, Scroll, Swipe, Consumed };

    static constexpr int dragThreshold = 8;
    static constexpr int swipeRevealDistance = 40;

    class Host
    {
    public:
        virtual ~Host() = default;
        virtual TBXIndexPath rowAt(const QPoint &viewportPoint) const = 0;
        virtual TBXTableViewCell *cellAt(const TBXIndexPath &path) const = 0;
        // Whether a press shows the row as pressed.
        virtual bool canHighlight(const TBXIndexPath &path) const = 0;
        virtual bool canScroll() const = 0;
        virtual bool canSwipe(const TBXIndexPath &path) const = 0;
        // Closes a revealed delete button; false when none was shown.
        virtual bool closeRevealedDelete() = 0;
        // The content offset when the press began.
        virtual int contentOffset() const = 0;
    };

    // Filters the events of viewport, whose parent is the scroll area.
    TBXTableGesture(QWidget *viewport, Host *host, QObject *parent);

    Phase phase() const;

signals:
    // A left button press (or touch) on the viewport.
    void pressed();
    // The pressed row shows as pressed (on) or goes back to its own look.
    void pressHighlight(TBXTableViewCell *cell, const TBXIndexPath &path, bool on);
    // While scrolling: how far the list is pulled down past its top.
    void pulled(int distance);
    // A scroll ended, pulled down that far past the top.
    void scrollReleased(int pullDistance);
    // A swipe far enough to the left on a row.
    void swiped(TBXTableViewCell *cell);
    void tapped(const TBXIndexPath &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool press(QMouseEvent *mouse);
    bool move(QMouseEvent *mouse);
    bool release(QMouseEvent *mouse);
    void restoreHighlight();

    QWidget *m_viewport = nullptr;
    Host *m_host = nullptr;
    Phase m_phase = Phase::None;
    QPoint m_pressPos;
    QPointF m_pressScrollerPos;
    qint64 m_pressTime = 0;
    int m_pressOffset = 0;
    int m_pullDistance = 0;
    TBXIndexPath m_pressPath;
    QPointer<TBXTableViewCell> m_pressCell;
};
