#include "TBXCoverImageView.h"

#include "TBXCoverDrawing.h"
#include "TBXFonts.h"
#include "TBXGenericListItem.h"
#include "TBXImageLoader.h"
#include "TBXImageTransform.h"
#include "TBXTransform.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <cmath>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

std::atomic<quint64> s_drawnOffMain{0};
std::atomic<quint64> s_drawnOnMain{0};

struct PlaceholderKey
{
    qreal width;
    qreal height;
    qreal scale;
    friend bool operator==(const PlaceholderKey &a, const PlaceholderKey &b)
    {
        return a.width == b.width && a.height == b.height && a.scale == b.scale;
    }
    friend size_t qHash(const PlaceholderKey &k, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, k.width, k.height, k.scale);
    }
};

// Main thread only.
QHash<PlaceholderKey, QImage> &placeholderCache()
{
    static QHash<PlaceholderKey, QImage> cache;
    return cache;
}

// The pool's threads ask for low priority, which Linux does not honour for
// ordinary threads; a raised nice value of the drawing thread does the job,
// so that drawing covers never competes with the main thread's frames.
void lowerThisThreadsPriority()
{
#if defined(Q_OS_LINUX)
    static thread_local bool lowered = false;
    if (!lowered) {
        lowered = true;
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
    }
#endif
}

bool isMainThread()
{
    return QCoreApplication::instance()
           && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The address with the pixel height the view asks for; an address that
// already carries a query gets the height as one more pair, so that the
// parameter it had is not corrupted.
QUrl urlWithHeight(const QUrl &url, unsigned long pixelHeight)
{
    QUrl out = url;
    const QString pair = QStringLiteral("height=%1").arg(pixelHeight);
    const QString query = url.query(QUrl::FullyEncoded);
    out.setQuery(query.isEmpty() ? pair : query + QLatin1Char('&') + pair);
    return out;
}

} // namespace

TBXCoverImageView::TBXCoverImageView(QWidget *parent)
    : TBXImageView(parent)
{
    setContentMode(ContentMode::ScaleAspectFit);
    // Resolve the cover serif here on the main thread, before any drawing
    // task needs it.
    TBXFonts::coverSerifFamily();
}

TBXCoverImageView::~TBXCoverImageView()
{
    if (!m_url.isEmpty())
        TBXImageLoader::instance()->cancel(this);
}

QSize TBXCoverImageView::sizeHint() const
{
    if (m_widthConstraint)
        return {int(std::ceil(*m_widthConstraint)), height()};
    return TBXImageView::sizeHint();
}

void TBXCoverImageView::setWidthConstraint(qreal width)
{
    const bool changed = !m_widthConstraint || *m_widthConstraint != width;
    m_widthConstraint = width;
    if (changed) {
        updateGeometry();
        emit widthConstraintChanged(width);
    }
}

void TBXCoverImageView::removeWidthConstraint()
{
    m_widthConstraint.reset();
    updateGeometry();
}

qreal TBXCoverImageView::displayScale() const
{
    if (m_scaleOverride > 0)
        return m_scaleOverride;
    return devicePixelRatioF();
}

void TBXCoverImageView::setScaleOverride(qreal scale)
{
    m_scaleOverride = scale;
}

quint64 TBXCoverImageView::generatedCoversDrawnOffMainThread()
{
    return s_drawnOffMain.load();
}

quint64 TBXCoverImageView::generatedCoversDrawnOnMainThread()
{
    return s_drawnOnMain.load();
}

QThreadPool *TBXCoverImageView::coverDrawingPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool(QCoreApplication::instance());
        p->setThreadPriority(QThread::LowPriority);
        p->setObjectName(QStringLiteral("TBXCoverDrawing"));
        // Drawing uses Qt's shared pool too, which the application stops
        // first thing as it ends: a cover still being drawn then would start
        // its threads while the application is torn down. So the drawings
        // end before that, with queued ones dropped.
        qAddPostRoutine([] {
            pool->clear();
            pool->waitForDone();
        });
        return p;
    }();
    return pool;
}

