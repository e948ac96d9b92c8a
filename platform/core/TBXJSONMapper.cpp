#include "TBXJSONMapper.h"

#include "TBXDateFormatter.h"
#include "TBXJSONField.h"
#include "TBXJSONModel.h"
#include "TBXJSONSchema.h"
#include "TBXJSONStorage.h"

#include <QDateTime>
#include <QLocale>
#include <QUrl>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

namespace TBXJSONMapper {

bool map(TBXJSONModel &record, const QJsonObject &object, TBXError &error)
{
    // A key is first compared where the field's key stood in the last object
    // (the rows of a list share one layout), in the object's storage, where
    // keys compare without being copied; only otherwise is it searched for.
    // Values are read through a reference into the object: none is copied
    // and no reference count is touched for it.
    const auto begin = object.constBegin();
    const auto end = object.constEnd();
    const TBXJSONStorage storage(object);
    for (const auto &field : record.schema().fields()) {
        if (field->isIgnored())
            continue;
        const qsizetype hint = field->positionHint();
        QJsonObject::const_iterator found;
        if (storage.hasKeyAt(hint, field->latin1Key(), field->cborKey())) {
            found = begin + hint;
        } else {
            found = object.constFind(field->latin1Key());
            if (found != end)
                field->setPositionHint(found - begin);
        }
        if (found == end) {
            if (field->isOptional())
                continue;
            error = TBXError::missingKeys();
            return false;
        }
        const QJsonValueConstRef value = *found;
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

// The readers ask for the text first: a value that is not a text, or an
// empty one, gives a null string, and only then is its type asked for. Each
// question is a call into the JSON storage, and most values are texts.
// Short texts often repeat from one row to the next (a material, a genre, a
// status, the author of a shelf). Each thread keeps, for each text field it
// read recently, the last short text; a text equal to it shares it instead
// of being copied. A field whose texts seldom repeat (identifiers, titles)
// stops comparing for a while, longer each time, so that it pays for
// neither the comparison nor a kept copy.
QString sharedText(QLatin1StringView text, const void *field)
{
    constexpr qsizetype longest = 32;
    constexpr int firstPause = 64;
    struct Recent
    {
        const void *field = nullptr;
        QString text;
        int repeats = 0;
        int misses = 0;
        int pause = 0; // rows left without comparing
        int nextPause = firstPause;
    };
    thread_local std::array<Recent, 64> recent;
    Recent &kept = recent[(quintptr(field) / alignof(std::max_align_t)) % recent.size()];
    if (kept.field != field)
        kept = {field, {}, 0, 0, 0, firstPause};
    if (text.size() > longest)
        return text.toString();
    if (kept.pause > 0) {
        --kept.pause;
        return text.toString();
    }
    if (!kept.text.isNull() && kept.text == text) {
        ++kept.repeats;
        kept.nextPause = firstPause;
        return kept.text;
    }
    QString copy = text.toString();
    if (++kept.misses > 16 && kept.repeats < kept.misses / 4) {
        kept = {field, {}, 0, 0, kept.nextPause, qMin(kept.nextPause * 2, 16 * firstPause)};
        return copy;
    }
    if (kept.repeats + kept.misses > 4096) { // weigh the recent rows most
        kept.repeats /= 2;
        kept.misses /= 2;
    }
    kept.text = copy;
    return copy;
}

// The text of value where it is stored, for an ASCII text in a parsed object
// or array; nothing otherwise (then read it with toString()).
template<class V>
std::optional<QLatin1StringView> storedASCII(const V &value)
{
    if constexpr (std::is_same_v<V, QJsonValueConstRef>)
        return TBXJSONStorage::asciiText(value);
    else
        return std::nullopt;
}

// Cuts a text past limit, with an ellipsis, never inside a surrogate pair.
void capMappedText(QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return;
    qsizetype keep = limit;
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    text.truncate(keep);
    text.append(QChar(0x2026));
}

template<class V>
bool readTextOf(const V &value,
                QString &out,
                TBXError &error,
                const void *field = nullptr,
                qsizetype limit = TBXJSONMapper::kMaximumLongTextLength)
{
    if (const auto text = field ? storedASCII(value) : std::nullopt) {
        if (text->size() <= limit) {
            out = sharedText(*text, field);
        } else {
            out = QString::fromLatin1(text->first(limit));
            out.append(QChar(0x2026));
        }
        return true;
    }
    if (QString text = value.toString(); !text.isNull()) {
        capMappedText(text, limit);
        out = std::move(text);
        return true;
    }
    if (value.isString()) {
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

template<class V>
bool readNumberOf(const V &value, double &out, TBXError &error)
{
    const QJsonValue::Type type = value.type();
    if (type == QJsonValue::Double) {
        out = value.toDouble();
        return true;
    }
    if (type == QJsonValue::String) {
        out = leadingDouble(value.toString());
        return true;
    }
    error = TBXError::typeMismatch();
    return false;
}

// leadingInteger of a text in either storage.
template<class View>
qint64 leadingIntegerOf(View text)
{
    const auto at = [text](qsizetype i) {
        return QChar(text[i]);
    };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isSpace(at(i)))
        ++i;
    bool negative = false;
    if (i < n && (at(i) == u'+' || at(i) == u'-')) {
        negative = at(i) == u'-';
        ++i;
    }
    qint64 value = 0;
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 10;
    while (i < n && at(i) >= u'0' && at(i) <= u'9') {
        const int digit = at(i).unicode() - u'0';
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

template<class S>
bool booleanFromText(S text)
{
    if (text.compare(u"true", Qt::CaseInsensitive) == 0
        || text.compare(u"yes", Qt::CaseInsensitive) == 0)
        return true;
    return leadingIntegerOf(text) != 0;
}

template<class V>
bool readBooleanOf(const V &value, bool &out, TBXError &error)
{
    if (const auto text = storedASCII(value)) {
        out = booleanFromText(*text);
        return true;
    }
    const QJsonValue::Type type = value.type();
    if (type == QJsonValue::Bool) {
        out = value.toBool();
        return true;
    }
    if (type == QJsonValue::Double) {
        out = value.toDouble() != 0.0;
        return true;
    }
    if (type == QJsonValue::String) {
        out = booleanFromText(QStringView(value.toString()));
        return true;
    }
    error = TBXError::typeMismatch();
    return false;
}

QUrl urlFromASCII(QLatin1StringView text);

template<class V>
bool readURLOf(const V &value, QUrl &out, TBXError &error)
{
    QUrl url; // an empty text gives none
    if (const auto text = storedASCII(value)) {
        if (!text->isEmpty())
            url = urlFromASCII(*text);
    } else if (const QString text = value.toString(); !text.isEmpty()) {
        url = urlFromText(text);
    } else if (!value.isString()) {
        error = TBXError::typeMismatch();
        return false;
    }
    out = url.isValid() ? std::move(url) : QUrl();
    return true;
}

bool isSchemeCharacter(char16_t c, bool first)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
        return true;
    return !first && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.');
}

// Characters that a URL's path and query take as they are in every parsing
// mode: no percent sign, no white space, nothing QUrl would encode, decode or
// refuse.
bool isPlainCharacter(char16_t c)
{
    static constexpr auto plain = [] {
        std::array<bool, 128> table{};
        for (char16_t a = u'0'; a <= u'9'; ++a)
            table[a] = true;
        for (char16_t a = u'a'; a <= u'z'; ++a)
            table[a] = table[a - u'a' + u'A'] = true;
        for (char16_t a : std::u16string_view(u"-._~!$&'()*+,;=:@/"))
            table[a] = true;
        return table;
    }();
    return c < plain.size() && plain[c];
}

// A few recently read URL beginnings, each parsed once, per thread: the
// cover and link URLs of one reply share their scheme and host and often
// their path, and parsing those is the dearest part of reading a URL.
class URLBeginnings
{
public:
    const QUrl *find(QStringView text) const
    {
        for (const Entry &entry : m_entries) {
            if (!entry.text.isNull() && entry.text == text)
                return &entry.url;
        }
        return nullptr;
    }
    // The entry whose text text begins with, followed by its end or by c;
    // its length in *length.
    template<class View>
    const QUrl *findBeginning(View text, char16_t c, qsizetype *length) const
    {
        for (const Entry &entry : m_entries) {
            const qsizetype n = entry.text.size();
            if (!entry.text.isNull()
                && (text.size() == n || (text.size() > n && QChar(text[n]) == QChar(c)))
                && text.startsWith(entry.text)) {
                *length = n;
                return &entry.url;
            }
        }
        return nullptr;
    }
    const QUrl *insert(QStringView text, QUrl url)
    {
        Entry &entry = m_entries[m_next];
        m_next = (m_next + 1) % std::size(m_entries);
        entry = {text.toString(), std::move(url)};
        return &entry.url;
    }

private:
    struct Entry
    {
        QString text;
        QUrl url;
    };
    Entry m_entries[4];
    size_t m_next = 0;
};

// "scheme://authority", parsed once.
const QUrl *originOf(QStringView text)
{
    thread_local URLBeginnings origins;
    if (const QUrl *origin = origins.find(text))
        return origin;
    QUrl url(text.toString(), QUrl::StrictMode);
    if (!url.isValid() || !url.path().isEmpty() || url.hasQuery() || url.hasFragment())
        return nullptr;
    return origins.insert(text, std::move(url));
}

// "scheme://authority/path" texts with a path of plain characters, parsed.
URLBeginnings &recentBases()
{
    thread_local URLBeginnings bases;
    return bases;
}

template<class View>
bool isPlainQuery(View query)
{
    for (const auto c : query) {
        const char16_t u = QChar(c).unicode();
        if (!isPlainCharacter(u) && u != u'?')
            return false;
    }
    return true;
}

// "scheme://authority/path" with a path of plain characters.
const QUrl *withoutQuery(QStringView text, qsizetype pathStart)
{
    URLBeginnings &bases = recentBases();
    if (const QUrl *base = bases.find(text))
        return base;
    const QUrl *origin = originOf(text.first(pathStart));
    if (!origin || pathStart == text.size())
        return origin;
    QUrl url = *origin;
    url.setPath(text.sliced(pathStart).toString(), QUrl::StrictMode);
    return bases.insert(text, std::move(url));
}

// The URL of text when it begins with a recently parsed "scheme://authority
// /path" followed by nothing or by a query of plain characters.
template<class View>
std::optional<QUrl> urlAfterRecentBeginning(View text)
{
    qsizetype length = 0;
    const QUrl *base = recentBases().findBeginning(text, u'?', &length);
    if (!base)
        return std::nullopt;
    if (length == text.size())
        return *base;
    const View query = text.sliced(length + 1);
    if (query.isEmpty() || !isPlainQuery(query))
        return std::nullopt;
    QUrl url = *base;
    url.setQuery(query.toString(), QUrl::TolerantMode);
    return url;
}

// urlFromText for a text stored as ASCII, which most often begins like a
// recent one: only then does the text itself need no copy.
QUrl urlFromASCII(QLatin1StringView text)
{
    if (std::optional<QUrl> url = urlAfterRecentBeginning(text))
        return *std::move(url);
    return urlFromText(text.toString());
}

} // namespace

QUrl urlFromText(const QString &text)
{
    // "scheme://authority", a path of plain characters and an optional
    // non-empty query of plain characters and '?': the part before the
    // query comes parsed from a cache and only the query is set on a copy of
    // it, which gives the same URL as parsing the whole text. Anything else
    // is parsed whole.
    const qsizetype n = text.size();
    // The rows of a reply mostly share such a part: when the text begins
    // with one seen before, only the rest is checked.
    if (std::optional<QUrl> url = urlAfterRecentBeginning(QStringView(text)))
        return *std::move(url);
    qsizetype i = 0;
    while (i < n && isSchemeCharacter(text[i].unicode(), i == 0))
        ++i;
    if (i == 0 || !QStringView(text).sliced(i).startsWith(u"://"))
        return QUrl(text, QUrl::StrictMode);
    qsizetype pathStart = i + 3;
    while (pathStart < n && text[pathStart] != u'/' && text[pathStart] != u'?'
           && text[pathStart] != u'#')
        ++pathStart;
    qsizetype queryStart = -1;
    for (qsizetype j = pathStart; j < n && queryStart < 0; ++j) {
        const char16_t c = text[j].unicode();
        if (c == u'?')
            queryStart = j;
        else if (!isPlainCharacter(c))
            return QUrl(text, QUrl::StrictMode);
    }
    if (queryStart >= 0 && !isPlainQuery(QStringView(text).sliced(queryStart + 1)))
        return QUrl(text, QUrl::StrictMode);
    if (queryStart == n - 1) // a query present but empty is left to the parser
        return QUrl(text, QUrl::StrictMode);
    const QUrl *base
        = withoutQuery(QStringView(text).first(queryStart < 0 ? n : queryStart), pathStart);
    if (!base)
        return QUrl(text, QUrl::StrictMode);
    QUrl url = *base;
    // Plain characters pass the strict check by definition; the tolerant
    // mode only spares checking them again.
    if (queryStart >= 0)
        url.setQuery(text.sliced(queryStart + 1), QUrl::TolerantMode);
    return url;
}

namespace {

// Replies repeat a few days: each thread remembers the last text it read
// for each day of the month (the wire form's locale and zone are fixed, so a
// text always gives the same date), which spares the shared formatter and its
// lock. A text that does not fit the wire form leaves the field empty.
template<class View>
QDateTime dateFromText(View text)
{
    if (text.size() < 2)
        return TBXDateFormatter::wireDateFormatter().dateFromString(text.toString());
    struct Recent
    {
        QString text;
        QDateTime date;
    };
    thread_local Recent recent[32];
    const qsizetype n = text.size();
    Recent &slot = recent[(QChar(text[n - 2]).unicode() * 10 + QChar(text[n - 1]).unicode())
                          % std::size(recent)];
    if (slot.text != text) {
        slot.text = text.toString();
        slot.date = TBXDateFormatter::wireDateFormatter().dateFromString(slot.text);
    }
    return slot.date;
}

template<class V>
bool readDateOf(const V &value, QDateTime &out, TBXError &error)
{
    if (const auto text = storedASCII(value)) {
        out = dateFromText(*text);
        return true;
    }
    const QString text = value.toString();
    if (text.isNull() && !value.isString()) {
        error = TBXError::typeMismatch();
        return false;
    }
    out = dateFromText(QStringView(text));
    return true;
}

} // namespace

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
    return leadingIntegerOf(QStringView(text));
}

bool readText(const QJsonValue &value, QString &out, TBXError &error)
{
    return readTextOf(value, out, error);
}

bool readText(QJsonValueConstRef value, QString &out, TBXError &error)
{
    return readTextOf(value, out, error);
}

bool readText(
    QJsonValueConstRef value, QString &out, TBXError &error, const void *field, qsizetype limit)
{
    return readTextOf(value, out, error, field, limit);
}

bool readNumber(const QJsonValue &value, double &out, TBXError &error)
{
    return readNumberOf(value, out, error);
}

bool readNumber(QJsonValueConstRef value, double &out, TBXError &error)
{
    return readNumberOf(value, out, error);
}

bool readBoolean(const QJsonValue &value, bool &out, TBXError &error)
{
    return readBooleanOf(value, out, error);
}

bool readBoolean(QJsonValueConstRef value, bool &out, TBXError &error)
{
    return readBooleanOf(value, out, error);
}

bool readURL(const QJsonValue &value, QUrl &out, TBXError &error)
{
    return readURLOf(value, out, error);
}

bool readURL(QJsonValueConstRef value, QUrl &out, TBXError &error)
{
    return readURLOf(value, out, error);
}

bool readDate(const QJsonValue &value, QDateTime &out, TBXError &error)
{
    return readDateOf(value, out, error);
}

bool readDate(QJsonValueConstRef value, QDateTime &out, TBXError &error)
{
    return readDateOf(value, out, error);
}

} // namespace TBXJSONMapper
