#include "TBXJSONMapper.h"

#include "TBXDateFormatter.h"
#include "TBXJSONField.h"
#include "TBXJSONModel.h"
#include "TBXJSONSchema.h"

#include <QDateTime>
#include <QLocale>
#include <QUrl>

#include <cmath>
#include <limits>

namespace TBXJSONMapper {

bool map(TBXJSONModel &record, const QJsonObject &object, TBXError &error)
{
    for (const auto &field : record.schema().fields()) {
        if (field->isIgnored())
            continue;
        const QJsonValue value = object.value(field->latin1Key());
        if (value.isUndefined()) {
            if (field->isOptional())
                continue;
            error = TBXError::missingKeys();
            return false;
        }
        if (value.isNull()) {
            if (field->isOptional())
                continue;
            error = TBXError::nullValue(field->name());
            return false;
        }
        if (!field->read(record, value, error))
            return false;
    }
    return true;
}

QJsonObject toJSONObject(const TBXJSONModel &record)
{
    QJsonObject out;
    for (const auto &field : record.schema().fields()) {
        if (field->isIgnored())
            continue;
        if (field->isEmpty(record)) {
            if (!field->isOptional())
                out.insert(field->key(), QJsonValue());
            continue;
        }
        out.insert(field->key(), field->write(record));
    }
    return out;
}

namespace {

bool isSpace(QChar c)
{
    return c.isSpace();
}

} // namespace

bool readText(const QJsonValue &value, QString &out, TBXError &error)
{
    if (value.isString()) {
        out = value.toString();
        if (out.isNull())
            out = QStringLiteral("");
        return true;
    }
    if (value.isDouble()) {
        out = decimalText(value.toDouble());
        return true;
    }
    error = TBXError::typeMismatch();
    return false;
}

bool readNumber(const QJsonValue &value, double &out, TBXError &error)
{
    if (value.isDouble()) {
        out = value.toDouble();
        return true;
    }
    if (value.isString()) {
        out = leadingDouble(value.toString());
        return true;
    }
    error = TBXError::typeMismatch();
    return false;
}

bool readBoolean(const QJsonValue &value, bool &out, TBXError &error)
{
    if (value.isBool()) {
        out = value.toBool();
        return true;
    }
    if (value.isDouble()) {
        out = value.toDouble() != 0.0;
        return true;
    }
    if (value.isString()) {
        const QString s = value.toString();
        if (s.compare(u"true", Qt::CaseInsensitive) == 0
            || s.compare(u"yes", Qt::CaseInsensitive) == 0)
            out = true;
        else
            out = leadingInteger(s) != 0;
        return true;
    }
    error = TBXError::typeMismatch();
    return false;
}

bool readURL(const QJsonValue &value, QUrl &out, TBXError &error)
{
    if (!value.isString()) {
        error = TBXError::typeMismatch();
        return false;
    }
    const QString text = value.toString();
    QUrl url(text, QUrl::StrictMode);
    out = (!text.isEmpty() && url.isValid()) ? url : QUrl();
    return true;
}

bool readDate(const QJsonValue &value, QDateTime &out, TBXError &error)
{
    if (!value.isString()) {
        error = TBXError::typeMismatch();
        return false;
    }
    // A text that does not fit the wire form leaves the field empty.
    out = TBXDateFormatter::wireDateFormatter().dateFromString(value.toString());
    return true;
}

QJsonValue writeURL(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

QJsonValue writeDate(const QDateTime &date)
{
    return TBXDateFormatter::wireDateFormatter().stringFromDate(date);
}

QString decimalText(double d)
{
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9007199254740992.0)
        return QString::number(qint64(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

namespace {
// The power of ten of the first non-zero digit of a decimal number text
// ("123e4" gives 6, "0.001" gives -3); only its sign matters to the caller.
// The exponent saturates instead of overflowing.
qint64 decimalMagnitude(const QString &number)
{
    qsizetype i = 0;
    const qsizetype n = number.size();
    if (i < n && (number[i] == u'+' || number[i] == u'-'))
        ++i;
    qint64 magnitude = 0;
    bool seenDigit = false;
    bool afterPoint = false;
    for (; i < n && number[i] != u'e' && number[i] != u'E'; ++i) {
        if (number[i] == u'.') {
            afterPoint = true;
            continue;
        }
        const bool zero = number[i] == u'0';
        if (!seenDigit) {
            if (afterPoint)
                --magnitude;
            if (!zero)
                seenDigit = true;
        } else if (!afterPoint) {
            ++magnitude;
        }
    }
    if (!seenDigit)
        return std::numeric_limits<qint64>::min(); // zero
    qint64 exponent = 0;
    bool negativeExponent = false;
    if (i < n) {
        ++i;
        if (i < n && (number[i] == u'+' || number[i] == u'-')) {
            negativeExponent = number[i] == u'-';
            ++i;
        }
        for (; i < n; ++i)
            exponent = qMin<qint64>(exponent * 10 + (number[i].unicode() - u'0'), 1'000'000'000);
    }
    return magnitude + (negativeExponent ? -exponent : exponent);
}
} // namespace

double leadingDouble(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isSpace(text[i]))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        qsizetype expDigits = 0;
        while (j < n && text[j] >= u'0' && text[j] <= u'9') {
            ++j;
            ++expDigits;
        }
        if (expDigits > 0)
            i = j;
    }
    bool ok = false;
    QString prefix = text.mid(start, i - start);
    if (prefix.endsWith(u'.'))
        prefix.chop(1);
    const double d = QLocale::c().toDouble(prefix, &ok);
    if (ok)
        return d;
    // Out of range: like strtod, too large saturates to infinity and too
    // small gives zero, both keeping the sign.
    const bool negative = prefix.startsWith(u'-');
    if (decimalMagnitude(prefix) < 0)
        return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
}

qint64 leadingInteger(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 10;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        const int digit = text[i].unicode() - u'0';
        // value * 10 + digit must stay in range: at the limit itself only
        // digits up to 7 fit (9223372036854775807).
        if (value > limit || (value == limit && digit > 7))
            return negative ? std::numeric_limits<qint64>::min()
                            : std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
        ++i;
    }
    return negative ? -value : value;
}

} // namespace TBXJSONMapper
