#pragma once

#include "TBXActionResponse.h"
#include "TBXRecord.h"

// Cancels one of the member's reservations.
// Holds only its command; the reply is a TBXActionResponse, whose success
// flag says whether the server carried the action out.
class TBXCancelReservationAction : public TBXRecord
{
public:
    using Completion = TBXActionResponse::Completion;

    // "cancelReservation" with the member credentials (read at the moment of the call) and
    // "resid".
    static void performWithResid(const QString &resid, Completion completion);

    TBXCancelReservationAction() = delete;
};
