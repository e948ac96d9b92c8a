/*
 * Paints book fronts and their placeholder into opaque images whose coordinates are points, with
 * the scale deciding only the pixel density. A generated cover is built up in layers: a colour
 * picked by hashing title and author, radial shading, the spine, the texts over their blurred
 * shadow, and a highlight on top. Text is measured with the same flags and font resolution it is
 * drawn with, so its box fits the wrapped lines. The palette is the only state kept here between
 * calls.
 */
#include "TBXCoverDrawing.h"

#include "TBXFonts.h"
#include "TBXPalette.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <cstring>

namespace {

// Fonts on the cover are sized in points; the images carry 96 dpi so that a
// point size converts to exactly that many device-independent pixels.
constexpr int kDotsPerMeter96Dpi = 3780;

// The pixels start uninitialised, so each caller must paint the whole area. A size of 55 x 75
// points at scale 2 gives 110 x 150 pixels; an empty size still gives one pixel, because QPainter
// cannot open a null image.
QImage makeOpaqueImage(const QSizeF &size, qreal scale)
{
    const QSize pixels(qMax(1, qRound(size.width() * scale)),
                       qMax(1, qRound(size.height() * scale)));
    QImage image(pixels, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.setDotsPerMeterX(kDotsPerMeter96Dpi);
    image.setDotsPerMeterY(kDotsPerMeter96Dpi);
    return image;
}

QColor grey(qreal white, qreal alpha)
{
    return QColor::fromRgbF(float(white), float(white), float(white), float(alpha));
}

// Box blur of the alpha channel of a premultiplied image, radius in pixels;
// two passes approximate the small soft shadow under the cover text.
void blurAlpha(QImage &image, int radius)
{
    if (radius <= 0)
        return;
    const int w = image.width();
    const int h = image.height();
    // Holds the old alphas of one row or column, because the pixels are overwritten while the
    // window still needs them.
    QList<int> line(qMax(w, h));
    // The window sum is updated by adding the pixel that enters and subtracting the one that
    // leaves, so the cost per pixel does not grow with the radius. Pixels beyond the edge count as
    // zero. With radius 1, alphas 0, 255, 0 become 85, 85, 85.
    const int span = 2 * radius + 1;
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qAlpha(row[x]);
        int sum = 0;
        for (int x = -radius; x <= radius; ++x)
            sum += (x >= 0 && x < w) ? line[x] : 0;
        for (int x = 0; x < w; ++x) {
            const int a = sum / span;
            row[x] = qRgba(0, 0, 0, a);
            const int out = x - radius;
            const int in = x + radius + 1;
            sum += (in < w ? line[in] : 0) - (out >= 0 ? line[out] : 0);
        }
    }
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            line[y] = qAlpha(reinterpret_cast<const QRgb *>(image.constScanLine(y))[x]);
        int sum = 0;
        for (int y = -radius; y <= radius; ++y)
            sum += (y >= 0 && y < h) ? line[y] : 0;
        for (int y = 0; y < h; ++y) {
            reinterpret_cast<QRgb *>(image.scanLine(y))[x] = qRgba(0, 0, 0, sum / span);
            const int out = y - radius;
            const int in = y + radius + 1;
            sum += (in < h ? line[in] : 0) - (out >= 0 ? line[out] : 0);
        }
    }
}

struct TextBox
{
    QRectF rect;
    QFont font;
    QColor color;
    QString text;
};

// Measuring and drawing must share these flags, or lines would break differently from what was
// measured.
constexpr int kTextFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

// Wraps the text in a practically unlimited height, then caps the result. A return equal to
// maxHeight therefore tells the caller that the text fills or overflows its box.
qreal measuredHeight(
    const QFont &font, const QImage &device, qreal width, qreal maxHeight, const QString &text)
{
    const QFontMetricsF fm(font, &device);
    const QRectF needed = fm.boundingRect(QRectF(0, 0, width, 1e6), kTextFlags, text);
    return qMin(needed.height(), maxHeight);
}

} // namespace

