#pragma once

#include "TBXFormViewController.h"

class TBXFormButtonRow;

// Asks the library to mail the member's password.
class TBXPasswordViewController : public TBXFormViewController
{
    Q_OBJECT
public:
    explicit TBXPasswordViewController(QWidget *parent = nullptr);

    TBXTextFieldCell *emailCell() const { return m_email; }
    TBXFormButtonRow *requestRow() const { return m_request; }

    void requestPassword();

private:
    TBXTextFieldCell *m_email = nullptr;
    TBXFormButtonRow *m_request = nullptr;
};
