/*
 * Packs rating and text into string parameters and sends "addReview" for new and changed reviews
 * alike, so callers need not tell the two apart.
 */
#include "TBXSetReviewAction.h"

void TBXSetReviewAction::performForBookid(const QString &bookid,
                                          quint32 rating,
                                          const QString &review,
                                          Completion completion)
{
    // The rating becomes decimal text, 4 giving "4". QString tells null from empty, so a null
    // review is swapped for an empty, non-null string.
    const Parameters parameters{
        {QStringLiteral("bookid"), bookid},
        {QStringLiteral("stars"), QString::number(rating)},
        // An empty review is still sent, with an empty value.
        {QStringLiteral("review"), review.isNull() ? QStringLiteral("") : review},
    };
    getMemberModelWithCommand<TBXActionResponse>(
        QStringLiteral("addReview"), parameters, std::move(completion));
}
