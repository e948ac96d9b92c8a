#pragma once

#include "TBXRecord.h"

#include <QString>
#include <QUrl>

// The signed-in member. Stored with the session; its userid and auth are the
// member credentials ("id", "auth") of member commands.
class TBXLoginAction;
class TBXRegisterAction;

class TBXUser : public TBXRecord
{
    TBX_RECORD(TBXUser)
public:
    // The member from a successful login: userid is the "id" that was typed,
    // the rest comes from the reply.
    static std::shared_ptr<TBXUser> initWithLoginResult(const TBXLoginAction &result,
                                                        const Parameters &paramaters);
    // The member from a successful registration: userid, prefix, name and
    // email from the parameters sent, the token from the reply.
    static std::shared_ptr<TBXUser> initWithRegisterResult(const TBXRegisterAction &result,
                                                           const Parameters &paramaters);

    // "getPhoto" on the current school server with "id" and "auth". The
    // values are percent-encoded like every other command's, so a user name
    // with a space or '&' still gives a working URL.
    QUrl photoURL() const;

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
