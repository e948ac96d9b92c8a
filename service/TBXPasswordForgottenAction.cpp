/*
 * Sends "getPW" with the email address and without member credentials, since someone who forgot
 * the password cannot be signed in.
 */
#include "TBXPasswordForgottenAction.h"

void TBXPasswordForgottenAction::performWithEmail(const QString &email,
                                                  TBXBasicActionResponse::Completion completion)
{
    TBXRecord::Parameters parameters;
    parameters.insert(QStringLiteral("email"), email);
    TBXRecord::getModelFromURLWithCommand<TBXBasicActionResponse>(
        QStringLiteral("getPW"), parameters, std::move(completion));
}
