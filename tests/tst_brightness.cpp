// The display brightness: the backlight read from a class directory laid out
// as the kernel does, set through the login manager on a private bus (or by
// writing the file when that is refused), changes by other means noticed, and
// the full-brightness rules that the barcode screens share.
#include "TBXBacklightBackend.h"
#include "TBXBrightness.h"
#include "TBXBrightnessBoost.h"
#include "TBXFakeBrightnessBackend.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A failing QVERIFY2 returns from this helper alone; the calling test is marked as failed but runs
// on. Truncating matters when a shorter number replaces a longer one: 70 written over 100 would
// otherwise leave 700.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(text);
}

// Gives an empty array when the file cannot be opened, so a comparison with an expected level
// fails instead of crashing. Trimming drops the newline that addDevice() writes after each value.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().trimmed();
}

// One device directory: "name:type:max:level" ("-" leaves a file out).
void addDevice(const QString &root, const QString &device)
{
    // For example "intel_backlight:raw:1000:250" makes a directory intel_backlight whose type is
    // raw, maximum 1000 and level 250. The four parts must all be present, because at() does not
    // accept an index past the end.
    const QStringList parts = device.split(QLatin1Char(':'));
    const QString dir = root + QLatin1Char('/') + parts.at(0);
    QVERIFY(QDir().mkpath(dir));
    if (parts.at(1) != QLatin1String("-"))
        writeFile(dir + QStringLiteral("/type"), parts.at(1).toUtf8() + '\n');
    if (parts.at(2) != QLatin1String("-"))
        writeFile(dir + QStringLiteral("/max_brightness"), parts.at(2).toUtf8() + '\n');
    if (parts.at(3) != QLatin1String("-"))
        writeFile(dir + QStringLiteral("/brightness"), parts.at(3).toUtf8() + '\n');
}

} // namespace

// The login manager's session object as far as brightness goes: it records
// each call and either sets the level in the class directory, as the real one
// does, or refuses.
class FakeLoginSession : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
public:
    // Must be the same class directory that the backend under test reads, or a level set over the
    // bus would not reach it.
    QString root;
    bool refuse = false;
    // One entry per call in the form "subsystem/device=level", for example
    // "backlight/acpi_video0=15".
    QStringList calls;

public slots:
    // ExportAllSlots publishes this slot on the bus under its own name, and the argument types
    // form the D-Bus signature. Renaming it or changing a type would make the backend's call miss
    // it.
    void SetBrightness(const QString &subsystem, const QString &name, uint brightness)
    {
        // Recorded before the refusal is decided, so a test can see that a refused call was made.
        calls.append(QStringLiteral("%1/%2=%3").arg(subsystem, name).arg(brightness));
        if (refuse) {
            // Returning here leaves the level file untouched, so a level that appears after a
            // refusal was written by the backend itself.
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Not in an active session"));
            return;
        }
        writeFile(root + QLatin1Char('/') + name + QStringLiteral("/brightness"),
                  QByteArray::number(brightness));
    }
};

// Two halves. The first tests TBXBacklightBackend against a temporary class directory, with or
// without a private bus, and judges it by the level files, the recorded calls and the number of
// change notices. The second installs a fake backend in the shared TBXBrightness object and drives
// TBXBrightnessBoost through it, so no files or timers take part.
class TestBrightness : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase();

    void deviceChoice_data();
    void deviceChoice();
    void setWithoutBusWritesTheFile_data();
    void setWithoutBusWritesTheFile();
    void changeByOtherMeansIsNoticedOwnChangeIsNot();
    void pollingOnlyWhileWatched();
    void loginManagerSetsTheLevel();
    void refusedLoginManagerFallsBackToTheFile();

    void boost_data();
    void boost();
    void memberChoiceWhileBrightIsKept();
    void listeningFollowsTheScreen();

private:
    // A private message bus for the login manager stand-in; empty when the
    // machine has no bus daemon.
    QString startBus();
    // Started by the first test that needs it and shared by the later ones; it stays null when no
    // daemon was found.
    QProcess *m_bus = nullptr;
};

void TestBrightness::cleanupTestCase()
{
    if (m_bus) {
        // Waiting after the kill lets the process end before its QProcess object is destroyed.
        m_bus->kill();
        m_bus->waitForFinished();
    }
}

