#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>
#include <QWidget>

#include <functional>

// What assistive technology learns of our own widgets. Widgets drawn by hand
// register an accessible interface for their class here (one factory serves
// them all) and report their changes through the announce functions.
namespace TBXAccessibility {

using Factory = QAccessibleInterface *(*)(QObject *object);

// The interface for objects of exactly that class (its Q_OBJECT name) and of
// subclasses that register nothing themselves. A later call for the same
// class replaces the factory.
void registerClass(const char *className, Factory factory);

// The accessible name for a container without one of its own: the nearest
// accessible name of a widget around it (a screen names itself after its
// title), else the window's title.
QString nearestName(const QWidget *widget);

// Change notices; nothing happens while no assistive technology listens.
void announceNameChanged(QObject *object);
void announceDescriptionChanged(QObject *object);
void announceValueChanged(QObject *object, const QVariant &value);
void announceStateChanged(QObject *object, QAccessible::State changed);
void announceSelection(QAccessibleInterface *item);
void announceFocus(QAccessibleInterface *item);
// Says the focus of `item()` (the current row of a list) once the focus
// notice of `widget` itself has gone out, if `widget` still has the focus.
// A widget's own notice leaves only after its focus-in handler, and a reader
// says what it heard last: the list, and nothing of the row the keyboard is
// on. Call it from the focus-in handler.
void announceFocusAfterwards(QWidget *widget, std::function<QAccessibleInterface *()> item);

// Says `text` without moving the focus: the result of an action
// ("Renewed"), the count of search results. A name change alone is not
// enough: the bus bridge of Qt 6.4 sends the object with it instead of the
// new name, and readers then say nothing. Readers speak a notification when
// it shows, so the window of `context` shows one (TBXAnnouncement) named
// with the text.
void announce(QWidget *context, const QString &text);

} // namespace TBXAccessibility

// The window's notification object for announce(): one pixel, drawn as
// nothing, never focused; shown again for every announcement.
class TBXAnnouncement : public QWidget
{
    Q_OBJECT
public:
    explicit TBXAnnouncement(QWidget *window);

    QString text() const { return accessibleName(); }
    void say(const QString &text);
};

// A button drawn by hand that is not a push button: a page tab (selected
// while its page shows) or a toggle. Press activates it as a click does.
class TBXAccessibleButton : public QAccessibleWidget
{
public:
    TBXAccessibleButton(QWidget *button, QAccessible::Role role);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

protected:
    // The extra states of the control (selected, checked).
    virtual void addState(QAccessible::State &state) const { Q_UNUSED(state) }
};
