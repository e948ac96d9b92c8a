/*
 * Redraws images onto an opaque canvas, either adding a frame at the edge or stretching to a given
 * size. The canvas carries its scale as its device pixel ratio, so the painters work in points
 * while the pixels match the scale.
 */
#include "TBXImageTransform.h"

#include "TBXAppearance.h"

#include <QGuiApplication>
#include <QPainter>

namespace {

QSizeF pointSize(const QImage &image)
{
    // A ratio of zero or less counts as 1; 110 x 160 pixels at ratio 2 are 55 x 80 points.
    const qreal dpr = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1;
    return QSizeF(image.width() / dpr, image.height() / dpr);
}

QImage opaqueImage(const QSizeF &size, qreal scale)
{
    // At least one pixel each way, since a QImage with a zero side is null and cannot be painted
    // on.
    QImage out(qMax(1, qRound(size.width() * scale)),
               qMax(1, qRound(size.height() * scale)),
               QImage::Format_RGB32);
    out.setDevicePixelRatio(scale);
    // The ground under the picture, which covers it whole.
    out.fill(TBXAppearance::color(TBXAppearance::ColorRole::PlainBackground));
    return out;
}

} // namespace

namespace TBXTransform {

qreal displayScale()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QImage overlayBorder(const QImage &image)
{
    return overlayBorder(image, displayScale());
}

QImage overlayBorder(const QImage &image, qreal scale)
{
    if (image.isNull())
        return image;
    const QSizeF size = pointSize(image);
    QImage out = opaqueImage(size, scale);
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), size), image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(TBXAppearance::color(TBXAppearance::ColorRole::ImageEdge), 0.5));
    painter.setBrush(Qt::NoBrush);
    // The 0.5 pen is centred on its path, so an inset of 0.25 keeps the whole stroke inside the
    // edge.
    painter.drawRect(QRectF(QPointF(0, 0), size).adjusted(0.25, 0.25, -0.25, -0.25));
    return out;
}

QImage scaleToSize(const QImage &image, const QSizeF &size, qreal scale)
{
    if (pointSize(image) == size && qFuzzyCompare(image.devicePixelRatio(), scale))
        return image;
    QImage out = opaqueImage(size, scale);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The source is the full pixel area, so an image of other proportions is stretched, not
    // cropped.
    painter.drawImage(QRectF(QPointF(0, 0), size), image, QRectF(image.rect()));
    return out;
}

} // namespace TBXTransform
