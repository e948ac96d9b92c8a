/*
 * A plain-text editor that asks for the height of its text instead of showing scroll bars. Each
 * text change calls updateGeometry, so a layout queries sizeHint again, which measures the text
 * wrapped at the current width.
 */
#include "TBXTextView.h"

#include <QFontMetricsF>
#include <QTextDocument>

#include <cmath>
#include <limits>

TBXTextView::TBXTextView(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    connect(this, &QTextEdit::textChanged, this, &QWidget::updateGeometry);
}

void TBXTextView::setTextContainerInset(const QMargins &inset)
{
    m_inset = inset;
    setViewportMargins(inset);
}

void TBXTextView::setText(const QString &text)
{
    setPlainText(text);
}

QSize TBXTextView::intrinsicContentSize() const
{
    const QString content = toPlainText();
    if (content.isEmpty())
        return {};
    const int w = std::max(1, width());
    // The height limit is practically unbounded, so only the width restricts the text.
    const QRectF bounds = QFontMetricsF(font()).boundingRect(
        QRectF(0, 0, w, std::numeric_limits<int>::max() / 2), Qt::TextWordWrap, content);
    return {int(std::ceil(bounds.width())), int(std::ceil(bounds.height()))};
}

QSize TBXTextView::sizeHint() const
{
    const QSize natural = intrinsicContentSize();
    // Empty text keeps the current width and asks for no height.
    return natural.isEmpty() ? QSize(width(), 0) : natural;
}

QSize TBXTextView::minimumSizeHint() const
{
    // Lets a layout shrink the view below its text.
    return {0, 0};
}
