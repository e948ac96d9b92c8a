/*
 * Passes widget and colour straight on to TBXAppearance, adding nothing.
 */
#include "TBXTextColor.h"

#include "TBXAppearance.h"

namespace TBXTextColor {

void setTextColor(QWidget *widget, const QColor &color)
{
    TBXAppearance::setTextColor(widget, color);
}

} // namespace TBXTextColor
