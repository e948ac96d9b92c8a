#include "TBXPasswordViewController.h"

#include "TBXBasicActionResponse.h"
#include "TBXFormButtonRow.h"
#include "TBXFormTableView.h"
#include "TBXLocalization.h"
#include "TBXPasswordForgottenAction.h"

#include <QPointer>

TBXPasswordViewController::TBXPasswordViewController(QWidget *parent)
    : TBXFormViewController(parent)
{
    setTitle(TBXTr("shell", "Log In"));
    setRestorationIdentifier(QStringLiteral("TBXPasswordViewController"));

    m_email = addCell(QT_TRANSLATE_NOOP("shell", "Email"),
                      TBXTr("shell", "name@example.com"),
                      minimumLengthRule(6, QString()));
    m_email->setKeyboardType(TBXTextFieldCell::EmailKeyboard);
    setFirstField(m_email);
    m_request = addButtonRow(QT_TRANSLATE_NOOP("shell", "Request password"), true);
    connect(
        m_request, &TBXFormButtonRow::tapped, this, &TBXPasswordViewController::requestPassword);
}

void TBXPasswordViewController::requestPassword()
{
    form()->endEditing();
    showProgress();
    QPointer<TBXPasswordViewController> guard(this);
    TBXPasswordForgottenAction::performWithEmail(
        m_email->text(),
        [guard](std::shared_ptr<TBXBasicActionResponse> reply, const TBXError &error) {
            if (!guard)
                return;
            guard->hideProgress();
            if (error || !reply) {
                guard->showAlert(TBXTr("shell", "Error during login"), error.description());
                return;
            }
            guard->showAlert(QString(), reply->localizedMessage());
        });
}
