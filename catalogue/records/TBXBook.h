#pragma once

#include "TBXAvailabilityItem.h"
#include "TBXElement.h"
#include "TBXLazyList.h"

// A title with the availability of all its copies ("getBook").
class TBXBook : public TBXElement, public TBXCachedReply
{
    TBX_RECORD(TBXBook)
public:
    TBXBook() = default;

    // "getBook" with the single parameter "bookid"; sent without member
    // credentials.
    static void getForBookid(const QString &bookid, Completion completion);
    // The same for a book of the member's reservations or loans: its reply
    // is kept in the member's offline copy (TBXRecord::getKeptModelWithCommand).
    static void getKeptForBookid(const QString &bookid, Completion completion);
    static QString keptKey(const QString &bookid);

    QString bookid() const { return m_bookid; }
    QString country() const { return m_country; }
    // One entry per copy in the server's order; an entry that does not map
    // reads as nullptr.
    const TBXLazyList<TBXAvailabilityItem> &availability() const { return m_availability; }

private:
    QString m_bookid;
    QString m_country;
    TBXLazyList<TBXAvailabilityItem> m_availability;
};
