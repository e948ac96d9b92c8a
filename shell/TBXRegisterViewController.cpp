#include "TBXRegisterViewController.h"

#include "TBXAppDelegate.h"
#include "TBXFormButtonRow.h"
#include "TBXFormTableView.h"
#include "TBXLocalization.h"
#include "TBXRegisterAction.h"
#include "TBXUser.h"

#include <QPointer>

TBXRegisterViewController::TBXRegisterViewController(QWidget *parent)
    : TBXFormViewController(parent)
{
    setTitle(TBXTr("shell", "Registration"));
    setRestorationIdentifier(QStringLiteral("TBXRegisterViewController"));
    setOpaqueBarOnPhone(true);

    m_userName = addCell(
        QT_TRANSLATE_NOOP("shell", "Username"),
        TBXTr("shell", "username"),
        minimumLengthRule(1, TBXTr("shell", "Username must be at least one character long.")));
    m_userName->setKeyboardType(TBXTextFieldCell::AsciiKeyboard);
    m_password = addCell(
        QT_TRANSLATE_NOOP("shell", "Password"),
        QStringLiteral("•••••"),
        minimumLengthRule(5, TBXTr("shell", "Password must be at least 5 characters long.")));
    m_password->setKeyboardType(TBXTextFieldCell::AsciiKeyboard);
    m_password->setSecureTextEntry(true);
    m_prefix
        = addCell(QT_TRANSLATE_NOOP("shell", "Prefix"), TBXTr("shell", "van"), [](const QString &) {
              return TBXTextFieldCell::Validation{TBXTextFieldCell::Valid, QString()};
          });
    m_prefix->setKeyboardType(TBXTextFieldCell::AsciiKeyboard);
    m_prefix->setShowsCheckmarkWhenValid(false);
    m_prefix->validate(); // valid from the start
    m_surname = addCell(
        QT_TRANSLATE_NOOP("shell", "Surname"),
        TBXTr("shell", "Jansen"),
        minimumLengthRule(2, TBXTr("shell", "Surname must be at least 2 characters long.")));
    m_surname->setKeyboardType(TBXTextFieldCell::AsciiKeyboard);
    m_email = addCell(QT_TRANSLATE_NOOP("shell", "Email"),
                      TBXTr("shell", "name@example.com"),
                      minimumLengthRule(6, QString()));
    m_email->setKeyboardType(TBXTextFieldCell::EmailKeyboard);
    setFirstField(m_userName);

    m_register = addButtonRow(QT_TRANSLATE_NOOP("shell", "Register"), true);
    connect(
        m_register, &TBXFormButtonRow::tapped, this, &TBXRegisterViewController::registerMember);
}

QVariantMap TBXRegisterViewController::parameters() const
{
    return {{QStringLiteral("id"), m_userName->text()},
            {QStringLiteral("password"), m_password->text()},
            {QStringLiteral("prefix"), m_prefix->text()},
            {QStringLiteral("name"), m_surname->text()},
            {QStringLiteral("email"), m_email->text()}};
}

void TBXRegisterViewController::registerMember()
{
    const QVariantMap sent = parameters();
    form()->endEditing();
    showProgress();
    QPointer<TBXRegisterViewController> guard(this);
    TBXRegisterAction::performWithParameters(
        sent, [guard, sent](std::shared_ptr<TBXRegisterAction> reply, const TBXError &error) {
            if (!guard)
                return;
            guard->hideProgress();
            if (error || !reply) {
                guard->showAlert(TBXTr("shell", "Error during registration"), error.description());
                return;
            }
            if (!reply->isSuccess()) {
                guard->showAlert(QString(), reply->localizedMessage());
                return;
            }
            auto user = TBXUser::initWithRegisterResult(*reply, sent);
            if (auto *app = TBXAppDelegate::shared())
                app->signInWithUser(user);
        });
}
