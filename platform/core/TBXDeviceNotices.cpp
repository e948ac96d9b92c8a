/*
 * Watches for the system clock being set, the zone changing and the calendar day rolling over, and
 * turns each into signals. A timerfd reports clock sets, a file watcher covers the zone files, and
 * a single-shot timer waits for the next midnight. Their handlers compare the current date and
 * zone with the last ones recorded, emit through emitNotice() and re-arm the day timer, since each
 * of these events can move midnight. The constructor must record zone and date before events
 * arrive, because those values are the baseline for every later comparison.
 */
#include "TBXDeviceNotices.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimeZone>
#include <QTimer>

#include <cerrno>
#include <ctime>
#include <limits>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {
const QStringList kZoneFiles = {QStringLiteral("/etc/localtime"), QStringLiteral("/etc/timezone")};
}

QString TBXDeviceNotices::clockChangedName()
{
    return QStringLiteral("TBXSystemClockDidChange");
}

QString TBXDeviceNotices::timeZoneChangedName()
{
    return QStringLiteral("TBXSystemTimeZoneDidChange");
}

QString TBXDeviceNotices::dayChangedName()
{
    return QStringLiteral("TBXCalendarDayChanged");
}

TBXDeviceNotices *TBXDeviceNotices::instance()
{
    // Held by pointer and never deleted, so its destructor does not run during static teardown at
    // exit.
    static TBXDeviceNotices *notices = new TBXDeviceNotices;
    return notices;
}

TBXDeviceNotices::TBXDeviceNotices(QObject *parent)
    : QObject(parent)
    , m_now([] { return QDateTime::currentDateTime(); })
    , m_dayTimer(new QTimer(this))
{
    m_dayTimer->setSingleShot(true);
    m_dayTimer->setTimerType(Qt::PreciseTimer);
    connect(m_dayTimer, &QTimer::timeout, this, &TBXDeviceNotices::onDayTimer);

    m_lastZoneId = QTimeZone::systemTimeZoneId();
    m_lastTzEnv = qgetenv("TZ");

    // The zone files are replaced rather than rewritten, which drops the
    // watch; it is added again after each change.
    m_zoneWatcher = new QFileSystemWatcher(this);
    for (const QString &file : kZoneFiles) {
        if (QFileInfo::exists(file))
            m_zoneWatcher->addPath(file);
    }
    connect(m_zoneWatcher, &QFileSystemWatcher::fileChanged, this, [this](const QString &path) {
        // A path that is still watched is not added a second time.
        if (QFileInfo::exists(path) && !m_zoneWatcher->files().contains(path))
            m_zoneWatcher->addPath(path);
        checkTimeZone();
    });

    armClockWatch();
    m_lastDate = currentDate();
    armDayTimer();
}

TBXDeviceNotices::~TBXDeviceNotices()
{
    // The Qt helpers are children and go with this object; the raw descriptor has to be closed by
    // hand.
    if (m_timerFd >= 0)
        ::close(m_timerFd);
}

// Creates the descriptor on the first call and only re-arms it on later ones. On failure m_timerFd
// stays or becomes -1, which isClockWatchActive() reports, and the other notices work without it.
void TBXDeviceNotices::armClockWatch()
{
    if (m_timerFd < 0) {
        m_timerFd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (m_timerFd < 0)
            return;
        m_clockNotifier = new QSocketNotifier(m_timerFd, QSocketNotifier::Read, this);
        connect(m_clockNotifier,
                &QSocketNotifier::activated,
                this,
                &TBXDeviceNotices::onClockWatchReadable);
    }
    // An absolute timer that never expires; setting the clock cancels it,
    // which makes the descriptor readable with ECANCELED.
    itimerspec farExpiry{};
    farExpiry.it_value.tv_sec = std::numeric_limits<time_t>::max() / 2;
    if (::timerfd_settime(
            m_timerFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &farExpiry, nullptr)
        != 0) {
        // The notifier is switched off before its descriptor closes, so the event loop does not
        // poll a closed or reused number.
        m_clockNotifier->setEnabled(false);
        ::close(m_timerFd);
        m_timerFd = -1;
        delete m_clockNotifier;
        m_clockNotifier = nullptr;
    }
}

bool TBXDeviceNotices::isClockWatchActive() const
{
    return m_timerFd >= 0;
}

void TBXDeviceNotices::onClockWatchReadable()
{
    quint64 expirations = 0;
    const ssize_t n = ::read(m_timerFd, &expirations, sizeof expirations);
    // errno is read before re-arming, whose system calls could overwrite it. A read that fails for
    // another reason re-arms without a notice.
    const bool cancelled = n < 0 && errno == ECANCELED;
    armClockWatch();
    if (cancelled)
        handleClockChanged();
}

