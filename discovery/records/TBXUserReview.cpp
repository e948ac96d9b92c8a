/*
 * Maps a member's review from JSON and filters its cover address when that is read.
 */
#include "TBXUserReview.h"

#include "TBXGenericListItem.h"

const TBXJSONSchema &TBXUserReview::staticSchema()
{
    static const TBXJSONSchema schema
        = TBXJSONSchema()
              .field("reviewdate", &TBXUserReview::m_reviewdate)
              .field("stars", &TBXUserReview::m_stars)
              .field("review", &TBXUserReview::m_review, TBXFieldOption::LongText)
              .field("documentnr", &TBXUserReview::m_documentnr)
              .field("author", &TBXUserReview::m_author)
              .field("title", &TBXUserReview::m_title)
              .field("cover_url", &TBXUserReview::m_cover_url);
    return schema;
}

// m_cover_url keeps the address as mapped and the filter runs on each call, so code within the
// class should read it through here.
QUrl TBXUserReview::cover_url() const
{
    return TBXGenericListItem::coverWithoutPlaceholder(
        m_cover_url, TBXGenericListItem::placeholderCoverURLName());
}
