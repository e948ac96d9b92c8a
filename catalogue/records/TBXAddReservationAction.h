#pragma once

#include "TBXActionResponse.h"
#include "TBXRecord.h"

// Reserves a title for the member.
// Holds only its command; the reply is a TBXActionResponse, whose success
// flag says whether the server carried the action out.
class TBXAddReservationAction : public TBXRecord
{
public:
    using Completion = TBXActionResponse::Completion;

    // "addReservation" with the member credentials (read at the moment of the call) and
    // "bookid".
    static void performWithBookid(const QString &bookid, Completion completion);

    TBXAddReservationAction() = delete;
};
