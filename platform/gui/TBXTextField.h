#pragma once

#include <QLineEdit>

// The one-line text field of forms and the search bar. What assistive
// technology learns of it is our own (TBXTextField.cpp): a field in a
// password mode tells nothing of its content, neither when read nor in the
// changes it reports; the placeholder is a hint while the field is empty and
// says nothing when it is decoration (the dots of a password field); and the
// field reports taking the focus before its caret and selection, so that a
// reader says which field the keyboard went to.
class TBXTextField : public QLineEdit
{
    Q_OBJECT
public:
    explicit TBXTextField(QWidget *parent = nullptr);

    // Where the character at `offset` is drawn, in the field's coordinates.
    QRect characterRect(int offset) const;

protected:
    void focusInEvent(QFocusEvent *event) override;
};
