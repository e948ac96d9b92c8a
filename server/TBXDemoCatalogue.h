#pragma once

// The demo catalogue: real public-domain titles with summaries of our own,
// read from server/seed/titles.json.
// The school catalogues draw from the first schoolTitleCount() entries, the
// public library's catalogue holds all of them.

#include <QList>
#include <QString>

class TBXDemoCatalogue
{
public:
    struct Title
    {
        QString title;
        QString author;    // "Surname, Given particles"; several separated by "; "
        QString firstyear; // may be negative (BC)
        QString language;  // ISO 639-1
        QString genre;     // key, see genreName()
        QString summary;
    };

    static const QList<Title> &titles();
    static int schoolTitleCount();

    static QString genreName(const QString &genre);   // Dutch display name
    static QString categoryFor(const QString &genre); // "Fictie", "Poëzie", ...
    static QString sisoCode(const Title &title);      // SISO-like classification
    static QString languageName(const QString &language);
    static QString levelFor(int index);
};
