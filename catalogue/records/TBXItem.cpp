/*
 * Maps a "getItem" reply onto its record and asks for one by item identifier in two ways. Both
 * send the same command with the same single parameter; the kept way also passes a key made from
 * the identifier, so that each item's reply has a place of its own in the offline copy.
 */
#include "TBXItem.h"

const TBXJSONSchema &TBXItem::staticSchema()
{
    // Built on the first call and shared by later ones; it starts from the TBXElement schema, so
    // the inherited fields are mapped too.
    static const TBXJSONSchema schema
        = TBXJSONSchema(TBXElement::staticSchema())
              .field("itemid", &TBXItem::m_itemid, TBXFieldOption::Index)
              .field("bookid", &TBXItem::m_bookid)
              .field("publisher", &TBXItem::m_publisher)
              .field("place", &TBXItem::m_place)
              .field("series", &TBXItem::m_series)
              .field("part", &TBXItem::m_part)
              .field("edition", &TBXItem::m_edition)
              .field("collation", &TBXItem::m_collation)
              .field("yearofissue", &TBXItem::m_yearofissue)
              .field("isbn", &TBXItem::m_isbn)
              .field("pdf", &TBXItem::m_pdf)
              .field("location", &TBXItem::m_location)
              .field("residence", &TBXItem::m_residence);
    return schema;
}

void TBXItem::getKeptForItemid(const QString &itemid, Completion completion)
{
    getKeptModelWithCommand<TBXItem>(QStringLiteral("getItem"),
                                     {{QStringLiteral("itemid"), itemid}},
                                     keptKey(itemid),
                                     std::move(completion));
}

QString TBXItem::keptKey(const QString &itemid)
{
    // An itemid of "42" gives "getItem:42".
    return QStringLiteral("getItem:") + itemid;
}

void TBXItem::getForItemid(const QString &itemid, Completion completion)
{
    getModelFromURLWithCommand<TBXItem>(
        QStringLiteral("getItem"), {{QStringLiteral("itemid"), itemid}}, std::move(completion));
}
