#pragma once

#include "TBXGenericListItem.h"

#include <QDateTime>

// One current loan. A loan names a copy, not a title, so it has no book
// identifier.
class TBXBorrowedItem : public TBXGenericListItem
{
    TBX_RECORD(TBXBorrowedItem)
public:
    QString itemid() const { return m_itemid; }
    // Start of the day the copy is due back; invalid when the server's text
    // was not a wire date.
    QDateTime duedate() const { return m_duedate; }

private:
    QString m_itemid;
    QDateTime m_duedate;
};
