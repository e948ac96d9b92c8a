#pragma once

#include "TBXFormViewController.h"

class TBXFormButtonRow;

// The registration form: user name, password, prefix, surname and e-mail
// (object names "userName", "password", "prefix", "surname", "email") and
// the "register" row.
class TBXRegisterViewController : public TBXFormViewController
{
    Q_OBJECT
public:
    explicit TBXRegisterViewController(QWidget *parent = nullptr);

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
