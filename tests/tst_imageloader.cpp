// The image loader: placeholder, replacement per view, failures, memory and
// disk caches. Images come from a small HTTP server inside the test.
#include "TBXImageLoader.h"
#include "TBXImageView.h"
#include "TBXTestImages.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

QByteArray pngOf(const QColor &color, const QSize &size)
{
    return TBXTestImages::png(color, size);
}

// A real picture that compresses badly: about 120 KB of PNG.
QByteArray noisePng()
{
    // The seed is fixed, so the picture is the same in every run. The shift by 8 keeps the upper
    // 24 bits of the generator, as the low bits of such a sequence repeat after short periods and
    // would compress well.
    QImage image(200, 200, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, seed >> 8);
        }
    }
    return TBXTestImages::png(image);
}

// Serves /red.png, /blue.png, /slow.png (after a delay), /large.png (about
// 120 KB), /trickle.png (two bytes every 50 ms), /text and 404 for anything
// else; counts the requests per path.
class ImageServer : public QObject
{
public:
    QTcpServer server;
    // Keyed by the path without its query: a request for /red.png?n=3 counts under /red.png.
    // Failed paths count too.
    QHash<QString, int> hits;
    int slowMsecs = 300;
    // What /endless.png and /unsized.png sent, and where they stop: a real
    // hostile server never does, the test's traffic stays bounded.
    qint64 streamed = 0;
    static constexpr qint64 kStreamLimit = 256ll * 1024 * 1024;

    // A PNG header followed by filler, as fast as the client takes it: as
    // chunks without end, or as one body without a length until the
    // connection closes.
    void streamWithoutEnd(QTcpSocket *socket, bool chunked)
    {
        // Neither header announces a size. The chunked form would end with an empty chunk, which
        // is never sent; the other form ends only when the connection closes.
        socket->write(chunked ? "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n"
                                "Transfer-Encoding: chunked\r\n\r\n"
                              : "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n"
                                "Connection: close\r\n\r\n");
        // The body starts with a complete small PNG, so its first bytes look like a genuine
        // picture. The same block is then repeated, PNG bytes included.
        const QByteArray block = pngOf(Qt::red, {4, 4}) + QByteArray(256 * 1024, 'x');
        // A chunk is its length in hex, a line break, the data and another line break. The length
        // must be that of the block alone, without the framing.
        const QByteArray piece
            = chunked ? QByteArray::number(block.size(), 16) + "\r\n" + block + "\r\n" : block;
        QPointer<QTcpSocket> guard(socket);
        auto more = [this, guard, piece] {
            // Refills the socket only while fewer than four pieces are queued, about 1 MiB, so the
            // server's memory stays small when the client reads slowly. The count goes up when
            // bytes are queued, not when the client takes them, so it runs ahead of what was
            // received.
            while (guard && guard->bytesToWrite() < 4 * piece.size() && streamed < kStreamLimit) {
                guard->write(piece);
                streamed += piece.size();
            }
        };
        // Each time the socket has passed bytes on, the queue is topped up again. This keeps the
        // stream going from the event loop without blocking the test, which runs in the same
        // thread.
        QObject::connect(socket, &QTcpSocket::bytesWritten, this, more);
        more();
    }

