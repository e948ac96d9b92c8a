#pragma once

#include <QColor>
#include <QWidget>

// A form row that acts as a button ("Log In", "Register"): a title in a
// colour, highlighted while touched when it is meant to look usable.
class TBXFormButtonRow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 44;

    explicit TBXFormButtonRow(const QString &title, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QColor textColor() const { return m_color; }
    void setTextColor(const QColor &color);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    bool highlightsOnTouch() const { return m_highlights; }
    void setHighlightsOnTouch(bool highlights);
    // A clear row shows the form's background instead of white.
    void setClearBackground(bool clear);
    bool hasClearBackground() const { return m_clear; }

    QSize sizeHint() const override { return QSize(320, kHeight); }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_title;
    QColor m_color;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    bool m_highlights = true;
    bool m_pressed = false;
    bool m_clear = false;
};
