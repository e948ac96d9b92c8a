#pragma once

#include "TBXActionResponse.h"
#include "TBXRecord.h"

// Writes the member's review of a book: a new one, or a replacement of the
// existing one. Holds only its command.
class TBXSetReviewAction : public TBXRecord
{
public:
    using Completion = TBXActionResponse::Completion;

    // "addReview" with the member credentials, "bookid", "stars" (the rating
    // as an unsigned decimal integer) and "review" (sent also when empty).
    static void performForBookid(const QString &bookid,
                                 quint32 rating,
                                 const QString &review,
                                 Completion completion);

    TBXSetReviewAction() = delete;
};
