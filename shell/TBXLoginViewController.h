#pragma once

#include "TBXFormViewController.h"

class TBXFormButtonRow;

// The login form: user name and password, "Log In" and "I forgot my
// password".
class TBXLoginViewController : public TBXFormViewController
{
    Q_OBJECT
public:
    explicit TBXLoginViewController(QWidget *parent = nullptr);

    TBXTextFieldCell *userNameCell() const { return m_userName; }
    TBXTextFieldCell *passwordCell() const { return m_password; }
    TBXFormButtonRow *logInRow() const { return m_logIn; }
    TBXFormButtonRow *forgotPasswordRow() const { return m_forgot; }

    void logIn();
    void forgotPassword();

private:
    TBXTextFieldCell *m_userName = nullptr;
    TBXTextFieldCell *m_password = nullptr;
    TBXFormButtonRow *m_logIn = nullptr;
    TBXFormButtonRow *m_forgot = nullptr;
};
