/*
 * Sends the member's user name and password to the current school server and judges the reply. A
 * refusal is an ordinary mapped record, not an error, so callers have to check isSuccess() as well
 * as the error before they use the token.
 */
#include "TBXLoginAction.h"

#include "TBXBasicActionResponse.h"

const QString TBXLoginAction::refusedToken = QStringLiteral("00000000");

const TBXJSONSchema &TBXLoginAction::staticSchema()
{
    // The key map renames server keys to the names used by the fields below: "accountid" fills
    // auth, while "prefix", "name" and "email" already match.
    static const TBXJSONSchema schema
        = TBXJSONSchema()
              .keyMap({{"accountid", "auth"}, {"msg", "message"}, {"msg_en", "englishMessage"}})
              // Absent reads as empty: a refusal, with the reply's message.
              .field("auth", &TBXLoginAction::m_auth, TBXFieldOption::Optional)
              .field("prefix", &TBXLoginAction::m_prefix, TBXFieldOption::Optional)
              .field("name", &TBXLoginAction::m_name)
              .field("email", &TBXLoginAction::m_email)
              .field("message", &TBXLoginAction::m_message)
              .field("englishMessage", &TBXLoginAction::m_englishMessage);
    return schema;
}

void TBXLoginAction::performWithUserId(const QString &userId,
                                       const QString &password,
                                       Completion completion)
{
    Parameters parameters;
    parameters.insert(QStringLiteral("id"), userId);
    parameters.insert(QStringLiteral("password"), password);
    // Uses the request without member credentials, because no token exists before the login has
    // succeeded.
    getModelFromURLWithCommand<TBXLoginAction>(
        QStringLiteral("amLogin"), parameters, std::move(completion));
}

bool TBXLoginAction::isSuccess() const
{
    // An empty token cannot act for the member: a refusal, as in registration.
    return !m_auth.isEmpty() && m_auth != refusedToken;
}

QString TBXLoginAction::localizedMessage() const
{
    return TBXBasicActionResponse::localizedText(m_message, m_englishMessage);
}
