#pragma once

#include "TBXCachedReply.h"
#include "TBXLazyList.h"
#include "TBXMessage.h"
#include "TBXRecord.h"

#include <QList>

#include <memory>

// An inbox gathers a school's messages over the years; its rows are small.
template<>
inline constexpr qsizetype tbxMaximumListRows<TBXMessage> = 5000;

// The member's messages, in the server's order ("getMessages").
class TBXMessageList : public TBXRecord, public TBXCachedReply
{
    TBX_RECORD(TBXMessageList)
public:
    // "getMessages" with the member credentials, read at the moment of the
    // call.
    static void getWithCompletion(Completion completion);

    const QList<std::shared_ptr<TBXMessage>> &messages() const { return m_messages; }

    // Counts the messages that are not read, and of those the ones that were
    // also sent as push notifications. Both counters start at 0. Runs on a
    // background thread while the main thread may mark messages read.
    void calculateNumberOfUnreadMessages(int &unreadMessages, int &pushMessages) const;

private:
    QList<std::shared_ptr<TBXMessage>> m_messages;
};
