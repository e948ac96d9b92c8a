// The fixture HTTP server that client tests replay their replies from.
#include <QSignalSpy>
#include <QTest>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTemporaryFile>

#include <memory>

#include "TBXDemoImages.h"
#include "TBXFixtureServer.h"

namespace {

// A default-built Fetched is also what get() returns when no answer comes in time. Its error is
// then still NoError, so a timeout shows only as status 0, and a test should compare status or
// body rather than rely on error.
struct Fetched
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// Starts a GET and returns the reply; the caller waits on finished().
QNetworkReply *startGet(QNetworkAccessManager &nam, const QUrl &url)
{
    QNetworkRequest request(url);
    // AlwaysNetwork rules out an answer from a cache. The tests count the requests that the server
    // records, so a repeated URL has to reach it each time.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    return nam.get(request);
}

// Needs a finished reply and may be called once for it: readAll() drains the body, and
// deleteLater() frees the reply when the event loop next gets to it. If no HTTP answer came, the
// status attribute is invalid and toInt() gives 0.
Fetched collect(QNetworkReply *reply)
{
    Fetched f;
    f.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    f.body = reply->readAll();
    f.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    f.error = reply->error();
    reply->deleteLater();
    return f;
}

Fetched get(QNetworkAccessManager &nam, const QUrl &url)
{
    QNetworkReply *reply = startGet(nam, url);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // A reply that has already finished will not emit finished() again, so waiting for it would
    // use up the full ten seconds; hence the isFinished() check first. On a timeout the reply
    // stays with its parent, the manager, and goes when cleanup() resets that.
    if (!reply->isFinished() && !finished.wait(10000))
        return {};
    return collect(reply);
}

} // namespace

// QtTest runs init() and cleanup() around each data row, not just around each test function, so
// recorded requests and registered replies do not carry over. The _data functions run before
// init() and must not use m_server or m_nam.
class TestFixtureServer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void repliesWithExactBytes_data();
    void repliesWithExactBytes();
    void unregisteredCommandIs404();
    void recordsRawAndDecodedQuery_data();
    void recordsRawAndDecodedQuery();
    void rawRequestLineIsKeptVerbatim();
    void noQueryMeansNoQuestionMark();
    void delayDoesNotBlockTheEventLoop();
    void delayedAndQuickRepliesOnOneConnectionKeepOrder();
    void fileReplyServesFileBytes();
    void missingFixtureFileIsAServerError();
    void requestsForFiltersByCommandAndClearForgets();
    void imagesDrawWithoutAGuiApplication();
    void capturedRepliesAreWellFormed_data();
    void capturedRepliesAreWellFormed();

private:
    std::unique_ptr<TBXFixtureServer> m_server;
    std::unique_ptr<QNetworkAccessManager> m_nam;
};

void TestFixtureServer::init()
{
    m_server = std::make_unique<TBXFixtureServer>();
    // A failed check here makes QtTest skip the test function, so the tests can use m_server
    // without checking it.
    QVERIFY(m_server->start());
    QVERIFY(m_server->port() != 0);
    // The URL ends at the port, without a slash. Tests rely on that when they append "/slow.ashx"
    // and the like to its string form.
    QCOMPARE(m_server->url(), QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server->port())));
    m_nam = std::make_unique<QNetworkAccessManager>();
}

void TestFixtureServer::cleanup()
{
    // The manager goes first, taking its replies and connections with it while the server they
    // talk to still exists.
    m_nam.reset();
    m_server.reset();
}

void TestFixtureServer::repliesWithExactBytes_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // Odd spacing and a leading blank must survive: client tests rely on them.
    QTest::newRow("object") << 200 << QByteArray("{\"a\" :1,  \"b\":\"caf\xc3\xa9\"}");
    QTest::newRow("array with leading space") << 200 << QByteArray(" [1,2]");
    QTest::newRow("empty body") << 200 << QByteArray();
    QTest::newRow("500 with json") << 500 << QByteArray("{\"error\":true}");
    // The length must be given, because the data starts with a zero byte and would otherwise be
    // taken as empty. The count of 8 is the seven bytes written out plus the literal's closing
    // zero. The blank line inside looks like the end of HTTP headers and must still arrive as
    // body.
    QTest::newRow("binary") << 200 << QByteArray("\x00\x01\xff\r\n\r\n", 8);
}

void TestFixtureServer::repliesWithExactBytes()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    m_server->setReply(QStringLiteral("getFee"), status, body);
    // The command is the file name without ".ashx", so this path selects the reply registered as
    // "getFee". For the 500 row the reply carries an error, yet its body can still be read and is
    // compared as well.
    const Fetched f = get(*m_nam, m_server->url().resolved(QUrl(QStringLiteral("/getFee.ashx"))));
    QCOMPARE(f.status, status);
    QCOMPARE(f.body, body);
    QCOMPARE(f.contentType, QByteArray("application/json"));
}

