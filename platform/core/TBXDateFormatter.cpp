/*
 * Turns dates into text and back through an ICU formatter that an instance builds on first use and
 * keeps. A call that needs it takes the instance's lock, asks ensure() for a formatter that fits
 * the current locale and zone, and finishes with it before unlocking, because a rebuild frees the
 * previous one. The shared wire formatter takes a shorter way: it writes and reads its fixed form
 * with Qt and a cache of day starts, and uses ICU's parser only for text of another shape.
 */
#include "TBXDateFormatter.h"

#include "TBXICUText.h"

#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QTimeZone>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

using TBXICUText::fromIcu;
using TBXICUText::toIcu;

namespace {

icu::DateFormat::EStyle icuStyle(TBXDateFormatter::Style style)
{
    switch (style) {
    case TBXDateFormatter::Style::None:
        return icu::DateFormat::kNone;
    case TBXDateFormatter::Style::Short:
        return icu::DateFormat::kShort;
    case TBXDateFormatter::Style::Medium:
        return icu::DateFormat::kMedium;
    case TBXDateFormatter::Style::Long:
        return icu::DateFormat::kLong;
    case TBXDateFormatter::Style::Full:
        return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

// Fast path of the wire form: exactly four digits, '-', two digits, '-', two
// digits. Anything else goes through ICU's strict parser.
bool parseWireDate(const QString &text, int &y, int &m, int &d)
{
    // Checking the length and both dashes first makes the indexes used below valid. "2024-03-05"
    // gives 2024, 3 and 5; "2024-3-5" has eight characters and is refused. Only the shape is
    // tested, so "2024-02-31" passes and the caller must check the calendar date.
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return false;
    auto digits = [&](int from, int count, int &out) {
        out = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            out = out * 10 + (c - u'0');
        }
        return true;
    };
    return digits(0, 4, y) && digits(5, 2, m) && digits(8, 2, d);
}

} // namespace

// The fields up to wireForm are set before an instance is handed out and not written again, so
// they can be read without the lock. The mutable ones are built lazily and belong to whoever holds
// it.
struct TBXDateFormatter::Private
{
    QString pattern;
    Style dateStyle = Style::None;
    Style timeStyle = Style::None;
    bool relative = false;
    bool usesPattern = true;
    QString localeId;
    QString timeZoneId;
    bool wireForm = false;

    mutable QMutex lock;
    mutable std::unique_ptr<icu::DateFormat> format;
    mutable QString builtLocale;
    mutable QString builtZone;
    mutable QTimeZone qtZone;
    // Start of day by Julian day number. Entries stay valid without ever being cleared, because
    // the wire formatter names its own zone and does not follow the device's.
    mutable QHash<qint64, QDateTime> dayStarts; // wire form only

    QString effectiveLocale() const { return localeId.isEmpty() ? deviceLocaleId() : localeId; }
    QString effectiveZone() const { return timeZoneId.isEmpty() ? deviceTimeZoneId() : timeZoneId; }

    // Called with the lock held; rebuilds the ICU formatter when the device's
    // locale or zone changed since the last call.
    icu::DateFormat *ensure() const
    {
        const QString loc = effectiveLocale();
        const QString zone = effectiveZone();
        if (format && loc == builtLocale && zone == builtZone)
            return format.get();
        const icu::Locale icuLocale(loc.toUtf8().constData());
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateFormat> f;
        if (usesPattern) {
            f = std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), icuLocale, status);
        } else {
            auto ds = icuStyle(dateStyle);
            if (relative && ds != icu::DateFormat::kNone)
                ds = icu::DateFormat::EStyle(ds | icu::DateFormat::kRelative);
            f.reset(icu::DateFormat::createDateTimeInstance(ds, icuStyle(timeStyle), icuLocale));
        }
        // Nothing has been stored yet, so after a failure the next call tries again from the
        // start.
        if (U_FAILURE(status) || !f)
            return nullptr;
        // The formatter takes ownership of the zone object. For an identifier it does not know,
        // ICU returns a zone that behaves as GMT, not null.
        f->adoptTimeZone(icu::TimeZone::createTimeZone(toIcu(zone)));
        // A relative day name stands alone in a row ("Yesterday", not "yesterday").
        if (relative) {
            UErrorCode contextStatus = U_ZERO_ERROR;
            f->setContext(UDISPCTX_CAPITALIZATION_FOR_STANDALONE, contextStatus);
        }
        // A lenient calendar would roll 31 February over into March; a strict one rejects it.
        f->setLenient(false);
        format = std::move(f);
        builtLocale = loc;
        builtZone = zone;
        qtZone = QTimeZone(zone.toUtf8());
        return format.get();
    }
};

