/*
 * Takes an email address and sends it with a request for the member's password. The single field
 * and the button row are set up in the constructor, and a tap runs requestPassword. The reply's
 * message is shown as an alert, and nobody is signed in by it.
 */
#include "TBXPasswordViewController.h"

#include "TBXBasicActionResponse.h"
#include "TBXFormButtonRow.h"
#include "TBXFormTableView.h"
#include "TBXLocalization.h"
#include "TBXPasswordForgottenAction.h"

TBXPasswordViewController::TBXPasswordViewController(QWidget *parent)
    : TBXFormViewController(parent)
{
    setTitle(TBXTr("shell", "Log In"));
    setRestorationIdentifier(QStringLiteral("TBXPasswordViewController"));

    m_email = addCell(QT_TRANSLATE_NOOP("shell", "Email"),
                      TBXTr("shell", "name@example.com"),
                      minimumLengthRule(6, QString()));
    m_email->setObjectName(QStringLiteral("email"));
    m_email->setKeyboardType(TBXTextFieldCell::EmailKeyboard);
    setFirstField(m_email);
    m_request = addButtonRow(QT_TRANSLATE_NOOP("shell", "Request password"), true);
    m_request->setObjectName(QStringLiteral("requestPassword"));
    connect(
        m_request, &TBXFormButtonRow::tapped, this, &TBXPasswordViewController::requestPassword);
}

void TBXPasswordViewController::requestPassword()
{
    // The address is copied before the command starts, so the request does not depend on the field
    // afterwards.
    const QString email = m_email->text();
    runCommand<TBXBasicActionResponse>(
        TBXTr("shell", "Error during login"),
        [email](Completion<TBXBasicActionResponse> done) {
            TBXPasswordForgottenAction::performWithEmail(email, std::move(done));
        },
        [this](const TBXBasicActionResponse &reply) {
            // Success and refusal are not told apart: either way the reply's text is what the
            // member reads, and the form stays open.
            showAlert(QString(), reply.localizedMessage());
        });
}
