#include "TBXMemberImage.h"

#include "TBXImageLoader.h"
#include "TBXImageView.h"
#include "TBXReplyCache.h"
#include "TBXSession.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QHash>
#include <QPointer>
#include <QtConcurrentRun>

namespace {
QString commandFor(const QString &name)
{
    return QStringLiteral("image:") + name;
}

// Keeps the picture as PNG; encoded on the thread pool, written on the main
// thread like every reply the cache keeps.
void keep(const QString &member, quint64 presence, const QString &name, const QImage &image)
{
    if (member.isEmpty() || !TBXSession::isPresent(presence))
        return;
    // The same picture again (from the loader's memory) is kept already,
    // unless log out removed the copies since.
    static QHash<QString, qint64> lastKept;
    const QString slot = member + QLatin1Char('|') + name;
    if (lastKept.value(slot) == image.cacheKey() && TBXReplyCache::exists())
        return;
    lastKept.insert(slot, image.cacheKey());
    auto *watcher = new QFutureWatcher<QByteArray>(QCoreApplication::instance());
    QObject::connect(
        watcher, &QFutureWatcher<QByteArray>::finished, watcher, [watcher, member, presence, name] {
            watcher->deleteLater();
            const QByteArray png = watcher->result();
            // Log out may have come in between: the member's copies are gone and
            // stay gone (also when the same member signed in again since).
            if (!png.isEmpty() && TBXSession::isPresent(presence)
                && TBXReplyCache::currentMember() == member)
                TBXReplyCache::store(member, commandFor(name), png);
        });
    watcher->setFuture(QtConcurrent::run([image] {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return QByteArray();
        return png;
    }));
}
} // namespace

QImage TBXMemberImage::kept(const QString &name, QDateTime *keptAt)
{
    const QString member = TBXReplyCache::currentMember();
    if (member.isEmpty())
        return {};
    const auto entry = TBXReplyCache::load(member, commandFor(name));
    if (!entry)
        return {};
    QImage image;
    // A small PNG written by keep(); a damaged one reads as none.
    if (!image.loadFromData(entry->body, "PNG"))
        return {};
    if (keptAt)
        *keptAt = entry->updated;
    return image;
}

void TBXMemberImage::load(TBXImageView *view,
                          const QUrl &url,
                          const QString &name,
                          Completion completion)
{
    const QString member = TBXReplyCache::currentMember();
    const quint64 presence = TBXSession::presence();
    QPointer<TBXImageView> guard(view);
    TBXImageLoader::instance()->load(
        view,
        url,
        {},
        [guard, member, presence, name, completion = std::move(completion)](const QImage &image) {
            if (!TBXSession::isPresent(presence)) {
                // Signed out meanwhile: the picture is nobody's any more.
                if (completion)
                    completion(QImage(), QDateTime());
                return;
            }
            if (!image.isNull()) {
                keep(member, presence, name, image);
                if (completion)
                    completion(image, QDateTime());
                return;
            }
            QDateTime keptAt;
            const QImage old
                = member == TBXReplyCache::currentMember() ? kept(name, &keptAt) : QImage();
            if (guard && !old.isNull())
                guard->setImage(old);
            if (completion)
                completion(old, keptAt);
        },
        TBXImageLoader::Keep::MemoryOnly);
}
