#pragma once

#include "TBXDateFormatter.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The shared date formatters, the inbox timestamps and the fee amounts.
// Every formatter here is created on first use, never reconfigured, and safe
// to use from several threads at once (each serialises its own calls).
namespace TBXFormatting {

// "yyyy'-'MM'-'dd" in en_US_POSIX and the "CET" zone: the wire date form of
// record mapping (the same instance as TBXDateFormatter::wireDateFormatter()).
TBXDateFormatter &isoDateFormatter();

// "yyyy-MM-dd'T'HH:mm:ssZZZZZ" in en_US_POSIX and the device's zone. Writes
// the offset as "+01:00" (or "Z"); reads "+01:00", "+0100", "+01" and "Z".
TBXDateFormatter &isoDateTimeFormatter();

// The device locale's long date without time, in the device's zone (named
// for its first users; it is not tied to Dutch).
TBXDateFormatter &dutchDateFormatter();

// A date-only value (a due date, a review's or a copy's date: the start of
// that day in the library's zone) as the library's calendar day, in the
// device locale's long form. Formatted as a moment in a zone west of the
// library's it would read as the day before. Empty for an invalid date.
QString calendarDayText(const QDateTime &day);

// The compact timestamp of an inbox row: the short time for a moment of today
// (TBX::isToday), otherwise the long date, or the locale's relative day name
// ("yesterday", "gisteren") where it has one. Empty for an invalid date.
QString tbx_shortStringForTimeDate(const QDateTime &date);

// The full timestamp of an opened message: long date and short time in the
// device's locale and zone, never relative. Empty for an invalid date.
QString tbx_longStringForTimeDate(const QDateTime &date);

// The display form of a fee amount as the server writes it ("EUR 12,50"):
// a text not starting with "EUR " comes back unchanged; otherwise the amount
// ("," decimals, optional "." thousands, optional "-") is written in the
// Dutch currency form "€\u00A012,50". nullopt when the amount after "EUR "
// cannot be read as a whole.
std::optional<QString> stringForCurrencyString(const QString &text);

} // namespace TBXFormatting
