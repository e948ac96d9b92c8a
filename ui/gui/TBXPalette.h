#pragma once

#include <QColor>

// The named colours that the application picks itself. Each call makes a new
// opaque colour value.
namespace TBXPalette {

QColor tbx_magenta();
QColor tbx_lipstickRed();
QColor tbx_rustyRed();
QColor tbx_babyPoo();
QColor tbx_darkLime();
QColor tbx_green();
QColor tbx_kellyGreen();
QColor tbx_greenBlue();
QColor tbx_niceBlue();
QColor tbx_cobaltBlue();
QColor tbx_ultramarine();
QColor tbx_barneyPurple();
QColor tbx_starYellow();

} // namespace TBXPalette