// Returns the address of the running bus, starting the daemon on the first call. An empty result
// tells the caller to skip its test.
QString TestBrightness::startBus()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        return {};
    if (!m_bus) {
        m_bus = new QProcess(this);
        // With --nofork the daemon stays our direct child, so killing m_bus ends it.
        // --print-address puts the address on its standard output, where it is read below.
        m_bus->start(daemon,
                     {QStringLiteral("--session"),
                      QStringLiteral("--nofork"),
                      QStringLiteral("--print-address")});
        // After a failure here m_bus is set but has no address, so later calls return an empty
        // string without starting a second daemon.
        if (!m_bus->waitForStarted() || !m_bus->waitForReadyRead(5000))
            return {};
        // The daemon's address line can be read from the pipe once, so it is kept on the process
        // object for later calls.
        m_bus->setProperty("address", QString::fromUtf8(m_bus->readLine().trimmed()));
    }
    return m_bus->property("address").toString();
}

void TestBrightness::deviceChoice_data()
{
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<double>("level");

    QTest::newRow("none") << QStringList{} << QString() << 1.0;
    QTest::newRow("one raw") << QStringList{"intel_backlight:raw:1000:250"} << "intel_backlight"
                             << 0.25;
    QTest::newRow("firmware before raw")
        << QStringList{"intel_backlight:raw:1000:250", "acpi_video0:firmware:10:10"}
        << "acpi_video0" << 1.0;
    // The names are chosen so that alphabetical order would pick a_raw; the type has to decide.
    // The level is 50 / 200 = 0.25.
    QTest::newRow("platform before raw")
        << QStringList{"a_raw:raw:100:1", "z_platform:platform:200:50"} << "z_platform" << 0.25;
    // The level is a fraction of the maximum, so a maximum of zero leaves nothing to divide by and
    // the device does not count.
    QTest::newRow("zero maximum is no backlight")
        << QStringList{"broken:raw:0:0"} << QString() << 1.0;
    // The firmware device would win by type, but it has no brightness file. The choice moves on to
    // the raw one, at 100 / 400 = 0.25.
    QTest::newRow("unreadable level is skipped")
        << QStringList{"acpi_video0:firmware:10:-", "intel_backlight:raw:400:100"}
        << "intel_backlight" << 0.25;
    // 130 / 100 would be 1.3; the reading is capped at 1.0.
    QTest::newRow("level above maximum reads full")
        << QStringList{"odd:raw:100:130"} << "odd" << 1.0;
}

void TestBrightness::deviceChoice()
{
    QFETCH(QStringList, devices);
    QFETCH(QString, chosen);
    QFETCH(double, level);
    QTemporaryDir root;
    for (const QString &device : devices)
        addDevice(root.path(), device);
    // The devices must exist before the backend is built, because the checks read its choice right
    // after construction.
    TBXBacklightBackend backend(root.path(), TBXBacklightBackend::noBus());
    QCOMPARE(backend.deviceName(), chosen);
    QCOMPARE(backend.isSupported(), !chosen.isEmpty());
    QCOMPARE(backend.brightness(), level);
}

void TestBrightness::setWithoutBusWritesTheFile_data()
{
    QTest::addColumn<double>("level");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("full") << 1.0 << QByteArray("937");
    // 0.5 * 937 is 468.5, which is rounded up to 469 and not cut off to 468.
    QTest::newRow("half rounds") << 0.5 << QByteArray("469");
    // Out-of-range levels are brought back to 0..1: -0.3 writes 0, and 7.0 in the next row writes
    // the maximum.
    QTest::newRow("below zero") << -0.3 << QByteArray("0");
    QTest::newRow("above one") << 7.0 << QByteArray("937");
}

void TestBrightness::setWithoutBusWritesTheFile()
{
    QFETCH(double, level);
    QFETCH(QByteArray, written);
    QTemporaryDir root;
    addDevice(root.path(), QStringLiteral("intel_backlight:raw:937:100"));
    TBXBacklightBackend backend(root.path(), TBXBacklightBackend::noBus());
    // Without a bus the file must be written before this call returns, since the next line reads
    // it without waiting.
    backend.setBrightness(level);
    QCOMPARE(readFile(root.filePath("intel_backlight/brightness")), written);
}

void TestBrightness::changeByOtherMeansIsNoticedOwnChangeIsNot()
{
    QTemporaryDir root;
    addDevice(root.path(), QStringLiteral("intel_backlight:raw:100:40"));
    TBXBacklightBackend backend(root.path(), TBXBacklightBackend::noBus());
    int notices = 0;
    backend.setChangeHandler([&] { ++notices; });
    backend.setWatching(true);

    backend.setBrightness(1.0);
    // The member's own control, later: the one notice to wait for. Had our
    // own change been taken for one, there would be two.
    QTRY_COMPARE(readFile(root.filePath("intel_backlight/brightness")), QByteArray("100"));
    writeFile(root.filePath("intel_backlight/brightness"), "70");
    // The notice comes from polling the file, so the test waits up to three seconds for it.
    QTRY_COMPARE_WITH_TIMEOUT(notices, 1, 3000);
    QCOMPARE(backend.brightness(), 0.7);
}

