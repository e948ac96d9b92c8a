#include "TBXEbookFile.h"

#include "TBXFileDownload.h"
#include "TBXSession.h"
#include "TBXStorage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>

#include <sys/stat.h>

namespace {

// A component of a name is kept short: the whole name stays well below the
// file systems' 255 bytes.
constexpr qsizetype kEbookNamePartLength = 64;

// The files this run downloaded, by path: which file it was, and for which
// presence of a member (TBXSession::presence).
struct EbookWritten
{
    dev_t device = 0;
    ino_t inode = 0;
    quint64 presence = 0;
};

QHash<QString, EbookWritten> &ebooksWritten()
{
    static QHash<QString, EbookWritten> written;
    return written;
}

} // namespace

QString TBXEbookFile::safeComponent(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool safe = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
                          || u == '.' || u == '_' || u == '-';
        out.append(safe ? c : QLatin1Char('_'));
    }
    // Only dots would still mean this or the parent directory once joined.
    if (!out.isEmpty() && out.count(QLatin1Char('.')) == out.size())
        out.fill(QLatin1Char('_'));
    return out;
}

QString TBXEbookFile::displayNameForLink(const QUrl &link)
{
    return link.fileName(QUrl::PrettyDecoded);
}

QString TBXEbookFile::directory()
{
    return TBXStorage::privateCacheFolder(QStringLiteral("ebooks"));
}

QString TBXEbookFile::fileNameForLink(const QUrl &link, const QString &bookid)
{
    // The digest tells apart links that end alike; the segment keeps the
    // type the desktop's applications go by. Pretty-decoded: a space reads
    // as one, while an encoded "/" stays "%2F" (and becomes "_2F").
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(bookid.toUtf8());
    digest.addData(QByteArrayView("\n", 1));
    digest.addData(link.toString(QUrl::FullyEncoded).toUtf8());
    const QString tag = QString::fromLatin1(digest.result().toHex().left(16));
    QString segment = safeComponent(link.fileName(QUrl::PrettyDecoded));
    if (segment.isEmpty())
        segment = QStringLiteral("ebook");
    // The end of a long segment holds its type.
    return QStringLiteral("downloaded.") + safeComponent(bookid).left(kEbookNamePartLength)
           + QLatin1Char('.') + tag + QLatin1Char('.') + segment.right(kEbookNamePartLength);
}

QString TBXEbookFile::pathForLink(const QUrl &link, const QString &bookid, const QString &folder)
{
    const QString base = folder.isEmpty() ? directory() : folder;
    if (base.isEmpty())
        return {};
    return QDir(base).filePath(fileNameForLink(link, bookid));
}

QString TBXEbookFile::downloadedPath(const QUrl &link, const QString &bookid)
{
    const QString path = pathForLink(link, bookid);
    if (path.isEmpty())
        return {};
    const auto it = ebooksWritten().constFind(path);
    if (it == ebooksWritten().constEnd() || !TBXSession::isPresent(it->presence))
        return {};
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)
        || info.st_dev != it->device || info.st_ino != it->inode)
        return {};
    return path;
}

TBXFileDownload *TBXEbookFile::download(const QUrl &link,
                                        const QString &bookid,
                                        QObject *context,
                                        Completion completion)
{
    const QString path = pathForLink(link, bookid);
    const quint64 presence = TBXSession::presence();
    ebooksWritten().remove(path);
    return TBXFileDownload::download(
        link,
        // Without a folder (an empty path) the save fails and says so.
        path,
        context,
        [path, presence, completion = std::move(completion)](const TBXError &error) {
            if (error) {
                completion(QString(), error);
                return;
            }
            struct stat info;
            if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode))
                ebooksWritten().insert(path, {info.st_dev, info.st_ino, presence});
            completion(path, error);
        },
        // Written only while its member is still signed in.
        [presence] { return TBXSession::isPresent(presence); });
}
