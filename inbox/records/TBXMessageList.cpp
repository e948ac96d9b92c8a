/*
 * Maps the reply's "messages" field onto m_messages, fetches the list through the cached member
 * request, and counts unread messages from their stored flags.
 */
#include "TBXMessageList.h"

const TBXJSONSchema &TBXMessageList::staticSchema()
{
    static const TBXJSONSchema schema
        = TBXJSONSchema().field("messages", &TBXMessageList::m_messages);
    return schema;
}

void TBXMessageList::getWithCompletion(Completion completion)
{
    getCachedMemberModelWithCommand<TBXMessageList>(
        QStringLiteral("getMessages"), {}, std::move(completion));
}

// Old counter values are discarded; one read message, one unread and one unread push give 2 and 1.
void TBXMessageList::calculateNumberOfUnreadMessages(int &unreadMessages, int &pushMessages) const
{
    unreadMessages = 0;
    pushMessages = 0;
    for (const auto &message : m_messages) {
        if (message->isRead())
            continue;
        ++unreadMessages;
        if (message->pushmsg())
            ++pushMessages;
    }
}