void TestBrightness::pollingOnlyWhileWatched()
{
    QTemporaryDir root;
    addDevice(root.path(), QStringLiteral("intel_backlight:raw:100:40"));
    TBXBacklightBackend backend(root.path(), TBXBacklightBackend::noBus());
    int notices = 0;
    backend.setChangeHandler([&] { ++notices; });

    // A change while nobody watches is not reported when watching starts.
    writeFile(root.filePath("intel_backlight/brightness"), "55");
    // Starting to watch must take the current 55 as its baseline. If it compared with the 40 read
    // earlier, the change made before watching would count as a notice too.
    backend.setWatching(true);
    writeFile(root.filePath("intel_backlight/brightness"), "60");
    QTRY_COMPARE_WITH_TIMEOUT(notices, 1, 3000);
    backend.setWatching(false);
    // Finds the polling timer as a child object of the backend. It must still exist after watching
    // stops, only inactive, because the result is used without a null check.
    QVERIFY(!backend.findChild<QTimer *>()->isActive());
}

void TestBrightness::loginManagerSetsTheLevel()
{
    const QString address = startBus();
    if (address.isEmpty())
        QSKIP("no dbus-daemon on this machine");
    QTemporaryDir root;
    addDevice(root.path(), QStringLiteral("acpi_video0:firmware:15:3"));
    // The file is read-only: only the login manager can set the level.
    QFile::setPermissions(root.filePath("acpi_video0/brightness"), QFile::ReadOwner);

    // The named connection is separate from the one the backend opens to the same address, so the
    // calls really cross the bus. The other login manager test uses its own name for the same
    // reason.
    QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("login1"));
    FakeLoginSession session;
    session.root = root.path();
    // The object is registered before the service name, so that a client that sees the name also
    // finds the session object behind it.
    QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/login1/session/auto"),
                                   &session,
                                   QDBusConnection::ExportAllSlots));
    QVERIFY(service.registerService(QStringLiteral("org.freedesktop.login1")));

    TBXBacklightBackend backend(root.path(), address);
    int notices = 0;
    backend.setChangeHandler([&] { ++notices; });
    backend.setWatching(true);
    backend.setBrightness(1.0);
    QTRY_COMPARE(session.calls, QStringList{"backlight/acpi_video0=15"});
    QFile::setPermissions(root.filePath("acpi_video0/brightness"),
                          QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(readFile(root.filePath("acpi_video0/brightness")), QByteArray("15"));
    QCOMPARE(backend.brightness(), 1.0);
    // Sentinel: a change by other means is the first and only notice.
    writeFile(root.filePath("acpi_video0/brightness"), "9");
    QTRY_COMPARE_WITH_TIMEOUT(notices, 1, 3000);

    // Both login manager tests use the same daemon, so the name has to be given up here before the
    // other one can own it.
    service.unregisterService(QStringLiteral("org.freedesktop.login1"));
    service.unregisterObject(QStringLiteral("/org/freedesktop/login1/session/auto"));
    QDBusConnection::disconnectFromBus(QStringLiteral("login1"));
}

void TestBrightness::refusedLoginManagerFallsBackToTheFile()
{
    const QString address = startBus();
    if (address.isEmpty())
        QSKIP("no dbus-daemon on this machine");
    QTemporaryDir root;
    addDevice(root.path(), QStringLiteral("intel_backlight:raw:200:20"));
    QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("login1b"));
    FakeLoginSession session;
    session.root = root.path();
    session.refuse = true;
    QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/login1/session/auto"),
                                   &session,
                                   QDBusConnection::ExportAllSlots));
    QVERIFY(service.registerService(QStringLiteral("org.freedesktop.login1")));

    TBXBacklightBackend backend(root.path(), address);
    backend.setBrightness(0.5);
    // The fallback starts when the refusal arrives, so the file changes some time after
    // setBrightness() has returned: 0.5 * 200 = 100.
    QTRY_COMPARE(readFile(root.filePath("intel_backlight/brightness")), QByteArray("100"));
    // One entry shows that the login manager was asked first, and once, before the file was
    // written.
    QCOMPARE(session.calls, QStringList{"backlight/intel_backlight=100"});

    service.unregisterService(QStringLiteral("org.freedesktop.login1"));
    service.unregisterObject(QStringLiteral("/org/freedesktop/login1/session/auto"));
    QDBusConnection::disconnectFromBus(QStringLiteral("login1b"));
}

