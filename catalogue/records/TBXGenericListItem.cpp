/*
 * Maps the fields that list rows share and hides placeholder covers on reading. The members keep
 * what was received or set, since the check runs in the getters.
 */
#include "TBXGenericListItem.h"

const TBXJSONSchema &TBXGenericListItem::staticSchema()
{
    static const TBXJSONSchema schema
        = TBXJSONSchema()
              .field("title", &TBXGenericListItem::m_title)
              .field("author", &TBXGenericListItem::m_author)
              .field("cover", &TBXGenericListItem::m_cover, TBXFieldOption::Optional)
              .field("cover_url", &TBXGenericListItem::m_cover_url);
    return schema;
}

QUrl TBXGenericListItem::coverWithoutPlaceholder(const QUrl &url, const QString &placeholderName)
{
    if (url.isEmpty())
        return {};
    // The path leaves out the query, so "/img/nietgevonden.gif?w=80" yields "nietgevonden.gif".
    const QString lastSegment = url.path(QUrl::FullyDecoded).section(u'/', -1);
    if (lastSegment == placeholderName)
        return {};
    return url;
}

QUrl TBXGenericListItem::cover() const
{
    return coverWithoutPlaceholder(m_cover, placeholderCoverName());
}

QUrl TBXGenericListItem::cover_url() const
{
    return coverWithoutPlaceholder(m_cover_url, placeholderCoverURLName());
}
