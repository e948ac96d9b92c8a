#include "TBXPasswordViewController.h"

#include "TBXBasicActionResponse.h"
#include "TBXFormButtonRow.h"
#include "TBXFormTableView.h"
#include "TBXLocalization.h"
#include "TBXPasswordForgottenAction.h"

#include <QPointer>

using TBXLocalization::localizedString;

TBXPasswordViewController::TBXPasswordViewController(QWidget *parent)
    : TBXFormViewController(parent)
{
    setTitle(localizedString("Log In"));
    setRestorationIdentifier(QStringLiteral("TBXPasswordViewController"));

    m_email = addCell("Email", localizedString("name@example.com"), minimumLengthRule(6, QString()));
    m_email->setKeyboardType(TBXTextFieldCell::EmailKeyboard);
    setFirstField(m_email);
    m_request = addButtonRow("Request password", true);
    connect(m_request, &TBXFormButtonRow::tapped, this, &TBXPasswordViewController::requestPassword);
}

void TBXPasswordViewController::requestPassword()
{
    form()->endEditing();
    showProgress();
    QPointer<TBXPasswordViewController> guard(this);
    TBXPasswordForgottenAction::performWithEmail(
        m_email->text(), [guard](std::shared_ptr<TBXBasicActionResponse> reply, const TBXError &error) {
            if (!guard)
                return;
            guard->hideProgress();
            if (error || !reply) {
                guard->showAlert(localizedString("Error during login"), error.description());
                return;
            }
            guard->showAlert(QString(), reply->localizedMessage());
        });
}
