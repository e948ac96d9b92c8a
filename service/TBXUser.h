#pragma once

#include "TBXRecord.h"

#include <QString>
#include <QUrl>

// The signed-in member. Stored with the session; its userid and auth are the
// member credentials ("id", "auth") of member commands.
class TBXUser : public TBXRecord
{
    TBX_RECORD(TBXUser)
public:
    QString userid() const { return m_userid; }
    void setUserid(const QString &v) { m_userid = v; }
    QString auth() const { return m_auth; }
    void setAuth(const QString &v) { m_auth = v; }
    // Null when the member has no prefix.
    QString prefix() const { return m_prefix; }
    void setPrefix(const QString &v) { m_prefix = v; }
    QString name() const { return m_name; }
    void setName(const QString &v) { m_name = v; }
    QString email() const { return m_email; }
    void setEmail(const QString &v) { m_email = v; }
    bool hasRetrievedFee() const { return m_retrievedFee; }
    void setRetrievedFee(bool v) { m_retrievedFee = v; }

private:
    QString m_userid;
    QString m_auth;
    QString m_prefix;
    QString m_name;
    QString m_email;
    bool m_retrievedFee = false;
};