void TBXDeviceNotices::handleClockChanged()
{
    emitNotice(clockChangedName());
    // The date is compared after the zone check, and a clock set within the same day emits no
    // dayChanged.
    checkTimeZone();
    if (currentDate() != m_lastDate) {
        m_lastDate = currentDate();
        emitNotice(dayChangedName());
    }
    armDayTimer();
}

void TBXDeviceNotices::checkTimeZone()
{
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    const QByteArray tzEnv = qgetenv("TZ");
    // The TZ text is compared as well as the resolved id, so a change in either counts. Recording
    // both before emitting means that a second trigger for the same change, such as the other zone
    // file, stays silent.
    if (zone == m_lastZoneId && tzEnv == m_lastTzEnv)
        return;
    m_lastZoneId = zone;
    m_lastTzEnv = tzEnv;
    emitNotice(timeZoneChangedName());
    armDayTimer();
}

QDateTime TBXDeviceNotices::nextMidnightAfter(const QDateTime &now, const QTimeZone &zone)
{
    // The day is counted in the target zone: 23:30 UTC on 1 March is 00:30 on 2 March at UTC+1, so
    // the result there is the start of 3 March.
    const QDateTime there = now.toTimeZone(zone);
    // A date's start of day is midnight, or the first valid moment where a
    // transition skips midnight.
    return there.date().addDays(1).startOfDay(zone);
}

QDateTime TBXDeviceNotices::nextMidnightAfter(const QDateTime &now)
{
    return nextMidnightAfter(now, QTimeZone::systemTimeZone());
}

void TBXDeviceNotices::armDayTimer()
{
    const QDateTime current = now();
    m_nextDayChange = nextMidnightAfter(current);
    // Clamped at zero in case midnight is already past. The extra millisecond below lands the
    // timer just after midnight: at 23:59:59.000 it waits 1001 ms.
    const qint64 msecs = std::max<qint64>(0, current.msecsTo(m_nextDayChange));
    // At most a little over a day; QTimer takes an int.
    m_dayTimer->start(int(std::min<qint64>(msecs + 1, std::numeric_limits<int>::max())));
}

void TBXDeviceNotices::onDayTimer()
{
    // Fired at 23:59:59.990, the date still equals m_lastDate, so nothing is emitted and the timer
    // is armed again for 11 ms.
    const QDate today = currentDate();
    // A timer that fires a little early must not announce the day twice.
    if (today != m_lastDate) {
        m_lastDate = today;
        emitNotice(dayChangedName());
    }
    armDayTimer();
}

QDateTime TBXDeviceNotices::nextDayChange() const
{
    return m_nextDayChange;
}

qint64 TBXDeviceNotices::msecsUntilDayChange() const
{
    // Gives -1 while the timer is idle; otherwise the value includes the added millisecond.
    return m_dayTimer->isActive() ? m_dayTimer->remainingTime() : -1;
}

void TBXDeviceNotices::setNowProvider(std::function<QDateTime()> nowProvider)
{
    m_now = nowProvider ? std::move(nowProvider) : [] {
        return QDateTime::currentDateTime();
    };
    // The new clock's date becomes the baseline, so swapping clocks does not itself announce a day
    // change.
    m_lastDate = currentDate();
    armDayTimer();
}

QDateTime TBXDeviceNotices::now() const
{
    return m_now();
}

QDate TBXDeviceNotices::currentDate() const
{
    return now().toTimeZone(QTimeZone::systemTimeZone()).date();
}

void TBXDeviceNotices::simulateClockChanged()
{
    handleClockChanged();
}

void TBXDeviceNotices::simulateTimeZoneChanged()
{
    // Emits even when nothing changed, unlike checkTimeZone(), but records the values first so
    // that a later check does not repeat the notice.
    m_lastZoneId = QTimeZone::systemTimeZoneId();
    m_lastTzEnv = qgetenv("TZ");
    emitNotice(timeZoneChangedName());
    armDayTimer();
}

void TBXDeviceNotices::simulateDayTimerFired()
{
    onDayTimer();
}

void TBXDeviceNotices::emitNotice(const QString &name)
{
    if (name == clockChangedName())
        emit clockChanged();
    else if (name == timeZoneChangedName())
        emit timeZoneChanged();
    else if (name == dayChangedName())
        emit dayChanged();
    emit noticeFired(name);
}
