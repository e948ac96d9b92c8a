/*
 * Collects a new member's details, sends them as one set of parameters and signs the member in
 * when the registration is accepted. The constructor adds five fields with their rules and the row
 * that starts registerMember. That method takes a single copy of the fields through parameters()
 * and uses it for both the request and the resulting user. Failed commands are handled by the base
 * class's runCommand, refusals by the reply handler.
 */
#include "TBXRegisterViewController.h"

#include "TBXFormButtonRow.h"
#include "TBXFormTableView.h"
#include "TBXLocalization.h"
#include "TBXRegisterAction.h"
#include "TBXUser.h"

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
    m_userName->setObjectName(QStringLiteral("userName"));
    m_userName->setKeyboardType(TBXTextFieldCell::AsciiKeyboard);
    // Registration asks for 5 characters where the login form asks for 1: "abcd" is too short here
    // and "abcde" passes.
    m_password = addCell(
        QT_TRANSLATE_NOOP("shell", "Password"),
        TBXTr("shell", "•••••"),
        minimumLengthRule(5, TBXTr("shell", "Password must be at least 5 characters long.")));
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setKeyboardType(TBXTextFieldCell::AsciiKeyboard);
    m_password->setSecureTextEntry(true);
    // The prefix is optional, so its rule accepts any text, an empty one included.
    m_prefix
        = addCell(QT_TRANSLATE_NOOP("shell", "Prefix"), TBXTr("shell", "van"), [](const QString &) {
              return TBXTextFieldCell::Validation{TBXTextFieldCell::Valid, QString()};
          });
    m_prefix->setObjectName(QStringLiteral("prefix"));
    m_prefix->setKeyboardType(TBXTextFieldCell::AsciiKeyboard);
    // With a rule that cannot fail, a checkmark would tell the member nothing.
    m_prefix->setShowsCheckmarkWhenValid(false);
    m_prefix->validate(); // valid from the start
    m_surname = addCell(
        QT_TRANSLATE_NOOP("shell", "Surname"),
        TBXTr("shell", "Jansen"),
        minimumLengthRule(2, TBXTr("shell", "Surname must be at least 2 characters long.")));
    m_surname->setObjectName(QStringLiteral("surname"));
    m_surname->setKeyboardType(TBXTextFieldCell::AsciiKeyboard);
    // Only the length counts here too: any 6 characters satisfy the rule, and the form does not
    // look for an "@".
    m_email = addCell(QT_TRANSLATE_NOOP("shell", "Email"),
                      TBXTr("shell", "name@example.com"),
                      minimumLengthRule(6, QString()));
    m_email->setObjectName(QStringLiteral("email"));
    m_email->setKeyboardType(TBXTextFieldCell::EmailKeyboard);
    setFirstField(m_userName);

    m_register = addButtonRow(QT_TRANSLATE_NOOP("shell", "Register"), true);
    m_register->setObjectName(QStringLiteral("register"));
    connect(
        m_register, &TBXFormButtonRow::tapped, this, &TBXRegisterViewController::registerMember);
}

QVariantMap TBXRegisterViewController::parameters() const
{
    // The keys differ from the field names in two places: the user name goes under "id" and the
    // surname alone under "name", with the prefix kept apart.
    return {{QStringLiteral("id"), m_userName->text()},
            {QStringLiteral("password"), m_password->text()},
            {QStringLiteral("prefix"), m_prefix->text()},
            {QStringLiteral("name"), m_surname->text()},
            {QStringLiteral("email"), m_email->text()}};
}

void TBXRegisterViewController::registerMember()
{
    // Taken once, before the command starts, so the stored user is built from exactly what was
    // sent. Calling parameters() again in the reply handler would read the fields as they are by
    // then.
    const QVariantMap sent = parameters();
    runCommand<TBXRegisterAction>(
        TBXTr("shell", "Error during registration"),
        [sent](Completion<TBXRegisterAction> done) {
            TBXRegisterAction::performWithParameters(sent, std::move(done));
        },
        [this, sent](const TBXRegisterAction &reply) {
            // The command itself went through, but the registration was turned down. The reply's
            // message is shown without a title and the fields keep their text for another try.
            if (!reply.isSuccess()) {
                showAlert(QString(), reply.localizedMessage());
                return;
            }
            // The reply is combined with the sent values, and the new member goes straight to the
            // main area without a separate login.
            signIn(TBXUser::initWithRegisterResult(reply, sent));
        });
}
