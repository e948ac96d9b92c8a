/*
 * Requests and maps the member's own reviews. No parameters are passed, as the credentials
 * identify the member; an entry's documentnr is what TBXDeleteUserReviewAction takes.
 */
#include "TBXUserReviewsList.h"

const TBXJSONSchema &TBXUserReviewsList::staticSchema()
{
    static const TBXJSONSchema schema = TBXJSONSchema()
                                            .field("reviews", &TBXUserReviewsList::m_reviews)
                                            .field("id", &TBXUserReviewsList::m_id);
    return schema;
}

void TBXUserReviewsList::getWithCompletion(Completion completion)
{
    getMemberModelWithCommand<TBXUserReviewsList>(
        QStringLiteral("getUserReviews"), {}, std::move(completion));
}