    ImageServer()
    {
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                // Moves the socket from the QTcpServer to this object. Nothing here deletes it
                // earlier, so it lives until the ImageServer goes, even after the listening server
                // is closed.
                socket->setParent(this);
                QObject::connect(
                    socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
        // No port is given, so the system picks a free one and url() asks for it. A failure is not
        // reported here; init() checks isListening().
        server.listen(QHostAddress::LocalHost);
    }

    // The address is right only while the server listens: after close() the port reads as 0. A
    // test that closes the server must build its URLs first.
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path));
    }

    void serve(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        // From "GET /red.png?n=3 HTTP/1.1" the second word is "/red.png?n=3", and cutting at the
        // question mark leaves "/red.png". So a test can add any query to get a new address for
        // the same picture.
        const QByteArray target = request.split(' ').value(1);
        const QString path = QString::fromLatin1(target.split('?').value(0));
        hits[path]++;
        QByteArray status = "200 OK";
        QByteArray body;
        QByteArray type = "image/png";
        if (path == QLatin1String("/red.png"))
            body = pngOf(Qt::red, {40, 60});
        else if (path == QLatin1String("/blue.png"))
            body = pngOf(Qt::blue, {30, 50});
        else if (path == QLatin1String("/slow.png"))
            body = pngOf(Qt::green, {20, 20});
        else if (path == QLatin1String("/large.png"))
            body = noisePng();
        else if (path == QLatin1String("/text")) {
            body = "not an image";
            type = "text/plain";
        } else {
            status = "404 Not Found";
            body = "missing";
            type = "text/plain";
        }
        // The endless, unsized and trickling paths match none of the cases above and get the 404
        // values here, but they return below before this reply is sent.
        const QByteArray reply = "HTTP/1.1 " + status + "\r\nContent-Type: " + type
                                 + "\r\nContent-Length: " + QByteArray::number(body.size())
                                 + "\r\nConnection: close\r\n\r\n" + body;
        QPointer<QTcpSocket> guard(socket);
        if (path == QLatin1String("/endless.png") || path == QLatin1String("/unsized.png")) {
            streamWithoutEnd(socket, path == QLatin1String("/endless.png"));
            return;
        }
        if (path == QLatin1String("/trickle.png")) {
            // A whole picture, a few bytes at a time, steadily: never silent
            // for long, never done soon.
            const QByteArray whole = pngOf(Qt::yellow, {20, 20});
            // The full length is announced at once, so the client can tell that the body is
            // unfinished for as long as the drip lasts.
            guard->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: "
                         + QByteArray::number(whole.size()) + "\r\n\r\n");
            // As a child of the socket, the timer is destroyed with it and cannot fire for a dead
            // connection.
            auto *drip = new QTimer(socket);
            // The count is shared because the lambda's own captures are constant: it can change
            // the number pointed to, but not a plain captured int.
            auto sent = std::make_shared<int>(0);
            QObject::connect(drip, &QTimer::timeout, socket, [guard, whole, sent, drip] {
                if (!guard || *sent >= whole.size()) {
                    drip->stop();
                    return;
                }
                // For an odd size the last call asks for two bytes and gets the one that is left,
                // as mid() stops at the end.
                guard->write(whole.mid(*sent, 2));
                *sent += 2;
            });
            drip->start(50);
            return;
        }
        auto send = [guard, reply] {
            if (!guard)
                return;
            guard->write(reply);
            // Closes only after the queued reply has been written, so the body is not cut short.
            guard->disconnectFromHost();
        };
        if (path == QLatin1String("/slow.png"))
            QTimer::singleShot(slowMsecs, this, send);
        else
            send();
    }
};

QImage solid(const QColor &color)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The centre is clear of any edge effects. A null image gives an invalid colour, so a comparison
// with a real colour fails instead of crashing.
QColor centreOf(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Shows how many connections the loader keeps on a view.
class WatchedView : public TBXImageView
{
public:
    // receivers() is protected in QObject, which is why a subclass is needed. It counts every
    // connection to the signal, whoever made it.
    int destroyedReceivers() const { return receivers(SIGNAL(destroyed(QObject *))); }
};

// Records what a completion was given. The completion holds a pointer to this object, so a Result
// must stay in place until the call has come or can no longer come; the tests wait for one or the
// other before they return.
struct Result
{
    int calls = 0;
    QImage image;
    bool onMainThread = true;

    TBXImageLoader::Completion completion()
    {
        return [this](const QImage &img) {
            ++calls;
            image = img;
            // Once a call has come on another thread the flag stays false, even if later calls
            // come on the main one.
            onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
        };
    }
};

} // namespace

// Every test function, and every data row, gets its own server, cache directory and loader from
// init(). So caches, limits, hit counts and the loader's request count start afresh, and the exact
// numbers compared below hold in whatever order the tests run.
class TestImageLoader : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void placeholderFirstThenImage();
    void laterRequestForSameViewReplacesEarlier();
    void failureGivesNullImage_data();
    void failureGivesNullImage();
    void tricklingOrOversizedIsGivenUp_data();
    void tricklingOrOversizedIsGivenUp();
    void streamWithoutEndIsCutAtTheLimit_data();
    void streamWithoutEndIsCutAtTheLimit();
    void memoryCacheHitNeedsNoNetwork();
    void memoryCacheIsBounded();
    void diskCacheServesAfterMemoryEviction();
    void sameAddressForTwoViewsIsFetchedOnce();
    void diskCacheIsBounded();
    void viewGoneBeforeImageArrives();
    void imageViewDrawsItsImage();

