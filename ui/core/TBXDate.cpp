#include "TBXDate.h"

#include "TBXDateFormatter.h"

#include <QTimeZone>

#include <atomic>
#include <limits>

namespace {

constexpr qint64 kNoFixedNow = std::numeric_limits<qint64>::min();

// Read from the main thread and from background work; a plain atomic is enough
// because it is one value.
std::atomic<qint64> s_fixedNow{kNoFixedNow};

// The same zone the shared formatters use, so that "today" and the relative
// day names agree on where midnight is.
QTimeZone deviceTimeZone()
{
    QTimeZone zone(TBXDateFormatter::deviceTimeZoneId().toUtf8());
    return zone.isValid() ? zone : QTimeZone::systemTimeZone();
}

} // namespace

namespace TBX {

QDateTime now()
{
    const qint64 fixed = s_fixedNow.load(std::memory_order_relaxed);
    if (fixed != kNoFixedNow)
        return QDateTime::fromMSecsSinceEpoch(fixed, Qt::UTC);
    return QDateTime::currentDateTimeUtc();
}

void setNowForTesting(const QDateTime &moment)
{
    s_fixedNow.store(moment.isValid() ? moment.toMSecsSinceEpoch() : kNoFixedNow,
                     std::memory_order_relaxed);
}

bool isToday(const QDateTime &date)
{
    if (!date.isValid())
        return false;
    // Era, year, month and day are all equal exactly when the Gregorian dates
    // are, so comparing QDate values in the device's zone is enough.
    const QTimeZone zone = deviceTimeZone();
    return date.toTimeZone(zone).date() == now().toTimeZone(zone).date();
}

} // namespace TBX
