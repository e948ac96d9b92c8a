#include "TBXFormatting.h"

#include "TBXICUText.h"

#include "TBXDate.h"

#include <QMutex>
#include <QMutexLocker>
#include <QTimeZone>

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>

#include <cmath>
#include <memory>

using TBXICUText::fromIcu;
using TBXICUText::toIcu;

namespace {

using Style = TBXDateFormatter::Style;

// Formatters live until the process ends, like the wire date formatter, so
// that background work still running at exit never meets a destroyed one.
TBXDateFormatter &todayFormatter()
{
    static TBXDateFormatter *const f
        = TBXDateFormatter::withStyles(Style::None, Style::Short, true).release();
    return *f;
}

TBXDateFormatter &otherDayFormatter()
{
    static TBXDateFormatter *const f
        = TBXDateFormatter::withStyles(Style::Long, Style::None, true).release();
    return *f;
}

TBXDateFormatter &longTimestampFormatter()
{
    static TBXDateFormatter *const f
        = TBXDateFormatter::withStyles(Style::Long, Style::Short, false).release();
    return *f;
}

constexpr QLatin1String kEuroPrefix("EUR ");

// Reads "EUR 12,50" and writes "€ 12,50" (nl_NL). ICU's number formats are
// not documented as safe for concurrent use, so one lock guards both.
class FeeAmounts
{
public:
    FeeAmounts()
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::DecimalFormatSymbols symbols(icu::Locale("en_US_POSIX"), status);
        symbols.setSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol, u",");
        symbols.setSymbol(icu::DecimalFormatSymbols::kMonetarySeparatorSymbol, u",");
        symbols.setSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol, u".");
        symbols.setSymbol(icu::DecimalFormatSymbols::kMonetaryGroupingSeparatorSymbol, u".");
        // "##0.00" with thousands grouping for reading, so that "EUR 1.234,50"
        // reads as 1234.5 rather than stopping at the "." (and "EUR 12.50",
        // whose "." cannot be a thousands separator, is refused).
        m_reader = std::make_unique<icu::DecimalFormat>(
            icu::UnicodeString(u"#,##0.00"), symbols, status);
        if (U_FAILURE(status)) {
            m_reader.reset();
        } else {
            m_reader->setPositivePrefix(toIcu(QString(kEuroPrefix)));
            m_reader->setNegativePrefix(toIcu(kEuroPrefix + QLatin1Char('-')));
            m_reader->setLenient(false);
            m_reader->setParseNoExponent(true);
        }

        status = U_ZERO_ERROR;
        m_writer.reset(icu::NumberFormat::createCurrencyInstance(icu::Locale("nl_NL"), status));
        if (U_FAILURE(status))
            m_writer.reset();
    }

    std::optional<QString> display(const QString &text)
    {
        QMutexLocker locker(&m_lock);
        if (!m_reader || !m_writer)
            return std::nullopt;

        const icu::UnicodeString source = toIcu(text);
        icu::Formattable number;
        icu::ParsePosition position(0);
        m_reader->parse(source, number, position);
        // The whole text must be the amount: "EUR 12,50 x" is not an amount.
        if (position.getErrorIndex() >= 0 || position.getIndex() != source.length())
            return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        double value = number.getDouble(status);
        if (U_FAILURE(status) || !std::isfinite(value))
            return std::nullopt;
        if (value == 0)
            value = 0; // no "-0,00"

        icu::UnicodeString out;
        m_writer->format(value, out);
        return fromIcu(out);
    }

private:
    QMutex m_lock;
    std::unique_ptr<icu::DecimalFormat> m_reader;
    std::unique_ptr<icu::NumberFormat> m_writer;
};

FeeAmounts &feeAmounts()
{
    static auto *const amounts = new FeeAmounts;
    return *amounts;
}

} // namespace

namespace TBXFormatting {

TBXDateFormatter &isoDateFormatter()
{
    return TBXDateFormatter::wireDateFormatter();
}

TBXDateFormatter &isoDateTimeFormatter()
{
    // ICU's strict reading of ZZZZZ also takes the "+0100" form that message
    // timestamps are built with, so no second pattern is needed.
    static TBXDateFormatter *const f
        = TBXDateFormatter::withPattern(QStringLiteral("yyyy-MM-dd'T'HH:mm:ssZZZZZ"),
                                        QStringLiteral("en_US_POSIX"))
              .release();
    return *f;
}

TBXDateFormatter &dutchDateFormatter()
{
    static TBXDateFormatter *const f
        = TBXDateFormatter::withStyles(Style::Long, Style::None, false).release();
    return *f;
}

QString calendarDayText(const QDateTime &day)
{
    if (!day.isValid())
        return {};
    const QTimeZone library(isoDateFormatter().timeZoneId().toUtf8());
    const QDate date = library.isValid() ? day.toTimeZone(library).date() : day.date();
    // The day itself, at midday in the device's zone.
    return dutchDateFormatter().stringFromDate(QDateTime(date, QTime(12, 0)));
}

QString tbx_shortStringForTimeDate(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    if (TBX::isToday(date))
        return todayFormatter().stringFromDate(date);
    return otherDayFormatter().stringFromDate(date);
}

QString tbx_longStringForTimeDate(const QDateTime &date)
{
    return longTimestampFormatter().stringFromDate(date);
}

std::optional<QString> stringForCurrencyString(const QString &text)
{
    if (!text.startsWith(kEuroPrefix))
        return text;
    return feeAmounts().display(text);
}

} // namespace TBXFormatting