private:
    std::unique_ptr<ImageServer> m_server;
    std::unique_ptr<QTemporaryDir> m_cacheDir;
    std::unique_ptr<TBXImageLoader> m_loader;
};

void TestImageLoader::init()
{
    m_server = std::make_unique<ImageServer>();
    QVERIFY(m_server->server.isListening());
    m_cacheDir = std::make_unique<QTemporaryDir>();
    m_loader = std::make_unique<TBXImageLoader>();
    m_loader->setDiskCacheDirectory(m_cacheDir->path());
}

void TestImageLoader::cleanup()
{
    // The loader goes first, while the server and the directory it may still be using exist.
    // Destroying the QTemporaryDir removes the cached files from disk.
    m_loader.reset();
    m_server.reset();
    m_cacheDir.reset();
}

void TestImageLoader::placeholderFirstThenImage()
{
    TBXImageView view;
    Result result;
    m_loader->load(&view,
                   m_server->url("/red.png?height=120&auth=secret"),
                   solid(Qt::gray),
                   result.completion());
    // The event loop has not run since load(), so the placeholder must have been set inside the
    // call itself.
    QCOMPARE(centreOf(view.image()), QColor(Qt::gray));
    QCOMPARE(result.calls, 0);
    // The server lives in this thread too and answers only while events are processed. The QTRY
    // macros do that while they wait; a plain comparison here would never see the image.
    QTRY_COMPARE(result.calls, 1);
    QVERIFY(result.onMainThread);
    QCOMPARE(result.image.size(), QSize(40, 60));
    QCOMPARE(centreOf(view.image()), QColor(Qt::red));
    QCOMPARE(view.sizeHint(), QSize(40, 60));
    // The cached file is named by a hash, never by the address with its token.
    const QStringList files = QDir(m_cacheDir->path()).entryList(QDir::Files);
    // There is no waiting here: the file has to be on disk by the time the completion has run.
    QCOMPARE(files.size(), 1);
    QVERIFY(!files.first().contains(QLatin1String("secret")));
}

void TestImageLoader::laterRequestForSameViewReplacesEarlier()
{
    TBXImageView view;
    Result slow;
    Result fast;
    // The slow reply takes 300 ms, so it is still pending when the second load takes over the
    // view.
    m_loader->load(&view, m_server->url("/slow.png"), solid(Qt::gray), slow.completion());
    m_loader->load(&view, m_server->url("/blue.png"), solid(Qt::gray), fast.completion());
    QTRY_COMPARE(fast.calls, 1);
    QCOMPARE(centreOf(view.image()), QColor(Qt::blue));
    // The earlier image arrives later and is cached, but not shown nor reported.
    QTRY_VERIFY(m_loader->isInMemoryCache(m_server->url("/slow.png")));
    // Checked only once the slow image is known to have arrived; any earlier, the check would pass
    // without proving anything.
    QCOMPARE(centreOf(view.image()), QColor(Qt::blue));
    QCOMPARE(slow.calls, 0);

    // The same when the later request is answered from memory at once.
    Result slowAgain;
    Result cached;
    m_server->hits.clear();
    // The query makes this a new address for the loader, so it is fetched although /slow.png is
    // already in memory, and the server still delays it.
    m_loader->load(&view, m_server->url("/slow.png?again"), {}, slowAgain.completion());
    m_loader->load(&view, m_server->url("/blue.png"), {}, cached.completion());
    QCOMPARE(cached.calls, 1);
    QTRY_VERIFY(m_loader->isInMemoryCache(m_server->url("/slow.png?again")));
    QCOMPARE(centreOf(view.image()), QColor(Qt::blue));
    QCOMPARE(slowAgain.calls, 0);
}

void TestImageLoader::failureGivesNullImage_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("not found") << "/missing.png";
    QTest::newRow("not an image") << "/text";
    QTest::newRow("refused") << "refused";
    QTest::newRow("no address") << "";
}

