#pragma once

#include <QMargins>
#include <QSize>
#include <QTextEdit>

// A multi-line plain-text view whose natural size is that of its wrapped
// text: its text set in its own font with word wrapping, within its current
// width and unlimited height (no size while it has no text). It does not
// scroll; the row that holds it grows instead. It has no background of its
// own: the row behind it shows through.
class TBXTextView : public QTextEdit
{
    Q_OBJECT
public:
    explicit TBXTextView(QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString &text);

    // Room between the view's edges and its text.
    QMargins textContainerInset() const { return m_inset; }
    void setTextContainerInset(const QMargins &inset);

    QSize intrinsicContentSize() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QMargins m_inset;
};
