/*
 * Passes colour and font requests on to TBXAppearance, keeps one animation duration for the whole
 * process, and renders icons in a single colour. Transitions ask durationFor() for their length,
 * so one call to setAnimationDuration() slows, shortens or disables them together.
 */
#include "TBXNavAppearance.h"

#include "TBXAppearance.h"

#include <QPainter>
#include <QPainterPath>

namespace {
int g_duration = 300;
bool g_durationSet = false;
} // namespace

QColor TBXNavAppearance::tintColor()
{
    return TBXAppearance::color(TBXAppearance::ColorRole::Tint);
}

void TBXNavAppearance::setTintColor(const QColor &color)
{
    TBXAppearance::setColor(TBXAppearance::ColorRole::Tint, color);
}

int TBXNavAppearance::animationDuration()
{
    return g_duration;
}

void TBXNavAppearance::setAnimationDuration(int milliseconds)
{
    // Negative values become 0, which durationFor() treats as animations switched off.
    g_duration = qMax(0, milliseconds);
    g_durationSet = true;
}

int TBXNavAppearance::durationFor(bool animated, int normalMilliseconds)
{
    if (!animated || g_duration == 0)
        return 0;
    // Once set, the duration acts as a ratio to 300: a setting of 150 turns a normal 200 into 100.
    // The integer division rounds down, so very small settings can also give 0.
    if (!g_durationSet)
        return normalMilliseconds;
    // A changed global duration scales every transition alike.
    return normalMilliseconds * g_duration / 300;
}

QColor TBXNavAppearance::barBackgroundColor()
{
    return TBXAppearance::color(TBXAppearance::ColorRole::BarBackground);
}

QColor TBXNavAppearance::hairlineColor()
{
    return TBXAppearance::color(TBXAppearance::ColorRole::Hairline);
}

QColor TBXNavAppearance::inactiveColor()
{
    return TBXAppearance::color(TBXAppearance::ColorRole::Inactive);
}

QColor TBXNavAppearance::dimmingColor()
{
    return TBXAppearance::color(TBXAppearance::ColorRole::Dimming);
}

QColor TBXNavAppearance::destructiveColor()
{
    return TBXAppearance::color(TBXAppearance::ColorRole::Destructive);
}

QColor TBXNavAppearance::groupedBackgroundColor()
{
    return TBXAppearance::color(TBXAppearance::ColorRole::GroupedBackground);
}

QFont TBXNavAppearance::font(int pixelSize, bool bold)
{
    return TBXAppearance::font(pixelSize, bold);
}

QPixmap TBXNavAppearance::tintedIcon(const QIcon &icon,
                                     const QSize &size,
                                     const QColor &color,
                                     qreal devicePixelRatio)
{
    // The pixmap is allocated in physical pixels but painted in logical ones: a 24 by 24 icon at
    // ratio 2 has 48 by 48 pixels.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (icon.isNull()) {
        // Placeholder: a rounded square with a dot, until real artwork arrives.
        const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(3.5, 3.5, -3.5, -3.5);
        p.setPen(QPen(color, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, 4, 4);
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        p.drawEllipse(r.center(), r.width() / 6, r.height() / 6);
        return pixmap;
    }
    const QPixmap source = icon.pixmap(size, devicePixelRatio);
    QRectF target(QPointF(0, 0), QSizeF(size));
    // Fits the artwork inside the requested size without distortion: a 24 by 12 source in a 30 by
    // 30 box becomes 30 by 15, drawn 7.5 from the top.
    QSizeF sourceSize = QSizeF(source.size()) / source.devicePixelRatio();
    sourceSize.scale(target.size(), Qt::KeepAspectRatio);
    target = QRectF(
        QPointF((size.width() - sourceSize.width()) / 2, (size.height() - sourceSize.height()) / 2),
        sourceSize);
    p.drawPixmap(target, source, QRectF(source.rect()));
    // SourceIn keeps the alpha already painted and replaces the colour, so the fill must follow
    // the icon; transparent areas stay transparent.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), color);
    return pixmap;
}
