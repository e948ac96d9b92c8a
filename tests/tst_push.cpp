// The push client against the stand-in push service, over real HTTP and a
// real WebSocket on 127.0.0.1.
#include "TBXDemoMessenger.h"
#include "TBXDemoServer.h"
#include "TBXDemoStore.h"
#include "TBXPushClient.h"
#include "TBXPushInstallation.h"
#include "TBXPushService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace {
// The service and default clients share this pair, so a client from makeClient is accepted unless
// a test passes other values, as keysAreChecked does.
const QString kAppId = QStringLiteral("test-app-0123456789");
const QString kClientKey = QStringLiteral("test-key-0123456789");

// Listening on port 0 lets the system pick a port. The probe closes when the function returns,
// which releases the number so that startService can bind it later. Tests use this to give a
// client an address before its service exists.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
} // namespace

// Each test runs against a new service and two new directories from init(). Clients made in one
// test share m_clientDir, and services from startService share m_serviceDir. Destroying one and
// making another on the same directory therefore acts as a restart, with state carried over only
// through files.
class TestPush : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void keysAreChecked_data();
    void keysAreChecked();
    void registrationTokenAndDelivery();
    void pushReachesOnlyEnabledInstallationsOfTheMember_data();
    void pushReachesOnlyEnabledInstallationsOfTheMember();
    void reconnectsWhenTheServiceComesBack();
    void liveDeviceOutlastsTheIdleTimeOut();
    void saveEventuallyWaitsForTheService();
    void saveEventuallySurvivesARestart();
    void installationFileIsPrivateAndKept();
    void openingsAreRecorded();
    void localizedPayloadArrives();
    void sendMessageCommand_data();
    void sendMessageCommand();

private:
    std::unique_ptr<TBXPushClient>
    makeClient(quint16 port, const QString &key = kClientKey, const QString &appId = kAppId);
    std::unique_ptr<TBXPushService> startService(quint16 port, int idleTimeoutMs = 0);
    // A client with a token, connected.
    std::unique_ptr<TBXPushClient> connectedClient(const QVariantMap &fields);

    // Members are destroyed in reverse order, so the service, declared last, goes before the
    // directory it was started on.
    std::unique_ptr<QTemporaryDir> m_clientDir;
    std::unique_ptr<QTemporaryDir> m_serviceDir;
    std::unique_ptr<TBXPushService> m_service;
};

// Qt Test runs this before each test function and again before each data row, so no row sees
// installations or events of another. The directories come first because startService() reads
// m_serviceDir. Port 0 lets the system choose, and tests read the result back with port().
void TestPush::init()
{
    m_clientDir = std::make_unique<QTemporaryDir>();
    m_serviceDir = std::make_unique<QTemporaryDir>();
    m_service = startService(0);
    QVERIFY(m_service);
}

void TestPush::cleanup()
{
    // The service goes before its directory is removed. The clients are locals of the test
    // functions, so they are already gone here.
    m_service.reset();
    m_clientDir.reset();
    m_serviceDir.reset();
}

// The member check of these services: a member's token is "token-of-" and
// the member's id, at every school.
QString memberTokenOf(const QString &userid)
{
    // An empty id gives "token-of-", which the member check accepts for an empty userid as well,
    // so connectedClient needs no special case for the "logged out" row.
    return QStringLiteral("token-of-") + userid;
}

// Starts a service on m_serviceDir, or warns and returns null, so callers check the result. An
// idleTimeoutMs of 0 keeps the listener's own default. Limits and member check are set before
// start(), so they hold from the first connection on.
std::unique_ptr<TBXPushService> TestPush::startService(quint16 port, int idleTimeoutMs)
{
    auto service = std::make_unique<TBXPushService>(kAppId, kClientKey);
    TBXHttpListener::Limits limits;
    if (idleTimeoutMs > 0)
        limits.idleTimeoutMs = idleTimeoutMs;
    service->setLimits(limits);
    service->setMemberCheck([](const QString &, const QString &userid, const QString &token) {
        return token == memberTokenOf(userid);
    });
    QString error;
    if (!service->start(m_serviceDir->path(), port, &error)) {
        qWarning("%s", qPrintable(error));
        return nullptr;
    }
    return service;
}

