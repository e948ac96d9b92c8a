#pragma once

#include <QDateTime>

// Calendar questions about dates, answered in the device's time zone.
namespace TBX {

// Whether the date falls on the same calendar day as the present moment, both
// taken in the device's current time zone. An invalid date is never today.
bool isToday(const QDateTime &date);

// The present moment as this group sees it: the system clock, unless a test
// fixed it with setNowForTesting().
QDateTime now();

// Fixes now() at the given moment; an invalid QDateTime returns to the system
// clock. Only the questions of this group follow it: the locale's relative
// day names (tbx_shortStringForTimeDate) are always decided by the real clock.
void setNowForTesting(const QDateTime &moment);

} // namespace TBX
