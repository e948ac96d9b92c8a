#pragma once

#include <QString>
#include <QUrl>

// Where an opened e-book is kept: "downloaded." + book identifier + the
// link's last path segment, in the temporary directory. Both parts come from
// the server, so each is reduced to a safe file-name alphabet first: a
// segment such as "..%2F..%2Fx" or a book identifier holding "/" can never
// name a file outside the directory.
class TBXEbookFile
{
public:
    // The file name for the link of the title (no directory part).
    static QString fileNameForLink(const QUrl &link, const QString &bookid);
    // The file path in `directory` (by default the temporary directory).
    static QString
    pathForLink(const QUrl &link, const QString &bookid, const QString &directory = QString());
    // The text with every character outside [A-Za-z0-9._-] replaced by "_",
    // and a text of only dots (".", "..") made harmless as well.
    static QString safeComponent(const QString &text);
    // The link's last path segment as the member sees it (an encoded "/"
    // stays encoded).
    static QString displayNameForLink(const QUrl &link);
};