// Only sets the client up: registering and saving are left to the caller. A second client made in
// the same test reads the installation file that the first one left in m_clientDir.
std::unique_ptr<TBXPushClient>
TestPush::makeClient(quint16 port, const QString &key, const QString &appId)
{
    auto client = std::make_unique<TBXPushClient>();
    client->initialize(
        QUrl(QStringLiteral("ws://127.0.0.1:%1/push").arg(port)), appId, key, m_clientDir->path());
    client->setRetryLimits(50, 200);
    return client;
}

// Takes a client through the whole sequence: register, hand the token to the installation, set the
// fields, save, then wait for the connection. Returns null when any of the waits passes 5 seconds,
// so callers check the result before using it.
std::unique_ptr<TBXPushClient> TestPush::connectedClient(const QVariantMap &fields)
{
    auto client = makeClient(m_service->port());
    QSignalSpy token(client.get(),
                     &TBXPushClient::didRegisterForRemoteNotificationsWithDeviceToken);
    client->registerForRemoteNotifications();
    // wait() reports only signals that arrive while it runs, so this relies on the token coming
    // through the event loop and not from inside the register call. The wait for saved below
    // relies on the same.
    if (!token.wait(5000))
        return nullptr;
    TBXPushInstallation *installation = client->currentInstallation();
    installation->setDeviceTokenFromData(token.first().first().toByteArray());
    for (auto it = fields.begin(); it != fields.end(); ++it)
        installation->setObject(it.value(), it.key());
    // Derived from the same userid as the fields, since the service's member check compares the
    // two: "demo" needs "token-of-demo".
    installation->setMemberToken(memberTokenOf(fields.value("userid").toString()));
    QSignalSpy saved(installation, &TBXPushInstallation::saved);
    installation->saveInBackground();
    if (!saved.wait(5000))
        return nullptr;
    // The connection may have come up during the waits above. connectedChanged would then not come
    // again and the wait would time out, so the state is looked at first.
    if (!client->isConnected()) {
        QSignalSpy connected(client.get(), &TBXPushClient::connectedChanged);
        if (!connected.wait(5000))
            return nullptr;
    }
    return client;
}

// Only the row with both keys right expects 200. An empty string means that the header is left out
// altogether, not sent empty.
void TestPush::keysAreChecked_data()
{
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QString>("clientKey");
    QTest::addColumn<int>("status");
    QTest::newRow("both right") << kAppId << kClientKey << 200;
    QTest::newRow("wrong client key") << kAppId << QStringLiteral("guess") << 401;
    QTest::newRow("wrong application id") << QStringLiteral("other-app") << kClientKey << 401;
    QTest::newRow("no keys") << QString() << QString() << 401;
}

// Raw requests, so that the service itself is tested, not the client.
void TestPush::keysAreChecked()
{
    QFETCH(QString, appId);
    QFETCH(QString, clientKey);
    QFETCH(int, status);
    QNetworkAccessManager network;
    const QString id = QStringLiteral("0b8e5b7e-7c39-4a3f-9d44-2c1a0d3e5f61");
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/push/installations/%2")
                                     .arg(m_service->port())
                                     .arg(id)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!appId.isEmpty())
        request.setRawHeader("X-TBX-Application-Id", appId.toUtf8());
    if (!clientKey.isEmpty())
        request.setRawHeader("X-TBX-Client-Key", clientKey.toUtf8());
    std::unique_ptr<QNetworkReply> reply(
        network.put(request, QByteArrayLiteral("{\"pushEnabled\":true}")));
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    // A refused request must leave nothing behind: the record exists only after a 200. The fixed
    // id is no problem across rows, as each row has its own service.
    QCOMPARE(m_service->installation(id).isEmpty(), status != 200);

    // The client with these keys is refused just the same, and gives up on a
    // refusal instead of retrying for ever.
    auto client = makeClient(m_service->port(), clientKey, appId);
    QSignalSpy token(client.get(),
                     &TBXPushClient::didRegisterForRemoteNotificationsWithDeviceToken);
    client->registerForRemoteNotifications();
    if (status == 200) {
        QVERIFY(token.wait(5000));
    } else {
        // The raw request above may already be in this count, so only the growth matters. At least
        // one more is asked for, not exactly one, because the registration may be refused as well
        // as the save.
        const int before = m_service->unauthorizedRequests();
        client->currentInstallation()->saveEventually();
        // The pending save clears although the service never accepted it, which shows that the
        // client dropped it. During an outage it would stay pending, as in
        // saveEventuallyWaitsForTheService.
        QTRY_VERIFY(!client->currentInstallation()->hasPendingSave());
        QVERIFY(m_service->unauthorizedRequests() >= before + 1);
        QCOMPARE(token.count(), 0);
    }
}

