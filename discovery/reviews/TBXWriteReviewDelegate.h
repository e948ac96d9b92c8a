#pragma once

#include <memory>

class TBXReview;

// What the review editor (TBXWriteReviewViewController) reports to the screen
// that opened it, the item detail screen: the member's review was stored, or
// removed. Called on the main thread, before the editor closes. The editor
// holds the screen only while it is open and never calls a screen that has
// gone (an implementation that is a QObject is watched for that).
class TBXWriteReviewDelegate
{
public:
    virtual ~TBXWriteReviewDelegate();

    // The server stored the review: `review` carries the stars and text that
    // were sent (the same object the editor was opened with, or a new one
    // for a first review).
    virtual void didUpdateReview(const std::shared_ptr<TBXReview> &review) = 0;
    // The server removed the member's review of the book.
    virtual void didDeleteReview() = 0;
};
