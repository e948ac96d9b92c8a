#pragma once

#include "TBXFeaturedItem.h"
#include "TBXRecord.h"

#include <QList>

#include <memory>

// One featured list: a shelf title and its books in shelf order.
class TBXFeaturedList : public TBXRecord
{
    TBX_RECORD(TBXFeaturedList)
public:
    QString title() const { return m_title; }
    // Mapped with the reply: one book that does not map fails the reply.
    const QList<std::shared_ptr<TBXFeaturedItem>> &items() const { return m_items; }

private:
    QString m_title;
    QList<std::shared_ptr<TBXFeaturedItem>> m_items;
};
