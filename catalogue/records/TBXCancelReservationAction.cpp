/*
 * Sends the cancelReservation command for one resid and hands the reply to the completion as a
 * TBXActionResponse.
 */
#include "TBXCancelReservationAction.h"

void TBXCancelReservationAction::performWithResid(const QString &resid, Completion completion)
{
    getMemberModelWithCommand<TBXActionResponse>(QStringLiteral("cancelReservation"),
                                                 {{QStringLiteral("resid"), resid}},
                                                 std::move(completion));
}
