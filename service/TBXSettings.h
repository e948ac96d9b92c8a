#pragma once

#include "TBXRecord.h"

#include <QString>

// The school server's settings: feature flags and the public library whose
// catalogue the school relays.
class TBXSettings : public TBXRecord
{
    TBX_RECORD(TBXSettings)
public:
    // "getSettings" on the current school server, with no parameters.
    static void getWithCompletion(Completion completion);
    // The loaded settings, or none (readers then take every flag as false).
    static std::shared_ptr<TBXSettings> sharedSettings();

    bool allow_writereviews() const { return m_allow_writereviews; }
    bool allow_showreviewer() const { return m_allow_showreviewer; }
    bool allow_extend() const { return m_allow_extend; }
    bool allow_extendifoverdue() const { return m_allow_extendifoverdue; }
    bool allow_reservation() const { return m_allow_reservation; }
    bool reserve_onlyborroweditems() const { return m_reserve_onlyborroweditems; }
    QString libraryname() const { return m_libraryname; }
    bool allow_publiclibrary() const { return m_allow_publiclibrary; }

private:
    bool m_allow_writereviews = false;
    bool m_allow_showreviewer = false;
    bool m_allow_extend = false;
    bool m_allow_extendifoverdue = false;
    bool m_allow_reservation = false;
    bool m_reserve_onlyborroweditems = false;
    QString m_libraryname;
    bool m_allow_publiclibrary = false;
};
