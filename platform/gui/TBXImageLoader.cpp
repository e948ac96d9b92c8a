#include "TBXImageLoader.h"

#include "TBXImageView.h"
#include "TBXPrivateFile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrentRun>

#include <algorithm>

namespace {

constexpr int kWritesBetweenPrunes = 32;
// What a reply holds before the network thread waits for it to be read.
constexpr qint64 kImageLoaderReadBuffer = 64 * 1024;

// Runs on the thread pool.
QImage decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Paint-ready formats, so drawing on the main thread needs no conversion.
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                            : QImage::Format_RGB32);
    return image;
}

// Runs on the thread pool: removes the least recently written files until
// the directory fits the limit.
void prune(const QString &directory, qint64 limit)
{
    // Time sorts newest first and Reversed turns that round, so the oldest come first. With files
    // of 30, 20 and 10 MB and a limit of 40 MB, the total of 60 drops to 30 with the first
    // removal, and the other two stay.
    QFileInfoList files = QDir(directory).entryInfoList(QDir::Files, QDir::Time | QDir::Reversed);
    qint64 total = 0;
    for (const QFileInfo &file : files)
        total += file.size();
    for (const QFileInfo &file : files) {
        if (total <= limit)
            break;
        total -= file.size();
        QFile::remove(file.absoluteFilePath());
    }
}

} // namespace

struct TBXImageLoader::Request
{
    quint64 token = 0;
    QPointer<TBXImageView> view;
    // Tells a request made without a view from one whose view has been destroyed; the QPointer is
    // null in both cases.
    bool hasView = false;
    Completion completion;
};

struct TBXImageLoader::Pending
{
    QUrl url;
    QList<Request> requests;
    // clearMemoryCache() since it started: its image is handed out, not kept.
    quint64 clearings = 0;
};

TBXImageLoader *TBXImageLoader::instance()
{
    static TBXImageLoader *loader = new TBXImageLoader;
    return loader;
}

TBXImageLoader::TBXImageLoader(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
    m_memory.setMaxCost(48ll * 1024 * 1024);
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

TBXImageLoader::~TBXImageLoader() = default;

void TBXImageLoader::load(TBXImageView *view,
                          const QUrl &url,
                          const QImage &placeholder,
                          Completion completion,
                          Keep keep)
{
    const quint64 token = m_nextToken++;
    if (view) {
        // One entry per view for its whole life; the newest request's token
        // is the only one whose result reaches the view.
        if (!m_viewTokens.contains(view))
            connect(view, &QObject::destroyed, this, [this, view] { m_viewTokens.remove(view); });
        m_viewTokens.insert(view, token);
        view->setImage(placeholder);
    }
    if (!url.isValid() || url.isEmpty()) {
        if (completion)
            completion(QImage());
        return;
    }
    const QString key = url.toString(QUrl::FullyEncoded);
    if (const QImage *cached = m_memory.object(key)) {
        const QImage image = *cached;
        if (view)
            view->setImage(image);
        if (completion)
            completion(image);
        return;
    }
    std::shared_ptr<Pending> &pending = m_pending[key];
    const bool first = !pending;
    if (first) {
        pending = std::make_shared<Pending>();
        pending->url = url;
        pending->clearings = m_memoryClearings;
    }
    pending->requests.append(Request{token, view, view != nullptr, std::move(completion)});
    if (first)
        start(key, url, keep);
}

void TBXImageLoader::cancel(TBXImageView *view)
{
    // Tokens start at 1, so 0 matches no request. The fetch itself goes on and can still fill the
    // memory cache. A view without an entry gets none here, because the connection that removes it
    // is made in load().
    if (m_viewTokens.contains(view))
        m_viewTokens.insert(view, 0);
}

void TBXImageLoader::start(const QString &key, const QUrl &url, Keep keep)
{
    if (keep == Keep::MemoryOnly) {
        fetchFromNetwork(key, url, keep);
        return;
    }
    const QString path = diskPath(key);
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, key, url] {
        const QImage image = watcher->result();
        watcher->deleteLater();
        if (!image.isNull())
            finish(key, image);
        else
            fetchFromNetwork(key, url, Keep::MemoryAndDisk);
    });
    const qint64 maximum = m_maximumImageBytes;
    watcher->setFuture(QtConcurrent::run([path, maximum] {
        // Only a small regular file is read: nothing at the name is followed
        // or waited for.
        const std::optional<QByteArray> bytes = TBXPrivateFile::read(path, maximum);
        if (!bytes)
            return QImage();
        const QImage image = decode(*bytes);
        if (image.isNull())
            QFile::remove(path); // unreadable: fetch again
        return image;
    }));
}

