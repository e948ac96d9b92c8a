/*
 * Maps the "lists" array and fetches it through the cached member request, while the review lists
 * use getMemberModelWithCommand.
 */
#include "TBXFeaturedLists.h"

const TBXJSONSchema &TBXFeaturedLists::staticSchema()
{
    static const TBXJSONSchema schema = TBXJSONSchema().field("lists", &TBXFeaturedLists::m_lists);
    return schema;
}

void TBXFeaturedLists::getWithCompletion(Completion completion)
{
    getCachedMemberModelWithCommand<TBXFeaturedLists>(
        QStringLiteral("getFeatured"), {}, std::move(completion));
}
