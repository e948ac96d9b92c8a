/*
 * Forwards both overloads to TBXAppearance::setTextColor, so either name colours a widget alike.
 */
#include "TBXTextColor.h"

#include "TBXAppearance.h"

namespace TBXTextColor {

void setTextColor(QWidget *widget, const QColor &color)
{
    TBXAppearance::setTextColor(widget, color);
}

void setTextColor(QWidget *widget, TBXAppearance::ColorRole role)
{
    TBXAppearance::setTextColor(widget, role);
}

} // namespace TBXTextColor
