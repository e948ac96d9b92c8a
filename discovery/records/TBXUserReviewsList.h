#pragma once

#include "TBXRecord.h"
#include "TBXUserReview.h"

#include <QList>

#include <memory>

// The member's reviews of all books ("getUserReviews").
class TBXUserReviewsList : public TBXRecord
{
    TBX_RECORD(TBXUserReviewsList)
public:
    // "getUserReviews" with the member credentials, read at the moment of the
    // call.
    static void getWithCompletion(Completion completion);

    // In the server's order; mapped with the reply, so one review that does
    // not map fails the whole reply.
    const QList<std::shared_ptr<TBXUserReview>> &reviews() const { return m_reviews; }
    QString id() const { return m_id; }

private:
    QList<std::shared_ptr<TBXUserReview>> m_reviews;
    QString m_id;
};
