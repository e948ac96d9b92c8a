#pragma once

#include "TBXGenericListBook.h"

// A hit in the school's own catalogue.
class TBXSearchResult : public TBXGenericListBook
{
    TBX_RECORD(TBXSearchResult)
public:
    QString category() const { return m_category; }
    QString material() const { return m_material; }
    // The average rating, rounded (the server sends the sum of all ratings).
    quint32 stars() const;
    quint32 num_ratings() const { return m_num_ratings; }

private:
    QString m_category;
    QString m_material;
    quint32 m_stars = 0;
    quint32 m_num_ratings = 0;
};
