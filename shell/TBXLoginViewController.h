#pragma once

#include "TBXFormViewController.h"

class TBXFormButtonRow;

// The login form: user name and password, "Log In" and "I forgot my
// password". Tests find the fields and rows by their object names
// ("userName", "password", "logIn", "forgotPassword").
class TBXLoginViewController : public TBXFormViewController
{
    Q_OBJECT
public:
    explicit TBXLoginViewController(QWidget *parent = nullptr);

    void logIn();
    void forgotPassword();

private:
    TBXTextFieldCell *m_userName = nullptr;
    TBXTextFieldCell *m_password = nullptr;
    TBXFormButtonRow *m_logIn = nullptr;
    TBXFormButtonRow *m_forgot = nullptr;
};