namespace TBXCoverDrawing {

// The order matters: coverColorIndex() yields a position in this list, so moving, adding or
// removing a colour changes the covers of existing books.
const QList<QColor> &coverPalette()
{
    // Function-local static: created exactly once even when several drawing
    // tasks ask for it at the same moment.
    static const QList<QColor> palette = {
        TBXPalette::tbx_magenta(),
        TBXPalette::tbx_lipstickRed(),
        TBXPalette::tbx_rustyRed(),
        TBXPalette::tbx_darkLime(),
        TBXPalette::tbx_green(),
        TBXPalette::tbx_greenBlue(),
        TBXPalette::tbx_niceBlue(),
        TBXPalette::tbx_cobaltBlue(),
        TBXPalette::tbx_ultramarine(),
        TBXPalette::tbx_barneyPurple(),
    };
    return palette;
}

quint32 stableHash(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    quint32 hash = 2166136261u;
    for (const char c : bytes) {
        // The cast keeps a byte above 127 from being sign-extended where char is signed, which
        // would flip the upper bits and make the hash differ between platforms.
        hash ^= static_cast<quint8>(c);
        hash *= 16777619u;
    }
    return hash;
}

int coverColorIndex(const QString &title, const QString &author)
{
    // The two-argument arg() replaces both markers in one pass, so a title that itself contains %2
    // stays intact.
    const QString text = QStringLiteral("%1+%2").arg(title, author);
    return static_cast<int>(stableHash(text) % static_cast<quint32>(coverPalette().size()));
}

QImage placeholderImage(const QSizeF &size, qreal scale)
{
    QImage image = makeOpaqueImage(size, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, grey(0.95, 1));
    gradient.setColorAt(1, grey(0.8, 1));
    painter.fillRect(QRectF(QPointF(0, 0), size), gradient);
    painter.setPen(QPen(grey(0, 0.2), 0.5));
    painter.setBrush(Qt::NoBrush);
    // Moved in by half the pen width, so that the 0.5 point stroke lies wholly inside the image.
    painter.drawRect(QRectF(QPointF(0, 0), size).adjusted(0.25, 0.25, -0.25, -0.25));
    return image;
}

QImage
customCoverImage(const QSizeF &size, const QString &title, const QString &author, qreal scale)
{
    const qreal w = size.width();
    const qreal h = size.height();
    QImage image = makeOpaqueImage(size, scale);
    QPainter painter(&image);

    // 1. Colour of this book.
    painter.fillRect(QRectF(0, 0, w, h), coverPalette().at(coverColorIndex(title, author)));

    // 2. Shading: concentric circles, so a plain radial gradient whose first
    // stop sits at the inner radius, padded inside and outside.
    const QPointF centre(w * 0.5 + 3.5, h / 3.5);
    const qreal inner = w * 0.1;
    const qreal outer = h * 1.3;
    if (outer > 0) {
        QRadialGradient shading(centre, outer);
        shading.setSpread(QGradient::PadSpread);
        // Gradient stops must lie between 0 and 1, and a very wide, low view would exceed that. At
        // 55 x 75 points the stop is 5.5 / 97.5, about 0.056.
        shading.setColorAt(qBound<qreal>(0, inner / outer, 1), grey(0.4, 0.75));
        shading.setColorAt(1, grey(0.1, 0.75));
        painter.fillRect(QRectF(0, 0, w, h), shading);
    }

    // 3. Spine, in this order.
    painter.fillRect(QRectF(0, 0, 6.5, h), grey(0, 0.7));
    // These strips are translucent and overlap, so their order shows. Between 2 and 4 points the
    // black lands twice, leaving 0.3 * 0.3 = 9% of the colour beneath.
    painter.fillRect(QRectF(2, 0, 2, h), grey(0, 0.7));
    painter.fillRect(QRectF(1.5, 0, 0.5, h), grey(0.5, 0.1));
    painter.fillRect(QRectF(6.5, 0, 0.5, h), grey(0, 0.55));
    painter.fillRect(QRectF(7, 0, 0.5, h), grey(0, 0.4));

    // 4.-6. Title and author boxes.
    const qreal textLeft = 12;
    // Leaves 12 points at the left, clear of the spine, and 7.5 at the right. A view of 19.5
    // points or less gets no text.
    const qreal textWidth = w - 19.5;
    QList<TextBox> boxes;
    if (!title.isEmpty() && textWidth > 0) {
        const QFont font = TBXFonts::coverSerifFont(h / 14);
        const qreal limit = h / 2 - 12;
        const qreal t = measuredHeight(font, image, textWidth, qMax<qreal>(0, limit), title);
        QRectF box;
        // A title that fits is centred around h / 3.5; a longer one fills the space from 12 points
        // down to half the height. With h = 150 and t = 40 the top is ceil(42.86 - 20) = 23.
        if (t < limit)
            box = QRectF(textLeft, std::ceil(h / 3.5 - std::floor(t / 2)), textWidth, t);
        else
            box = QRectF(textLeft, 12, textWidth, limit);
        boxes.append({box, font, QColor::fromRgbF(0.945f, 0.883f, 0.815f, 0.95f), title});
    }
    if (!author.isEmpty() && textWidth > 0) {
        const QFont font = TBXFonts::coverSerifFont(h * 0.0625);
        const qreal limit = h * 0.25;
        const qreal u = measuredHeight(font, image, textWidth, limit, author);
        QRectF box;
        // A short author is centred around 0.8 of the height, a long one takes the whole bottom
        // quarter. With h = 150 and u = 20 the top is 120 - 10 = 110.
        if (u < limit)
            box = QRectF(textLeft, std::floor(h * 0.8 - std::ceil(u / 2)), textWidth, u);
        else
            box = QRectF(textLeft, h * 0.75, textWidth, limit);
        boxes.append({box, font, QColor::fromRgbF(0.72f, 0.533f, 0.4f, 0.8f), author});
    }

    if (!boxes.isEmpty()) {
        // Text goes onto its own layer first: the shadow is that layer's
        // alpha in black at half strength, softened by 0.5 points and moved
        // 0.5 points up, drawn beneath the text.
        QImage layer(image.size(), QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(scale);
        // Must match the resolution of the image the text was measured on, or the point sizes
        // would come out different here.
        layer.setDotsPerMeterX(kDotsPerMeter96Dpi);
        layer.setDotsPerMeterY(kDotsPerMeter96Dpi);
        layer.fill(Qt::transparent);
        {
            QPainter text(&layer);
            text.setRenderHint(QPainter::TextAntialiasing);
            for (const TextBox &box : boxes) {
                text.setFont(box.font);
                text.setPen(box.color);
                text.save();
                // Cuts off lines that overflow a capped box; save and restore keep the clip from
                // applying to the next box.
                text.setClipRect(box.rect);
                text.drawText(box.rect, kTextFlags, box.text);
                text.restore();
            }
        }
        // The copy shares its pixels until blurAlpha() writes to it and detaches, so the layer
        // keeps its coloured text.
        QImage shadow = layer;
        // The radius is in pixels and at least 1: scales 1 and 2 give 1, scale 3 gives 2.
        blurAlpha(shadow, qMax(1, qRound(0.5 * scale)));
        painter.save();
        painter.setOpacity(0.5);
        painter.drawImage(QPointF(0, -0.5), shadow);
        painter.restore();
        painter.drawImage(QPointF(0, 0), layer);
    }

    // 7. Faint highlight along the top edge.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.07f), 0.5));
    painter.drawLine(QPointF(0, 0), QPointF(w, 0));
    painter.end();
    return image;
}

} // namespace TBXCoverDrawing
