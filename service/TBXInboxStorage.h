#pragma once

#include "TBXRecord.h"

#include <QHash>
#include <QMutex>
#include <QString>

// The inbox read-state: message identifier (decimal text) -> true once read.
// The inbox counts unread messages on a background thread while the main
// thread marks messages read, so every access to the map takes the lock.
class TBXInboxStorage : public TBXRecord
{
    TBX_RECORD(TBXInboxStorage)
public:
    TBXInboxStorage() = default;
    TBXInboxStorage(const TBXInboxStorage &other);
    TBXInboxStorage &operator=(const TBXInboxStorage &other);

    // A copy of the map, taken under the lock.
    QHash<QString, bool> readMessages() const;
    void setReadMessages(const QHash<QString, bool> &map);

    bool isRead(const QString &messageId) const;
    void setRead(const QString &messageId, bool read);

private:
    mutable QMutex m_lock;
    QHash<QString, bool> m_readMessages;
};