void TestImageLoader::failureGivesNullImage()
{
    QFETCH(QString, path);
    QUrl url;
    if (path == QLatin1String("refused")) {
        // Listening for a moment yields a port that was free. The server is destroyed at the end
        // of this block, so nothing listens there and the connection is refused.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        url = QUrl(QStringLiteral("http://127.0.0.1:%1/x.png").arg(closed.serverPort()));
    } else if (!path.isEmpty()) {
        url = m_server->url(path);
    }
    TBXImageView view;
    Result result;
    m_loader->load(&view, url, solid(Qt::gray), result.completion());
    // The row without an address passes an empty URL. It too must end in one call with a null
    // image, not in silence.
    QTRY_COMPARE(result.calls, 1);
    QVERIFY(result.image.isNull());
    QVERIFY(result.onMainThread);
    // The view keeps its placeholder; nothing is cached.
    QCOMPARE(centreOf(view.image()), QColor(Qt::gray));
    QVERIFY(QDir(m_cacheDir->path()).entryList(QDir::Files).isEmpty());
    // A failure is not remembered: the next request asks again.
    if (!path.isEmpty() && path != QLatin1String("refused")) {
        Result again;
        m_loader->load(nullptr, url, {}, again.completion());
        QTRY_COMPARE(again.calls, 1);
        // One hit for each of the two loads. The refused and empty rows are left out because their
        // requests never reach this server.
        QCOMPARE(m_server->hits.value(path), 2);
    }
}

// In each row only one limit can take effect. In 400 ms the trickle delivers some 16 bytes, far
// below 1 MiB; the large picture passes 64 KiB long before its 60-second deadline.
void TestImageLoader::tricklingOrOversizedIsGivenUp_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("deadline");
    QTest::addColumn<qint64>("maximum");
    // Each picture would load in full without its limit: the trickle in
    // about a minute, the large one at once.
    QTest::newRow("trickling past the deadline") << "/trickle.png" << 400 << qint64(1 << 20);
    QTest::newRow("larger than the limit") << "/large.png" << 60000 << qint64(64 * 1024);
}

void TestImageLoader::tricklingOrOversizedIsGivenUp()
{
    QFETCH(QString, path);
    QFETCH(int, deadline);
    QFETCH(qint64, maximum);
    // The unlimited loader takes the large picture: it is a real one.
    if (path == QLatin1String("/large.png")) {
        Result whole;
        m_loader->load(nullptr, m_server->url(path), {}, whole.completion());
        QTRY_COMPARE(whole.calls, 1);
        QVERIFY(!whole.image.isNull());
        // Both caches must be emptied, or the second load would be answered from them and never
        // meet the limits. The check for an empty directory at the end relies on it as well.
        m_loader->clearMemoryCache();
        m_loader->clearDiskCache();
    }
    m_loader->setFetchDeadline(deadline);
    m_loader->setMaximumImageBytes(maximum);
    TBXImageView view;
    Result result;
    m_loader->load(&view, m_server->url(path), solid(Qt::gray), result.completion());
    // Five seconds is well below both the minute the trickle needs and the other row's deadline,
    // so the call can only come from the limit under test.
    QTRY_COMPARE_WITH_TIMEOUT(result.calls, 1, 5000);
    QVERIFY(result.image.isNull());
    QCOMPARE(centreOf(view.image()), QColor(Qt::gray));
    QVERIFY(QDir(m_cacheDir->path()).entryList(QDir::Files).isEmpty());
}

// Neither reply states a length, so the limit has to be applied to the bytes as they arrive; a
// check of the announced size would not catch them.
void TestImageLoader::streamWithoutEndIsCutAtTheLimit_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("deadline");
    QTest::addColumn<qint64>("maximum");
    QTest::newRow("endless chunks, size limit") << "/endless.png" << 60000 << qint64(1 << 20);
    QTest::newRow("no length, size limit") << "/unsized.png" << 60000 << qint64(1 << 20);
}

void TestImageLoader::streamWithoutEndIsCutAtTheLimit()
{
    QFETCH(QString, path);
    QFETCH(int, deadline);
    QFETCH(qint64, maximum);
    m_loader->setFetchDeadline(deadline);
    m_loader->setMaximumImageBytes(maximum);
    Result result;
    m_loader->load(nullptr, m_server->url(path), {}, result.completion());
    // The wait is shorter than the 60-second deadline, so only the size limit can end the fetch in
    // time. The bound below is 256 MiB / 32 = 8 MiB, not the 1 MiB maximum, because the server
    // also counts bytes still sitting in buffers.
    QTRY_COMPARE_WITH_TIMEOUT(result.calls, 1, 10000);
    QVERIFY(result.image.isNull());
    // Given up long before the server's own end, and nothing kept.
    QVERIFY2(m_server->streamed < ImageServer::kStreamLimit / 32,
             QByteArray::number(m_server->streamed));
    QVERIFY(QDir(m_cacheDir->path()).entryList(QDir::Files).isEmpty());
}

