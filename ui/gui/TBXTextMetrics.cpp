/*
 * Measures text with metrics built from the given font on each call; results are fractional, so
 * callers that need whole pixels round up.
 */
#include "TBXTextMetrics.h"

#include <QFontMetricsF>

#include <cmath>

namespace TBXTextMetrics {

qreal wrappedHeight(const QFont &font, const QString &text, qreal width)
{
    if (text.isEmpty() || width <= 0)
        return 0;
    const QFontMetricsF fm(font);
    return fm
        .boundingRect(
            QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text)
        .height();
}

qreal wrappedHeight(const QFont &font, const QString &text, qreal width, int maxLines)
{
    const qreal full = wrappedHeight(font, text, width);
    // With maxLines 2 and a line spacing of 16, a text needing 48 is cut to 32.
    const qreal limit = maxLines * lineHeight(font);
    return std::min(full, limit);
}

qreal lineWidth(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

qreal lineHeight(const QFont &font)
{
    return QFontMetricsF(font).lineSpacing();
}

} // namespace TBXTextMetrics
