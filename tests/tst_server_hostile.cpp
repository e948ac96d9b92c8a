// The stand-in servers under hostile clients: slow, idle, greedy and
// malformed connections must not take the one event loop from everybody else.
#include <QTest>

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>
#include <sys/resource.h>

#include "TBXDemoSchool.h"
#include "TBXDemoServer.h"
#include "TBXDemoStore.h"
#include "TBXHttpListener.h"

namespace {

// The statuses of the complete responses at the start of a byte stream.
QList<int> statuses(const QByteArray &stream)
{
    QList<int> result;
    qsizetype at = 0;
    for (;;) {
        const qsizetype headEnd = stream.indexOf("\r\n\r\n", at);
        if (headEnd < 0 || !QByteArrayView(stream).sliced(at).startsWith("HTTP/1.1 "))
            break;
        const QByteArray head = stream.mid(at, headEnd - at);
        const qsizetype lengthAt = head.toLower().indexOf("content-length: ");
        const qsizetype length
            = lengthAt < 0 ? 0 : head.mid(lengthAt + 16).split('\r').first().toLongLong();
        if (stream.size() < headEnd + 4 + length)
            break;
        result.append(head.mid(9, 3).toInt());
        at = headEnd + 4 + length;
    }
    return result;
}

QByteArray get(const QByteArray &target)
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

struct Client
{
    std::unique_ptr<QTcpSocket> socket = std::make_unique<QTcpSocket>();
    QByteArray received;
    bool connectTo(quint16 port)
    {
        QObject::connect(socket.get(), &QTcpSocket::readyRead, socket.get(), [this] {
            received += socket->readAll();
        });
        socket->connectToHost(QHostAddress::LocalHost, port);
        return QTest::qWaitFor(
            [this] { return socket->state() == QAbstractSocket::ConnectedState; }, 5000);
    }
    bool closed() const { return socket->state() == QAbstractSocket::UnconnectedState; }
};

// A run of `count` free ports on 127.0.0.1, or 0.
quint16 freePorts(int count)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            continue;
        const quint16 candidate = probe.serverPort();
        probe.close();
        if (candidate > 65000)
            continue;
        bool free = true;
        for (quint16 p = candidate; p < candidate + count && free; ++p) {
            QTcpServer s;
            free = s.listen(QHostAddress::LocalHost, p);
        }
        if (free)
            return candidate;
    }
    return 0;
}

} // namespace

class TestServerHostile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void incompleteRequestIsClosedAtTheHeaderTimeOut_data();
    void incompleteRequestIsClosedAtTheHeaderTimeOut();
    void idleConnectionIsClosed();
    void manyIdleConnectionsDoNotStopANormalClient();
    void badRequestIsAnsweredAfterTheGoodOnesBeforeIt_data();
    void badRequestIsAnsweredAfterTheGoodOnesBeforeIt();
    void unreadRepliesPauseTheConnectionWithinBounds();
    void acceptRecoversWhenDescriptorsRunOut();

    void tokensAreRandomPerInstall();
    void everyRouteAnswersAndUnknownCommandsDoNot();
    void barcodeIsCappedAndDrawnOnce();
    void picturesAreDrawnOffTheEventLoop();

private:
    TBXHttpListener *m_listener = nullptr;
    int m_handled = 0;
    QByteArray m_body = "ok";
};

void TestServerHostile::init()
{
    m_handled = 0;
    m_body = "ok";
    m_listener = new TBXHttpListener(this);
    m_listener->setHandler(
        [this](const TBXHttpListener::Request &, TBXHttpListener::Respond respond) {
            ++m_handled;
            TBXHttpListener::Response response;
            response.contentType = "text/plain";
            response.body = m_body;
            respond(response);
        });
    QVERIFY(m_listener->listen());
}

void TestServerHostile::cleanup()
{
    delete m_listener;
    m_listener = nullptr;
}

