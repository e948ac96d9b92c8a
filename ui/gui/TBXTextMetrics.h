#pragma once

#include <QFont>
#include <QString>

// Text measurement shared by the rows: what a text needs when set in a font
// with word wrapping inside a width.
namespace TBXTextMetrics {

// Height needed for `text` wrapped at `width` (0 for empty text).
qreal wrappedHeight(const QFont &font, const QString &text, qreal width);
// The same, limited to `maxLines` lines.
qreal wrappedHeight(const QFont &font, const QString &text, qreal width, int maxLines);
// Width of a single line of text.
qreal lineWidth(const QFont &font, const QString &text);
qreal lineHeight(const QFont &font);
// `text` as it fits in `maxLines` lines of `width`, wrapped at its spaces:
// the last line, or a word too long for a line, ends in an ellipsis instead
// of being cut off. Unchanged when it fits.
QString elidedToLines(const QFont &font, const QString &text, int width, int maxLines);

} // namespace TBXTextMetrics
