#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>

// Look shared by the navigation pieces: the application's tint colour and the
// length of the container animations (0 makes every transition immediate,
// which the tests rely on).
class TBXNavAppearance
{
public:
    static QColor tintColor();
    static void setTintColor(const QColor &color);

    // Duration of slides, fades and pops in milliseconds.
    static int animationDuration();
    static void setAnimationDuration(int milliseconds);
    // The duration for one transition: 0 when not animated or when disabled.
    static int durationFor(bool animated, int normalMilliseconds);

    static QColor barBackgroundColor();
    static QColor hairlineColor();
    static QColor inactiveColor();
    static QColor dimmingColor();
    static QColor destructiveColor();
    static QColor groupedBackgroundColor();

    // Font of the given pixel size (points are device-independent pixels).
    static QFont font(int pixelSize, bool bold = false);

    // The icon drawn in one colour (its alpha used as mask); a placeholder
    // glyph when the icon is null.
    static QPixmap
    tintedIcon(const QIcon &icon, const QSize &size, const QColor &color, qreal devicePixelRatio);

private:
    TBXNavAppearance() = delete;
};
