/*
 * Percent-encodes text as UTF-8 for use as a single URL component. Separators such as "/" and "&"
 * are escaped too, so a whole URL must not be passed in.
 */
#include "TBXURLEncoding.h"

namespace TBXTransform {

QString stringByEncodingURLString(const QString &text)
{
    // Lone surrogates cannot be converted; the result is then empty.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return {};
            // Skips the low half of a valid pair, which would otherwise be taken for a lone
            // surrogate.
            ++i;
        } else if (c.isLowSurrogate()) {
            return {};
        }
    }
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        // Plain char may be signed; unsigned keeps the table index below within 0 to 15. For "é"
        // the bytes C3 A9 become "%C3%A9".
        const auto b = static_cast<unsigned char>(ch);
        const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')
                                || (b >= '0' && b <= '9') || b == '-' || b == '.' || b == '_';
        if (unreserved) {
            out.append(QLatin1Char(char(b)));
        } else {
            out.append(QLatin1Char('%'));
            out.append(QLatin1Char(hex[b >> 4]));
            out.append(QLatin1Char(hex[b & 0xF]));
        }
    }
    return out;
}

} // namespace TBXTransform
