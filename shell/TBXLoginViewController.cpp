#include "TBXLoginViewController.h"

#include "TBXAppDelegate.h"
#include "TBXFormButtonRow.h"
#include "TBXFormTableView.h"
#include "TBXLocalization.h"
#include "TBXLoginAction.h"
#include "TBXPalette.h"
#include "TBXPasswordViewController.h"
#include "TBXUser.h"
#include "TBXViewController.h"

#include <QPointer>

TBXLoginViewController::TBXLoginViewController(QWidget *parent)
    : TBXFormViewController(parent)
{
    setTitle(TBXTr("shell", "Log In"));
    setRestorationIdentifier(QStringLiteral("TBXLoginViewController"));
    setOpaqueBarOnPhone(true);

    m_userName = addCell(
        QT_TRANSLATE_NOOP("shell", "Username"),
        TBXTr("shell", "Required"),
        minimumLengthRule(1, TBXTr("shell", "Username must be at least one character long.")));
    m_userName->setShowsCheckmarkWhenValid(false);
    m_password = addCell(
        QT_TRANSLATE_NOOP("shell", "Password"),
        QStringLiteral("•••••"),
        minimumLengthRule(1, TBXTr("shell", "Password must be at least one character long.")));
    m_password->setSecureTextEntry(true);
    m_password->setShowsCheckmarkWhenValid(false);
    setFirstField(m_userName);

    m_logIn = addButtonRow(QT_TRANSLATE_NOOP("shell", "Log In"), true);
    m_forgot = addButtonRow(QT_TRANSLATE_NOOP("shell", "I forgot my password"), false);
    m_forgot->setTextColor(TBXPalette::tbx_niceBlue());
    m_forgot->setClearBackground(true);
    connect(m_logIn, &TBXFormButtonRow::tapped, this, &TBXLoginViewController::logIn);
    connect(m_forgot, &TBXFormButtonRow::tapped, this, &TBXLoginViewController::forgotPassword);
}

void TBXLoginViewController::forgotPassword()
{
    form()->endEditing();
    TBXViewController::pushViewController(this, new TBXPasswordViewController, true);
}

void TBXLoginViewController::logIn()
{
    form()->endEditing();
    showProgress();
    const QString userId = m_userName->text();
    QPointer<TBXLoginViewController> guard(this);
    TBXLoginAction::performWithUserId(
        userId,
        m_password->text(),
        [guard](std::shared_ptr<TBXLoginAction> reply, const TBXError &error) {
            if (!guard)
                return;
            guard->hideProgress();
            if (error || !reply) {
                guard->showAlert(TBXTr("shell", "Error during login"), error.description());
                return;
            }
            if (!reply->isSuccess()) {
                guard->showAlert(QString(), reply->localizedMessage());
                return;
            }
            // The member is the one whose name is in the field now.
            auto user = TBXUser::initWithLoginResult(
                *reply, {{QStringLiteral("id"), guard->m_userName->text()}});
            if (auto *app = TBXAppDelegate::shared())
                app->signInWithUser(user);
        });
}
