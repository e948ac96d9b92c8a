#include "TBXTextColor.h"

#include <QPalette>
#include <QWidget>

namespace TBXTextColor {

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

} // namespace TBXTextColor
