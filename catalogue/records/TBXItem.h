#pragma once

#include "TBXElement.h"

// One physical or electronic copy of a title ("getItem").
class TBXItem : public TBXElement, public TBXCachedReply
{
    TBX_RECORD(TBXItem)
public:
    TBXItem() = default;

    // "getItem" with the single parameter "itemid"; sent without member
    // credentials.
    static void getForItemid(const QString &itemid, Completion completion);
    // The same for the item of a loan: its reply is kept in the member's
    // offline copy (TBXRecord::getKeptModelWithCommand).
    static void getKeptForItemid(const QString &itemid, Completion completion);
    static QString keptKey(const QString &itemid);

    QString itemid() const { return m_itemid; }
    QString bookid() const { return m_bookid; }
    QString publisher() const { return m_publisher; }
    QString place() const { return m_place; }
    QString series() const { return m_series; }
    QString part() const { return m_part; }
    QString edition() const { return m_edition; }
    QString collation() const { return m_collation; }
    QString yearofissue() const { return m_yearofissue; }
    QString isbn() const { return m_isbn; }
    // The copy's e-book; empty when the server sent none or an empty text.
    QUrl pdf() const { return m_pdf; }
    QString location() const { return m_location; }
    // As received: unlike TBXAvailabilityItem there is no fallback name.
    QString residence() const { return m_residence; }

private:
    QString m_itemid;
    QString m_bookid;
    QString m_publisher;
    QString m_place;
    QString m_series;
    QString m_part;
    QString m_edition;
    QString m_collation;
    QString m_yearofissue;
    QString m_isbn;
    QUrl m_pdf;
    QString m_location;
    QString m_residence;
};
