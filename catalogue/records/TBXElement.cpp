/*
 * Maps the JSON fields shared by title records onto members and derives the values not handed out
 * raw. Covers pass through a placeholder filter and the rating is worked out from a stored sum and
 * count at each call.
 */
#include "TBXElement.h"

#include "TBXGenericListItem.h"

#include <cmath>
#include <limits>

const TBXJSONSchema &TBXElement::staticSchema()
{
    static const TBXJSONSchema schema
        = TBXJSONSchema()
              .field("title", &TBXElement::m_title)
              .field("author", &TBXElement::m_author)
              .field("category", &TBXElement::m_category)
              .field("sisocode", &TBXElement::m_sisocode)
              .field("material", &TBXElement::m_material)
              .field("level", &TBXElement::m_level)
              .field("genre", &TBXElement::m_genre)
              .field("firstyear", &TBXElement::m_firstyear)
              .field("summary", &TBXElement::m_summary, TBXFieldOption::LongText)
              .field("cover", &TBXElement::m_cover)
              .field("cover_url", &TBXElement::m_cover_url)
              .field("stars", &TBXElement::m_stars)
              .field("num_ratings", &TBXElement::m_num_ratings);
    return schema;
}

QUrl TBXElement::cover() const
{
    // Each cover field is compared with its own placeholder name, so the two are not
    // interchangeable.
    return TBXGenericListItem::coverWithoutPlaceholder(m_cover,
                                                       TBXGenericListItem::placeholderCoverName());
}

QUrl TBXElement::cover_url() const
{
    return TBXGenericListItem::coverWithoutPlaceholder(
        m_cover_url, TBXGenericListItem::placeholderCoverURLName());
}

quint32 TBXElement::stars() const
{
    // m_stars holds the sum of ratings, not the average: 7 over 2 ratings gives 3.5, rounded to 4.
    return averageStars(m_stars, m_num_ratings);
}

quint32 TBXElement::averageStars(quint32 sum, quint32 count)
{
    if (count == 0)
        return 0;
    // A sum near the top of the range rounds up to 2^32 in single precision,
    // which no unsigned 32-bit value holds: saturate.
    const float average = std::round(float(sum) / float(count));
    // For example, 4294967295 over 1 becomes 4294967296.0f, fails this test and returns
    // 4294967295.
    if (!(average < 4294967296.0f))
        return std::numeric_limits<quint32>::max();
    return quint32(average);
}
