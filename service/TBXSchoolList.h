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
    // The directory server: TBX_DIRECTORY_URL when set, else the build's.
    static QString directoryURL();

    // Converted on demand: an entry lacking a required key reads as absent.
    const TBXLazyList<TBXSchool> &schools() const { return m_schools; }

private:
    TBXLazyList<TBXSchool> m_schools;
};
