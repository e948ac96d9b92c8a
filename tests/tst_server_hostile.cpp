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
#include <QTimer>
#include <QUuid>

#include <memory>
#include <sys/resource.h>

#include "TBXDemoSchool.h"
#include "TBXDemoServer.h"
#include "TBXDemoStore.h"
#include "TBXHttpListener.h"
#include "TBXPushService.h"

namespace {

// The statuses of the complete responses at the start of a byte stream.
QList<int> statuses(const QByteArray &stream)
{
    // Callers poll this with a growing buffer, so an incomplete response at the end is left out,
    // not counted or reported as an error. Anything that does not start with "HTTP/1.1 " ends the
    // walk as well.
    QList<int> result;
    qsizetype at = 0;
    for (;;) {
        const qsizetype headEnd = stream.indexOf("\r\n\r\n", at);
        if (headEnd < 0 || !QByteArrayView(stream).sliced(at).startsWith("HTTP/1.1 "))
            break;
        const QByteArray head = stream.mid(at, headEnd - at);
        // Lower-casing the head makes the match independent of how the server spells the header
        // name. The 16 added below is the length of "content-length: ", so what follows up to the
        // next '\r' is the number.
        const qsizetype lengthAt = head.toLower().indexOf("content-length: ");
        // Without the header the body counts as empty, so a 101 or a bare head is complete as soon
        // as its blank line is there.
        const qsizetype length
            = lengthAt < 0 ? 0 : head.mid(lengthAt + 16).split('\r').first().toLongLong();
        if (stream.size() < headEnd + 4 + length)
            break;
        // "HTTP/1.1 " takes nine characters, so "HTTP/1.1 200 OK" gives "200" from offset 9.
        result.append(head.mid(9, 3).toInt());
        at = headEnd + 4 + length;
    }
    return result;
}

// There is no Connection header, so under HTTP/1.1 the connection stays open and several of these
// can be joined into one pipelined write.
QByteArray get(const QByteArray &target)
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// One raw TCP client and what it has received. The slot set up by connectTo captures this object's
// address, so a Client must not be moved after that call; the vectors of clients below are built
// at full size and not resized.
struct Client
{
    // On the heap because a QTcpSocket can be neither copied nor moved, while a Client has to fit
    // into a std::vector.
    std::unique_ptr<QTcpSocket> socket = std::make_unique<QTcpSocket>();
    QByteArray received;
    bool connectTo(quint16 port)
    {
        // Connected before connectToHost, so no early byte is missed. The socket is also the
        // context object, which ends the connection together with it.
        QObject::connect(socket.get(), &QTcpSocket::readyRead, socket.get(), [this] {
            received += socket->readAll();
        });
        socket->connectToHost(QHostAddress::LocalHost, port);
        // qWaitFor runs the event loop while it waits. The servers in this process live on the
        // same thread and could not accept anything during a blocking wait.
        return QTest::qWaitFor(
            [this] { return socket->state() == QAbstractSocket::ConnectedState; }, 5000);
    }
    // A socket that was never told to connect is in this state too, so the answer means "closed"
    // only after a connection attempt.
    bool closed() const { return socket->state() == QAbstractSocket::UnconnectedState; }
};

// A run of `count` free ports on 127.0.0.1, or 0.
quint16 freePorts(int count)
{
    // The system picks a free first port, then every port of the run is bound once as a trial.
    // After 20 failed attempts the result is 0. The trial sockets are closed again, so that the
    // caller's server can bind the ports.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            continue;
        const quint16 candidate = probe.serverPort();
        // Closed before the trial loop, which starts by binding this very port again.
        probe.close();
        // Leaves room above the first port: a run of ten from 65000 ends at 65009, so the quint16
        // counter below does not wrap.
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

// Must match the "app" and "key" that startPush gives the service. Whole header lines, so they can
// be put into any request head.
const QByteArray kPushKeys = "X-TBX-Application-Id: app\r\nX-TBX-Client-Key: key\r\n";
// RFC 6455's own example key.
const QByteArray kGoodWebSocketKey = "dGhlIHNhbXBsZSBub25jZQ==";

// `headers` must be empty or whole lines ending in "\r\n", since Content-Length is appended
// directly behind it. That length is sent for an empty body too, as 0.
QByteArray pushRequest(const QByteArray &method,
                       const QByteArray &target,
                       const QByteArray &body = {},
                       const QByteArray &headers = {})
{
    return method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + kPushKeys + headers
           + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray upgradeRequest(const QByteArray &token,
                          const QByteArray &key = kGoodWebSocketKey,
                          const QByteArray &version = "13")
{
    QByteArray request = "GET /push/connect?deviceToken=" + token
                         + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                           "Connection: Upgrade\r\nSec-WebSocket-Version: "
                         + version + "\r\n" + kPushKeys;
    // Null and empty differ here: a null key leaves the header out, as the "no key" row needs,
    // while an empty one would send the header without a value.
    if (!key.isNull())
        request += "Sec-WebSocket-Key: " + key + "\r\n";
    return request + "\r\n";
}

// A frame as a client sends it: final, masked unless told.
QByteArray clientFrame(int opcode, const QByteArray &payload, bool masked = true)
{
    // The length goes into the low seven bits of the second byte, where 126 and 127 announce a
    // longer length field. The payload must therefore stay at 125 bytes or less; longer frames are
    // spelled out by hand in the data rows. A masked "sentinel" has 8 bytes and gives 0x88.
    QByteArray frame;
    frame.append(char(0x80 | opcode));
    frame.append(char((masked ? 0x80 : 0) | payload.size()));
    const QByteArray mask = "\x11\x22\x33\x44";
    if (masked)
        frame += mask;
    // Masking XORs byte i with mask byte i % 4, starting anew with each frame.
    for (qsizetype i = 0; i < payload.size(); ++i)
        frame.append(masked ? char(payload.at(i) ^ mask.at(i % 4)) : payload.at(i));
    return frame;
}

// The close code of the first close frame after the handshake's head, or 0.
int closeCodeIn(const QByteArray &stream)
{
    // The upgrade response is skipped first, so a stream without a complete head gives 0, the same
    // as a stream without a close frame.
    const qsizetype head = stream.indexOf("\r\n\r\n");
    if (head < 0)
        return 0;
    const QByteArray frames = stream.mid(head + 4);
    qsizetype at = 0;
    // Steps over the frames by a two-byte head plus the payload. This fits what a server sends,
    // which is unmasked, as long as payloads stay under 126 bytes, since longer length fields are
    // not decoded.
    while (at + 2 <= frames.size()) {
        const int opcode = quint8(frames.at(at)) & 0x0f;
        const int length = quint8(frames.at(at + 1)) & 0x7f;
        // The code is the first two payload bytes, high byte first: 88 02 03 f1 gives 0x03f1,
        // which is 1009. A close frame without a payload has no code and is passed over.
        if (opcode == 0x8 && length >= 2 && at + 4 <= frames.size())
            return (quint8(frames.at(at + 2)) << 8) | quint8(frames.at(at + 3));
        at += 2 + length;
    }
    return 0;
}

// One request on its own connection: the whole reply, read until the
// service closes or a complete response came.
QByteArray exchange(quint16 port, const QByteArray &request)
{
    // A failed connection gives an empty reply. On a time-out there is a warning and whatever came
    // so far is returned, so the caller's own comparison fails. The client goes out of scope on
    // return, which closes the connection.
    Client client;
    if (!client.connectTo(port))
        return {};
    client.socket->write(request);
    if (!QTest::qWaitFor(
            [&client] { return client.closed() || !statuses(client.received).isEmpty(); }, 5000))
        qWarning("no reply");
    return client.received;
}

QJsonObject bodyOf(const QByteArray &reply)
{
    // A reply without a JSON object in its body, an empty reply included, turns into an empty
    // object, so looking up a field in it gives an undefined value and not a crash.
    return QJsonDocument::fromJson(reply.mid(reply.indexOf("\r\n\r\n") + 4)).object();
}

} // namespace

// Qt Test calls init and cleanup around every test function and every data row, so each starts
// with a new listener and a zero count. The push tests and the demo server tests start their own
// servers on top and leave that listener unused.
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

    void pushConnectWithoutUpgradeIsAnsweredAndClosed();
    void pushHandshakeIsCheckedAsTheProtocolSays_data();
    void pushHandshakeIsCheckedAsTheProtocolSays();
    void pushFramesAreCheckedBeforeTheyAreRead_data();
    void pushFramesAreCheckedBeforeTheyAreRead();
    void pushConnectionsShareTheListenersLimits();
    void pushInstallationsNeedTheirDeviceToken();
    void pushReachesOnlyAProvenMember();

private:
    // A push service whose member check takes "token-of-<userid>", and the
    // device token of one registered installation.
    bool startPush(const TBXHttpListener::Limits &limits = {});
    // Gives the token from the reply, or an empty array if the service refused; tests use the
    // empty result as the sign of a refusal.
    QByteArray registerDevice(const QByteArray &installationId, const QByteArray &deviceToken = {});

    // Declared before the service that stores its data there, so the service is destroyed first.
    // cleanup keeps the same order.
    std::unique_ptr<QTemporaryDir> m_pushData;
    std::unique_ptr<TBXPushService> m_push;
    // Owned by this test object as its parent, but deleted in cleanup so that no listener outlives
    // its test.
    TBXHttpListener *m_listener = nullptr;
    // Requests that got as far as the handler. A request refused by the parser leaves it
    // unchanged, which is how tests tell the two apart.
    int m_handled = 0;
    // The body of every reply from the handler; a test may replace it after init to get large
    // replies.
    QByteArray m_body = "ok";
};

void TestServerHostile::init()
{
    m_handled = 0;
    m_body = "ok";
    m_listener = new TBXHttpListener(this);
    // Answers within the call itself, so any delay or pause a test sees comes from the listener
    // and not from the handler.
    m_listener->setHandler(
        [this](const TBXHttpListener::Request &, TBXHttpListener::Respond respond) {
            ++m_handled;
            TBXHttpListener::Response response;
            response.contentType = "text/plain";
            response.body = m_body;
            respond(response);
        });
    // Tests read the port from the listener afterwards. If listening fails here, Qt Test does not
    // run the test function.
    QVERIFY(m_listener->listen());
}

void TestServerHostile::cleanup()
{
    // The service goes before the directory it works in. Both pointers are null in tests that
    // never called startPush, and resetting them then does nothing.
    m_push.reset();
    m_pushData.reset();
    delete m_listener;
    m_listener = nullptr;
}

void TestServerHostile::incompleteRequestIsClosedAtTheHeaderTimeOut_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<bool>("trickle"); // keep sending a byte every 50 ms
    QTest::newRow("silent after part of the head")
        << QByteArray("GET /a HTTP/1.1\r\nHost: x\r\n") << false;
    // No blank line ever comes, so this head never ends, however many header lines arrive.
    QTest::newRow("head trickling") << QByteArray("GET /a HTTP/1.1\r\n") << true;
    QTest::newRow("body trickling")
        << QByteArray("GET /a HTTP/1.1\r\nContent-Length: 100000\r\n\r\n") << true;
}

