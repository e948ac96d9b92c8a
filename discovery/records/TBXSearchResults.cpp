/*
 * Sends "search" through the same helper as the public library search and keeps the hits in a lazy
 * list, so one bad element does not fail the reply.
 */
#include "TBXSearchResults.h"

const TBXJSONSchema &TBXSearchResults::staticSchema()
{
    static const TBXJSONSchema schema = TBXJSONSchema().field("items", &TBXSearchResults::m_items);
    return schema;
}

void TBXSearchResults::getWithParameters(const Parameters &parameters, Completion completion)
{
    getModelFromURLWithCommand<TBXSearchResults>(
        QStringLiteral("search"), parameters, std::move(completion));
}
