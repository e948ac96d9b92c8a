#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimeZone>

#include <functional>

class QFileSystemWatcher;
class QSocketNotifier;
class QTimer;

// The device's notices that the system clock was set, that the time zone
// changed and that the calendar day changed. Table screens refresh on them
// while visible. One instance, on the main thread.
class TBXDeviceNotices : public QObject
{
    Q_OBJECT
public:
    // Names under which screens register for the notices.
    static QString clockChangedName();
    static QString timeZoneChangedName();
    static QString dayChangedName();

    static TBXDeviceNotices *instance();

    explicit TBXDeviceNotices(QObject *parent = nullptr);
    ~TBXDeviceNotices() override;

    // The next midnight in the zone strictly after now (the start of the
    // next calendar day; on days where midnight is skipped, the first moment
    // of that day). Without a zone, the system's current time zone.
    static QDateTime nextMidnightAfter(const QDateTime &now, const QTimeZone &zone);
    static QDateTime nextMidnightAfter(const QDateTime &now);
    // When the day timer fires next, and in how many milliseconds.
    QDateTime nextDayChange() const;
    qint64 msecsUntilDayChange() const;
    bool isClockWatchActive() const;

    // Test hooks: the clock the midnight computation reads, and firing each
    // notice as the system would (each also re-arms the day timer).
    void setNowProvider(std::function<QDateTime()> now);
    QDateTime now() const;
    // Today in the system's time zone, by now().
    QDate currentDate() const;
    void simulateClockChanged();
    void simulateTimeZoneChanged();
    void simulateDayTimerFired();

signals:
    void clockChanged();
    void timeZoneChanged();
    void dayChanged();
    // Every notice, by name (one of the *Name() values).
    void noticeFired(const QString &name);

private:
    void armClockWatch();
    void onClockWatchReadable();
    void handleClockChanged();
    void checkTimeZone();
    void armDayTimer();
    void onDayTimer();
    void emitNotice(const QString &name);

    std::function<QDateTime()> m_now;
    QTimer *m_dayTimer = nullptr;
    QDateTime m_nextDayChange;
    QDate m_lastDate;
    QByteArray m_lastZoneId;
    QByteArray m_lastTzEnv;
    int m_timerFd = -1;
    QSocketNotifier *m_clockNotifier = nullptr;
    QFileSystemWatcher *m_zoneWatcher = nullptr;
};
