#pragma once

#include "TBXAppearance.h"

#include <QColor>

class QWidget;

namespace TBXTextColor {

// The same as TBXAppearance::setTextColor (platform/gui), kept for the rows
// of this folder.
void setTextColor(QWidget *widget, const QColor &color);
void setTextColor(QWidget *widget, TBXAppearance::ColorRole role);

} // namespace TBXTextColor
