#pragma once

#include "TBXCachedReply.h"
#include "TBXFeaturedList.h"
#include "TBXRecord.h"

#include <QList>

#include <memory>

// The book lists the school features, in shelf order ("getFeatured").
class TBXFeaturedLists : public TBXRecord, public TBXCachedReply
{
    TBX_RECORD(TBXFeaturedLists)
public:
    // "getFeatured" with the member credentials, read at the moment of the
    // call.
    static void getWithCompletion(Completion completion);

    const QList<std::shared_ptr<TBXFeaturedList>> &lists() const { return m_lists; }

private:
    QList<std::shared_ptr<TBXFeaturedList>> m_lists;
};