void TestImageLoader::memoryCacheHitNeedsNoNetwork()
{
    Result first;
    m_loader->load(nullptr, m_server->url("/red.png"), {}, first.completion());
    QTRY_COMPARE(first.calls, 1);
    QCOMPARE(m_loader->networkRequestCount(), 1);

    TBXImageView view;
    Result second;
    m_loader->load(&view, m_server->url("/red.png"), solid(Qt::gray), second.completion());
    // Answered before load() returns, without the placeholder lingering.
    QCOMPARE(second.calls, 1);
    QCOMPARE(centreOf(view.image()), QColor(Qt::red));
    QCOMPARE(m_loader->networkRequestCount(), 1);
    QCOMPARE(m_server->hits.value("/red.png"), 1);

    // A row's view is loaded again and again as the row is reused; the loader
    // keeps one watch on it, not one per load.
    WatchedView reused;
    // The picture is in memory by now, so each of these loads is answered at once, and with an
    // empty completion.
    for (int i = 0; i < 20; ++i)
        m_loader->load(&reused, m_server->url("/red.png"), {}, {});
    QVERIFY(reused.destroyedReceivers() <= 1);
}

// The red image takes 40 x 60 x 4 = 9600 bytes and the blue one 30 x 50 x 4 = 6000. Either fits in
// 15000, but together they need 15600, so storing blue must push out the older red.
void TestImageLoader::memoryCacheIsBounded()
{
    // Room for one decoded image of 40x60 (9600 bytes) but not two.
    m_loader->setMemoryCacheLimit(15000);
    Result red;
    Result blue;
    m_loader->load(nullptr, m_server->url("/red.png"), {}, red.completion());
    QTRY_COMPARE(red.calls, 1);
    m_loader->load(nullptr, m_server->url("/blue.png"), {}, blue.completion());
    QTRY_COMPARE(blue.calls, 1);
    QVERIFY(m_loader->isInMemoryCache(m_server->url("/blue.png")));
    QVERIFY(!m_loader->isInMemoryCache(m_server->url("/red.png")));
}

