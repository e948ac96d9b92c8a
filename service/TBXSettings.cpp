/*
 * Maps the server's settings reply onto flags and a library name, and gives access to the copy
 * held by the application context. Fetching and sharing are separate steps: getWithCompletion()
 * hands the result to its completion, while sharedSettings() only reads the context and starts no
 * request.
 */
#include "TBXSettings.h"

#include "TBXAppContext.h"

const TBXJSONSchema &TBXSettings::staticSchema()
{
    static const TBXJSONSchema schema
        = TBXJSONSchema()
              .field("allow_writereviews", &TBXSettings::m_allow_writereviews)
              .field("allow_showreviewer", &TBXSettings::m_allow_showreviewer)
              .field("allow_extend", &TBXSettings::m_allow_extend)
              .field("allow_extendifoverdue", &TBXSettings::m_allow_extendifoverdue)
              .field("allow_reservation", &TBXSettings::m_allow_reservation)
              .field("reserve_onlyborroweditems", &TBXSettings::m_reserve_onlyborroweditems)
              .field("libraryname", &TBXSettings::m_libraryname)
              .field("allow_publiclibrary", &TBXSettings::m_allow_publiclibrary);
    return schema;
}

void TBXSettings::getWithCompletion(Completion completion)
{
    getModelFromURLWithCommand<TBXSettings>(
        QStringLiteral("getSettings"), {}, std::move(completion));
}

std::shared_ptr<TBXSettings> TBXSettings::sharedSettings()
{
    // May be null, so callers must check the pointer before reading a flag.
    return TBXAppContext::shared().settings();
}
