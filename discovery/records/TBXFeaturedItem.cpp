/*
 * Reuses the list book's schema unchanged, adding no fields of its own.
 */
#include "TBXFeaturedItem.h"

const TBXJSONSchema &TBXFeaturedItem::staticSchema()
{
    static const TBXJSONSchema schema = TBXJSONSchema(TBXGenericListBook::staticSchema());
    return schema;
}
