#pragma once

#include "TBXGenericListBook.h"

#include <QUrl>

// A hit in the public library's catalogue, which the school server relays.
// It is shown from its own fields alone and opens outside the app.
class TBXOBSearchResult : public TBXGenericListBook
{
    TBX_RECORD(TBXOBSearchResult)
public:
    QString category() const { return m_category; }
    QString material() const { return m_material; }
    QString genre() const { return m_genre; }
    QString isbn() const { return m_isbn; }
    QString collation() const { return m_collation; }
    QString summary() const { return m_summary; }
    // What the "Open" action hands to the device.
    QUrl ob_url() const { return m_ob_url; }
    // The total number of hits of the search on the server (not of this page).
    qint32 count() const { return m_count; }

    bool isPublicLibraryResult() const override { return true; }

private:
    QString m_category;
    QString m_material;
    QString m_genre;
    QString m_isbn;
    QString m_collation;
    QString m_summary;
    QUrl m_ob_url;
    qint32 m_count = 0;
};