void TestServerHostile::incompleteRequestIsClosedAtTheHeaderTimeOut_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<bool>("trickle"); // keep sending a byte every 50 ms
    QTest::newRow("silent after part of the head")
        << QByteArray("GET /a HTTP/1.1\r\nHost: x\r\n") << false;
    QTest::newRow("head trickling") << QByteArray("GET /a HTTP/1.1\r\n") << true;
    QTest::newRow("body trickling")
        << QByteArray("GET /a HTTP/1.1\r\nContent-Length: 100000\r\n\r\n") << true;
}

void TestServerHostile::incompleteRequestIsClosedAtTheHeaderTimeOut()
{
    QFETCH(QByteArray, start);
    QFETCH(bool, trickle);
    TBXHttpListener::Limits limits;
    limits.headerTimeoutMs = 400;
    m_listener->setLimits(limits);

    Client slow;
    QVERIFY(slow.connectTo(m_listener->port()));
    slow.socket->write(start);
    QTimer dripper;
    QObject::connect(
        &dripper, &QTimer::timeout, slow.socket.get(), [&] { slow.socket->write("X-A: b\r\n"); });
    if (trickle)
        dripper.start(50);

    // Meanwhile another client is answered at once.
    QElapsedTimer clock;
    clock.start();
    Client other;
    QVERIFY(other.connectTo(m_listener->port()));
    other.socket->write(get("/b"));
    QTRY_COMPARE(statuses(other.received), QList<int>{200});
    QVERIFY(!slow.closed());

    QTRY_VERIFY_WITH_TIMEOUT(slow.closed(), 5000);
    QVERIFY2(clock.elapsed() < 3000, "trickling must not extend the time-out");
    QCOMPARE(m_handled, 1);
    QCOMPARE(m_listener->connectionCount(), 1);
}

void TestServerHostile::idleConnectionIsClosed()
{
    TBXHttpListener::Limits limits;
    limits.idleTimeoutMs = 300;
    m_listener->setLimits(limits);
    Client client;
    QVERIFY(client.connectTo(m_listener->port()));
    client.socket->write(get("/a"));
    QTRY_COMPARE(statuses(client.received), QList<int>{200});
    QTRY_VERIFY_WITH_TIMEOUT(client.closed(), 5000);
    QCOMPARE(m_listener->connectionCount(), 0);
}

void TestServerHostile::manyIdleConnectionsDoNotStopANormalClient()
{
    const int cap = m_listener->limits().maxConnections;
    const int idleCount = 200;
    QVERIFY(idleCount > cap);
    std::vector<Client> idle(idleCount);
    int opened = 0;
    auto closedCount = [&] {
        return int(std::count_if(
            idle.begin(), idle.begin() + opened, [](const Client &c) { return c.closed(); }));
    };
    // In batches smaller than the listen backlog, so that the kernel never
    // holds a connection back; after each batch, wait until the listener has
    // seen all of it (the oldest closed for newer ones once at the cap).
    const int batch = 25;
    while (opened < idleCount) {
        for (int i = 0; i < batch && opened < idleCount; ++i, ++opened)
            idle.at(opened).socket->connectToHost(QHostAddress::LocalHost, m_listener->port());
        QTRY_VERIFY2_WITH_TIMEOUT(m_listener->connectionCount() == qMin(opened, cap)
                                      && closedCount() == qMax(0, opened - cap),
                                  qPrintable(QStringLiteral("%1 open, %2 closed")
                                                 .arg(m_listener->connectionCount())
                                                 .arg(closedCount())),
                                  5000);
    }

    for (int round = 0; round < 3; ++round) {
        Client normal;
        QVERIFY(normal.connectTo(m_listener->port()));
        normal.socket->write(get("/a") + get("/b"));
        QTRY_COMPARE(statuses(normal.received), (QList<int>{200, 200}));
    }
    QCOMPARE(m_handled, 6);
}

