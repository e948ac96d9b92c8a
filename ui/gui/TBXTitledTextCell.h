#pragma once

#include "TBXTableViewCell.h"

class QLabel;

// A bold title over a longer text (a summary, a review) that wraps onto as
// many lines as it needs; heightForCell() gives the row height for the text.
class TBXTitledTextCell : public TBXTableViewCell
{
    Q_OBJECT
public:
    explicit TBXTitledTextCell(QWidget *parent = nullptr);
    TBXTitledTextCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent = nullptr);
    ~TBXTitledTextCell() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString text() const { return m_text; }
    void setText(const QString &text);

    QLabel *titleLabel() const { return m_titleLabel; }
    // The multi-line text area; it has no inner margins.
    QLabel *textView() const { return m_textView; }

    // The row height the current text needs at the text area's current width.
    qreal heightForCell() const;
    int heightForWidth(int width) const override;

    // Space around the text area: the title above it and the bottom margin.
    static constexpr qreal fixedHeight = 59;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void layoutContent();
    qreal heightForTextWidth(qreal textWidth) const;

    QString m_title;
    QString m_text;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_textView = nullptr;
};
