#pragma once

#include "TBXRecord.h"

#include <QString>
#include <QUrl>

// The full description of a title as the catalogue holds it; the base of
// TBXBook (a title with its copies) and TBXItem (one copy).
class TBXElement : public TBXRecord
{
    TBX_RECORD(TBXElement)
public:
    QString title() const { return m_title; }
    // Surname first; several authors separated by ";".
    QString author() const { return m_author; }
    QString category() const { return m_category; }
    QString sisocode() const { return m_sisocode; }
    QString material() const { return m_material; }
    QString level() const { return m_level; }
    QString genre() const { return m_genre; }
    QString firstyear() const { return m_firstyear; }
    QString summary() const { return m_summary; }
    // The placeholder rules of TBXGenericListItem apply to both cover URLs.
    QUrl cover() const;
    QUrl cover_url() const;
    // The average rating (the server sends the sum of all ratings).
    quint32 stars() const;
    quint32 num_ratings() const { return m_num_ratings; }

    // The rounded average of a sum of ratings: 0 without ratings, otherwise
    // sum / count in single precision, halves rounded away from zero.
    static quint32 averageStars(quint32 sum, quint32 count);

protected:
    TBXElement() = default;

    QString m_title;
    QString m_author;
    QString m_category;
    QString m_sisocode;
    QString m_material;
    QString m_level;
    QString m_genre;
    QString m_firstyear;
    QString m_summary;
    QUrl m_cover;
    QUrl m_cover_url;
    quint32 m_stars = 0;
    quint32 m_num_ratings = 0;
};
