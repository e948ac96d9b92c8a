#include "TBXEbookFile.h"

#include <QDir>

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

QString TBXEbookFile::fileNameForLink(const QUrl &link, const QString &bookid)
{
    // Pretty-decoded: a space reads as one, while an encoded "/" stays
    // "%2F" (and becomes "_2F").
    return QStringLiteral("downloaded.") + safeComponent(bookid)
           + safeComponent(link.fileName(QUrl::PrettyDecoded));
}

QString TBXEbookFile::pathForLink(const QUrl &link, const QString &bookid, const QString &directory)
{
    const QDir dir(directory.isEmpty() ? QDir::tempPath() : directory);
    return dir.filePath(fileNameForLink(link, bookid));
}
