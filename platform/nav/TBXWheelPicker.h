#pragma once

#include <QStringList>
#include <QWidget>

class QVariantAnimation;

// A one-column wheel: rows turn under a fixed selection band in the middle.
// Dragging flings it with momentum and it settles on a row; the wheel, the
// arrow keys and a touch on a row above or below the band turn it too.
// rowSelected() fires when the member settles on a different row, not when
// code selects one.
class TBXWheelPicker : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 32;
    static constexpr int kDefaultHeight = 216;

    explicit TBXWheelPicker(QWidget *parent = nullptr);

    QStringList rowTitles() const { return m_titles; }
    // Keeps the selected row where it still exists, else the last row.
    void setRowTitles(const QStringList &titles);
    int numberOfRows() const { return m_titles.size(); }

    // -1 when there are no rows.
    int selectedRow() const;
    void selectRow(int row, bool animated);
    // Turns the wheel to the row as the member would (animated, reported
    // with rowSelected()); used by assistive technology.
    void turnToRow(int row);

    // Position of the wheel in rows (fractions while turning).
    qreal offset() const { return m_offset; }
    bool isTurning() const;
    // Stops a turn under way (a drag, or the wheel settling) and puts the
    // wheel back on the row it last reported, reporting nothing: what was
    // last reported is what the member saw confirmed.
    void cancelTurning();

    QSize sizeHint() const override;

signals:
    void rowSelected(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void setOffset(qreal offset);
    void settleAt(qreal target, bool animated, bool byMember);
    void settled(bool byMember);
    qreal clampOffset(qreal offset) const;

    QStringList m_titles;
    qreal m_offset = 0;
    int m_lastReported = -1;
    int m_lastAnnounced = -1;
    QVariantAnimation *m_animation = nullptr;
    bool m_dragging = false;
    bool m_dragMoved = false;
    qreal m_dragStartY = 0;
    qreal m_dragStartOffset = 0;
    qreal m_lastY = 0;
    qreal m_velocity = 0;        // rows per second
    quint64 m_lastTimestamp = 0; // of the last mouse event, in milliseconds
    int m_wheelRemainder = 0;
};
