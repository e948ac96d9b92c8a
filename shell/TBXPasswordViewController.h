#pragma once

#include "TBXFormViewController.h"

class TBXFormButtonRow;

// Asks the library to mail the member's password: the "email" field and the
// "requestPassword" row.
class TBXPasswordViewController : public TBXFormViewController
{
    Q_OBJECT
public:
    explicit TBXPasswordViewController(QWidget *parent = nullptr);

    void requestPassword();

private:
    TBXTextFieldCell *m_email = nullptr;
    TBXFormButtonRow *m_request = nullptr;
};
