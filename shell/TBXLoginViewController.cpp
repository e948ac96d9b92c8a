/*
 * Collects a user name and password and exchanges them for a signed-in member. The constructor
 * builds the fields and rows and ties the rows' taps to logIn and forgotPassword. logIn passes the
 * typed text through the base class's runCommand, which deals with failed commands, so the reply
 * handler only has to tell a refusal from a success. A success ends in signIn, while
 * forgotPassword pushes a separate form.
 */
#include "TBXLoginViewController.h"

#include "TBXFormButtonRow.h"
#include "TBXFormTableView.h"
#include "TBXLocalization.h"
#include "TBXLoginAction.h"
#include "TBXPalette.h"
#include "TBXPasswordViewController.h"
#include "TBXUser.h"
#include "TBXViewController.h"

TBXLoginViewController::TBXLoginViewController(QWidget *parent)
    : TBXFormViewController(parent)
{
    setTitle(TBXTr("shell", "Log In"));
    setRestorationIdentifier(QStringLiteral("TBXLoginViewController"));
    setOpaqueBarOnPhone(true);

    // One character is enough for either field, so only an empty text breaks these rules; whether
    // the name and password are right is learned from the reply.
    m_userName = addCell(
        QT_TRANSLATE_NOOP("shell", "Username"),
        TBXTr("shell", "Required"),
        minimumLengthRule(1, TBXTr("shell", "Username must be at least one character long.")));
    m_userName->setObjectName(QStringLiteral("userName"));
    m_userName->setShowsCheckmarkWhenValid(false);
    m_password = addCell(
        QT_TRANSLATE_NOOP("shell", "Password"),
        TBXTr("shell", "•••••"),
        minimumLengthRule(1, TBXTr("shell", "Password must be at least one character long.")));
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setSecureTextEntry(true);
    m_password->setShowsCheckmarkWhenValid(false);
    setFirstField(m_userName);

    m_logIn = addButtonRow(QT_TRANSLATE_NOOP("shell", "Log In"), true);
    m_logIn->setObjectName(QStringLiteral("logIn"));
    // Passing false keeps this row's look independent of the fields, since a member who forgot the
    // password cannot complete the form.
    m_forgot = addButtonRow(QT_TRANSLATE_NOOP("shell", "I forgot my password"), false);
    m_forgot->setObjectName(QStringLiteral("forgotPassword"));
    m_forgot->setTextColor(TBXPalette::tbx_niceBlue());
    m_forgot->setClearBackground(true);
    connect(m_logIn, &TBXFormButtonRow::tapped, this, &TBXLoginViewController::logIn);
    connect(m_forgot, &TBXFormButtonRow::tapped, this, &TBXLoginViewController::forgotPassword);
}

void TBXLoginViewController::forgotPassword()
{
    // No command runs here, so editing is ended explicitly before the other form slides in.
    form()->endEditing();
    TBXViewController::pushViewController(this, new TBXPasswordViewController, true);
}

void TBXLoginViewController::logIn()
{
    // The member is the one whose name was sent, whatever the field shows
    // by the time the reply comes.
    const QString userId = m_userName->text();
    const QString password = m_password->text();
    runCommand<TBXLoginAction>(
        TBXTr("shell", "Error during login"),
        [userId, password](Completion<TBXLoginAction> done) {
            TBXLoginAction::performWithUserId(userId, password, std::move(done));
        },
        [this, userId](const TBXLoginAction &reply) {
            // A command that failed never gets here, as runCommand has shown its alert by then.
            // This branch is for a reply that arrived but refused the login; its own message is
            // shown without a title.
            if (!reply.isSuccess()) {
                showAlert(QString(), reply.localizedMessage());
                return;
            }
            // The name that was sent is added under "id", the same key the registration form uses
            // for the user name.
            signIn(TBXUser::initWithLoginResult(reply, {{QStringLiteral("id"), userId}}));
        });
}
