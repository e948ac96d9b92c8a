#pragma once

#include "TBXRecord.h"

#include <QString>

// The reply of "amLogin". "accountid" is the member's token; eight zeros,
// or no token at all, mean the login was refused.
class TBXLoginAction : public TBXRecord
{
    TBX_RECORD(TBXLoginAction)
public:
    static void
    performWithUserId(const QString &userId, const QString &password, Completion completion);

    bool isSuccess() const;
    QString localizedMessage() const;

    QString auth() const { return m_auth; }
    QString prefix() const { return m_prefix; }
    QString name() const { return m_name; }
    QString email() const { return m_email; }
    QString message() const { return m_message; }
    QString englishMessage() const { return m_englishMessage; }

    static const QString refusedToken; // "00000000"

private:
    QString m_auth;
    QString m_prefix;
    QString m_name;
    QString m_email;
    QString m_message;
    QString m_englishMessage;
};
