/*
 * Maps a catalogue hit and turns its raw rating sum into the average that callers see.
 */
#include "TBXSearchResult.h"

#include "TBXElement.h"

const TBXJSONSchema &TBXSearchResult::staticSchema()
{
    static const TBXJSONSchema schema = TBXJSONSchema(TBXGenericListBook::staticSchema())
                                            .field("category", &TBXSearchResult::m_category)
                                            .field("material", &TBXSearchResult::m_material)
                                            .field("stars", &TBXSearchResult::m_stars)
                                            .field("num_ratings", &TBXSearchResult::m_num_ratings);
    return schema;
}

quint32 TBXSearchResult::stars() const
{
    // m_stars holds the sum, not a rating: a sum of 13 from 3 ratings averages 4.33 and gives 4.
    return TBXElement::averageStars(m_stars, m_num_ratings);
}
