/*
 * Adds the lending date to the row and bookid fields of the base schema.
 */
#include "TBXHistoricItem.h"

const TBXJSONSchema &TBXHistoricItem::staticSchema()
{
    static const TBXJSONSchema schema = TBXJSONSchema(TBXGenericListBook::staticSchema())
                                            .field("lenddate", &TBXHistoricItem::m_lenddate);
    return schema;
}
