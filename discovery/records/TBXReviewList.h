#pragma once

#include "TBXLazyList.h"
#include "TBXRecord.h"
#include "TBXReview.h"

// All reviews of one book ("getReviews").
class TBXReviewList : public TBXRecord
{
    TBX_RECORD(TBXReviewList)
public:
    // "getReviews" with "bookid" and the member credentials, read at the
    // moment of the call (the reply marks the member's own review).
    static void getForBookid(const QString &bookid, Completion completion);

    QString bookid() const { return m_bookid; }
    // In the server's order; an element that does not map reads as nullptr.
    const TBXLazyList<TBXReview> &reviews() const { return m_reviews; }

private:
    QString m_bookid;
    TBXLazyList<TBXReview> m_reviews;
};