void TestPush::registrationTokenAndDelivery()
{
    auto client = connectedClient({{"schoolid", "3"}, {"userid", "demo"}, {"pushEnabled", true}});
    QVERIFY(client);
    const QString id = client->currentInstallation()->installationId();
    const QJsonObject stored = m_service->installation(id);
    QCOMPARE(stored.value("userid").toString(), QStringLiteral("demo"));
    QCOMPARE(stored.value("schoolid").toString(), QStringLiteral("3"));
    QCOMPARE(stored.value("pushEnabled").toBool(), true);
    QCOMPARE(stored.value("deviceToken").toString().size(), 64);

    // Registering again keeps the token.
    QSignalSpy again(client.get(),
                     &TBXPushClient::didRegisterForRemoteNotificationsWithDeviceToken);
    client->registerForRemoteNotifications();
    QVERIFY(again.wait(5000));
    // The right-hand side is the token that connectedClient stored after the first registration,
    // so equality means that the service did not issue a new one.
    QCOMPARE(again.first().first().toByteArray(), client->currentInstallation()->deviceToken());

    QSignalSpy received(client.get(), &TBXPushClient::didReceiveRemoteNotification);
    // The result is the number of installations the push went to. The third argument arrives under
    // "aps" and the fourth beside it at the top level, so badge 2 is read from aps and msgid 17
    // from the payload itself. The pushId checked below is not passed in here; it is added on the
    // way.
    QCOMPARE(m_service->pushToMember(
                 "3",
                 "demo",
                 {{"alert", "Your book is ready"}, {"badge", 2}, {"sound", "default"}},
                 {{"msgid", 17}}),
             1);
    QVERIFY(received.wait(5000));
    const QVariantMap payload = received.first().first().toMap();
    QCOMPARE(payload.value("aps").toMap().value("alert").toString(),
             QStringLiteral("Your book is ready"));
    QCOMPARE(payload.value("aps").toMap().value("badge").toInt(), 2);
    QCOMPARE(payload.value("msgid").toInt(), 17);
    QVERIFY(!payload.value("pushId").toString().isEmpty());
}

// The push under test goes to demo at school 3. Each of the three middle rows differs from the
// first in one field only, so a failure points at the condition that was not applied; the last has
// no member or school at all.
void TestPush::pushReachesOnlyEnabledInstallationsOfTheMember_data()
{
    QTest::addColumn<QVariantMap>("fields");
    QTest::addColumn<bool>("reached");
    QTest::newRow("the member, enabled")
        << QVariantMap{{"schoolid", "3"}, {"userid", "demo"}, {"pushEnabled", true}} << true;
    QTest::newRow("switched off") << QVariantMap{{"schoolid", "3"},
                                                 {"userid", "demo"},
                                                 {"pushEnabled", false}}
                                  << false;
    QTest::newRow("another school")
        << QVariantMap{{"schoolid", "4"}, {"userid", "demo"}, {"pushEnabled", true}} << false;
    QTest::newRow("another member")
        << QVariantMap{{"schoolid", "3"}, {"userid", "anna"}, {"pushEnabled", true}} << false;
    QTest::newRow("logged out") << QVariantMap{{"pushEnabled", false}} << false;
}

