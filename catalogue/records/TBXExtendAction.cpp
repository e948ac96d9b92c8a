/*
 * Sends the extend command for one itemid and passes the reply on.
 */
#include "TBXExtendAction.h"

void TBXExtendAction::performWithItemid(const QString &itemid, Completion completion)
{
    getMemberModelWithCommand<TBXActionResponse>(
        QStringLiteral("extend"), {{QStringLiteral("itemid"), itemid}}, std::move(completion));
}
