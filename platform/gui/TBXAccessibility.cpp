/*
 * Makes hand-drawn widgets known to Qt's accessibility layer. Registration fills one table from
 * class name to factory, which Qt reaches through the single factory installed there. Change
 * notices go out at once as Qt accessibility events, except a list's row focus, which waits for
 * the event loop, and spoken text, which goes through a tiny notification widget in the window.
 * The button interface takes name, state and press from the real QAbstractButton.
 */
#include "TBXAccessibility.h"

#include <QAbstractButton>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

QHash<QByteArray, TBXAccessibility::Factory> &factories()
{
    static QHash<QByteArray, TBXAccessibility::Factory> table;
    return table;
}

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (!object)
        return nullptr;
    const auto it = factories().constFind(className.toLatin1());
    // For null Qt goes on with its other factories and then with the superclass name, which is how
    // subclasses reach their parent's entry.
    return it == factories().constEnd() ? nullptr : (*it)(object);
}

} // namespace

namespace TBXAccessibility {

void registerClass(const char *className, Factory f)
{
    // A local static is initialised once, so the factory is installed with the first registration
    // and not again.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    factories().insert(QByteArray(className), f);
}

QString nearestName(const QWidget *widget)
{
    for (const QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (!w->accessibleName().isEmpty())
            return w->accessibleName();
        // The walk stops here: a dialog's parentWidget() lies in another window, whose names do
        // not describe this one.
        if (w->isWindow())
            return w->windowTitle();
    }
    return QString();
}

void announceNameChanged(QObject *object)
{
    if (!QAccessible::isActive() || !object)
        return;
    QAccessibleEvent event(object, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void announceDescriptionChanged(QObject *object)
{
    if (!QAccessible::isActive() || !object)
        return;
    QAccessibleEvent event(object, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void announceValueChanged(QObject *object, const QVariant &value)
{
    if (!QAccessible::isActive() || !object)
        return;
    QAccessibleValueChangeEvent event(object, value);
    QAccessible::updateAccessibility(&event);
}

void announceStateChanged(QObject *object, QAccessible::State changed)
{
    if (!QAccessible::isActive() || !object)
        return;
    // Set bits in `changed` name the states that flipped, not their new values; those are read
    // from the interface's state().
    QAccessibleStateChangeEvent event(object, changed);
    QAccessible::updateAccessibility(&event);
}

void announceSelection(QAccessibleInterface *item)
{
    if (!QAccessible::isActive() || !item)
        return;
    QAccessibleEvent event(item, QAccessible::Selection);
    QAccessible::updateAccessibility(&event);
}

void announceFocusAfterwards(QWidget *widget, std::function<QAccessibleInterface *()> item)
{
    if (!QAccessible::isActive() || !widget || !item)
        return;
    QPointer<QWidget> guard(widget);
    // `item` is called only when the timer fires, so it gives the row current then; a null from it
    // is ignored by announceFocus. `widget` as context cancels the call if it is destroyed first.
    QTimer::singleShot(0, widget, [guard, item = std::move(item)] {
        if (guard && guard->hasFocus())
            announceFocus(item());
    });
}

void announce(QWidget *context, const QString &text)
{
    if (!QAccessible::isActive() || !context || text.trimmed().isEmpty())
        return;
    QWidget *window = context->window();
    // Direct children only: a dialog is a child object of its parent window, and a deeper search
    // could find the dialog's announcement instead.
    auto *view = window->findChild<TBXAnnouncement *>(QString(), Qt::FindDirectChildrenOnly);
    if (!view)
        view = new TBXAnnouncement(window);
    view->say(text);
}

void announceFocus(QAccessibleInterface *item)
{
    if (!QAccessible::isActive() || !item)
        return;
    QAccessibleEvent event(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

} // namespace TBXAccessibility

TBXAccessibleButton::TBXAccessibleButton(QWidget *button, QAccessible::Role role)
    : QAccessibleWidget(button, role)
{}

QString TBXAccessibleButton::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
        if (auto *button = qobject_cast<QAbstractButton *>(widget()))
            return button->text();
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State TBXAccessibleButton::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    if (auto *button = qobject_cast<QAbstractButton *>(widget()))
        s.pressed = button->isDown();
    addState(s);
    return s;
}

QStringList TBXAccessibleButton::actionNames() const
{
    QStringList names;
    if (widget()->isEnabled())
        names << pressAction();
    return names + QAccessibleWidget::actionNames();
}

void TBXAccessibleButton::doAction(const QString &actionName)
{
    if (actionName == pressAction()) {
        // Enabled is checked again, since a reader may ask for the press by name after the button
        // was disabled.
        if (auto *button = qobject_cast<QAbstractButton *>(widget()); button && button->isEnabled())
            button->click();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

namespace {

QAccessibleInterface *tbxAnnouncementAccessible(QObject *object)
{
    // The cast holds because this is registered for TBXAnnouncement only; Qt takes over the new
    // interface and deletes it.
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
}

} // namespace

TBXAnnouncement::TBXAnnouncement(QWidget *window)
    : QWidget(window)
{
    static const bool registered = [] {
        TBXAccessibility::registerClass("TBXAnnouncement", tbxAnnouncementAccessible);
        return true;
    }();
    Q_UNUSED(registered)
    setObjectName(QStringLiteral("tbxAnnouncement"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(0, 0, 1, 1);
    // An explicit hide keeps it hidden when the window is shown with its other children.
    hide();
}

void TBXAnnouncement::say(const QString &text)
{
    // Hidden and shown again: a reader speaks a notification as it shows,
    // also when the same text is said twice.
    hide();
    // Named while hidden, so that the text is in place when show() sends its notice.
    setAccessibleName(text);
    raise();
    show();
}
