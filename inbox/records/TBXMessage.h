#pragma once

#include "TBXRecord.h"

#include <QDateTime>
#include <QMutex>
#include <QString>

#include <optional>

// A message from the library. Besides its mapped fields it has two values of
// the device's own: its moment of sending (timestamp), built from the day and
// time of day the server sends separately, and whether the member has read
// it, kept in the inbox storage of the stored state.
class TBXMessage : public TBXRecord
{
    TBX_RECORD(TBXMessage)
public:
    TBXMessage() = default;

    qint64 msgid() const { return m_msgid; }
    QString subject() const { return m_subject; }
    QString message() const { return m_message; }
    // The day of sending (start of that day in the "CET" zone).
    QDateTime msgdate() const { return m_msgdate; }
    // The time of day of sending, "HH:mm".
    QString msgtime() const { return m_msgtime; }
    bool pushmsg() const { return m_pushmsg; }

    // The moment of sending: msgdate and msgtime read as Central European
    // wall-clock time, with the summer offset when the device's own zone is in
    // daylight-saving time on msgdate. Invalid when the texts do not make a
    // moment; computed on first success and then kept.
    QDateTime timestamp() const;

    // The stored read flag, or nullopt when the message was never marked
    // (which counts as unread). For the main thread; see isRead().
    std::optional<bool> read() const;
    // Whether the stored flag is true. Safe from any thread: the lookup is
    // made under the inbox storage's lock, so the badge can count on a
    // background thread while the main thread marks messages read.
    bool isRead() const;
    // Records the flag in the inbox read-state and marks the stored state as
    // needing a save. Does nothing when there is no stored state (no member
    // has signed in yet).
    void setRead(bool read);

    // The key of this message in the inbox read-state.
    QString readStateKey() const { return QString::number(m_msgid); }

private:
    qint64 m_msgid = 0;
    QString m_subject;
    QString m_message;
    QDateTime m_msgdate;
    QString m_msgtime;
    bool m_pushmsg = false;

    mutable QMutex m_timestampLock;
    mutable QDateTime m_timestamp;
};
