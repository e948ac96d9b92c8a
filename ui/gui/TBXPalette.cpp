/*
 * Supplies fixed opaque colours built from floating-point components. The twelve from
 * tbx_magenta() to tbx_barneyPurple() have the same largest component, 0.694, and the same
 * smallest, 0.008, so they match in HSV saturation and brightness and differ in hue. Changing one
 * of those two numbers in a single colour would break that match.
 */
#include "TBXPalette.h"

namespace TBXPalette {

QColor tbx_magenta()
{
    return QColor::fromRgbF(0.694f, 0.008f, 0.498f, 1.0f);
}
QColor tbx_lipstickRed()
{
    return QColor::fromRgbF(0.694f, 0.008f, 0.155f, 1.0f);
}
QColor tbx_rustyRed()
{
    return QColor::fromRgbF(0.694f, 0.204f, 0.008f, 1.0f);
}
QColor tbx_babyPoo()
{
    return QColor::fromRgbF(0.694f, 0.547f, 0.008f, 1.0f);
}
QColor tbx_darkLime()
{
    return QColor::fromRgbF(0.498f, 0.694f, 0.008f, 1.0f);
}
QColor tbx_green()
{
    return QColor::fromRgbF(0.155f, 0.694f, 0.008f, 1.0f);
}
QColor tbx_kellyGreen()
{
    return QColor::fromRgbF(0.008f, 0.694f, 0.204f, 1.0f);
}
QColor tbx_greenBlue()
{
    return QColor::fromRgbF(0.008f, 0.694f, 0.547f, 1.0f);
}
QColor tbx_niceBlue()
{
    return QColor::fromRgbF(0.008f, 0.498f, 0.694f, 1.0f);
}
QColor tbx_cobaltBlue()
{
    return QColor::fromRgbF(0.008f, 0.155f, 0.694f, 1.0f);
}
QColor tbx_ultramarine()
{
    return QColor::fromRgbF(0.204f, 0.008f, 0.694f, 1.0f);
}
QColor tbx_barneyPurple()
{
    return QColor::fromRgbF(0.547f, 0.008f, 0.694f, 1.0f);
}
// Outside the shared 0.694 and 0.008 pattern, with red at full strength; TBXStarRatingControl
// draws its stars in it.
QColor tbx_starYellow()
{
    return QColor::fromRgbF(1.0f, 0.651f, 0.168f, 1.0f);
}

} // namespace TBXPalette
