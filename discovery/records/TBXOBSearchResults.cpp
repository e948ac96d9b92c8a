/*
 * Requests and maps one page of hits; the record holds no offset or total of its own, so keeping
 * track of the paging is up to the caller.
 */
#include "TBXOBSearchResults.h"

const TBXJSONSchema &TBXOBSearchResults::staticSchema()
{
    static const TBXJSONSchema schema
        = TBXJSONSchema().field("items", &TBXOBSearchResults::m_items);
    return schema;
}

void TBXOBSearchResults::getWithParameters(const Parameters &parameters, Completion completion)
{
    getModelFromURLWithCommand<TBXOBSearchResults>(
        QStringLiteral("searchOB"), parameters, std::move(completion));
}
