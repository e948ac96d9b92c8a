#pragma once

#include <QAbstractButton>
#include <QColor>

// A form row that acts as a button ("Log In", "Register"): a title in a
// colour, highlighted while touched when it is meant to look usable. It is a
// push button for the keyboard (Tab reaches it, Return and Space press it)
// and for assistive technology.
class TBXFormButtonRow : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kHeight = 44;

    explicit TBXFormButtonRow(const QString &title, QWidget *parent = nullptr);

    QString title() const { return text(); }
    void setTitle(const QString &title);
    // The tint unless a colour was set.
    QColor textColor() const;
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
    // Emitted with clicked(): a tap, a key or assistive technology's press.
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QColor m_color;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    bool m_highlights = true;
    bool m_clear = false;
};