void TestFixtureServer::unregisteredCommandIs404()
{
    m_server->setReply(QStringLiteral("getFee"), 200, "{}");
    // Differs from the registered name only in the case of one letter, which shows that commands
    // are matched case-sensitively.
    const Fetched f = get(*m_nam, m_server->url().resolved(QUrl(QStringLiteral("/getfee.ashx"))));
    QCOMPARE(f.status, 404);
    QVERIFY(f.body.isEmpty());
    // A request that gets a 404 is recorded too, so a client test can see a call it did not
    // expect.
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(m_server->requests().first().command, QStringLiteral("getfee"));
}

void TestFixtureServer::recordsRawAndDecodedQuery_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("decoded");
    QTest::addColumn<QByteArray>("rawValue");

    QTest::newRow("reserved characters")
        << QByteArray("/search.ashx?title=Jan%20%26%20Piet%2F2&x=1") << QStringLiteral("title")
        << QStringLiteral("Jan & Piet/2") << QByteArray("Jan%20%26%20Piet%2F2");
    QTest::newRow("utf-8") << QByteArray("/search.ashx?title=caf%C3%A9") << QStringLiteral("title")
                           << QStringLiteral("caf\u00e9") << QByteArray("caf%C3%A9");
    QTest::newRow("encoded equals and plus")
        << QByteArray("/search.ashx?q=a%3Db%2Bc") << QStringLiteral("q") << QStringLiteral("a=b+c")
        << QByteArray("a%3Db%2Bc");
    // Pairs with the isNull() checks in the test: a key that is present without a value gives an
    // empty but non-null string, while an absent key gives a null one.
    QTest::newRow("empty value") << QByteArray("/getFee.ashx?id=&auth=x") << QStringLiteral("id")
                                 << QStringLiteral("") << QByteArray("");
}

void TestFixtureServer::recordsRawAndDecodedQuery()
{
    QFETCH(QByteArray, target);
    QFETCH(QString, key);
    QFETCH(QString, decoded);
    QFETCH(QByteArray, rawValue);

    m_server->setReply(QStringLiteral("search"), 200, "[]");
    QSignalSpy received(m_server.get(), &TBXFixtureServer::requestReceived);
    // The URL is built from encoded bytes so that the escapes in target go out as written.
    // StrictMode makes a malformed target invalid instead of quietly repairing it, and the check
    // below then stops the test.
    const QUrl url = QUrl::fromEncoded(
        "http://127.0.0.1:" + QByteArray::number(m_server->port()) + target, QUrl::StrictMode);
    QVERIFY(url.isValid());
    get(*m_nam, url);
    QCOMPARE(received.size(), 1);

    // The first emission's first argument is the request, carried as a QVariant.
    const auto request = received.first().first().value<TBXFixtureServer::Request>();
    QCOMPARE(request.rawPathAndQuery, target);
    QVERIFY(request.hasQuery);
    QCOMPARE(request.value(key), decoded);
    QVERIFY(!request.value(key).isNull());
    QCOMPARE(request.rawValue(key), rawValue);
    QVERIFY(request.value(QStringLiteral("absent")).isNull());
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(m_server->requests().first().rawPathAndQuery, target);
}

void TestFixtureServer::rawRequestLineIsKeptVerbatim()
{
    // QUrl on the client side normalises escapes, so speak HTTP by hand: the
    // server must keep lower-case hex and a bare "+" exactly as sent, or a
    // client test could not see a fault in the client's encoding.
    m_server->setReply(QStringLiteral("search"), 200, "[]");
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_server->port());
    QVERIFY(socket.waitForConnected(5000));
    socket.write("GET /search.ashx?title=a%2fb+c HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    // The event loop that this macro runs sends the queued request. Each try appends only what has
    // newly arrived, since readAll() empties the buffer, and the body "[]" marks the end of the
    // answer.
    QTRY_VERIFY((answer += socket.readAll()).endsWith("[]"));
    QVERIFY(answer.startsWith("HTTP/1.1 200 OK\r\n"));
    QVERIFY(answer.contains("\r\nContent-Length: 2\r\n"));
    QCOMPARE(m_server->requests().size(), 1);
    const auto request = m_server->requests().first();
    QCOMPARE(request.rawPathAndQuery, QByteArray("/search.ashx?title=a%2fb+c"));
    QCOMPARE(request.rawValue(QStringLiteral("title")), QByteArray("a%2fb+c"));
    // Decoding turns %2f into a slash and the bare plus into a space. An escaped plus, %2B, stays
    // a plus, as the "encoded equals and plus" row shows.
    QCOMPARE(request.value(QStringLiteral("title")), QStringLiteral("a/b c"));

    // Through a proxy the target is the whole URL; the path and query stay raw.
    const auto proxied
        = TBXFixtureServer::parseTarget("http://127.0.0.1:9/getFee.ashx?id=a%2Fb&auth=x");
    // parseTarget() works on the string alone, so nothing connects to port 9. Scheme, host and
    // port are dropped, and %2F stays encoded in what is left.
    QCOMPARE(proxied.rawPathAndQuery, QByteArray("/getFee.ashx?id=a%2Fb&auth=x"));
    QCOMPARE(proxied.command, QStringLiteral("getFee"));
    QCOMPARE(proxied.value(QStringLiteral("id")), QStringLiteral("a/b"));
}

