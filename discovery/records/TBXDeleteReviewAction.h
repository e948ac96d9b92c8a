#pragma once

#include "TBXActionResponse.h"
#include "TBXRecord.h"

// Deletes the member's review of a book, from the book's own screen. The
// server deletes the requesting member's review of the given book.
class TBXDeleteReviewAction : public TBXRecord
{
public:
    using Completion = TBXActionResponse::Completion;

    // "deleteReview" with the member credentials and "bookid".
    static void performForBookid(const QString &bookid, Completion completion);

    TBXDeleteReviewAction() = delete;
};
