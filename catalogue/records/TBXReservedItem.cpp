/*
 * Extends the bookid row mapping with a reservation's date, availability, status and resid. The
 * index mark stays on the inherited bookid; resid carries none.
 */
#include "TBXReservedItem.h"

const TBXJSONSchema &TBXReservedItem::staticSchema()
{
    static const TBXJSONSchema schema = TBXJSONSchema(TBXGenericListBook::staticSchema())
                                            .field("resdate", &TBXReservedItem::m_resdate)
                                            .field("available", &TBXReservedItem::m_available)
                                            .field("status", &TBXReservedItem::m_status)
                                            .field("resid", &TBXReservedItem::m_resid);
    return schema;
}
