/*
 * Sends the "deleteMessage" command with the message's id and passes the completion on.
 */
#include "TBXDeleteMessageAction.h"

void TBXDeleteMessageAction::performWithMsgid(qint64 msgid, Completion completion)
{
    getMemberModelWithCommand<TBXActionResponse>(
        QStringLiteral("deleteMessage"), {{QStringLiteral("msgid"), msgid}}, std::move(completion));
}
