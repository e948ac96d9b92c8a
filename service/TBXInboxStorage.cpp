/*
 * Stores which inbox messages are read, and lets several threads use the map at once. Copying,
 * assignment and the JSON schema go through readMessages() and setReadMessages(), so they follow
 * the same locking as direct calls.
 */
#include "TBXInboxStorage.h"

#include <QMutexLocker>

TBXInboxStorage::TBXInboxStorage(const TBXInboxStorage &other)
    : TBXRecord(other)
    , m_readMessages(other.readMessages())
{}

TBXInboxStorage &TBXInboxStorage::operator=(const TBXInboxStorage &other)
{
    // The lock of other is released before this object's lock is taken. Holding both could
    // deadlock two threads that assign in opposite directions.
    if (this != &other)
        setReadMessages(other.readMessages());
    return *this;
}

const TBXJSONSchema &TBXInboxStorage::staticSchema()
{
    using Map = QHash<QString, bool>;
    static const TBXJSONSchema schema = TBXJSONSchema().custom<TBXInboxStorage>(
        "readMessages",
        [](TBXInboxStorage &inbox, const QJsonValue &value, TBXError &error) {
            // Read into a local map first, so a failed read leaves the inbox unchanged.
            Map map;
            if (!TBXJSONTraits<Map>::read(value, map, error))
                return false;
            inbox.setReadMessages(map);
            return true;
        },
        [](const TBXInboxStorage &inbox) {
            return TBXJSONTraits<Map>::write(inbox.readMessages());
        });
    return schema;
}

QHash<QString, bool> TBXInboxStorage::readMessages() const
{
    QMutexLocker locker(&m_lock);
    return m_readMessages;
}

void TBXInboxStorage::setReadMessages(const QHash<QString, bool> &map)
{
    QMutexLocker locker(&m_lock);
    m_readMessages = map;
}

bool TBXInboxStorage::isRead(const QString &messageId) const
{
    QMutexLocker locker(&m_lock);
    // An identifier that is not in the map counts as unread.
    return m_readMessages.value(messageId, false);
}

void TBXInboxStorage::setRead(const QString &messageId, bool read)
{
    QMutexLocker locker(&m_lock);
    m_readMessages.insert(messageId, read);
}
