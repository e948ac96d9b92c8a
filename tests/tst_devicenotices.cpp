// Device notices: the next-midnight computation, the day timer and the
// notices fired through the test hooks.
#include "TBXDeviceNotices.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

// Each test builds its own TBXDeviceNotices and replaces its clock with a local QDateTime. Moving
// that variable and then calling a simulate hook stands in for the passing of time, so no test
// waits for a real midnight.
class TestDeviceNotices : public QObject
{
    Q_OBJECT

private slots:
    void nextMidnight_data();
    void nextMidnight();
    void dayTimerArmedForNextMidnight();
    void dayTimerFiringEarlyDoesNotRepeatTheDay();
    void clockChangeReportsAndRearms();
    void timeZoneNoticeRearms();
    void clockWatchIsActive();
};

// Each row runs nextMidnight() once. The expected value is written as local time in the row's
// zone, so the short day must come out 22.5 hours after 00:30, not 23.5.
void TestDeviceNotices::nextMidnight_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("expected");
    const QTimeZone ams("Europe/Amsterdam");
    QTest::newRow("evening") << QByteArray("Europe/Amsterdam")
                             << QDateTime(QDate(2024, 3, 5), QTime(21, 15), ams)
                             << QDateTime(QDate(2024, 3, 6), QTime(0, 0), ams);
    // The result must lie strictly after the given moment; returning the same midnight would leave
    // a timer with nothing to wait for.
    QTest::newRow("exactly midnight goes to the next one")
        << QByteArray("Europe/Amsterdam") << QDateTime(QDate(2024, 3, 5), QTime(0, 0), ams)
        << QDateTime(QDate(2024, 3, 6), QTime(0, 0), ams);
    QTest::newRow("end of year") << QByteArray("Europe/Amsterdam")
                                 << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), ams)
                                 << QDateTime(QDate(2025, 1, 1), QTime(0, 0), ams);
    // Summer time starts at 02:00; the day is 23 hours long.
    QTest::newRow("short day") << QByteArray("Europe/Amsterdam")
                               << QDateTime(QDate(2024, 3, 31), QTime(0, 30), ams)
                               << QDateTime(QDate(2024, 4, 1), QTime(0, 0), ams);
    // In Havana the clocks went from 00:00 to 01:00 on 10 March 2024: the day
    // starts at 01:00.
    const QTimeZone havana("America/Havana");
    // 22:00 to the start of the next day is two hours here, because 01:00 summer time is the very
    // instant at which 00:00 would have come.
    QTest::newRow("midnight skipped")
        << QByteArray("America/Havana") << QDateTime(QDate(2024, 3, 9), QTime(22, 0), havana)
        << QDateTime(QDate(2024, 3, 10), QTime(1, 0), havana);
}

void TestDeviceNotices::nextMidnight()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, expected);
    if (!QTimeZone(zone).isValid())
        QSKIP("time zone data not installed");
    // The moment is the same whatever zone it was written in.
    const QDateTime next = TBXDeviceNotices::nextMidnightAfter(now.toUTC(), QTimeZone(zone));
    // Comparing epoch milliseconds checks the instant alone, whatever zone the returned value is
    // expressed in.
    QCOMPARE(next.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
}

void TestDeviceNotices::dayTimerArmedForNextMidnight()
{
    TBXDeviceNotices notices;
    // 86398 seconds after the start of the day is 23:59:58, which leaves 2000 ms to run.
    const QDateTime fake = QDate(2024, 5, 1).startOfDay().addSecs(23 * 3600 + 59 * 60 + 58);
    notices.setNowProvider([fake] { return fake; });
    // No hook has been called yet, so installing the provider must by itself re-aim the timer at
    // the fake date.
    QCOMPARE(notices.nextDayChange(), QDate(2024, 5, 2).startOfDay());
    const qint64 remaining = notices.msecsUntilDayChange();
    // The window around 2000 ms allows for time spent in the test and for timer rounding.
    QVERIFY2(remaining > 1000 && remaining <= 2100, qPrintable(QString::number(remaining)));

    // The timer really fires (two seconds before "midnight") and re-arms for the next day.
    QDateTime current = fake;
    // Captured by reference, so a plain assignment to current moves the clock from here on.
    notices.setNowProvider([&current] { return current; });
    // Spies are created after the provider is set, so nothing emitted by the switch of clocks can
    // be counted.
    QSignalSpy day(&notices, &TBXDeviceNotices::dayChanged);
    QSignalSpy any(&notices, &TBXDeviceNotices::noticeFired);
    current = QDate(2024, 5, 2).startOfDay().addMSecs(5);
    notices.simulateDayTimerFired();
    QCOMPARE(day.count(), 1);
    QCOMPARE(any.count(), 1);
    QCOMPARE(any.first().first().toString(), TBXDeviceNotices::dayChangedName());
    QCOMPARE(notices.nextDayChange(), QDate(2024, 5, 3).startOfDay());
    // At 5 ms past midnight 86,399,995 ms remain, well above the 23-hour bound; a timer still
    // aimed at the old midnight would fail.
    QVERIFY(notices.msecsUntilDayChange() > 23 * 3600 * 1000);
}