void TestServerHostile::badRequestIsAnsweredAfterTheGoodOnesBeforeIt_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<bool>("inPieces");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<bool>("closes");

    const QByteArray good = get("/a");
    const QByteArray bigHeader
        = "GET /a HTTP/1.1\r\nX-Big: " + QByteArray(70 * 1024, 'a') + "\r\n\r\n";
    QTest::newRow("bad request line") << good + "NONSENSE\r\n\r\n"
                                      << false << QList<int>{200, 400} << true;
    QTest::newRow("two good, then bad") << good + good + "GET\r\n\r\n"
                                        << false << QList<int>{200, 200, 400} << true;
    QTest::newRow("chunked body")
        << good + "GET /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"
        << false << QList<int>{200, 501} << true;
    QTest::newRow("head over 64 KB at once")
        << good + bigHeader << false << QList<int>{200, 431} << true;
    QTest::newRow("head over 64 KB in pieces")
        << good + bigHeader << true << QList<int>{200, 431} << true;
    QTest::newRow("endless head line")
        << good + "GET /a HTTP/1.1\r\nX: " + QByteArray(70 * 1024, 'b') << true
        << QList<int>{200, 431} << true;
    QTest::newRow("body over 1 MB") << good + "GET /a HTTP/1.1\r\nContent-Length: 2000000\r\n\r\n"
                                    << false << QList<int>{200, 413} << true;
    QTest::newRow("conflicting lengths")
        << good + "GET /a HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab" << false
        << QList<int>{200, 400} << true;
    QTest::newRow("signed length") << good + "GET /a HTTP/1.1\r\nContent-Length: -1\r\n\r\n"
                                   << false << QList<int>{200, 400} << true;
    QTest::newRow("unknown version") << good + "GET /a HTTP/2.0\r\n\r\n"
                                     << false << QList<int>{200, 505} << true;
    QTest::newRow("bare LF lines") << QByteArray("GET /a HTTP/1.1\nHost: x\n\n") + good << false
                                   << QList<int>{200, 200} << false;
    QTest::newRow("bare LF, body") << QByteArray("GET /a HTTP/1.1\nContent-Length: 2\n\nxy") + good
                                   << false << QList<int>{200, 200} << false;
    QTest::newRow("empty lines between")
        << good + "\r\n\r\n" + good << false << QList<int>{200, 200} << false;
}

void TestServerHostile::badRequestIsAnsweredAfterTheGoodOnesBeforeIt()
{
    QFETCH(QByteArray, stream);
    QFETCH(bool, inPieces);
    QFETCH(QList<int>, expected);
    QFETCH(bool, closes);
    Client client;
    QVERIFY(client.connectTo(m_listener->port()));
    if (inPieces) {
        for (qsizetype at = 0; at < stream.size() && !client.closed(); at += 4096) {
            client.socket->write(stream.mid(at, 4096));
            QVERIFY(QTest::qWaitFor(
                [&] { return client.socket->bytesToWrite() == 0 || client.closed(); }, 5000));
        }
    } else {
        client.socket->write(stream);
    }
    QTRY_COMPARE_WITH_TIMEOUT(statuses(client.received), expected, 5000);
    if (closes)
        QTRY_VERIFY_WITH_TIMEOUT(client.closed(), 5000);
    else
        QVERIFY(!client.closed());
    QCOMPARE(m_handled, int(expected.count(200)));
}

void TestServerHostile::unreadRepliesPauseTheConnectionWithinBounds()
{
    m_body = QByteArray(256 * 1024, 'z');
    const int requests = 300;
    QByteArray stream;
    for (int i = 0; i < requests; ++i)
        stream += get("/r" + QByteArray::number(i));
    Client greedy;
    greedy.socket->connectToHost(QHostAddress::LocalHost, m_listener->port());
    QVERIFY(greedy.socket->waitForConnected(5000));
    greedy.socket->setReadBufferSize(1); // read nothing
    greedy.socket->write(stream);

    // Sentinel: the listener has stopped serving the connection.
    QTRY_VERIFY_WITH_TIMEOUT(m_listener->pausedConnectionCount() == 1, 10000);
    const TBXHttpListener::Limits limits = m_listener->limits();
    QVERIFY(m_handled < requests);
    QVERIFY2(m_listener->heldBytes() <= limits.maxUnsentBytes + m_body.size() + 256 * 1024,
             qPrintable(QString::number(m_listener->heldBytes())));

    // Another client is still served.
    Client other;
    QVERIFY(other.connectTo(m_listener->port()));
    other.socket->write(get("/x"));
    QTRY_COMPARE(statuses(other.received).size(), 1);

    // Reading on gets every reply, in order and whole.
    greedy.socket->setReadBufferSize(0);
    QByteArray received;
    QObject::connect(greedy.socket.get(), &QTcpSocket::readyRead, greedy.socket.get(), [&] {
        received += greedy.socket->readAll();
    });
    received += greedy.socket->readAll();
    QTRY_COMPARE_WITH_TIMEOUT(statuses(received).size(), requests, 15000);
}

