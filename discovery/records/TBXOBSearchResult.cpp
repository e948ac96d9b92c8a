/*
 * Maps a catalogue hit from JSON by adding its own keys to the schema of its base class.
 */
#include "TBXOBSearchResult.h"

const TBXJSONSchema &TBXOBSearchResult::staticSchema()
{
    // Starts from the base schema, so the inherited fields map too; a static local is built once,
    // on the first call.
    static const TBXJSONSchema schema
        = TBXJSONSchema(TBXGenericListBook::staticSchema())
              .field("category", &TBXOBSearchResult::m_category)
              .field("material", &TBXOBSearchResult::m_material)
              .field("genre", &TBXOBSearchResult::m_genre)
              .field("isbn", &TBXOBSearchResult::m_isbn)
              .field("collation", &TBXOBSearchResult::m_collation)
              .field("summary", &TBXOBSearchResult::m_summary, TBXFieldOption::LongText)
              .field("ob_url", &TBXOBSearchResult::m_ob_url)
              .field("count", &TBXOBSearchResult::m_count);
    return schema;
}
