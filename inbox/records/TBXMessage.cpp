#include "TBXMessage.h"

#include "TBXDateFormatter.h"
#include "TBXFormatting.h"
#include "TBXInboxStorage.h"
#include "TBXStorage.h"

#include <QMutexLocker>
#include <QTimeZone>

const TBXJSONSchema &TBXMessage::staticSchema()
{
    static const TBXJSONSchema schema
        = TBXJSONSchema()
              .field("msgid", &TBXMessage::m_msgid)
              .field("subject", &TBXMessage::m_subject)
              .field("message", &TBXMessage::m_message, TBXFieldOption::LongText)
              .field("msgdate", &TBXMessage::m_msgdate)
              .field("msgtime", &TBXMessage::m_msgtime)
              .field("pushmsg", &TBXMessage::m_pushmsg);
    return schema;
}

QDateTime TBXMessage::timestamp() const
{
    QMutexLocker locker(&m_timestampLock);
    if (m_timestamp.isValid())
        return m_timestamp;

    // The offset follows the device's zone on that day, not the Central
    // European rules: a device in a zone without summer time always gets +01.
    const QTimeZone deviceZone(TBXDateFormatter::deviceTimeZoneId().toUtf8());
    const int offset
        = m_msgdate.isValid() && deviceZone.isValid() && deviceZone.isDaylightTime(m_msgdate) ? 2
                                                                                              : 1;
    const QString datePart = TBXFormatting::isoDateFormatter().stringFromDate(m_msgdate);
    const QString text = datePart + u'T' + m_msgtime + QStringLiteral(":00+0")
                         + QString::number(offset) + QStringLiteral("00");
    const QDateTime moment = TBXFormatting::isoDateTimeFormatter().dateFromString(text);
    // A failure is not kept: the next request computes again.
    if (moment.isValid())
        m_timestamp = moment;
    return moment;
}

std::optional<bool> TBXMessage::read() const
{
    const auto storage = TBXStorage::sharedStorage();
    if (!storage)
        return std::nullopt;
    const auto inbox = storage->inbox();
    if (inbox->isRead(readStateKey()))
        return true;
    // Telling a stored false from no entry needs the map itself. The copy
    // shares the map's data, which is only safe on the thread that writes
    // the map (the main thread); other threads use isRead().
    const QHash<QString, bool> readMessages = inbox->readMessages();
    if (!readMessages.contains(readStateKey()))
        return std::nullopt;
    return false;
}

bool TBXMessage::isRead() const
{
    const auto storage = TBXStorage::sharedStorage();
    return storage && storage->inbox()->isRead(readStateKey());
}

void TBXMessage::setRead(bool read)
{
    const auto storage = TBXStorage::sharedStorage();
    if (!storage)
        return;
    storage->inbox()->setRead(readStateKey(), read);
    storage->setNeedsSave();
}
