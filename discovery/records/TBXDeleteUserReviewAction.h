#pragma once

#include "TBXActionResponse.h"
#include "TBXRecord.h"

// Deletes one of the member's reviews from the "My reviews" list, naming the
// book by the review's document number.
class TBXDeleteUserReviewAction : public TBXRecord
{
public:
    using Completion = TBXActionResponse::Completion;

    // "deleteReview" with the member credentials and "bookid" = documentNr.
    static void performWithDocumentNr(const QString &documentNr, Completion completion);

    TBXDeleteUserReviewAction() = delete;
};
