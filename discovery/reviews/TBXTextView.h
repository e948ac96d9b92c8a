#pragma once

#include <QSize>
#include <QTextEdit>

// A multi-line plain-text view whose natural size is that of its wrapped
// text: its text set in its own font with word wrapping, within its current
// width and unlimited height (no size while it has no text). It does not
// scroll; the row that holds it grows instead.
class TBXTextView : public QTextEdit
{
    Q_OBJECT
public:
    explicit TBXTextView(QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString &text);

    QSize intrinsicContentSize() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
