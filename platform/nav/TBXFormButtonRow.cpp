#include "TBXFormButtonRow.h"

#include "TBXNavAppearance.h"

#include <QMouseEvent>
#include <QPainter>

TBXFormButtonRow::TBXFormButtonRow(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_color(TBXNavAppearance::tintColor())
{
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
}

void TBXFormButtonRow::setTitle(const QString &title)
{
    m_title = title;
    setAccessibleName(title);
    update();
}

void TBXFormButtonRow::setTextColor(const QColor &color)
{
    m_color = color;
    update();
}

void TBXFormButtonRow::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void TBXFormButtonRow::setHighlightsOnTouch(bool highlights)
{
    m_highlights = highlights;
    update();
}

void TBXFormButtonRow::setClearBackground(bool clear)
{
    m_clear = clear;
    // The form's section draws no white under a row marked this way.
    setProperty("tbxClearRow", clear);
    if (parentWidget())
        parentWidget()->update();
    update();
}

void TBXFormButtonRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_pressed && m_highlights)
        p.fillRect(rect(), QColor(217, 217, 217));
    p.setFont(TBXNavAppearance::font(17));
    p.setPen(m_color);
    p.drawText(rect().adjusted(15, 0, -15, 0), int(m_alignment | Qt::AlignVCenter), m_title);
}

void TBXFormButtonRow::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    update();
    event->accept();
}

void TBXFormButtonRow::mouseReleaseEvent(QMouseEvent *event)
{
    const bool inside = rect().contains(event->position().toPoint());
    m_pressed = false;
    update();
    // The touch works whether or not the row looks usable.
    if (inside)
        emit tapped();
}
