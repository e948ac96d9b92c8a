/*
 * Issues the same "deleteReview" command as TBXDeleteReviewAction; the document number travels
 * under the "bookid" key, so only the argument's name differs.
 */
#include "TBXDeleteUserReviewAction.h"

void TBXDeleteUserReviewAction::performWithDocumentNr(const QString &documentNr,
                                                      Completion completion)
{
    getMemberModelWithCommand<TBXActionResponse>(QStringLiteral("deleteReview"),
                                                 {{QStringLiteral("bookid"), documentNr}},
                                                 std::move(completion));
}