void TestFixtureServer::noQueryMeansNoQuestionMark()
{
    m_server->setReply(QStringLiteral("getSettings"), 200, "{}");
    get(*m_nam, QUrl(m_server->url().toString() + QStringLiteral("/getSettings.ashx")));
    get(*m_nam, QUrl(m_server->url().toString() + QStringLiteral("/getSettings.ashx?")));
    const auto requests = m_server->requestsFor(QStringLiteral("getSettings"));
    QCOMPARE(requests.size(), 2);
    QVERIFY(!requests.at(0).hasQuery);
    QCOMPARE(requests.at(0).path, QStringLiteral("/getSettings.ashx"));
    QVERIFY(requests.at(0).query.isEmpty());
    // A lone "?" counts as a query, though an empty one. Only hasQuery tells the two requests
    // apart, as query is empty for both.
    QVERIFY(requests.at(1).hasQuery);
    QVERIFY(requests.at(1).query.isEmpty());
}

void TestFixtureServer::delayDoesNotBlockTheEventLoop()
{
    // The last argument is the delay in milliseconds; "fast" is registered without one.
    m_server->setReply(QStringLiteral("slow"), 200, "{\"slow\":1}", 600);
    m_server->setReply(QStringLiteral("fast"), 200, "{\"fast\":1}");

    QElapsedTimer timer;
    timer.start();
    QNetworkReply *slow = startGet(*m_nam, QUrl(m_server->url().toString() + "/slow.ashx"));
    QList<QByteArray> finishedOrder;
    connect(slow, &QNetworkReply::finished, this, [&] { finishedOrder.append("slow"); });
    // Give the slow request a head start so that it is certainly waiting.
    QTRY_COMPARE(m_server->requestsFor(QStringLiteral("slow")).size(), 1);
    QNetworkReply *fast = startGet(*m_nam, QUrl(m_server->url().toString() + "/fast.ashx"));
    connect(fast, &QNetworkReply::finished, this, [&] { finishedOrder.append("fast"); });

    QTRY_COMPARE(finishedOrder.size(), 2);
    // "fast" was sent second but finishes first, so the server went on answering while "slow" was
    // waiting. The manager opens several connections to one host, so "fast" need not queue behind
    // "slow".
    QCOMPARE(finishedOrder, (QList<QByteArray>{"fast", "slow"}));
    // The clock started before the request, so it covers the whole delay. 550 leaves 50 ms of
    // slack under the 600 for a timer that fires a little early.
    QVERIFY(timer.elapsed() >= 550);
    QCOMPARE(collect(slow).body, QByteArray("{\"slow\":1}"));
    QCOMPARE(collect(fast).body, QByteArray("{\"fast\":1}"));
}

void TestFixtureServer::delayedAndQuickRepliesOnOneConnectionKeepOrder()
{
    // Sequential requests reuse the kept-alive connection; a delayed reply
    // must not leave the connection unusable for the next one.
    m_server->setReply(QStringLiteral("slow"), 200, "{\"n\":1}", 100);
    for (int i = 0; i < 3; ++i) {
        const Fetched f
            = get(*m_nam, QUrl(m_server->url().toString() + "/slow.ashx?i=" + QString::number(i)));
        QCOMPARE(f.status, 200);
        QCOMPARE(f.body, QByteArray("{\"n\":1}"));
    }
    const auto requests = m_server->requestsFor(QStringLiteral("slow"));
    QCOMPARE(requests.size(), 3);
    // The value of i marks each request, so the record must read 0, 1, 2 in order of arrival.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(requests.at(i).value(QStringLiteral("i")), QString::number(i));
}

