#include "TBXKeyboard.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace TBXKeyboard {

bool isReturnKey(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::NoModifier
           && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
}

bool isActivationKey(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return isReturnKey(event) || (mods == Qt::NoModifier && event->key() == Qt::Key_Space);
}

void paintFocusRing(QPainter &painter, const QWidget *widget, const QRectF &rect, qreal radius)
{
    if (!widget || !widget->hasFocus())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The system's focus colour, so the ring follows a high-contrast theme.
    QColor colour = widget->palette().color(QPalette::Highlight);
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(1.5, 1.5, -1.5, -1.5), radius, radius);
    painter.restore();
}

} // namespace TBXKeyboard
