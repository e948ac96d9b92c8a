#pragma once

#include "TBXError.h"

#include <QString>
#include <QUrl>

#include <functional>

class QObject;
class TBXFileDownload;

// Where an opened e-book is kept and how it gets there. E-books live in the
// application's private cache folder ("ebooks", owner-only), never in a
// shared one, and go at log out with the rest of the member's files. A
// file's name is "downloaded." + book identifier + a digest of the title and
// the whole link + the link's last path segment: two links that end alike
// ("a/book.pdf" and "b/book.pdf", "get?id=1" and "get?id=2") never share a
// file. Book identifier and segment come from the server, so each is reduced
// to a safe file-name alphabet first: a segment such as "..%2F..%2Fx" or a
// book identifier holding "/" can never name a file outside the folder.
//
// Only a file this run downloaded there for the signed-in member is offered
// again; anything else found at that path (left by an earlier run, put
// there by someone else) is downloaded afresh over it.
class TBXEbookFile
{
public:
    // path: the file to offer (empty on failure).
    using Completion = std::function<void(const QString &path, const TBXError &error)>;

    // The e-books' folder, made owner-only when missing; empty when it
    // cannot be made.
    static QString directory();
    // The file name for the link of the title (no directory part).
    static QString fileNameForLink(const QUrl &link, const QString &bookid);
    // The file path in `directory` (by default directory()).
    static QString
    pathForLink(const QUrl &link, const QString &bookid, const QString &directory = QString());
    // The text with every character outside [A-Za-z0-9._-] replaced by "_",
    // and a text of only dots (".", "..") made harmless as well.
    static QString safeComponent(const QString &text);
    // The link's last path segment as the member sees it (an encoded "/"
    // stays encoded).
    static QString displayNameForLink(const QUrl &link);

    // The file of this link and title when this run downloaded it for the
    // signed-in member and it is still the file written; empty otherwise.
    static QString downloadedPath(const QUrl &link, const QString &bookid);
    // Downloads the e-book into its file (see TBXFileDownload: http and
    // https only, the requests' deadline, at most 200 MB). A reply that
    // arrives after the member signed out is not written. The download goes
    // with `context` (its completion is then never called).
    static TBXFileDownload *
    download(const QUrl &link, const QString &bookid, QObject *context, Completion completion);

private:
    TBXEbookFile() = delete;
};
