#include "TBXTextField.h"

#include "TBXAccessibility.h"

#include <QAccessibleWidget>
#include <QFocusEvent>

namespace {

// A field whose text is not shown as typed (a password): it has no text
// for assistive technology at all. Without a text interface the bus bridge
// also drops the insert, remove and caret notices the line edit sends while
// the member types, and those carry the typed characters themselves.
bool tbxTextFieldIsSecret(const QLineEdit *field)
{
    return field->echoMode() != QLineEdit::Normal;
}

// A placeholder made only of dots and marks is decoration, not a hint.
bool tbxPlaceholderSaysSomething(const QString &placeholder)
{
    for (const QChar c : placeholder) {
        if (c.isLetterOrNumber())
            return true;
    }
    return false;
}

class TBXAccessibleTextField : public QAccessibleWidget,
                               public QAccessibleTextInterface,
                               public QAccessibleEditableTextInterface
{
public:
    explicit TBXAccessibleTextField(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::EditableText)
    {
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    TBXTextField *field() const { return static_cast<TBXTextField *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return tbxTextFieldIsSecret(field()) ? nullptr
                                                 : static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return tbxTextFieldIsSecret(field())
                       ? nullptr
                       : static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Value:
            return tbxTextFieldIsSecret(field()) ? QString() : field()->text();
        case QAccessible::Description: {
            const QString own = QAccessibleWidget::text(t);
            if (!own.isEmpty())
                return own;
            // The placeholder is shown only while the field is empty; read
            // with a filled field it would ask for what is already there.
            const QString placeholder = field()->placeholderText();
            if (!field()->text().isEmpty() || !tbxPlaceholderSaysSomething(placeholder)
                || placeholder == text(QAccessible::Name))
                return QString();
            return placeholder;
        }
        default:
            return QAccessibleWidget::text(t);
        }
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        if (!field()->isReadOnly())
            field()->setText(text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const bool secret = tbxTextFieldIsSecret(field());
        s.editable = !field()->isReadOnly();
        s.readOnly = field()->isReadOnly();
        s.passwordEdit = secret;
        s.selectableText = !secret;
        return s;
    }

    // QAccessibleTextInterface (only while the field is not secret)
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !field()->hasSelectedText())
            return;
        *startOffset = field()->selectionStart();
        *endOffset = *startOffset + int(field()->selectedText().size());
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            field()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            field()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        if (tbxTextFieldIsSecret(field()) || startOffset > endOffset)
            return QString();
        return field()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override
    {
        return tbxTextFieldIsSecret(field()) ? 0 : int(field()->text().size());
    }
    QRect characterRect(int offset) const override
    {
        const QRect local = field()->characterRect(offset);
        return QRect(field()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        field()->setCursorPosition(endIndex);
        field()->setCursorPosition(startIndex);
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        Q_UNUSED(offset)
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override
    {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        if (field()->isReadOnly())
            return;
        QString content = field()->text();
        startOffset = qBound(0, startOffset, int(content.size()));
        endOffset = qBound(startOffset, endOffset, int(content.size()));
        content.replace(startOffset, endOffset - startOffset, text);
        field()->setText(content);
        field()->setCursorPosition(startOffset + int(text.size()));
    }
};

QAccessibleInterface *tbxTextFieldAccessible(QObject *object)
{
    return new TBXAccessibleTextField(static_cast<QWidget *>(object));
}

} // namespace

TBXTextField::TBXTextField(QWidget *parent)
    : QLineEdit(parent)
{
    static const bool registered = [] {
        TBXAccessibility::registerClass("TBXTextField", tbxTextFieldAccessible);
        return true;
    }();
    Q_UNUSED(registered)
}

QRect TBXTextField::characterRect(int offset) const
{
    // The caret's rectangle moved by the width of the text between it and
    // the character (fields here are one line, left to right).
    const QString shown = displayText();
    offset = qBound(0, offset, int(shown.size()));
    const int caret = qBound(0, cursorPosition(), int(shown.size()));
    const QFontMetrics metrics = fontMetrics();
    const QRect caretRect = cursorRect();
    const int x = caretRect.center().x() + metrics.horizontalAdvance(shown.left(offset))
                  - metrics.horizontalAdvance(shown.left(caret));
    const int width = offset < shown.size() ? metrics.horizontalAdvance(shown.at(offset)) : 1;
    return QRect(x, caretRect.top(), width, caretRect.height());
}

void TBXTextField::focusInEvent(QFocusEvent *event)
{
    // The line edit reports its caret and selection while it takes the
    // focus, and only then does the focus change go out: a reader that hears
    // of the caret first moves on without saying which field it is in.
    // Saying the focus first puts the field's name, role and content before
    // them; the later notice of the same focus changes nothing.
    if (hasFocus())
        TBXAccessibility::announceFocus(QAccessible::queryAccessibleInterface(this));
    QLineEdit::focusInEvent(event);
}