void TestPush::pushReachesOnlyEnabledInstallationsOfTheMember()
{
    QFETCH(QVariantMap, fields);
    QFETCH(bool, reached);
    auto client = connectedClient(fields);
    QVERIFY(client);
    QSignalSpy received(client.get(), &TBXPushClient::didReceiveRemoteNotification);
    // The count returned is not checked here; what the client receives decides the row.
    m_service->pushToMember("3", "demo", {{"alert", "for demo"}});
    // Sentinel: a push every one of these installations receives, sent after
    // the one under test over the same socket.
    client->currentInstallation()->setObject("sentinel", "userid");
    client->currentInstallation()->setObject("9", "schoolid");
    client->currentInstallation()->setObject(true, "pushEnabled");
    // The member token has to change along with the userid: "token-of-demo" would fail the member
    // check for "sentinel".
    client->currentInstallation()->setMemberToken(memberTokenOf("sentinel"));
    QSignalSpy saved(client->currentInstallation(), &TBXPushInstallation::saved);
    client->currentInstallation()->saveInBackground();
    QVERIFY(saved.wait(5000));
    QCOMPARE(m_service->pushToMember("9", "sentinel", {{"alert", "sentinel"}}), 1);
    QTRY_VERIFY(!received.isEmpty()
                && received.last().first().toMap().value("aps").toMap().value("alert")
                       == "sentinel");
    // When reached, the client has "for demo" and then "sentinel", so 2; otherwise only the
    // sentinel, so 1. The sentinel must be in before counting, or a late first push would pass for
    // one that was never sent.
    QCOMPARE(received.count(), reached ? 2 : 1);
}

// The service pings its devices and the client answers: a connection that
// only waits for pushes stays up for many idle time-outs.
void TestPush::liveDeviceOutlastsTheIdleTimeOut()
{
    // The new service starts before the assignment destroys the one from init(), so both exist for
    // a moment. Port 0 keeps them from wanting the same port; a test that reuses a port has to
    // reset m_service first.
    m_service = startService(0, 200);
    QVERIFY(m_service);
    auto client = connectedClient({{"schoolid", "3"}, {"userid", "demo"}, {"pushEnabled", true}});
    QVERIFY(client);
    QSignalSpy connection(client.get(), &TBXPushClient::connectedChanged);
    QSignalSpy received(client.get(), &TBXPushClient::didReceiveRemoteNotification);
    // Sentinel: a push five idle time-outs later.
    QTimer::singleShot(1000, m_service.get(), [this] {
        m_service->pushToMember("3", "demo", {{"alert", "still here"}});
    });
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 5000);
    // No change at all is required, since a client that was dropped and had reconnected would also
    // be connected by now and could still receive the push.
    QCOMPARE(connection.count(), 0);
    QCOMPARE(m_service->listener()->connectionCount(), 1);
}

void TestPush::reconnectsWhenTheServiceComesBack()
{
    auto client = connectedClient({{"schoolid", "3"}, {"userid", "demo"}, {"pushEnabled", true}});
    QVERIFY(client);
    // Read before the reset, because the client keeps trying the address it was given and the new
    // service has to appear on that same port.
    const quint16 port = m_service->port();
    QSignalSpy connection(client.get(), &TBXPushClient::connectedChanged);
    m_service.reset();
    // The loss has to be seen first; otherwise the later check for a connection could pass on the
    // old one.
    QTRY_VERIFY(!client->isConnected());
    m_service = startService(port);
    QVERIFY(m_service);
    QTRY_VERIFY_WITH_TIMEOUT(client->isConnected(), 10000);
    // The service kept the installation and the token across its restart.
    QSignalSpy received(client.get(), &TBXPushClient::didReceiveRemoteNotification);
    // Nothing was saved since the restart, so a count of 1 means that the new service read the
    // installation from m_serviceDir and matched the returning connection to it.
    QCOMPARE(m_service->pushToMember("3", "demo", {{"alert", "after restart"}}), 1);
    QVERIFY(received.wait(5000));
}

