#pragma once

#include <QWidget>

class QTimer;

// The thin position bar at the right edge of a list, shown for a moment
// while the list moves.
class TBXTableScrollIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit TBXTableScrollIndicator(QWidget *parent);

    // Where the bar stands beside area (the viewport, in the parent's
    // coordinates) for content of that height scrolled to offset of maximum:
    // as long as the share of the content on screen (36 points at least), as
    // far down as the offset is; a null rectangle when everything fits.
    static QRect barRect(const QRect &area, int offset, int maximum, double contentHeight);

    // Shows the bar there and hides it again once the list rests; a null
    // rectangle hides it at once.
    void flash(const QRect &bar);

private:
    QTimer *m_timer = nullptr;
};