void TestFixtureServer::fileReplyServesFileBytes()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    const QByteArray content("[\n  {\"msgid\": \"1\"}\n]\n");
    file.write(content);
    // Closing flushes the content to disk, where the server can read it by name. The file itself
    // stays until the QTemporaryFile object is destroyed at the end of the test.
    file.close();
    m_server->setFileReply(QStringLiteral("getMessages"), file.fileName(), 200);
    const Fetched f
        = get(*m_nam, QUrl(m_server->url().toString() + "/getMessages.ashx?id=1&auth=x"));
    QCOMPARE(f.status, 200);
    QCOMPARE(f.body, content);
}

void TestFixtureServer::missingFixtureFileIsAServerError()
{
    // Has to come before the warning is printed. It also makes the test fail if no such warning
    // appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot read fixture"));
    m_server->setFileReply(QStringLiteral("getMessages"),
                           QStringLiteral("/nonexistent/fixture.json"));
    const Fetched f = get(*m_nam, QUrl(m_server->url().toString() + "/getMessages.ashx"));
    QCOMPARE(f.status, 500);
}

void TestFixtureServer::requestsForFiltersByCommandAndClearForgets()
{
    m_server->setReply(QStringLiteral("a"), 200, "{}");
    get(*m_nam, QUrl(m_server->url().toString() + "/a.ashx"));
    get(*m_nam, QUrl(m_server->url().toString() + "/b.ashx"));
    get(*m_nam, QUrl(m_server->url().toString() + "/a.ashx?x=1"));
    QCOMPARE(m_server->requests().size(), 3);
    QCOMPARE(m_server->requests().at(1).command, QStringLiteral("b"));
    // Of the three requests, a, b and a, two match. "b" has no registered reply but still counts
    // in the full list above.
    QCOMPARE(m_server->requestsFor(QStringLiteral("a")).size(), 2);
    m_server->clearRequests();
    QVERIFY(m_server->requests().isEmpty());
}

void TestFixtureServer::imagesDrawWithoutAGuiApplication()
{
    // This test runs in a console application: the demo server's images must
    // still come out (without lettering) instead of aborting the process.
    QVERIFY(!qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
    const QImage cover = QImage::fromData(TBXDemoImages::coverPng(
        QStringLiteral("Max Havelaar"), QStringLiteral("Multatuli"), 40, 150));
    // An image that failed to decode has size 0 by 0, so the size checks also prove that the PNG
    // data is readable.
    QCOMPARE(cover.size(), QSize(100, 150));
    const QImage barcode
        = QImage::fromData(TBXDemoImages::barcodePng(QStringLiteral("12345"), 300, 120, 326));
    QCOMPARE(barcode.size(), QSize(300, 120));
    QVERIFY(!QImage::fromData(TBXDemoImages::photoPng(QStringLiteral("Anna de Vries"), 10, 64, 64))
                 .isNull());
}

void TestFixtureServer::capturedRepliesAreWellFormed_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("bareArray");
    // The replies whose top level is a JSON array. Names are compared exactly with the file name
    // up to its first dot, so "search" does not cover "searchOB". A file not listed here must not
    // hold an array.
    const QStringList arrays = {QStringLiteral("getSchools"),
                                QStringLiteral("getBorrowed"),
                                QStringLiteral("getReservations"),
                                QStringLiteral("getHistory"),
                                QStringLiteral("search"),
                                QStringLiteral("searchOB")};
    const QDir dir(QStringLiteral(TBX_TEST_DATA_DIR "/server"));
    const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    // A wrong directory gives an empty list rather than an error. Without this minimum, no
    // captured file would be checked and nothing would say so.
    QVERIFY(files.size() >= 20);
    for (const QString &file : files)
        QTest::newRow(qPrintable(file))
            << dir.filePath(file) << arrays.contains(QFileInfo(file).baseName());
}

void TestFixtureServer::capturedRepliesAreWellFormed()
{
    QFETCH(QString, file);
    QFETCH(bool, bareArray);
    // Served through the fixture server, byte for byte, and still valid JSON
    // of the expected form.
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray content = f.readAll();
    // The same command name serves for every file, as each row has a server of its own.
    m_server->setFileReply(QStringLiteral("cmd"), file);
    const Fetched fetched = get(*m_nam, QUrl(m_server->url().toString() + "/cmd.ashx"));
    QCOMPARE(fetched.body, content);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(content, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(doc.isArray(), bareArray);
    // Stricter than the parser, which skips leading white space: an array file must have the
    // bracket as its very first byte.
    QCOMPARE(content.startsWith('['), bareArray);
}

// Creates a QCoreApplication rather than a QGuiApplication, which
// imagesDrawWithoutAGuiApplication() checks for. The .moc include is needed because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestFixtureServer)
#include "tst_server.moc"
