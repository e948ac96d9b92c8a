/*
 * Measures text for laying out rows, and cuts it to a number of lines where it must fit.
 */
#include "TBXTextMetrics.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>

namespace TBXTextMetrics {

qreal wrappedHeight(const QFont &font, const QString &text, qreal width)
{
    if (text.isEmpty() || width <= 0)
        return 0;
    const QFontMetricsF fm(font);
    // The rectangle is made extremely tall so that only the width limits the text and the height
    // comes out whole.
    return fm
        .boundingRect(
            QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text)
        .height();
}

qreal wrappedHeight(const QFont &font, const QString &text, qreal width, int maxLines)
{
    const qreal full = wrappedHeight(font, text, width);
    // With a line spacing of 16 and two lines the limit is 32, so a text needing 80 gets 32 and
    // one needing 16 keeps 16.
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

QString elidedToLines(const QFont &font, const QString &text, int width, int maxLines)
{
    if (width <= 0 || maxLines <= 0 || text.isEmpty())
        return text;
    QTextLayout layout(text, font);
    layout.beginLayout();
    QString shown;
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const bool last = i == maxLines - 1;
        const bool tooWide = line.naturalTextWidth() > width;
        const bool more = line.textStart() + line.textLength() < text.size();
        if (tooWide || (last && more)) {
            // The elision gets the whole rest of the text, not just this line's part, so that the
            // ellipsis appears when more text follows. The pieces are joined without line breaks;
            // the widget that shows them has to wrap them again.
            shown
                += QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        shown += text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return shown;
}

} // namespace TBXTextMetrics