TBXDateFormatter::TBXDateFormatter(std::unique_ptr<Private> d)
    : d(std::move(d))
{}

TBXDateFormatter::~TBXDateFormatter() = default;

std::unique_ptr<TBXDateFormatter> TBXDateFormatter::withPattern(const QString &pattern,
                                                                const QString &localeId,
                                                                const QString &timeZoneId)
{
    auto p = std::make_unique<Private>();
    p->pattern = pattern;
    p->usesPattern = true;
    p->localeId = localeId;
    p->timeZoneId = timeZoneId;
    return std::unique_ptr<TBXDateFormatter>(new TBXDateFormatter(std::move(p)));
}

std::unique_ptr<TBXDateFormatter> TBXDateFormatter::withStyles(Style dateStyle,
                                                               Style timeStyle,
                                                               bool relative,
                                                               const QString &localeId,
                                                               const QString &timeZoneId)
{
    auto p = std::make_unique<Private>();
    p->usesPattern = false;
    p->dateStyle = dateStyle;
    p->timeStyle = timeStyle;
    p->relative = relative;
    p->localeId = localeId;
    p->timeZoneId = timeZoneId;
    return std::unique_ptr<TBXDateFormatter>(new TBXDateFormatter(std::move(p)));
}

TBXDateFormatter &TBXDateFormatter::wireDateFormatter()
{
    // The static is initialised once even when threads race for it, and wireForm is set before any
    // of them sees the object. The object is never deleted, so destructors that run at exit can
    // still use it.
    static TBXDateFormatter *const shared = [] {
        auto f = withPattern(
            QStringLiteral("yyyy'-'MM'-'dd"), QStringLiteral("en_US_POSIX"), QStringLiteral("CET"));
        f->d->wireForm = true;
        return f.release();
    }();
    return *shared;
}

QString TBXDateFormatter::stringFromDate(const QDateTime &date) const
{
    if (!date.isValid())
        return {};
    QMutexLocker locker(&d->lock);
    icu::DateFormat *f = d->ensure();
    if (!f)
        return {};
    if (d->wireForm) {
        // The instant is moved to the CET zone before its day is taken: 23:30 UTC on 5 March is
        // 00:30 on 6 March there, and gives the 6th. ensure() has filled qtZone by now.
        const QDate day = date.toTimeZone(d->qtZone).date();
        return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
    }
    icu::UnicodeString out;
    f->format(UDate(date.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

QDateTime TBXDateFormatter::dateFromString(const QString &text) const
{
    if (text.isEmpty())
        return {};
    QMutexLocker locker(&d->lock);
    icu::DateFormat *f = d->ensure();
    if (!f)
        return {};
    if (d->wireForm) {
        int y = 0, m = 0, day = 0;
        if (parseWireDate(text, y, m, day)) {
            const QDate date(y, m, day);
            if (!date.isValid())
                return {};
            // Replies repeat the same few days; the zone arithmetic is the
            // expensive part, so remember each day's start.
            const qint64 key = date.toJulianDay();
            auto cached = d->dayStarts.constFind(key);
            if (cached != d->dayStarts.constEnd())
                return *cached;
            // The result is an instant, not a bare date: "2024-03-05" becomes 23:00 UTC on 4
            // March.
            const QDateTime start = date.startOfDay(d->qtZone);
            // The cap bounds memory when many different dates arrive; later days are still
            // computed, just not remembered.
            if (d->dayStarts.size() < 4096)
                d->dayStarts.insert(key, start);
            return start;
        }
    }
    const icu::UnicodeString source = toIcu(text);
    icu::ParsePosition pos(0);
    const UDate when = f->parse(source, pos);
    // ICU stops quietly at the first character it cannot use, so trailing text after a valid date
    // shows only as an index short of the length.
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != source.length())
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(when), d->qtZone);
}

QString TBXDateFormatter::pattern() const
{
    QMutexLocker locker(&d->lock);
    if (d->usesPattern)
        return d->pattern;
    icu::DateFormat *f = d->ensure();
    // A relative formatter is not a SimpleDateFormat, so the answer for it is empty. The cast also
    // passes on a null from ensure().
    auto *simple = dynamic_cast<icu::SimpleDateFormat *>(f);
    if (!simple)
        return {};
    icu::UnicodeString out;
    simple->toPattern(out);
    return fromIcu(out);
}

QString TBXDateFormatter::localeId() const
{
    return d->localeId;
}

QString TBXDateFormatter::timeZoneId() const
{
    return d->timeZoneId;
}

QString TBXDateFormatter::deviceLocaleId()
{
    return QLocale().name();
}

QString TBXDateFormatter::deviceTimeZoneId()
{
    return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}
