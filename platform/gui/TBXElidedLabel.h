#pragma once

#include <QFont>
#include <QLabel>

// A one-line label that, given less room than its text needs, shortens the
// text at the end with "…" instead of cutting it off (a right-aligned QLabel
// loses the start of its text). Word-wrapped or rich labels draw as usual.
// The full text stays the label's text, for assistive technology too.
class TBXElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TBXElidedLabel(QWidget *parent = nullptr);
    explicit TBXElidedLabel(const QString &text, QWidget *parent = nullptr);

    // The text as drawn at the label's current width.
    QString displayedText() const;
    bool isElided() const { return displayedText() != text(); }

    // The label keeps its whole text while that takes at most `share` (0 to
    // 1) of its parent's width; beside it others are shortened first. 0 (the
    // default): it may shorten down to a letter.
    void setWholeTextShare(qreal share);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool elides() const;

    qreal m_share = 0;
    int m_parentWidth = -1;
    // What was drawn last, and for which text, room and font: a list row
    // paints its labels on every frame of a scroll.
    struct Shown
    {
        QString text;
        int room = -1;
        QFont font;
        Qt::TextFormat format = Qt::AutoText;
        bool wordWrap = false;
        bool elides = false;
        QString displayed;
    };
    mutable Shown m_shown;
    const Shown &shown() const;
};