void TBXImageLoader::fetchFromNetwork(const QString &key, const QUrl &url, Keep keep)
{
    ++m_networkRequests;
    QNetworkRequest request(url);
    request.setTransferTimeout(m_fetchDeadline);
    QNetworkReply *reply = m_network->get(request);
    // The whole fetch has a deadline, and a picture has a size limit: a
    // server that trickles or sends without end ends up as a failure. The
    // bytes are taken out of the reply as they come and counted there: the
    // reply's progress is reported only every so often, by which time an
    // endless stream has long passed any limit, and its own buffer is kept
    // small so that the network thread waits for the count.
    reply->setReadBufferSize(kImageLoaderReadBuffer);
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(m_fetchDeadline);
    const qint64 maximum = m_maximumImageBytes;
    auto bytes = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maximum, tooLarge] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > maximum) {
            *tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, maximum, bytes, tooLarge] {
        if (*tooLarge)
            return;
        if (bytes->size() + reply->bytesAvailable() > maximum) {
            *tooLarge = true;
            bytes->clear();
            reply->abort();
            return;
        }
        bytes->append(reply->readAll());
    });
    connect(
        reply, &QNetworkReply::finished, this, [this, reply, key, keep, maximum, bytes, tooLarge] {
            reply->deleteLater();
            if (reply->error() != QNetworkReply::NoError || *tooLarge) {
                finish(key, QImage());
                return;
            }
            const QByteArray body = *bytes + reply->readAll();
            if (body.size() > maximum) {
                finish(key, QImage());
                return;
            }
            const QString path = keep == Keep::MemoryAndDisk ? diskPath(key) : QString();
            const bool prune = !path.isEmpty() && ++m_diskWrites % kWritesBetweenPrunes == 0;
            const qint64 limit = m_diskLimit;
            auto *watcher = new QFutureWatcher<QImage>(this);
            connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, key] {
                const QImage image = watcher->result();
                watcher->deleteLater();
                finish(key, image);
            });
            watcher->setFuture(QtConcurrent::run([bytes = body, path, prune, limit] {
                QImage image = decode(bytes);
                if (!image.isNull() && !path.isEmpty()) {
                    // Only bytes that decode are kept, as they came.
                    const QString directory = QFileInfo(path).absolutePath();
                    TBXPrivateFile::write(path, bytes);
                    if (prune)
                        ::prune(directory, limit);
                }
                return image;
            }));
        });
}

void TBXImageLoader::finish(const QString &key, const QImage &image)
{
    const std::shared_ptr<Pending> pending = m_pending.take(key);
    // A fetch that began before the memory was cleared (log out) keeps
    // nothing there.
    if (!image.isNull() && (!pending || pending->clearings == m_memoryClearings))
        m_memory.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes()));
    if (!pending)
        return;
    for (const Request &request : std::as_const(pending->requests)) {
        if (request.hasView) {
            // Gone, or asked for something else since.
            if (!request.view || m_viewTokens.value(request.view) != request.token)
                continue;
            if (!image.isNull())
                request.view->setImage(image);
        }
        if (request.completion)
            request.completion(image);
    }
}

qint64 TBXImageLoader::memoryCacheLimit() const
{
    return m_memory.maxCost();
}

void TBXImageLoader::setMemoryCacheLimit(qint64 bytes)
{
    m_memory.setMaxCost(qsizetype(bytes));
}

void TBXImageLoader::clearMemoryCache()
{
    m_memory.clear();
    ++m_memoryClearings;
}

bool TBXImageLoader::isInMemoryCache(const QUrl &url) const
{
    return m_memory.contains(url.toString(QUrl::FullyEncoded));
}

QString TBXImageLoader::diskCacheDirectory() const
{
    if (!m_diskDirectory.isEmpty())
        return m_diskDirectory;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("images"));
}

void TBXImageLoader::setDiskCacheDirectory(const QString &directory)
{
    m_diskDirectory = directory;
}

qint64 TBXImageLoader::diskCacheLimit() const
{
    return m_diskLimit;
}

void TBXImageLoader::setDiskCacheLimit(qint64 bytes)
{
    // Takes effect at a later prune, not at once.
    m_diskLimit = bytes;
}

void TBXImageLoader::clearDiskCache()
{
    const QDir directory(diskCacheDirectory());
    // Takes the files by place, not by name, so the directory must hold nothing but cached
    // pictures.
    const QStringList files = directory.entryList(QDir::Files);
    for (const QString &file : files)
        QFile::remove(directory.filePath(file));
}

int TBXImageLoader::fetchDeadline() const
{
    return m_fetchDeadline;
}

void TBXImageLoader::setFetchDeadline(int msecs)
{
    // At least 1, because 0 would turn off Qt's transfer time-out.
    m_fetchDeadline = std::max(1, msecs);
}

qint64 TBXImageLoader::maximumImageBytes() const
{
    return m_maximumImageBytes;
}

void TBXImageLoader::setMaximumImageBytes(qint64 bytes)
{
    m_maximumImageBytes = std::max<qint64>(1, bytes);
}

int TBXImageLoader::networkRequestCount() const
{
    return m_networkRequests;
}

QString TBXImageLoader::diskPath(const QString &key) const
{
    // The address may carry the member's token; only its hash names the file.
    const QByteArray hash
        = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(diskCacheDirectory()).filePath(QString::fromLatin1(hash));
}