void TestDeviceNotices::dayTimerFiringEarlyDoesNotRepeatTheDay()
{
    TBXDeviceNotices notices;
    QDateTime current = QDate(2024, 5, 1).startOfDay().addSecs(3600);
    notices.setNowProvider([&current] { return current; });
    QSignalSpy day(&notices, &TBXDeviceNotices::dayChanged);
    // A coarse timer may wake a moment before midnight: no notice, re-armed.
    current = QDate(2024, 5, 2).startOfDay().addMSecs(-3);
    notices.simulateDayTimerFired();
    QCOMPARE(day.count(), 0);
    QCOMPARE(notices.nextDayChange(), QDate(2024, 5, 2).startOfDay());
    // Midnight itself already belongs to the new day, so this firing must report it.
    current = QDate(2024, 5, 2).startOfDay();
    notices.simulateDayTimerFired();
    QCOMPARE(day.count(), 1);
    // The clock has not moved and 2 May is already reported, so a second firing must stay silent.
    notices.simulateDayTimerFired();
    QCOMPARE(day.count(), 1);
}

void TestDeviceNotices::clockChangeReportsAndRearms()
{
    TBXDeviceNotices notices;
    QDateTime current = QDate(2024, 5, 1).startOfDay().addSecs(10 * 3600);
    notices.setNowProvider([&current] { return current; });
    QSignalSpy clock(&notices, &TBXDeviceNotices::clockChanged);
    QSignalSpy day(&notices, &TBXDeviceNotices::dayChanged);

    // Set within the same day: only the clock notice.
    current = current.addSecs(3600);
    notices.simulateClockChanged();
    QCOMPARE(clock.count(), 1);
    QCOMPARE(day.count(), 0);

    // Set forward by days: the day changed too, and the timer aims at the new midnight.
    current = QDate(2024, 6, 10).startOfDay().addSecs(12 * 3600);
    notices.simulateClockChanged();
    // Spy counts accumulate: one notice from the first change plus one from this.
    QCOMPARE(clock.count(), 2);
    // A jump over 40 dates still gives a single day notice, not one per date skipped.
    QCOMPARE(day.count(), 1);
    QCOMPARE(notices.nextDayChange(), QDate(2024, 6, 11).startOfDay());
    const qint64 remaining = notices.msecsUntilDayChange();
    // From noon, 12 hours or 43,200,000 ms remain, with 100 ms of tolerance above.
    QVERIFY(remaining > 11 * 3600 * 1000 && remaining <= 12 * 3600 * 1000 + 100);
}

void TestDeviceNotices::timeZoneNoticeRearms()
{
    TBXDeviceNotices notices;
    QDateTime current = QDate(2024, 5, 1).startOfDay().addSecs(20 * 3600);
    notices.setNowProvider([&current] { return current; });
    QSignalSpy zone(&notices, &TBXDeviceNotices::timeZoneChanged);
    QSignalSpy any(&notices, &TBXDeviceNotices::noticeFired);
    // The local clock goes from 20:00 back to 15:00 on the same date, as after a move west. The
    // process's own time zone stays as it is.
    current = current.addSecs(-5 * 3600);
    notices.simulateTimeZoneChanged();
    QCOMPARE(zone.count(), 1);
    QCOMPARE(any.first().first().toString(), TBXDeviceNotices::timeZoneChangedName());
    const qint64 remaining = notices.msecsUntilDayChange();
    // Nine hours remain from 15:00. Without re-arming about four would be left, which the lower
    // bound rejects.
    QVERIFY(remaining > 8 * 3600 * 1000 && remaining <= 9 * 3600 * 1000 + 100);
}

void TestDeviceNotices::clockWatchIsActive()
{
    // The kernel's clock-set notice is watched (Linux timerfd).
    TBXDeviceNotices notices;
    QVERIFY(notices.isClockWatchActive());
    QVERIFY(TBXDeviceNotices::instance() == TBXDeviceNotices::instance());
}

// Supplies main() with an application object, which Qt timers and notifiers need for event
// delivery. The moc include follows because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestDeviceNotices)
#include "tst_devicenotices.moc"
