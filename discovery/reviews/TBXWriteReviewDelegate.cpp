/*
 * Anchors the delegate interface by defining its virtual destructor out of line.
 */
#include "TBXWriteReviewDelegate.h"

TBXWriteReviewDelegate::~TBXWriteReviewDelegate() = default;
