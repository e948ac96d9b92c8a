/*
 * Sends the reservation command with the book identifier and passes the caller's completion on to
 * receive the reply.
 */
#include "TBXAddReservationAction.h"

void TBXAddReservationAction::performWithBookid(const QString &bookid, Completion completion)
{
    getMemberModelWithCommand<TBXActionResponse>(QStringLiteral("addReservation"),
                                                 {{QStringLiteral("bookid"), bookid}},
                                                 std::move(completion));
}
