/*
 * Maps a loan's JSON onto the shared row fields plus the copy's itemid and its due date.
 */
#include "TBXBorrowedItem.h"

const TBXJSONSchema &TBXBorrowedItem::staticSchema()
{
    static const TBXJSONSchema schema
        = TBXJSONSchema(TBXGenericListItem::staticSchema())
              .field("itemid", &TBXBorrowedItem::m_itemid, TBXFieldOption::Index)
              .field("duedate", &TBXBorrowedItem::m_duedate);
    return schema;
}
