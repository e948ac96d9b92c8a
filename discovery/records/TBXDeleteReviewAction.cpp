/*
 * Hands a one-entry parameter map to the member request helper, which takes over the completion
 * and maps the reply to TBXActionResponse.
 */
#include "TBXDeleteReviewAction.h"

void TBXDeleteReviewAction::performForBookid(const QString &bookid, Completion completion)
{
    getMemberModelWithCommand<TBXActionResponse>(QStringLiteral("deleteReview"),
                                                 {{QStringLiteral("bookid"), bookid}},
                                                 std::move(completion));
}
