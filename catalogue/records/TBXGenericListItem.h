#pragma once

#include "TBXRecord.h"

#include <QString>
#include <QUrl>

// The base of every record shown as a row in a book list: loans,
// reservations, history entries, search hits and featured-list entries. The
// shared book row and the cover view take any record of this family.
class TBXGenericListItem : public TBXRecord
{
    TBX_RECORD(TBXGenericListItem)
public:
    TBXGenericListItem() = default;

    QString title() const { return m_title; }
    void setTitle(const QString &v) { m_title = v; }
    // Surname first, as the catalogue writes it.
    QString author() const { return m_author; }
    void setAuthor(const QString &v) { m_author = v; }

    // Empty when none was sent or it names the server's placeholder image
    // ("nietgevonden.gif").
    QUrl cover() const;
    void setCover(const QUrl &v) { m_cover = v; }
    // The URL the cover view loads. Empty when none was sent, it is empty, or
    // it names the server's placeholder ("nietgevonden.gif.ashx"); the cover
    // view then draws a cover from title and author.
    QUrl cover_url() const;
    void setCover_url(const QUrl &v) { m_cover_url = v; }

    // Whether the row is a hit in the public library's catalogue, whose covers
    // are drawn differently.
    virtual bool isPublicLibraryResult() const { return false; }

    // The placeholder rules shared by every record that carries cover URLs:
    // the URL, or an empty one when the last segment of its path is exactly
    // placeholderName (case-sensitive; the query takes no part).
    static QUrl coverWithoutPlaceholder(const QUrl &url, const QString &placeholderName);
    static QString placeholderCoverName() { return QStringLiteral("nietgevonden.gif"); }
    static QString placeholderCoverURLName() { return QStringLiteral("nietgevonden.gif.ashx"); }

protected:
    QString m_title;
    QString m_author;
    QUrl m_cover;
    QUrl m_cover_url;
};
