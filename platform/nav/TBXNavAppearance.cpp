#include "TBXNavAppearance.h"

#include <QPainter>
#include <QPainterPath>

namespace {
QColor g_tint(0xB1, 0x02, 0x7F);
int g_duration = 300;
bool g_durationSet = false;
} // namespace

QColor TBXNavAppearance::tintColor()
{
    return g_tint;
}

void TBXNavAppearance::setTintColor(const QColor &color)
{
    g_tint = color;
}

int TBXNavAppearance::animationDuration()
{
    return g_duration;
}

void TBXNavAppearance::setAnimationDuration(int milliseconds)
{
    g_duration = qMax(0, milliseconds);
    g_durationSet = true;
}

int TBXNavAppearance::durationFor(bool animated, int normalMilliseconds)
{
    if (!animated || g_duration == 0)
        return 0;
    if (!g_durationSet)
        return normalMilliseconds;
    // A changed global duration scales every transition alike.
    return normalMilliseconds * g_duration / 300;
}

QColor TBXNavAppearance::barBackgroundColor()
{
    return QColor(248, 248, 248);
}

QColor TBXNavAppearance::hairlineColor()
{
    return QColor(0, 0, 0, 60);
}

QColor TBXNavAppearance::inactiveColor()
{
    return QColor(146, 146, 146);
}

QColor TBXNavAppearance::dimmingColor()
{
    return QColor(0, 0, 0, 102);
}

QColor TBXNavAppearance::destructiveColor()
{
    return QColor(255, 59, 48);
}

QColor TBXNavAppearance::groupedBackgroundColor()
{
    return QColor(239, 239, 244);
}

QFont TBXNavAppearance::font(int pixelSize, bool bold)
{
    QFont f;
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QPixmap TBXNavAppearance::tintedIcon(const QIcon &icon,
                                     const QSize &size,
                                     const QColor &color,
                                     qreal devicePixelRatio)
{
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
    QSizeF sourceSize = QSizeF(source.size()) / source.devicePixelRatio();
    sourceSize.scale(target.size(), Qt::KeepAspectRatio);
    target = QRectF(
        QPointF((size.width() - sourceSize.width()) / 2, (size.height() - sourceSize.height()) / 2),
        sourceSize);
    p.drawPixmap(target, source, QRectF(source.rect()));
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), color);
    return pixmap;
}
