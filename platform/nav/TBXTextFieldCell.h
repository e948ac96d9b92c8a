#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

// A form row: label, text field and a state mark at the right. A rule runs
// on every change of the text and sets the state (a new cell starts in
// None). An invalid cell whose rule gave a message shows it in an
// information row below, once the member has left the field.
class TBXTextFieldCell : public QWidget
{
    Q_OBJECT
public:
    enum State { None, Invalid, Warning, Valid };
    enum KeyboardType { DefaultKeyboard, AsciiKeyboard, EmailKeyboard, NumberKeyboard };
    struct Validation
    {
        State state = None;
        QString message;
    };
    using Validator = std::function<Validation(const QString &text)>;

    static constexpr int kRowHeight = 44;

    TBXTextFieldCell(const QString &label, const QString &placeholder, QWidget *parent = nullptr);
    ~TBXTextFieldCell() override;

    QString label() const;
    void setLabel(const QString &label);
    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);
    QString text() const;
    void setText(const QString &text);
    bool isSecureTextEntry() const;
    void setSecureTextEntry(bool secure);
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type);
    QLineEdit *textField() const { return m_field; }
    void setLabelWidth(int width);
    int preferredLabelWidth() const;

    void setValidator(Validator validator);
    // Runs the rule on the current text now.
    void validate();
    State state() const { return m_state; }
    QString message() const { return m_message; }
    void setState(State state, const QString &message = QString());

    bool showsCheckmarkWhenValid() const { return m_checkmark; }
    void setShowsCheckmarkWhenValid(bool shows);

    bool hasBeenLeft() const { return m_left; }
    bool isInformationRowVisible() const;
    QString informationText() const;

    QSize sizeHint() const override;

signals:
    void stateChanged(TBXTextFieldCell::State state);
    void textChanged(const QString &text);
    void editingBegan();
    void editingEnded();
    void returnPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();
    void updateInformationRow();

    QLabel *m_label = nullptr;
    QLineEdit *m_field = nullptr;
    QLabel *m_information = nullptr;
    Validator m_validator;
    State m_state = None;
    QString m_message;
    KeyboardType m_keyboardType = DefaultKeyboard;
    bool m_checkmark = true;
    bool m_left = false;
    int m_labelWidth = 100;
};
