#pragma once

#include "TBXFormViewController.h"

class TBXFormButtonRow;

// The registration form: user name, password, prefix, surname and e-mail.
class TBXRegisterViewController : public TBXFormViewController
{
    Q_OBJECT
public:
    explicit TBXRegisterViewController(QWidget *parent = nullptr);

    TBXTextFieldCell *userNameCell() const { return m_userName; }
    TBXTextFieldCell *passwordCell() const { return m_password; }
    TBXTextFieldCell *prefixCell() const { return m_prefix; }
    TBXTextFieldCell *surnameCell() const { return m_surname; }
    TBXTextFieldCell *emailCell() const { return m_email; }
    TBXFormButtonRow *registerRow() const { return m_register; }

    // The parameters the form sends.
    QVariantMap parameters() const;
    void registerMember();

private:
    TBXTextFieldCell *m_userName = nullptr;
    TBXTextFieldCell *m_password = nullptr;
    TBXTextFieldCell *m_prefix = nullptr;
    TBXTextFieldCell *m_surname = nullptr;
    TBXTextFieldCell *m_email = nullptr;
    TBXFormButtonRow *m_register = nullptr;
};
