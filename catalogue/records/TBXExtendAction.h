#pragma once

#include "TBXActionResponse.h"
#include "TBXRecord.h"

// Renews one of the member's loans.
// Holds only its command; the reply is a TBXActionResponse, whose success
// flag says whether the server carried the action out.
class TBXExtendAction : public TBXRecord
{
public:
    using Completion = TBXActionResponse::Completion;

    // "extend" with the member credentials (read at the moment of the call) and
    // "itemid".
    static void performWithItemid(const QString &itemid, Completion completion);

    TBXExtendAction() = delete;
};
