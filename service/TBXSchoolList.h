#pragma once

#include "TBXLazyList.h"
#include "TBXRecord.h"
#include "TBXSchool.h"

// A directory lists every school of the country, far more than a screen of
// anything else.
template<>
inline constexpr qsizetype tbxMaximumListRows<TBXSchool> = 50000;

// The school directory's list. The directory answers with a bare array,
// which list wrapping turns into "items".
class TBXSchoolList : public TBXRecord
{
    TBX_RECORD(TBXSchoolList)
public:
    // "getSchools" on the directory server (no session needed).
    static void getWithCompletion(Completion completion);
    // The directory server, the first of: the address given with
    // setDirectoryURL (--directory on the command line), TBX_DIRECTORY_URL,
    // the member's configuration, the device's (directory= in
    // <config>/nl.tbx.SchoolLibrary/settings.conf, user then system-wide),
    // the build's. A configured address that directoryURLError refuses is
    // passed over (with a warning) for the next.
    static QString directoryURL();
    static void setDirectoryURL(const QString &url);
    // Why an address cannot be the directory server, or nothing: it must be
    // an absolute https address, or http on this device (loopback) only.
    static QString directoryURLError(const QString &url);

    // Converted on demand: an entry lacking a required key reads as absent.
    const TBXLazyList<TBXSchool> &schools() const { return m_schools; }

private:
    TBXLazyList<TBXSchool> m_schools;
};
