/*
 * Gives a read-only text browser its own accessible interface, so that assistive technology reads
 * its body as text rather than as a label. The view's constructor registers a factory; the
 * interface it makes keeps no text or caret of its own but asks the view each time. Offsets in its
 * methods are positions in the document's plain text, and changes of caret or selection go through
 * a text cursor set back on the view.
 */
#include "TBXReadingView.h"

#include "TBXAccessibility.h"

#include <QAccessibleWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

class TBXAccessibleReadingView : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit TBXAccessibleReadingView(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::EditableText)
    {}

    // The cast holds only while the factory below is used for TBXReadingView objects alone.
    TBXReadingView *view() const { return static_cast<TBXReadingView *>(widget()); }
    // One character per document position: paragraph and line breaks are
    // a line feed each.
    QString plainText() const { return view()->document()->toPlainText(); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // With two base classes the text interface sits at its own address within the object, so
        // it must be cast before it becomes a void pointer; returning plain "this" would hand out
        // the wrong one.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return plainText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = view()->isReadOnly();
        // The role is EditableText, so these two flags are what tells a reader that typing is not
        // possible.
        s.editable = !view()->isReadOnly();
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // The offsets are already zero here, so an unknown index or an empty selection reports 0
        // to 0. Start is never after end, whichever way the text was selected.
        const QTextCursor cursor = view()->textCursor();
        if (selectionIndex != 0 || !cursor.hasSelection())
            return;
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
    int selectionCount() const override { return view()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        // A text cursor holds one selection, so adding one replaces the current one.
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex != 0)
            return;
        // textCursor() returns a copy; nothing changes in the view until setTextCursor() puts it
        // back.
        QTextCursor cursor = view()->textCursor();
        cursor.clearSelection();
        view()->setTextCursor(cursor);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = view()->textCursor();
        // The first call places the anchor, the second drags the caret away from it. Offsets are
        // clamped because a text cursor refuses positions outside the document: with 10
        // characters, 4 to 25 selects 4 to 10.
        cursor.setPosition(qBound(0, startOffset, characterCount()));
        cursor.setPosition(qBound(0, endOffset, characterCount()), QTextCursor::KeepAnchor);
        view()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return view()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        QTextCursor cursor = view()->textCursor();
        cursor.setPosition(qBound(0, position, characterCount()));
        view()->setTextCursor(cursor);
    }
    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset)
            return QString();
        // The end offset is exclusive: 3 to 7 gives the four characters 3, 4, 5 and 6.
        return plainText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(plainText().size()); }
    QRect characterRect(int offset) const override
    {
        QTextCursor cursor(view()->document());
        cursor.setPosition(qBound(0, offset, characterCount()));
        // This is the caret's rectangle, in viewport coordinates. Its width is replaced below by
        // the character's advance in the widget's font, at least 1; at the end of the text there
        // is no character and the caret's width stays.
        QRect r = view()->cursorRect(cursor);
        const QString text = plainText();
        if (offset >= 0 && offset < text.size())
            r.setWidth(qMax(1, view()->fontMetrics().horizontalAdvance(text.at(offset))));
        return QRect(view()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        // The reverse of characterRect(): the screen point must be mapped to the viewport before
        // the view can look it up.
        return view()->cursorForPosition(view()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        Q_UNUSED(endIndex)
        QTextCursor cursor(view()->document());
        cursor.setPosition(qBound(0, startIndex, characterCount()));
        view()->ensureCursorVisible();
        view()->setTextCursor(cursor);
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        // The whole text is reported as a single run without attributes, whatever the offset.
        Q_UNUSED(offset)
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }
};

QAccessibleInterface *tbxReadingViewAccessible(QObject *object)
{
    return new TBXAccessibleReadingView(static_cast<QWidget *>(object));
}

} // namespace

TBXReadingView::TBXReadingView(QWidget *parent)
    : QTextBrowser(parent)
{
    // A static initialiser runs once, so the factory is registered with the first view and not
    // again.
    static const bool registered = [] {
        TBXAccessibility::registerClass("TBXReadingView", tbxReadingViewAccessible);
        return true;
    }();
    Q_UNUSED(registered)
    setReadOnly(true);
    // The arrow keys move a caret through the text (a reader says each line
    // it reaches); Tab still moves between the links and out.
    setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
}
