#pragma once

#include "TBXActionResponse.h"
#include "TBXRecord.h"

// Deletes one of the member's messages on the server. Its read-state entry
// on the device stays.
class TBXDeleteMessageAction : public TBXRecord
{
public:
    using Completion = TBXActionResponse::Completion;

    // "deleteMessage" with the member credentials and "msgid".
    static void performWithMsgid(qint64 msgid, Completion completion);

    TBXDeleteMessageAction() = delete;
};