// One event loop serves both clients, so the second one's prompt answer shows that waiting for the
// first does not block the loop.
void TestServerHostile::incompleteRequestIsClosedAtTheHeaderTimeOut()
{
    QFETCH(QByteArray, start);
    QFETCH(bool, trickle);
    TBXHttpListener::Limits limits;
    limits.headerTimeoutMs = 400;
    // Set before the client connects, so that its connection lives under the short time-out from
    // the start.
    m_listener->setLimits(limits);

    Client slow;
    QVERIFY(slow.connectTo(m_listener->port()));
    slow.socket->write(start);
    // Each tick sends an eight-byte line. In 400 ms that is about 64 bytes, far from the 100000
    // the body row announces, so only the time-out can end the request.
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
    // Still open at this point, so the other client was answered during the slow request and not
    // after it was dropped.
    QVERIFY(!slow.closed());

    QTRY_VERIFY_WITH_TIMEOUT(slow.closed(), 5000);
    // A time-out that started again with each received byte would never fire while the timer sends
    // every 50 ms.
    QVERIFY2(clock.elapsed() < 3000, "trickling must not extend the time-out");
    // Only "/b" was handled: an incomplete request must not reach the handler, not even when its
    // connection is closed.
    QCOMPARE(m_handled, 1);
    // The one left is `other`, which has its answer and waits under the unchanged idle time-out.
    QCOMPARE(m_listener->connectionCount(), 1);
}

