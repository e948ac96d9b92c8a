/*
 * Sends a registration request and maps its reply onto three text fields. The outcome and the text
 * to show are worked out from those fields on each call, so they mean something only on a record
 * filled from a reply.
 */
#include "TBXRegisterAction.h"

#include "TBXBasicActionResponse.h"
#include "TBXLoginAction.h"

const TBXJSONSchema &TBXRegisterAction::staticSchema()
{
    static const TBXJSONSchema schema
        = TBXJSONSchema()
              .keyMap({{"accountid", "auth"}, {"msg", "message"}, {"msg_en", "englishMessage"}})
              .field("auth", &TBXRegisterAction::m_auth)
              .field("message", &TBXRegisterAction::m_message)
              .field("englishMessage", &TBXRegisterAction::m_englishMessage);
    return schema;
}

void TBXRegisterAction::performWithParameters(const Parameters &parameters, Completion completion)
{
    getModelFromURLWithCommand<TBXRegisterAction>(
        QStringLiteral("amRegister"), parameters, std::move(completion));
}

bool TBXRegisterAction::isSuccess() const
{
    // Both tests are needed: an empty token differs from the refusal value and would otherwise
    // count as success.
    return !m_auth.isEmpty() && m_auth != TBXLoginAction::refusedToken;
}

QString TBXRegisterAction::localizedMessage() const
{
    return TBXBasicActionResponse::localizedText(m_message, m_englishMessage);
}
