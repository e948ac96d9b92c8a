/*
 * Fetches the list of schools from a directory server whose address is worked out anew for each
 * request. It passes that host explicitly, so the request does not depend on a chosen school.
 */
#include "TBXSchoolList.h"

#include "TBXBuildConfig.h"

const TBXJSONSchema &TBXSchoolList::staticSchema()
{
    static const TBXJSONSchema schema = TBXJSONSchema()
                                            .keyMap({{"items", "schools"}})
                                            .field("schools", &TBXSchoolList::m_schools);
    return schema;
}

QString TBXSchoolList::directoryURL()
{
    // A variable that is set but empty counts as unset.
    const QString fromEnvironment = qEnvironmentVariable("TBX_DIRECTORY_URL");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QString::fromUtf8(TBXBuildConfig::directoryURL);
}

void TBXSchoolList::getWithCompletion(Completion completion)
{
    getModelFromURLWithHost<TBXSchoolList>(
        directoryURL(), QStringLiteral("getSchools"), {}, std::move(completion));
}
