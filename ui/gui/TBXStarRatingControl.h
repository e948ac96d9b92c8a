#pragma once

#include <QWidget>

class QLabel;

// Star input: the member slides a finger (or the mouse) over five stars to
// pick a rating from 1 to 5, or moves it with the arrow keys. Assistive
// technology meets it as a slider whose value reads "3 of 5 stars".
class TBXStarRatingControl : public QWidget
{
    Q_OBJECT
public:
    explicit TBXStarRatingControl(QWidget *parent = nullptr);
    TBXStarRatingControl(const QRect &frame, QWidget *parent);

    QLabel *starsLabel() const { return m_starsLabel; }
    qreal glyphSize() const { return m_glyphSize; }

    void setRating(unsigned rating);
    unsigned rating() const { return m_rating; }

    // Rating for a horizontal position in the stars label's coordinates.
    unsigned ratingForTouch(const QPointF &point) const;

    QSize sizeHint() const override;

    // The spoken form of a rating: "3 of 5 stars".
    static QString accessibleValueText(unsigned rating);

signals:
    // Sent once for every change of the rating made by a touch or a key.
    void valueChanged(unsigned rating);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setUp();
    void layoutStars();
    void track(const QPointF &pointInControl);
    // Sets the rating as the member's choice: tells targets and listeners.
    void changeRatingByMember(unsigned rating);

    QLabel *m_starsLabel = nullptr;
    qreal m_glyphSize = 0;
    unsigned m_rating = 0;
    int m_touchId = -1;
    bool m_mouseTracking = false;
};