void TestBrightness::boost_data()
{
    // Steps: F = setFullBrightness, R = resetBrightness, C = the member's
    // own control to 0.8 (a change notice).
    QTest::addColumn<bool>("supported");
    QTest::addColumn<QString>("steps");
    // The levels the boost itself sent to the backend, in order. The member's own changes are not
    // in this list, which is why "FCR" expects 1.0 alone.
    QTest::addColumn<QList<double>>("setLevels");
    QTest::addColumn<double>("finalLevel");
    QTest::addColumn<bool>("bright");

    QTest::newRow("tap twice: bright, then restored")
        << true << "FR" << QList<double>{1.0, 0.3} << 0.3 << false;
    QTest::newRow("full twice raises once") << true << "FF" << QList<double>{1.0} << 1.0 << true;
    QTest::newRow("reset without full does nothing")
        << true << "R" << QList<double>{} << 0.3 << false;
    // The member's change to 0.8 ends the bright state, so the reset that follows has nothing to
    // restore and 0.3 does not come back.
    QTest::newRow("member's change then reset keeps the member's level")
        << true << "FCR" << QList<double>{1.0} << 0.8 << false;
    // The second F must remember 0.8 as the level to return to, not the 0.3 from before the first
    // F.
    QTest::newRow("full again after the member's change")
        << true << "FCFR" << QList<double>{1.0, 1.0, 0.8} << 0.8 << false;
    // An unsupported backend reads as 1.0, whatever start level boost() passes to it.
    QTest::newRow("no backlight: nothing set, never bright")
        << false << "FRF" << QList<double>{} << 1.0 << false;
}

void TestBrightness::boost()
{
    QFETCH(bool, supported);
    QFETCH(QString, steps);
    QFETCH(QList<double>, setLevels);
    QFETCH(double, finalLevel);
    QFETCH(bool, bright);
    // The shared object takes ownership in the next line. The raw pointer is kept to drive and
    // inspect the fake, and is valid until another backend is installed.
    auto *fake = new TBXFakeBrightnessBackend(supported, 0.3);
    TBXBrightness::instance()->setBackend(std::unique_ptr<TBXBrightnessBackend>(fake));
    TBXBrightnessBoost boost;
    // Without listening the simulated change in step C would not reach the boost, and the rows
    // with C would restore the wrong level.
    boost.setListening(true);
    for (const QChar step : steps) {
        if (step == QLatin1Char('F'))
            boost.setFullBrightness();
        else if (step == QLatin1Char('R'))
            boost.resetBrightness();
        else
            fake->simulateExternalChange(0.8);
    }
    QCOMPARE(fake->setLevels(), setLevels);
    QCOMPARE(fake->brightness(), finalLevel);
    QCOMPARE(boost.isBright(), bright);
}

void TestBrightness::memberChoiceWhileBrightIsKept()
{
    auto *fake = new TBXFakeBrightnessBackend(true, 0.4);
    TBXBrightness::instance()->setBackend(std::unique_ptr<TBXBrightnessBackend>(fake));
    TBXBrightnessBoost boost;
    // Counts both directions: the raise emits true, and the member's change emits false at index
    // 1.
    QSignalSpy bright(&boost, &TBXBrightnessBoost::brightChanged);
    boost.setListening(true);
    boost.setFullBrightness();
    QCOMPARE(boost.oldBrightness(), 0.4);
    fake->simulateExternalChange(0.9);
    QCOMPARE(bright.count(), 2);
    QCOMPARE(bright.at(1).at(0).toBool(), false);
    // Leaving the screen and then resetting must not bring back the remembered 0.4, because the
    // member has chosen 0.9 since.
    boost.setListening(false);
    boost.resetBrightness();
    QCOMPARE(fake->brightness(), 0.9);
}

void TestBrightness::listeningFollowsTheScreen()
{
    auto *fake = new TBXFakeBrightnessBackend(true, 0.4);
    TBXBrightness::instance()->setBackend(std::unique_ptr<TBXBrightnessBackend>(fake));
    {
        TBXBrightnessBoost a;
        TBXBrightnessBoost b;
        a.setListening(true);
        b.setListening(true);
        // Listening twice on the same object counts once, so the total stays 2 and one
        // setListening(false) is enough to undo it.
        a.setListening(true);
        QCOMPARE(TBXBrightness::instance()->watcherCount(), 2);
        QVERIFY(fake->isWatching());
        // The backend keeps watching as long as one listener is left.
        a.setListening(false);
        QVERIFY(fake->isWatching());
        // b goes away while listening.
    }
    // The destructor of b must have given up its place, or the backend would go on polling for an
    // object that is gone.
    QCOMPARE(TBXBrightness::instance()->watcherCount(), 0);
    QVERIFY(!fake->isWatching());
    // A change while nobody listens reaches no one.
    TBXBrightnessBoost c;
    c.setFullBrightness();
    fake->simulateExternalChange(0.2);
    // The level is now 0.2, but c was not listening and still believes the screen is bright.
    QVERIFY(c.isBright());
}

QTEST_GUILESS_MAIN(TestBrightness)
#include "tst_brightness.moc"
