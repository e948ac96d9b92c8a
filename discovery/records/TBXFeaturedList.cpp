/*
 * Maps a shelf title and its books; of the two fields, "title" carries the index option.
 */
#include "TBXFeaturedList.h"

const TBXJSONSchema &TBXFeaturedList::staticSchema()
{
    static const TBXJSONSchema schema
        = TBXJSONSchema()
              .field("title", &TBXFeaturedList::m_title, TBXFieldOption::Index)
              .field("items", &TBXFeaturedList::m_items);
    return schema;
}