void TestServerHostile::idleConnectionIsClosed()
{
    TBXHttpListener::Limits limits;
    // This limit covers a connection between requests. The client here sends one whole request, so
    // the header time-out plays no part.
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
    // Guards the point of the test: if the default cap were raised to 200 or more, nothing would
    // have to make room.
    QVERIFY(idleCount > cap);
    std::vector<Client> idle(idleCount);
    int opened = 0;
    // Looks only at the clients opened so far, because a socket that has not been used yet would
    // count as closed.
    auto closedCount = [&] {
        return int(std::count_if(
            idle.begin(), idle.begin() + opened, [](const Client &c) { return c.closed(); }));
    };
    // In batches smaller than the listen backlog, so that the kernel never
    // holds a connection back; after each batch, wait until the listener has
    // seen all of it (the oldest closed for newer ones once at the cap).
    const int batch = 25;
    // The wait expects exact numbers. With a cap of 64, for example, 75 opened clients must leave
    // 64 connections at the listener and 11 closed sockets. Going on earlier would let batches
    // pile up in the backlog.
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

    // The listener is full when the first round starts, so the newcomer gets in only if an idle
    // connection gives way.
    for (int round = 0; round < 3; ++round) {
        Client normal;
        QVERIFY(normal.connectTo(m_listener->port()));
        // Two requests in one write: the second must be found in the bytes already read, as no
        // further data will arrive to wake the listener.
        normal.socket->write(get("/a") + get("/b"));
        QTRY_COMPARE(statuses(normal.received), (QList<int>{200, 200}));
    }
    // Three rounds of two requests; the 200 idle clients sent nothing and add nothing.
    QCOMPARE(m_handled, 6);
}