int TBXCoverImageView::placeholderCacheSize()
{
    return int(placeholderCache().size());
}

QImage TBXCoverImageView::placeholderFor(const QSizeF &size, qreal scale)
{
    const PlaceholderKey key{size.width(), size.height(), scale};
    auto &cache = placeholderCache();
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    const QImage image = TBXCoverDrawing::placeholderImage(size, scale);
    cache.insert(key, image);
    return image;
}

QImage TBXCoverImageView::loadingImageWithSize(const QSizeF &size)
{
    return TBXCoverDrawing::placeholderImage(size, TBXTransform::displayScale());
}

QImage TBXCoverImageView::customCoverImageWithSize(const QSizeF &size,
                                                   const QString &title,
                                                   const QString &author)
{
    return TBXCoverDrawing::customCoverImage(size, title, author, TBXTransform::displayScale());
}

void TBXCoverImageView::setGenericItem(const TBXGenericListItem *item)
{
    if (!item) {
        setCoverWithURL(QUrl(), QString(), QString(), false);
        return;
    }
    setCoverWithURL(
        item->cover_url(), item->title(), item->author(), item->isPublicLibraryResult());
}

void TBXCoverImageView::setCoverWithURL(const QUrl &url,
                                        const QString &title,
                                        const QString &author)
{
    setCoverWithURL(url, title, author, false);
}

void TBXCoverImageView::setCoverWithURL(const QUrl &url,
                                        const QString &title,
                                        const QString &author,
                                        bool isOB)
{
    const qreal scale = displayScale();
    const QSizeF size = this->size();
    const quint64 serial = ++m_serial;

    QUrl address;
    if (!url.isEmpty()) {
        address
            = isOB ? url : urlWithHeight(url, static_cast<unsigned long>(scale * size.height()));
    }
    const QImage placeholder = placeholderFor(size, scale);
    const bool wasLoading = !m_url.isEmpty();
    m_url = address;

    if (!address.isEmpty()) {
        QPointer<TBXCoverImageView> self(this);
        const qreal height = size.height();
        TBXImageLoader::instance()->load(
            this, address, placeholder, [self, serial, height, scale](const QImage &image) {
                if (self)
                    self->loadedImageArrived(image, serial, height, scale);
            });
        return;
    }

    if (wasLoading)
        TBXImageLoader::instance()->cancel(this);
    setImage(placeholder);

    QPointer<TBXCoverImageView> self(this);
    coverDrawingPool()->start([self, serial, size, scale, title, author] {
        lowerThisThreadsPriority();
        const QString reformatted = TBXTransform::stringByReformattingAuthorString(author);
        const QImage cover = TBXCoverDrawing::customCoverImage(size, title, reformatted, scale);
        (isMainThread() ? s_drawnOnMain : s_drawnOffMain)++;
        // The view is only looked at on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, serial, cover] {
                if (self)
                    self->generatedImageArrived(cover, serial);
            },
            Qt::QueuedConnection);
    });
}

void TBXCoverImageView::loadedImageArrived(const QImage &image,
                                           quint64 serial,
                                           qreal height,
                                           qreal scale)
{
    // A result for a book this view no longer shows is dropped.
    if (serial != m_serial)
        return;
    if (image.isNull()) {
        emit coverLoadFailed();
        return;
    }
    const qreal pointHeight = image.height() / scale;
    const qreal pointWidth = image.width() / scale;
    if (qAbs(pointHeight - height) < 1e-9 && pointHeight > pointWidth && m_widthConstraint)
        setWidthConstraint(pointWidth);
    QImage atScale = image;
    atScale.setDevicePixelRatio(scale);
    setImage(TBXTransform::overlayBorder(atScale, scale));
    emit coverShown();
}

void TBXCoverImageView::generatedImageArrived(const QImage &image, quint64 serial)
{
    if (serial != m_serial)
        return;
    setImage(image);
    emit coverShown();
}
