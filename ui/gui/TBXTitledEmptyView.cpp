/*
 * Fills its area with the plain background colour and keeps one word-wrapped label centred on it.
 * New text and every resize both go through layoutLabel(), since either can change how many lines
 * the text wraps to. The error flag affects only the text colour.
 */
#include "TBXTitledEmptyView.h"

#include "TBXAppearance.h"
#include "TBXFonts.h"
#include "TBXInterfaceIdiom.h"
#include "TBXPalette.h"
#include "TBXTextColor.h"

#include <QLabel>
#include <QPainter>

TBXTitledEmptyView::TBXTitledEmptyView(QWidget *parent)
    : QWidget(parent)
{
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText); // may show a server's message
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(TBXFonts::systemFont(TBXInterfaceIdiom::isPad() ? 27 : 18));
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Gives the label its first colour, so it must come after m_label is created.
    setError(false);
}

QColor TBXTitledEmptyView::normalTextColor()
{
    return TBXAppearance::color(TBXAppearance::ColorRole::EmptyStateText);
}

void TBXTitledEmptyView::setText(const QString &text)
{
    m_text = text;
    m_label->setText(text);
    layoutLabel();
}

void TBXTitledEmptyView::setError(bool error)
{
    m_error = error;
    TBXTextColor::setTextColor(m_label, error ? TBXPalette::tbx_lipstickRed() : normalTextColor());
}

void TBXTitledEmptyView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutLabel();
}

void TBXTitledEmptyView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), TBXAppearance::color(TBXAppearance::ColorRole::PlainBackground));
}

void TBXTitledEmptyView::layoutLabel()
{
    const int wrapWidth = qMax(0, width() - 2 * TBXAppearance::kRowInset);
    // Text taller than the view is cut to the view's height, which keeps the top offset from going
    // negative. With height 400 and text 60 high, the label starts at 170.
    const int textHeight = qMin(height(), m_label->heightForWidth(wrapWidth));
    m_label->setGeometry(
        TBXAppearance::kRowInset, (height() - textHeight) / 2, wrapWidth, textHeight);
}
