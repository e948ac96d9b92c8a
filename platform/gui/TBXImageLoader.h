#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class TBXImageView;

// Loads images by address into image views. Images are kept in a bounded
// memory cache and, as downloaded bytes, in a disk cache; decoding and disk
// access run on the thread pool. Lives on the main thread; completions are
// called there.
class TBXImageLoader : public QObject
{
    Q_OBJECT
public:
    using Completion = std::function<void(const QImage &image)>;
    // Where a downloaded picture is kept. A member's own pictures (photo,
    // library card) stay out of the shared disk cache, which outlives the
    // session.
    enum class Keep { MemoryAndDisk, MemoryOnly };

    static TBXImageLoader *instance();

    explicit TBXImageLoader(QObject *parent = nullptr);
    ~TBXImageLoader() override;

    // Shows the placeholder in the view at once, obtains the image (memory
    // cache, disk cache, network), puts it into the view and calls the
    // completion with it, or with a null image when it cannot be obtained (the
    // view then keeps the placeholder). A later load() for the same view
    // replaces this one: the earlier image is not shown and the earlier
    // completion is not called. A memory-cache hit completes before load()
    // returns. The view may be null (the image is only fetched and reported).
    // With Keep::MemoryOnly the disk cache is neither read nor written.
    void load(TBXImageView *view,
              const QUrl &url,
              const QImage &placeholder = {},
              Completion completion = {},
              Keep keep = Keep::MemoryAndDisk);
    // Forgets the pending request for the view, if any.
    void cancel(TBXImageView *view);

    // Memory cache bound in bytes of decoded pixels (default 48 MB).
    qint64 memoryCacheLimit() const;
    void setMemoryCacheLimit(qint64 bytes);
    // Empties the memory cache; images of fetches already on their way are
    // handed out but not kept there.
    void clearMemoryCache();
    bool isInMemoryCache(const QUrl &url) const;

    // Disk cache directory (default: a folder "images" in the cache location)
    // and its bound in bytes (default 64 MB; oldest files go first).
    QString diskCacheDirectory() const;
    void setDiskCacheDirectory(const QString &directory);
    qint64 diskCacheLimit() const;
    void setDiskCacheLimit(qint64 bytes);
    void clearDiskCache();

    // A picture that takes longer than this to arrive in all, however
    // steadily its bytes trickle in, is given up (default 30 s; Qt's own
    // time-out counts only silence).
    int fetchDeadline() const;
    void setFetchDeadline(int msecs);
    // A picture larger than this is given up as soon as that shows, before
    // it is held in memory or decoded (default 8 MB).
    qint64 maximumImageBytes() const;
    void setMaximumImageBytes(qint64 bytes);

    // Network requests started so far (for tests: cache hits start none).
    int networkRequestCount() const;

private:
    struct Request;
    struct Pending;
    void start(const QString &key, const QUrl &url, Keep keep);
    void fetchFromNetwork(const QString &key, const QUrl &url, Keep keep);
    void finish(const QString &key, const QImage &image);
    QString diskPath(const QString &key) const;

    QNetworkAccessManager *m_network = nullptr;
    QCache<QString, QImage> m_memory;
    quint64 m_memoryClearings = 0;
    QString m_diskDirectory;
    qint64 m_diskLimit = 64ll * 1024 * 1024;
    int m_fetchDeadline = 30000;
    qint64 m_maximumImageBytes = 8ll * 1024 * 1024;
    QHash<TBXImageView *, quint64> m_viewTokens;
    QHash<QString, std::shared_ptr<Pending>> m_pending;
    quint64 m_nextToken = 1;
    int m_networkRequests = 0;
    int m_diskWrites = 0;
};
