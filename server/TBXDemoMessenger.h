#pragma once

// Creates messages from the library to a member, as a school's staff would:
// the message is stored for "getMessages", and when it is a push message it
// goes out through the push service to the member's devices at that school.

#include <QJsonObject>
#include <QString>

class TBXDemoStore;
class TBXPushService;

class TBXDemoMessenger
{
public:
    TBXDemoMessenger(TBXDemoStore *store, TBXPushService *push);

    struct Result
    {
        qint64 msgid = 0;
        int devices = 0; // how many devices the push was addressed to
        QString error;   // empty on success
    };
    // `school` is a schoolid or the school's position in the directory
    // (1 for the first).
    Result sendMessage(const QString &school,
                       const QString &userid,
                       const QString &subject,
                       const QString &text,
                       bool pushmsg);

    // The admin route of the push service: {"school", "user", "subject",
    // "text", "push" (default true)}.
    QJsonObject handleRequest(const QJsonObject &request, int &status);

private:
    QString resolveSchool(const QString &school) const;

    TBXDemoStore *m_store;
    TBXPushService *m_push;
};