void TestPush::saveEventuallyWaitsForTheService()
{
    // Taken while the service from init() still holds its own port, so the two numbers differ and
    // nothing listens on this one until startService below.
    const quint16 port = freePort();
    m_service.reset();
    auto client = makeClient(port);
    TBXPushInstallation *installation = client->currentInstallation();
    installation->setObject(false, "pushEnabled");
    installation->setBadge(0);
    installation->saveEventually();
    // A background save meanwhile is dropped, the eventual one is not.
    installation->saveInBackground();
    QVERIFY(installation->hasPendingSave());
    m_service = startService(port);
    QVERIFY(m_service);
    QTRY_VERIFY_WITH_TIMEOUT(!installation->hasPendingSave(), 10000);
    QCOMPARE(
        m_service->installation(installation->installationId()).value("pushEnabled").toBool(false),
        false);
    // The comparison above also holds for a missing record or field, as toBool(false) then gives
    // false. Only this check proves that the save arrived.
    QVERIFY(m_service->installation(installation->installationId()).contains("pushEnabled"));
}

void TestPush::saveEventuallySurvivesARestart()
{
    const quint16 port = freePort();
    m_service.reset();
    QString id;
    {
        // The block destroys this client before any service listens on the port, so the save can
        // only be delivered from what was written to m_clientDir.
        auto client = makeClient(port);
        client->currentInstallation()->setBadge(0);
        client->currentInstallation()->setObject("demo", "userid");
        client->currentInstallation()->saveEventually();
        id = client->currentInstallation()->installationId();
        QVERIFY(client->currentInstallation()->hasPendingSave());
    }
    m_service = startService(port);
    QVERIFY(m_service);
    // No field is set on this client: the "demo" that the service receives below comes from the
    // file.
    auto restarted = makeClient(port);
    QCOMPARE(restarted->currentInstallation()->installationId(), id);
    QVERIFY(restarted->currentInstallation()->hasPendingSave());
    QTRY_VERIFY_WITH_TIMEOUT(!m_service->installation(id).isEmpty(), 10000);
    QCOMPARE(m_service->installation(id).value("userid").toString(), QStringLiteral("demo"));
    // Waited for separately, because the service has the record before the client has handled the
    // reply to its save.
    QTRY_VERIFY(!restarted->currentInstallation()->hasPendingSave());
    // Done means done: a third start owes nothing.
    restarted.reset();
    auto third = makeClient(port);
    QVERIFY(!third->currentInstallation()->hasPendingSave());
}

