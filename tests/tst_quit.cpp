// Quitting on SIGTERM, SIGINT and SIGHUP: through the event loop, by the
// same path as any quit, in the handler and in the running client.
#include "TBXFixtureServer.h"
#include "TBXTerminationSignals.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class TestQuit : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void signalReachesTheEventLoop_data();
    void signalReachesTheEventLoop();
    void clientQuitsCleanly_data();
    void clientQuitsCleanly();
};

void TestQuit::cleanup()
{
    TBXTerminationSignals::uninstall();
}

void TestQuit::signalReachesTheEventLoop_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestQuit::signalReachesTheEventLoop()
{
    QFETCH(int, signalNumber);
    QList<int> received;
    bool inHandler = true;
    QVERIFY(TBXTerminationSignals::install([&](int s) {
        received.append(s);
        inHandler = false;
    }));
    QVERIFY(TBXTerminationSignals::isInstalled());
    // The process survives the signal; the handler runs later, from the loop.
    QCOMPARE(::raise(signalNumber), 0);
    QVERIFY(received.isEmpty());
    QTRY_COMPARE(received, QList<int>{signalNumber});
    QVERIFY(!inHandler);
    // Two at once arrive as two.
    ::raise(signalNumber);
    ::raise(signalNumber);
    QTRY_COMPARE(received.size(), 3);
}

void TestQuit::clientQuitsCleanly_data()
{
    signalReachesTheEventLoop_data();
}

void TestQuit::clientQuitsCleanly()
{
    QFETCH(int, signalNumber);
    TBXFixtureServer server;
    QVERIFY(server.start());
    server.setReply("getSettings", 200, R"({"libraryname":"Bibliotheek"})");
    QTemporaryDir data;
    // A signed-in member: at start the client asks for the school's settings.
    QFile stored(data.filePath("storage.json"));
    QVERIFY(stored.open(QIODevice::WriteOnly));
    stored.write(QStringLiteral(R"({"school":{"schoolid":"3","name":"Het Baken","place":"Almere",
"residence":"Almere","country":"NL","url":"%1"},"user":{"userid":"jan","auth":"TOKEN","name":"Jan",
"email":"jan@example.org","retrievedFee":false},"inbox":{"readMessages":{}}})")
                     .arg(server.url().toString())
                     .toUtf8());
    stored.close();

    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TBX_DATA_DIR", data.path());
    env.insert("TBX_DIRECTORY_URL", server.url().toString());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(QStringLiteral(TBX_CLIENT_BINARY), {"--idiom", "phone"});
    QVERIFY(client.waitForStarted());
    // Sentinel: the settings request shows the client is in its event loop.
    QTRY_VERIFY_WITH_TIMEOUT(!server.requestsFor("getSettings").isEmpty(), 15000);
    ::kill(pid_t(client.processId()), signalNumber);
    QVERIFY(client.waitForFinished(10000));
    // Quit, not killed by the signal.
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);
    // The stored member is still there after the quit.
    QVERIFY(QFile::exists(data.filePath("storage.json")));
}

QTEST_MAIN(TestQuit)
#include "tst_quit.moc"
