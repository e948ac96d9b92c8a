/*
 * Requests and maps the reviews of one book. The reply carries its own "bookid", which lets a
 * receiver tell which book a late reply belongs to.
 */
#include "TBXReviewList.h"

const TBXJSONSchema &TBXReviewList::staticSchema()
{
    static const TBXJSONSchema schema = TBXJSONSchema()
                                            .field("bookid", &TBXReviewList::m_bookid)
                                            .field("reviews", &TBXReviewList::m_reviews);
    return schema;
}

void TBXReviewList::getForBookid(const QString &bookid, Completion completion)
{
    getMemberModelWithCommand<TBXReviewList>(
        QStringLiteral("getReviews"), {{QStringLiteral("bookid"), bookid}}, std::move(completion));
}