void TestImageLoader::diskCacheServesAfterMemoryEviction()
{
    Result first;
    const QUrl url = m_server->url("/red.png");
    m_loader->load(nullptr, url, {}, first.completion());
    QTRY_COMPARE(first.calls, 1);
    m_loader->clearMemoryCache();
    // From here on any attempt to use the network fails, so an image can only come from the disk.
    m_server->server.close();

    // Also across loaders (a new start of the application).
    for (TBXImageLoader *loader : {m_loader.get(), new TBXImageLoader(this)}) {
        // The second loader starts with an empty memory cache and shares nothing with the first
        // but this directory. It belongs to the test object and is not deleted in the loop.
        loader->setDiskCacheDirectory(m_cacheDir->path());
        TBXImageView view;
        Result result;
        loader->load(&view, url, solid(Qt::gray), result.completion());
        QCOMPARE(result.calls, 0); // the disk is read off the main thread
        QTRY_COMPARE(result.calls, 1);
        QCOMPARE(result.image.size(), QSize(40, 60));
        QCOMPARE(centreOf(view.image()), QColor(Qt::red));
        // The first loader's single request is the one made before the server closed; the new
        // loader must have made none.
        QCOMPARE(loader->networkRequestCount(), loader == m_loader.get() ? 1 : 0);
    }
    QCOMPARE(m_server->hits.value("/red.png"), 1);

    // A damaged file is dropped and the image fetched again.
    m_loader->clearMemoryCache();
    // Both loaders used the same single file, which shows that the name depends on the address and
    // not on the loader.
    const QStringList files = QDir(m_cacheDir->path()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QFile damaged(QDir(m_cacheDir->path()).filePath(files.first()));
    // Opening for writing empties the file, so only the garbage is left in it.
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("garbage");
    damaged.close();
    Result refetch;
    m_loader->load(nullptr, url, {}, refetch.completion());
    QTRY_COMPARE(refetch.calls, 1);
    QVERIFY(refetch.image.isNull()); // the server is gone
    // With the server closed no new copy can be written, so a missing file shows that the damaged
    // one was removed.
    QVERIFY(!QFile::exists(damaged.fileName()));
}

// Each turn asks for the same picture under a different query, so 32 separate entries are stored.
void TestImageLoader::diskCacheIsBounded()
{
    const qint64 limit = 2000;
    m_loader->setDiskCacheLimit(limit);
    auto diskBytes = [&] {
        qint64 total = 0;
        const QFileInfoList files = QDir(m_cacheDir->path()).entryInfoList(QDir::Files);
        for (const QFileInfo &file : files)
            total += file.size();
        return total;
    };
    // The highest total is kept along the way, because trimming may already have shrunk the
    // directory by the time the loop ends.
    qint64 most = 0;
    for (int i = 0; i < 32; ++i) {
        Result result;
        m_loader->load(nullptr,
                       m_server->url(QStringLiteral("/red.png?n=%1").arg(i)),
                       {},
                       result.completion());
        QTRY_COMPARE(result.calls, 1);
        most = std::max(most, diskBytes());
    }
    // The cache grew past its bound and was trimmed back.
    QVERIFY(most > limit);
    // Trimming need not be finished when the last completion runs, hence the wait. The check after
    // it makes sure that the cache was cut down and not simply emptied.
    QTRY_VERIFY(diskBytes() <= limit);
    QVERIFY(diskBytes() > 0);
}

void TestImageLoader::sameAddressForTwoViewsIsFetchedOnce()
{
    TBXImageView a;
    TBXImageView b;
    Result ra;
    Result rb;
    m_loader->load(&a, m_server->url("/slow.png"), {}, ra.completion());
    // No events are processed between the two loads, so the first request is still under way and
    // the second has to join it.
    m_loader->load(&b, m_server->url("/slow.png"), {}, rb.completion());
    QTRY_COMPARE(ra.calls + rb.calls, 2);
    QCOMPARE(m_server->hits.value("/slow.png"), 1);
    QCOMPARE(centreOf(a.image()), QColor(Qt::green));
    QCOMPARE(centreOf(b.image()), QColor(Qt::green));
}

void TestImageLoader::viewGoneBeforeImageArrives()
{
    auto *view = new TBXImageView;
    Result result;
    m_loader->load(view, m_server->url("/slow.png"), {}, result.completion());
    // The view goes while its reply is still pending. The loader must drop both view and
    // completion, yet finish the download and cache it; the arrival in the cache tells when the
    // call count can be judged.
    delete view;
    QTRY_VERIFY(m_loader->isInMemoryCache(m_server->url("/slow.png")));
    QCOMPARE(result.calls, 0);

    // A cancelled request leaves the view as it is.
    TBXImageView kept;
    Result cancelled;
    m_loader->load(&kept, m_server->url("/blue.png"), solid(Qt::gray), cancelled.completion());
    m_loader->cancel(&kept);
    // cancel() only detaches the view: the download itself goes on and ends up in the memory
    // cache.
    QTRY_VERIFY(m_loader->isInMemoryCache(m_server->url("/blue.png")));
    QCOMPARE(cancelled.calls, 0);
    QCOMPARE(centreOf(kept.image()), QColor(Qt::gray));
}

void TestImageLoader::imageViewDrawsItsImage()
{
    TBXImageView view;
    view.resize(40, 20);
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Two pixels per point make the 20-pixel image 10 points wide, which is the size the hint must
    // give.
    image.setDevicePixelRatio(2.0);
    view.setImage(image);
    QCOMPARE(view.sizeHint(), QSize(10, 10));

    auto shot = [&] {
        return view.grab().toImage();
    };
    view.setContentMode(TBXImageView::ContentMode::ScaleToFill);
    // Stretched over the whole 40 x 20 view, the image also covers x = 2. In aspect fit it becomes
    // a 20 x 20 square from x = 10 to 30, so x = 2 is empty and x = 20 is inside it.
    QCOMPARE(shot().pixelColor(2, 10), QColor(Qt::red));
    // Aspect fit keeps the square centred, leaving the sides empty.
    view.setContentMode(TBXImageView::ContentMode::ScaleAspectFit);
    QVERIFY(shot().pixelColor(2, 10) != QColor(Qt::red));
    QCOMPARE(shot().pixelColor(20, 10), QColor(Qt::red));
}

// Supplies main() with the application object that the views and qApp need.
QTEST_MAIN(TestImageLoader)
#include "tst_imageloader.moc"
