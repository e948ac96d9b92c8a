#pragma once

#include "TBXGenericListItem.h"

// A list row that names a title; the item detail screen opens with its
// book identifier.
class TBXGenericListBook : public TBXGenericListItem
{
    TBX_RECORD(TBXGenericListBook)
public:
    TBXGenericListBook() = default;

    QString bookid() const { return m_bookid; }
    void setBookid(const QString &v) { m_bookid = v; }

protected:
    QString m_bookid;
};
