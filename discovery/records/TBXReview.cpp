/*
 * Ties the JSON keys of a review to the members that hold them, in a schema built on the first
 * call.
 */
#include "TBXReview.h"

const TBXJSONSchema &TBXReview::staticSchema()
{
    static const TBXJSONSchema schema
        = TBXJSONSchema()
              .field("isreviewer", &TBXReview::m_isreviewer)
              .field("name", &TBXReview::m_name)
              .field("reviewdate", &TBXReview::m_reviewdate)
              .field("stars", &TBXReview::m_stars)
              .field("review", &TBXReview::m_review, TBXFieldOption::LongText);
    return schema;
}