void TestServerHostile::acceptRecoversWhenDescriptorsRunOut()
{
#ifdef TBX_SERVER_BINARY
    if (!QFile::exists(QStringLiteral(TBX_SERVER_BINARY)))
        QSKIP("tbx-server is not built");
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' runtime probes memory through a pipe of its own; with the
    // descriptors used up that probe fails and its type check aborts the
    // server, so exhaustion can only be tested in the plain build.
    QSKIP("descriptor exhaustion starves the sanitizer runtime");
#endif
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const quint16 base = freePorts(10);
    QVERIFY(base != 0);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setChildProcessModifier([] {
        struct rlimit limit = {64, 64};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
    process.start(
        QStringLiteral(TBX_SERVER_BINARY),
        {QStringLiteral("--data"), dir.path(), QStringLiteral("--port"), QString::number(base)});
    QVERIFY(process.waitForStarted(5000));
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += process.readAll()).contains("school 1008 on"), 20000);

    // More idle connections than the server has descriptors left, in
    // batches smaller than the listen backlog.
    std::vector<Client> idle(80);
    for (int at = 0; at < int(idle.size()); at += 20) {
        for (int i = at; i < at + 20; ++i)
            idle.at(i).socket->connectToHost(QHostAddress::LocalHost, base);
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(idle.begin() + at,
                                             idle.begin() + at + 20,
                                             [](const Client &c) {
                                                 return c.socket->state()
                                                            == QAbstractSocket::ConnectedState
                                                        || c.closed();
                                             }),
                                 5000);
    }

    // A normal client is answered all the same: waiting connections make room.
    for (int round = 0; round < 3; ++round) {
        Client normal;
        QVERIFY(normal.connectTo(base));
        normal.socket->write(get("/getSchools.ashx"));
        QTRY_VERIFY2_WITH_TIMEOUT(statuses(normal.received) == QList<int>{200},
                                  (output += process.readAll()).right(2000).constData(),
                                  10000);
    }
    process.terminate();
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 0);
#else
    QSKIP("no server binary configured");
#endif
}

void TestServerHostile::tokensAreRandomPerInstall()
{
    QStringList tokens;
    QList<QVariantList> otherData;
    for (int install = 0; install < 2; ++install) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        TBXDemoServer server;
        server.setLogHandler([](const QString &) {});
        QString error;
        QVERIFY2(server.start(dir.path(), 0, &error), qPrintable(error));
        TBXDemoSchool *school = server.schools().first();
        TBXDemoSchool::Request login
            = TBXFixtureServer::parseTarget("/amLogin.ashx?id=anna&password=anna2024");
        const QJsonObject reply = QJsonDocument::fromJson(school->answer(login).body).object();
        const QString token = reply.value(QStringLiteral("accountid")).toString();
        QCOMPARE(token.size(), 32);
        // Login gives the member's current token, the one the server checks.
        const QVariantMap stored = server.store()->selectOne(
            QStringLiteral(
                "SELECT auth, cardnr, name FROM members WHERE schoolid = ? AND userid = 'anna'"),
            {school->schoolid()});
        QCOMPARE(stored.value(QStringLiteral("auth")).toString(), token);
        tokens.append(token);
        otherData.append(
            {stored.value(QStringLiteral("cardnr")), stored.value(QStringLiteral("name"))});
        // Other members' tokens are as random.
        const auto readers
            = server.store()->select(QStringLiteral("SELECT DISTINCT auth FROM members"));
        const auto members = server.store()->select(QStringLiteral("SELECT userid FROM members"));
        QCOMPARE(readers.size(), members.size());
    }
    QVERIFY(tokens.at(0) != tokens.at(1));
    QCOMPARE(otherData.at(0), otherData.at(1)); // the rest of the seed stays the same
}