void TestPush::installationFileIsPrivateAndKept()
{
    QString id;
    {
        auto client = makeClient(m_service->port());
        client->currentInstallation()->setObject("3", "schoolid");
        client->currentInstallation()->setBadge(4);
        // Three bytes, among them a zero and one outside ASCII, so a token cut off at the zero or
        // treated as text would not compare equal after reloading.
        client->currentInstallation()->setDeviceTokenFromData(QByteArray::fromHex("00ff10"));
        id = client->currentInstallation()->installationId();
    }
    const QString path = m_clientDir->filePath("push-installation.json");
    QCOMPARE(QFile::permissions(path)
                 & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    auto again = makeClient(m_service->port());
    QCOMPARE(again->currentInstallation()->installationId(), id);
    QCOMPARE(again->currentInstallation()->objectForKey("schoolid").toString(),
             QStringLiteral("3"));
    QCOMPARE(again->currentInstallation()->badge(), 4);
    QCOMPARE(again->currentInstallation()->deviceToken(), QByteArray::fromHex("00ff10"));

    // Every start sets the member's fields again: the same values leave the
    // file alone, a new one writes it (a new file, its inode number perhaps
    // reused, so its time of change to the nanosecond tells).
    const auto written = [&path] {
        // Gives inode and change time as one text, meant only for comparing. A failed stat gives
        // an empty array, which would equal another failure, hence the isEmpty check on the first
        // result.
        struct stat info = {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return QByteArray();
        return QByteArray::number(quint64(info.st_ino)) + ' '
               + QByteArray::number(qint64(info.st_ctim.tv_sec)) + '.'
               + QByteArray::number(qint64(info.st_ctim.tv_nsec));
    };
    const QByteArray before = written();
    QVERIFY(!before.isEmpty());
    // None of these three calls changes anything: schoolid is already "3", userid was never set
    // and the badge is already 4. The next call, with "4", does.
    again->currentInstallation()->setObject("3", "schoolid");
    again->currentInstallation()->removeObjectForKey("userid");
    again->currentInstallation()->setBadge(4);
    QCOMPARE(written(), before);
    again->currentInstallation()->setObject("4", "schoolid");
    // No event loop runs between setObject and this check, so the file has to be written within
    // the call itself.
    QVERIFY(written() != before);

    // A damaged file starts a new installation rather than failing.
    again.reset();
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{not json");
    file.close();
    auto fresh = makeClient(m_service->port());
    QVERIFY(fresh->currentInstallation()->installationId() != id);
    QCOMPARE(fresh->currentInstallation()->badge(), 0);
}

void TestPush::openingsAreRecorded()
{
    auto client = makeClient(m_service->port());
    QSignalSpy events(m_service.get(), &TBXPushService::eventRecorded);
    client->trackAppOpened();
    // The pushId sits at the top level of the payload, beside "aps", as in a delivered push. It
    // comes back in the recorded event as "p-1".
    client->trackAppOpenedWithRemoteNotificationPayload(
        {{"pushId", "p-1"}, {"aps", QVariantMap{{"alert", "x"}}}});
    QTRY_COMPARE(events.count(), 2);
    QStringList seen;
    for (const TBXPushService::Event &event : m_service->events()) {
        QCOMPARE(event.installationId, client->currentInstallation()->installationId());
        seen << event.source + QLatin1Char('/') + event.pushId;
    }
    // The two openings may be recorded in either order, so they are sorted before comparing. An
    // opening by launch has no pushId, which leaves "launch/" with nothing after the slash.
    seen.sort();
    QCOMPARE(seen, QStringList({"launch/", "notification/p-1"}));
}

void TestPush::localizedPayloadArrives()
{
    auto client = connectedClient({{"schoolid", "3"}, {"userid", "demo"}, {"pushEnabled", true}});
    QVERIFY(client);
    QSignalSpy received(client.get(), &TBXPushClient::didReceiveRemoteNotification);
    // The alert is an object here instead of a text. It has to reach the client with key and
    // arguments still apart, "Reserved %@" and "Dune", not joined into one sentence.
    m_service->pushToMember(
        "3",
        "demo",
        {{"alert", QJsonObject{{"loc-key", "Reserved %@"}, {"loc-args", QJsonArray{"Dune"}}}}});
    QVERIFY(received.wait(5000));
    const QVariantMap alert
        = received.first().first().toMap().value("aps").toMap().value("alert").toMap();
    QCOMPARE(alert.value("loc-key").toString(), QStringLiteral("Reserved %@"));
    QCOMPARE(alert.value("loc-args").toList().value(0).toString(), QStringLiteral("Dune"));
}

// An exit code of 0 also means one more stored message, and 1 means none. The pushes column is
// separate because "--no-push" succeeds and stores the message, yet sends nothing.
void TestPush::sendMessageCommand_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("pushes");
    QTest::newRow("pushed to the member's device") << QStringList{"--school",
                                                                  "1",
                                                                  "--user",
                                                                  "demo",
                                                                  "--subject",
                                                                  "Ready",
                                                                  "--text",
                                                                  "Pick it up."}
                                                   << 0 << 1;
    QTest::newRow("stored without a push")
        << QStringList{"--school", "1", "--user", "demo", "--subject", "Quiet", "--no-push"} << 0
        << 0;
    QTest::newRow("no such member")
        << QStringList{"--school", "1", "--user", "nobody", "--subject", "x"} << 1 << 0;
    QTest::newRow("no subject") << QStringList{"--school", "1", "--user", "demo"} << 1 << 0;
}

// The command a person runs, against a service in this process.
void TestPush::sendMessageCommand()
{
#ifndef TBX_SERVER_BINARY
    QSKIP("tbx-server is not built");
#else
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(int, pushes);
    // The macro only says where the binary should be; it may still not have been built, so the
    // file is looked for as well.
    if (!QFile::exists(QStringLiteral(TBX_SERVER_BINARY)))
        QSKIP("tbx-server is not built");
    QTemporaryDir data;
    TBXDemoServer demo;
    QString error;
    // The demo school and the push service below share this directory, and it is the only thing
    // about this process that the command's arguments tell it.
    QVERIFY2(demo.start(data.path(), 0, &error), qPrintable(error));
    m_service.reset();
    auto service = std::make_unique<TBXPushService>(kAppId, kClientKey);
    service->setMemberCheck([](const QString &, const QString &userid, const QString &token) {
        return token == memberTokenOf(userid);
    });
    QVERIFY(service->start(data.path(), 0, &error));
    QCOMPARE(QFile::permissions(TBXPushService::adminFilePath(data.path()))
                 & (QFile::ReadOther | QFile::ReadGroup),
             QFile::Permissions());
    m_serviceDir = std::make_unique<QTemporaryDir>();
    // connectedClient takes its port from m_service, so the service made here has to be put there
    // before the device registers.
    m_service = std::move(service);
    TBXDemoMessenger messenger(demo.store(), m_service.get());
    // What the command asks of the service is answered in this process by the messenger, which
    // stores in the demo school's database and pushes through m_service.
    m_service->setMessageHandler([&messenger](const QJsonObject &request, int &status) {
        return messenger.handleRequest(request, status);
    });
    // The member's device.
    auto client
        = connectedClient({{"schoolid", "1001"}, {"userid", "demo"}, {"pushEnabled", true}});
    QVERIFY(client);
    QSignalSpy received(client.get(), &TBXPushClient::didReceiveRemoteNotification);
    QSignalSpy sent(m_service.get(), &TBXPushService::notificationSent);
    // The demo data may already hold messages for this member, so the test compares counts from
    // before and after.
    const qsizetype before
        = demo.store()->select("SELECT msgid FROM messages WHERE userid = 'demo'").size();

    QProcess process;
    // Merged, so that the command's error text is part of the output shown when a check fails.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(TBX_SERVER_BINARY),
                  QStringList{"--data", data.path(), "send-message"} + arguments);
    QVERIFY(process.waitForStarted(5000));
    // Polling keeps this process's event loop running, and the service the command talks to lives
    // on that loop. A blocking waitForFinished() would leave the command without an answer.
    QTRY_VERIFY_WITH_TIMEOUT(process.state() == QProcess::NotRunning, 15000);
    const QByteArray output = process.readAll();
    QVERIFY2(process.exitCode() == exitCode, output.constData());
    const qsizetype after
        = demo.store()->select("SELECT msgid FROM messages WHERE userid = 'demo'").size();
    QCOMPARE(after - before, exitCode == 0 ? 1 : 0);
    if (pushes) {
        QCOMPARE(sent.count(), 1);
        // It may have arrived while the command ran.
        QTRY_VERIFY2(!received.isEmpty(), output.constData());
        // The alert is the message's subject: the argument after "--subject", so "Ready" in the
        // first row.
        QCOMPARE(received.first().first().toMap().value("aps").toMap().value("alert").toString(),
                 arguments.value(arguments.indexOf("--subject") + 1));
    } else {
        // Sentinel: a push sent now arrives first if nothing came before.
        m_service->pushToMember("1001", "demo", {{"alert", "sentinel"}});
        QTRY_VERIFY(!received.isEmpty());
        QCOMPARE(received.first().first().toMap().value("aps").toMap().value("alert").toString(),
                 QStringLiteral("sentinel"));
    }
#endif
}

// Runs with a QCoreApplication, so the tests have an event loop for sockets and timers but need no
// display.
QTEST_GUILESS_MAIN(TestPush)
#include "tst_push.moc"
