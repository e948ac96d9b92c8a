/*
 * Paints a full-width form row as a flat button and reports its clicks as tapped. Taps, Space and
 * Return all end in the clicked signal, so one connection covers each way of pressing. The setters
 * store a look and request a repaint, and a clear background also involves the parent, which
 * paints the white behind the row.
 */
#include "TBXFormButtonRow.h"

#include "TBXAppearance.h"
#include "TBXKeyboard.h"
#include "TBXNavAppearance.h"

#include <QKeyEvent>
#include <QPainter>

TBXFormButtonRow::TBXFormButtonRow(const QString &title, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(title);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches it; a touch does not take the keyboard from a field.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, &TBXFormButtonRow::tapped);
}

void TBXFormButtonRow::setTitle(const QString &title)
{
    setText(title);
    update();
}

QColor TBXFormButtonRow::textColor() const
{
    // An invalid colour means none was set, so passing a default QColor to the setter brings the
    // tint back. The tint is looked up at each call and not stored.
    return m_color.isValid() ? m_color : TBXNavAppearance::tintColor();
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
    // The white is painted by the parent and not by this row, so repainting the row alone would
    // leave the old background in place.
    if (parentWidget())
        parentWidget()->update();
    update();
}

void TBXFormButtonRow::keyPressEvent(QKeyEvent *event)
{
    // QAbstractButton itself presses on Space, so Return needs handling here. Other keys go on to
    // the base class.
    if (TBXKeyboard::isReturnKey(event)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TBXFormButtonRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (isDown() && m_highlights)
        p.fillRect(rect(), TBXAppearance::color(TBXAppearance::ColorRole::Highlight));
    TBXKeyboard::paintFocusRing(p, this, rect().adjusted(4, 2, -4, -2));
    p.setFont(TBXNavAppearance::font(17));
    p.setPen(TBXAppearance::onScreen(textColor()));
    // The text keeps 15 pixels free on both sides: a row 320 wide has 290 for its title, and a
    // longer one ends in an ellipsis.
    const QRect area = rect().adjusted(15, 0, -15, 0);
    p.drawText(area,
               int(m_alignment | Qt::AlignVCenter),
               p.fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}