void TestServerHostile::everyRouteAnswersAndUnknownCommandsDoNot()
{
    QTemporaryDir dir;
    TBXDemoServer server;
    server.setLogHandler([](const QString &) {});
    QVERIFY(server.start(dir.path(), 0));
    TBXDemoSchool *school = server.schools().first();
    QSet<QString> commands;
    for (const TBXDemoSchool::Route &route : TBXDemoSchool::routes()) {
        QVERIFY2(!commands.contains(QLatin1String(route.command)), route.command);
        commands.insert(QLatin1String(route.command));
        const auto request = TBXFixtureServer::parseTarget("/" + QByteArray(route.command)
                                                           + ".ashx?id=anna&auth=wrong");
        const int status = school->answer(request).status;
        switch (route.access) {
        case TBXDemoSchool::Access::Member:
            QCOMPARE(status, 401);
            break;
        case TBXDemoSchool::Access::MemberAction: {
            QCOMPARE(status, 200);
            const auto body = QJsonDocument::fromJson(school->answer(request).body).object();
            QCOMPARE(body.value(QStringLiteral("success")).toBool(true), false);
            break;
        }
        case TBXDemoSchool::Access::Open:
            QVERIFY2(status != 401, route.command);
            break;
        }
    }
    QCOMPARE(school->answer(TBXFixtureServer::parseTarget("/getNothing.ashx")).status, 404);
    QCOMPARE(school->answer(TBXFixtureServer::parseTarget("/getfee.ashx")).status, 404);
}

void TestServerHostile::barcodeIsCappedAndDrawnOnce()
{
    QTemporaryDir dir;
    TBXDemoServer server;
    QStringList log;
    server.setLogHandler([&log](const QString &line) { log.append(line); });
    QVERIFY(server.start(dir.path(), 0));
    TBXDemoSchool *school = server.schools().first();
    const auto huge = TBXFixtureServer::parseTarget(
        "/getNewBarcode.ashx?id=anna&width=100000&height=100000&dpi=326");
    const QImage image = QImage::fromData(school->answer(huge).body);
    QCOMPARE(image.size(), QSize(TBXDemoSchool::kMaxBarcodeSide, TBXDemoSchool::kMaxBarcodeSide));

    // Over the socket: many requests for one size draw it once and answer
    // every one of them with the same bytes.
    QByteArray first;
    int answered = 0;
    const auto request
        = TBXFixtureServer::parseTarget("/getNewBarcode.ashx?id=anna&width=700&height=300&dpi=326");
    for (int i = 0; i < 20; ++i) {
        school->answer(request, [&](const TBXHttpListener::Response &response) {
            if (first.isEmpty())
                first = response.body;
            QCOMPARE(response.body, first);
            ++answered;
        });
    }
    QTRY_COMPARE(answered, 20);
    QCOMPARE(QImage::fromData(first).size(), QSize(700, 300));
}

void TestServerHostile::picturesAreDrawnOffTheEventLoop()
{
    QTemporaryDir dir;
    TBXDemoServer server;
    server.setLogHandler([](const QString &) {});
    QVERIFY(server.start(dir.path(), 0));
    TBXDemoSchool *school = server.schools().first();
    const QThread *mainThread = QThread::currentThread();
    bool answered = false;
    const auto request = TBXFixtureServer::parseTarget("/covers/10001.ashx?height=900");
    school->answer(request, [&](const TBXHttpListener::Response &response) {
        QCOMPARE(QThread::currentThread(), mainThread);
        QCOMPARE(QImage::fromData(response.body).height(), 900);
        answered = true;
    });
    QVERIFY(!answered); // drawn on the pool, answered later on this thread
    QTRY_VERIFY(answered);
}

QTEST_MAIN(TestServerHostile)
#include "tst_server_hostile.moc"
