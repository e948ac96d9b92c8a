#pragma once

#include "TBXRecord.h"

#include <QString>

// The reply of "amRegister".
class TBXRegisterAction : public TBXRecord
{
    TBX_RECORD(TBXRegisterAction)
public:
    // Sends exactly the given parameters ("id", "password", "prefix", "name",
    // "email" from the registration form).
    static void performWithParameters(const Parameters &parameters, Completion completion);

    // A registration the server accepted carries a token like a login: not
    // empty and not the refusal "00000000".
    bool isSuccess() const;
    QString localizedMessage() const;

    QString auth() const { return m_auth; }
    QString message() const { return m_message; }
    QString englishMessage() const { return m_englishMessage; }

private:
    QString m_auth;
    QString m_message;
    QString m_englishMessage;
};
