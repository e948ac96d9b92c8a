/*
 * Decides whether hand-drawn controls show a focus ring, from the kind of input that came last. An
 * event filter on the application notes key presses, mouse presses and touches in one flag, and
 * paintFocusRing() reads it through focusRingsShown(). The filter goes in on the first such call,
 * and the flag starts as false.
 */
#include "TBXKeyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {

// Watches the application's input for what the member uses last.
class InputWatch : public QObject
{
public:
    explicit InputWatch(QObject *parent)
        : QObject(parent)
    {}

    bool keyboard = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            setKeyboard(true);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
            setKeyboard(false);
            break;
        default:
            break;
        }
        // The base returns false, so the event still reaches its target.
        return QObject::eventFilter(watched, event);
    }

private:
    void setKeyboard(bool on)
    {
        if (keyboard == on)
            return;
        keyboard = on;
        // The control with focus shows or drops its ring.
        if (QWidget *focus = QApplication::focusWidget())
            focus->update();
    }
};

InputWatch *inputWatch()
{
    // The application owns the watch, so this pointer turns null when the application goes, and a
    // later one gets its own watch.
    static QPointer<InputWatch> watch;
    if (!watch && qApp) {
        watch = new InputWatch(qApp);
        qApp->installEventFilter(watch);
    }
    return watch;
}

} // namespace

namespace TBXKeyboard {

bool focusRingsShown()
{
    const InputWatch *watch = inputWatch();
    return watch && watch->keyboard;
}

bool isReturnKey(const QKeyEvent *event)
{
    // Enter on the keypad carries KeypadModifier, which must not count; Ctrl+Return keeps its Ctrl
    // and is refused.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::NoModifier
           && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
}

bool isActivationKey(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return isReturnKey(event) || (mods == Qt::NoModifier && event->key() == Qt::Key_Space);
}

void paintFocusRing(QPainter &painter, const QWidget *widget, const QRectF &rect, qreal radius)
{
    if (!widget || !widget->hasFocus() || !focusRingsShown())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The system's focus colour, so the ring follows a high-contrast theme.
    QColor colour = widget->palette().color(QPalette::Highlight);
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    // The pen is 2 wide and runs 1.5 inside the edge, so it covers 0.5 to 2.5 and stays within the
    // rectangle.
    painter.drawRoundedRect(rect.adjusted(1.5, 1.5, -1.5, -1.5), radius, radius);
    painter.restore();
}

} // namespace TBXKeyboard