void TestServerHostile::badRequestIsAnsweredAfterTheGoodOnesBeforeIt_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<bool>("inPieces");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<bool>("closes");

    // Put in front of the bad requests, so that a refusal overtaking or swallowing an earlier
    // answer shows up in the expected list.
    const QByteArray good = get("/a");
    // 70 * 1024 is 71,680 bytes in one header value, past the 65,536 of a 64 KB head.
    const QByteArray bigHeader
        = "GET /a HTTP/1.1\r\nX-Big: " + QByteArray(70 * 1024, 'a') + "\r\n\r\n";
    QTest::newRow("bad request line") << good + "NONSENSE\r\n\r\n"
                                      << false << QList<int>{200, 400} << true;
    QTest::newRow("two good, then bad") << good + good + "GET\r\n\r\n"
                                        << false << QList<int>{200, 200, 400} << true;
    // The list ends with the 501: the chunk bytes behind the head must not be taken for another
    // request and earn a further reply.
    QTest::newRow("chunked body")
        << good + "GET /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"
        << false << QList<int>{200, 501} << true;
    QTest::newRow("head over 64 KB at once")
        << good + bigHeader << false << QList<int>{200, 431} << true;
    QTest::newRow("head over 64 KB in pieces")
        << good + bigHeader << true << QList<int>{200, 431} << true;
    // The line never ends, so the refusal has to come from the amount received and cannot wait for
    // a line end or blank line.
    QTest::newRow("endless head line")
        << good + "GET /a HTTP/1.1\r\nX: " + QByteArray(70 * 1024, 'b') << true
        << QList<int>{200, 431} << true;
    // Only the head is sent. The announced 2,000,000 bytes must be enough for the 413, or the
    // listener would wait for a body that never comes.
    QTest::newRow("body over 1 MB") << good + "GET /a HTTP/1.1\r\nContent-Length: 2000000\r\n\r\n"
                                    << false << QList<int>{200, 413} << true;
    // Two different lengths leave it open where the body ends and the next request begins, so
    // neither value may be picked.
    QTest::newRow("conflicting lengths")
        << good + "GET /a HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab" << false
        << QList<int>{200, 400} << true;
    QTest::newRow("signed length") << good + "GET /a HTTP/1.1\r\nContent-Length: -1\r\n\r\n"
                                   << false << QList<int>{200, 400} << true;
    QTest::newRow("unknown version") << good + "GET /a HTTP/2.0\r\n\r\n"
                                     << false << QList<int>{200, 505} << true;
    QTest::newRow("bare LF lines") << QByteArray("GET /a HTTP/1.1\nHost: x\n\n") + good << false
                                   << QList<int>{200, 200} << false;
    // The two bytes "xy" have to be consumed as the body; otherwise the next request would begin
    // with "xyGET" and be refused.
    QTest::newRow("bare LF, body") << QByteArray("GET /a HTTP/1.1\nContent-Length: 2\n\nxy") + good
                                   << false << QList<int>{200, 200} << false;
    // Blank lines before a request line are skipped, and the connection stays open.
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
        // The big head with its good request is 71,744 bytes, so it goes out in up to 18 pieces.
        // The server may refuse and close part of the way through, which ends the loop early.
        for (qsizetype at = 0; at < stream.size() && !client.closed(); at += 4096) {
            client.socket->write(stream.mid(at, 4096));
            // Lets the socket pass on one piece and the listener run before the next is written.
            // Without the wait the pieces would gather in the write buffer and go out together.
            QVERIFY(QTest::qWaitFor(
                [&] { return client.socket->bytesToWrite() == 0 || client.closed(); }, 5000));
        }
    } else {
        client.socket->write(stream);
    }
    // The whole list is compared, so the order and the number of replies count as well as the
    // codes.
    QTRY_COMPARE_WITH_TIMEOUT(statuses(client.received), expected, 5000);
    if (closes)
        QTRY_VERIFY_WITH_TIMEOUT(client.closed(), 5000);
    else
        QVERIFY(!client.closed());
    // The handler must have seen exactly the requests answered with 200 and none of the refused
    // ones.
    QCOMPARE(m_handled, int(expected.count(200)));
}

