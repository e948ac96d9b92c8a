#pragma once

#include <QImage>
#include <QSizeF>

// Image operations of the TBXTransform group, shared by the cover views and
// the member's photo.
namespace TBXTransform {

// The display's scale (pixels per point) of the application's screens.
qreal displayScale();

// A copy drawn opaque at the display's scale with a thin dark frame inside
// its edge.
QImage overlayBorder(const QImage &image);
QImage overlayBorder(const QImage &image, qreal scale);

// The image redrawn, stretched, at `size` points and `scale`; the image
// itself when it already has that size and scale.
QImage scaleToSize(const QImage &image, const QSizeF &size, qreal scale);

} // namespace TBXTransform
