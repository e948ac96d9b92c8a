/*
 * Maps the JSON of one copy onto its fields through a schema built on first use, and gives a copy
 * without a residence name a general one.
 */
#include "TBXAvailabilityItem.h"

#include "TBXLocalization.h"

const TBXJSONSchema &TBXAvailabilityItem::staticSchema()
{
    static const TBXJSONSchema schema
        = TBXJSONSchema()
              .field("itemid", &TBXAvailabilityItem::m_itemid, TBXFieldOption::Index)
              .field("residence", &TBXAvailabilityItem::m_residence)
              .field("location", &TBXAvailabilityItem::m_location)
              .field("available", &TBXAvailabilityItem::m_available)
              .field("duedate", &TBXAvailabilityItem::m_duedate, TBXFieldOption::Optional)
              .field("copynr", &TBXAvailabilityItem::m_copynr);
    return schema;
}

QString TBXAvailabilityItem::residence() const
{
    // The stored value stays as the server sent it; the replacement is looked up on each call.
    if (!m_residence.isEmpty())
        return m_residence;
    return TBXTr("catalogue", "Library");
}