void TestServerHostile::unreadRepliesPauseTheConnectionWithinBounds()
{
    // 300 replies of 256 KiB make 75 MiB, far more than the socket buffers on both sides take up,
    // so unread replies must pile up at the listener.
    m_body = QByteArray(256 * 1024, 'z');
    const int requests = 300;
    QByteArray stream;
    for (int i = 0; i < requests; ++i)
        stream += get("/r" + QByteArray::number(i));
    Client greedy;
    // connectTo is avoided on purpose: its slot would read everything that arrives, and this
    // client must leave the replies unread.
    greedy.socket->connectToHost(QHostAddress::LocalHost, m_listener->port());
    QVERIFY(greedy.socket->waitForConnected(5000));
    // With a limit of one byte Qt stops taking data from the system. The receive buffer there
    // fills, and the server's writes get stuck.
    greedy.socket->setReadBufferSize(1); // read nothing
    greedy.socket->write(stream);

    // Sentinel: the listener has stopped serving the connection.
    QTRY_VERIFY_WITH_TIMEOUT(m_listener->pausedConnectionCount() == 1, 10000);
    const TBXHttpListener::Limits limits = m_listener->limits();
    // A pause after the last request would prove nothing; some must still be waiting unserved.
    QVERIFY(m_handled < requests);
    // The listener may pass its limit by the reply that crosses it, hence one body on top; the
    // further 256 KiB is slack for heads and the waiting requests.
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
    // Takes what was buffered before the slot above was connected, as no new signal is certain to
    // come for it.
    received += greedy.socket->readAll();
    // Only whole responses are counted, by their Content-Length. One lost or extra byte would
    // break the walk, and the count would stop short of 300.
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
    // The server is told just the first port, so the ones after it are checked too.
    const quint16 base = freePorts(10);
    QVERIFY(base != 0);
    QProcess process;
    // Both output channels arrive through readAll, which serves the start-up check and the failure
    // message further down.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Runs in the child before the server program starts, so the limit of 64 descriptors does not
    // touch this process, which opens more than 80 sockets itself.
    process.setChildProcessModifier([] {
        struct rlimit limit = {64, 64};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
    process.start(
        QStringLiteral(TBX_SERVER_BINARY),
        {QStringLiteral("--data"), dir.path(), QStringLiteral("--port"), QString::number(base)});
    QVERIFY(process.waitForStarted(5000));
    QByteArray output;
    // readAll hands out each byte once, so the output is collected across polls; the awaited text
    // may arrive split in two.
    QTRY_VERIFY_WITH_TIMEOUT((output += process.readAll()).contains("school 1008 on"), 20000);

    // More idle connections than the server has descriptors left, in
    // batches smaller than the listen backlog.
    std::vector<Client> idle(80);
    for (int at = 0; at < int(idle.size()); at += 20) {
        for (int i = at; i < at + 20; ++i)
            idle.at(i).socket->connectToHost(QHostAddress::LocalHost, base);
        // Closed counts as settled too, because the server may drop a connection to make room.
        // What must not remain is a socket still trying to connect.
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
    // terminate only asks the process to end. Exit code 0 below therefore needs a server that
    // shuts down in order and is not killed by the signal.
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
    // Each round has its own empty directory, so the server seeds a new database. The directory is
    // declared before the server and thus outlives it.
    for (int install = 0; install < 2; ++install) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        TBXDemoServer server;
        server.setLogHandler([](const QString &) {});
        QString error;
        QVERIFY2(server.start(dir.path(), 0, &error), qPrintable(error));
        TBXDemoSchool *school = server.schools().first();
        // The school is asked directly, without a socket, so this covers the login logic and not
        // the listener.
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
        // Kept for the comparison after the loop: the card number and name must be equal in both
        // installs while the token differs.
        otherData.append(
            {stored.value(QStringLiteral("cardnr")), stored.value(QStringLiteral("name"))});
        // Other members' tokens are as random.
        const auto readers
            = server.store()->select(QStringLiteral("SELECT DISTINCT auth FROM members"));
        const auto members = server.store()->select(QStringLiteral("SELECT userid FROM members"));
        // Two members sharing a token would leave fewer distinct values than members.
        QCOMPARE(readers.size(), members.size());
    }
    QVERIFY(tokens.at(0) != tokens.at(1));
    QCOMPARE(otherData.at(0), otherData.at(1)); // the rest of the seed stays the same
}

// Goes through the route table itself, so a new route is covered as soon as it is listed there
// with its access kind.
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
        // A real member with a wrong token: the id alone must not be enough for a protected route.
        const auto request = TBXFixtureServer::parseTarget("/" + QByteArray(route.command)
                                                           + ".ashx?id=anna&auth=wrong");
        const int status = school->answer(request).status;
        switch (route.access) {
        case TBXDemoSchool::Access::Member:
            QCOMPARE(status, 401);
            break;
        // These routes report a refusal inside a 200 reply, so the body has to be checked as well.
        case TBXDemoSchool::Access::MemberAction: {
            QCOMPARE(status, 200);
            const auto body = QJsonDocument::fromJson(school->answer(request).body).object();
            // The default of true makes a reply without a "success" field fail the test.
            QCOMPARE(body.value(QStringLiteral("success")).toBool(true), false);
            break;
        }
        // An open route may still refuse for missing parameters; just a demand for a login would
        // be wrong here.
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
    // Taken literally this asks for ten billion pixels, about 40 GB at four bytes each. Each side
    // is to be cut to the maximum before anything is drawn.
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
        // The callbacks run later from the event loop and refer to local variables, so the test
        // has to wait for all 20 before it returns.
        school->answer(request, [&](const TBXHttpListener::Response &response) {
            // The first reply to arrive becomes the reference for the others, whichever request it
            // belongs to.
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
        // The drawing may happen on another thread, but the reply must come back on this one,
        // because sockets belong to the thread that created them.
        QCOMPARE(QThread::currentThread(), mainThread);
        QCOMPARE(QImage::fromData(response.body).height(), 900);
        answered = true;
    });
    // The event loop has not run since the request, so an answer already here would mean that the
    // picture was drawn inside the call.
    QVERIFY(!answered); // drawn on the pool, answered later on this thread
    QTRY_VERIFY(answered);
}

bool TestServerHostile::startPush(const TBXHttpListener::Limits &limits)
{
    // Starts from a new empty directory, so no installation from an earlier row is known. Limits
    // and member check are set before start, and port 0 lets the system choose one; tests ask the
    // service for it.
    m_pushData = std::make_unique<QTemporaryDir>();
    m_push = std::make_unique<TBXPushService>(QStringLiteral("app"), QStringLiteral("key"));
    m_push->setLimits(limits);
    m_push->setMemberCheck([](const QString &, const QString &userid, const QString &token) {
        // For "demo" only "token-of-demo" passes. The school id is ignored, so the tests vary only
        // the member and the token.
        return token == QStringLiteral("token-of-") + userid;
    });
    return m_push->start(m_pushData->path(), 0);
}

QByteArray TestServerHostile::registerDevice(const QByteArray &installationId,
                                             const QByteArray &deviceToken)
{
    // Without a token the header is left out, as on a first registration. With one, the call tests
    // whether the installation can be registered again.
    const QByteArray reply = exchange(
        m_push->port(),
        pushRequest("POST",
                    "/push/installations/" + installationId + "/register",
                    {},
                    deviceToken.isEmpty() ? QByteArray()
                                          : "X-TBX-Device-Token: " + deviceToken + "\r\n"));
    return bodyOf(reply).value("deviceToken").toString().toLatin1();
}

// 300 of these held 300 descriptors for ever: each is answered and closed.
void TestServerHostile::pushConnectWithoutUpgradeIsAnsweredAndClosed()
{
    QVERIFY(startPush());
    Client plain;
    QVERIFY(plain.connectTo(m_push->port()));
    // Carries neither upgrade headers nor the application keys. The expected answer is 426, and
    // the connection must not stay open waiting for more.
    plain.socket->write(get("/push/connect"));
    QTRY_VERIFY_WITH_TIMEOUT(plain.closed(), 5000);
    QCOMPARE(statuses(plain.received), QList<int>{426});
    QCOMPARE(m_push->listener()->connectionCount(), 0);
}

void TestServerHostile::pushHandshakeIsCheckedAsTheProtocolSays_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("knownToken");
    QTest::addColumn<int>("status");
    QTest::newRow("valid") << kGoodWebSocketKey << QByteArray("13") << true << 101;
    QTest::newRow("no key") << QByteArray() << QByteArray("13") << true << 400;
    QTest::newRow("key too short") << QByteArray("abc") << QByteArray("13") << true << 400;
    // Twenty base64 characters decode to 15 bytes; RFC 6455 wants a key of 16.
    QTest::newRow("key of 15 bytes")
        << QByteArray("AAAAAAAAAAAAAAAAAAAA") << QByteArray("13") << true << 400;
    // Fails by its alphabet: '!' is not a base64 character.
    QTest::newRow("key not base64")
        << QByteArray("!!!!!!!!!!!!!!!!!!!!!!==") << QByteArray("13") << true << 400;
    QTest::newRow("other version") << kGoodWebSocketKey << QByteArray("8") << true << 426;
    // The handshake itself is correct here, so the 401 can come only from the token.
    QTest::newRow("unknown device token") << kGoodWebSocketKey << QByteArray("13") << false << 401;
}

void TestServerHostile::pushHandshakeIsCheckedAsTheProtocolSays()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, version);
    QFETCH(bool, knownToken);
    QFETCH(int, status);
    QVERIFY(startPush());
    // The made-up token has the 64 characters of a real one, so it is refused for being unknown
    // and not for its length.
    const QByteArray token
        = knownToken ? registerDevice(QUuid::createUuid().toByteArray(QUuid::WithoutBraces))
                     : QByteArray(64, 'a');
    QVERIFY(!token.isEmpty());
    Client device;
    QVERIFY(device.connectTo(m_push->port()));
    device.socket->write(upgradeRequest(token, key, version));
    if (status == 101) {
        QTRY_VERIFY(device.received.contains("\r\n\r\n"));
        QVERIFY(device.received.startsWith("HTTP/1.1 101 "));
        // The answer to RFC 6455's example key.
        QVERIFY(device.received.contains("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));
        // The client can see the response before the service has counted the device, hence the
        // retry.
        QTRY_COMPARE(m_push->connectedDevices(), 1);
        QVERIFY(!device.closed());
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(device.closed(), 5000);
    QCOMPARE(statuses(device.received), QList<int>{status});
    QCOMPARE(m_push->connectedDevices(), 0);
}

void TestServerHostile::pushFramesAreCheckedBeforeTheyAreRead_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("closeCode"); // 0: the connection stays
    // Only the head of a 1 GB text frame is sent: it is refused from its
    // length, not buffered.
    QByteArray huge("\x81\xff", 2);
    // Writes the 64-bit length announced by 127 in the second byte, highest byte first. 1 << 30
    // becomes 00 00 00 00 40 00 00 00: only the shift by 24 leaves something, 0x40.
    for (int shift = 56; shift >= 0; shift -= 8)
        huge.append(char((quint64(1) << 30 >> shift) & 0xff));
    huge += "\x11\x22\x33\x44";
    QTest::newRow("1 GB frame") << huge << 1009;
    // 0xfe is the mask bit plus 126, so a 16-bit length follows: 0x1001 is 4,097. Again no payload
    // is sent.
    QByteArray justOver("\x81\xfe\x10\x01\x11\x22\x33\x44", 8); // 4,097 bytes
    QTest::newRow("one byte past the limit") << justOver << 1009;
    QTest::newRow("unmasked frame") << clientFrame(0x1, "hello", false) << 1002;
    QTest::newRow("reserved opcode") << clientFrame(0x3, "x") << 1002;
    QTest::newRow("continuation without a start") << clientFrame(0x0, "x") << 1002;
    // 0x03e8 is 1000, the normal close; the service is expected to send the same code back.
    QTest::newRow("close") << clientFrame(0x8, QByteArray("\x03\xe8", 2)) << 1000;
    // 0x1000 is 4,096, too long for clientFrame. The bytes are written as already masked: 'x'
    // unmasks to the repeating text "iZK<", which is still valid UTF-8.
    QTest::newRow("masked text at the limit")
        << QByteArray("\x81\xfe\x10\x00\x11\x22\x33\x44", 8) + QByteArray(4096, 'x') << 0;
}

void TestServerHostile::pushFramesAreCheckedBeforeTheyAreRead()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, closeCode);
    QVERIFY(startPush());
    const QByteArray token = registerDevice(QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
    Client device;
    QVERIFY(device.connectTo(m_push->port()));
    device.socket->write(upgradeRequest(token));
    // The frame may go out only after the upgrade; sent earlier, it would arrive together with the
    // handshake, which is a different case.
    QTRY_COMPARE(m_push->connectedDevices(), 1);
    device.socket->write(frame);
    if (closeCode == 0) {
        // Sentinel: a ping sent after the frame is answered, so the frame was
        // read and the connection kept.
        device.socket->write(clientFrame(0x9, "sentinel"));
        // 0x8a is a final pong and 0x08 its length, with the payload repeated unmasked. The word
        // must not start with a hex digit such as 'e', or the compiler would read it as part of
        // the \x08 escape.
        QTRY_VERIFY(device.received.contains("\x8a\x08sentinel"));
        QVERIFY(!device.closed());
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(device.closed(), 5000);
    QCOMPARE(closeCodeIn(device.received), closeCode);
    QCOMPARE(m_push->connectedDevices(), 0);
    // The announced gigabyte must not have been set aside or kept in any buffer.
    QVERIFY(m_push->listener()->heldBytes() < 64 * 1024);
}

void TestServerHostile::pushConnectionsShareTheListenersLimits()
{
    // Small numbers, so that both limits are reached within the test: ten clients against four
    // places, and 300 ms without traffic.
    TBXHttpListener::Limits limits;
    limits.idleTimeoutMs = 300;
    limits.maxConnections = 4;
    QVERIFY(startPush(limits));
    // Idle connections beyond the cap: the oldest make room, the service
    // still answers.
    std::vector<Client> idle(10);
    for (Client &c : idle)
        QVERIFY(c.connectTo(m_push->port()));
    QTRY_VERIFY(m_push->listener()->connectionCount() > 0);
    QVERIFY(m_push->listener()->connectionCount() <= limits.maxConnections);
    // Registering opens one more connection, so it has to get in beside the idle ones that are
    // left.
    const QByteArray token = registerDevice(QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
    QVERIFY(!token.isEmpty());
    // The idle ones are closed at the idle time-out.
    for (Client &c : idle)
        QTRY_VERIFY_WITH_TIMEOUT(c.closed(), 5000);
    // A device that upgrades and then never answers the pings goes too.
    Client silent;
    // A bare socket does not answer pings by itself, as a WebSocket library would, so this device
    // looks dead to the service.
    QVERIFY(silent.connectTo(m_push->port()));
    silent.socket->write(upgradeRequest(token));
    QTRY_COMPARE(m_push->connectedDevices(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(silent.closed(), 5000);
    QCOMPARE(m_push->connectedDevices(), 0);
    // The upgraded connection must give back its place at the listener too, and not just vanish
    // from the device count.
    QTRY_COMPARE(m_push->listener()->connectionCount(), 0);
}

void TestServerHostile::pushInstallationsNeedTheirDeviceToken()
{
    QVERIFY(startPush());
    const QByteArray id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    const QByteArray path = "/push/installations/" + id;
    const QByteArray token = registerDevice(id);
    QCOMPARE(token.size(), 64);
    const QByteArray holder = "X-TBX-Device-Token: " + token + "\r\n";
    // Has the form and length of a real token, so the refusals below rest on its value.
    const QByteArray stranger = "X-TBX-Device-Token: " + QByteArray(64, '0') + "\r\n";
    const QByteArray record = R"({"pushEnabled":true,"deviceToken":")" + token + R"("})";
    QCOMPARE(statuses(exchange(m_push->port(), pushRequest("PUT", path, record, holder))),
             QList<int>{200});

    // Neither read, nor rewritten, nor registered again by its id alone.
    for (const QByteArray &headers : {QByteArray(), stranger}) {
        QCOMPARE(statuses(exchange(m_push->port(), pushRequest("GET", path, {}, headers))),
                 QList<int>{403});
        QCOMPARE(statuses(exchange(m_push->port(),
                                   pushRequest("PUT", path, R"({"pushEnabled":false})", headers))),
                 QList<int>{403});
        // An empty result means that the service gave out no token. Otherwise anyone who knows an
        // id could take over the installation by registering it again.
        QVERIFY(
            registerDevice(id, headers.isEmpty() ? QByteArray() : QByteArray(64, '0')).isEmpty());
    }
    // The refused saves asked for false, so a value that is still true shows that they changed
    // nothing.
    QVERIFY(m_push->installation(QString::fromLatin1(id)).value("pushEnabled").toBool());
    // The holder reads it, and registering again repeats its token.
    const QByteArray read = exchange(m_push->port(), pushRequest("GET", path, {}, holder));
    QCOMPARE(statuses(read), QList<int>{200});
    QCOMPARE(bodyOf(read).value("deviceToken").toString().toLatin1(), token);
    QCOMPARE(registerDevice(id, token), token);
}

// Anyone with the public client key could name any member on their own
// installation and receive the member's pushes.
void TestServerHostile::pushReachesOnlyAProvenMember()
{
    QVERIFY(startPush());
    const QByteArray id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    const QByteArray token = registerDevice(id);
    const QByteArray device = "X-TBX-Device-Token: " + token + "\r\n";
    // Saves the installation with the given member and returns the statuses. An empty userid
    // leaves both member fields out, which is what a log out sends; an empty memberToken leaves
    // out the proof header.
    auto save = [&](const QByteArray &userid, const QByteArray &memberToken) {
        QByteArray record = R"({"pushEnabled":true,"deviceToken":")" + token + '"';
        if (!userid.isEmpty())
            record += R"(,"schoolid":"1","userid":")" + userid + '"';
        record += '}';
        const QByteArray headers
            = device
              + (memberToken.isEmpty() ? QByteArray()
                                       : "X-TBX-Member-Token: " + memberToken + "\r\n");
        return statuses(exchange(m_push->port(),
                                 pushRequest("PUT", "/push/installations/" + id, record, headers)));
    };
    // No device is connected in this test, so the number tells how many installations are bound to
    // the member, not how many pushes were delivered.
    auto reaches = [this](const char *userid) {
        return m_push->pushToMember("1", QString::fromLatin1(userid), {{"alert", "hi"}});
    };
    // Missing proof is not an error: the save succeeds with 200, and just the binding is withheld.
    QCOMPARE(save("demo", {}), QList<int>{200});
    QCOMPARE(reaches("demo"), 0);
    // A valid token, but of another member: it must belong to the very userid named in the record.
    QCOMPARE(save("demo", "token-of-anna"), QList<int>{200});
    QCOMPARE(reaches("demo"), 0);
    QCOMPARE(save("demo", "token-of-demo"), QList<int>{200});
    QCOMPARE(reaches("demo"), 1);
    // A later save of the same member (a badge, the switch) keeps it bound.
    QCOMPARE(save("demo", {}), QList<int>{200});
    QCOMPARE(reaches("demo"), 1);
    // Naming another member without proof binds nobody.
    QCOMPARE(save("anna", {}), QList<int>{200});
    QCOMPARE(reaches("anna"), 0);
    // The record now names another member, so the earlier binding to "demo" has to end as well.
    QCOMPARE(reaches("demo"), 0);
    // Log out: the member is removed from the installation.
    QCOMPARE(save("demo", "token-of-demo"), QList<int>{200});
    // "demo" was bound again just before, so the 0 that follows is due to this save and not left
    // over from the step above.
    QCOMPARE(save({}, {}), QList<int>{200});
    QCOMPARE(reaches("demo"), 0);
}

// The .moc include below is needed because the class with Q_OBJECT is declared in a .cpp file, and
// it has to come after the class.
QTEST_MAIN(TestServerHostile)
#include "tst_server_hostile.moc"
