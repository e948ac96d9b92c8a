/*
 * Walks the accessibility tree of a window and plays a keyboard user on it, reporting what goes
 * wrong as lines of text. A recursive walk turns the tree into a flat list of elements, which the
 * naming check, the dump and the Tab check all filter or print. The Tab check then presses real
 * Tab keys and compares the widgets that took focus with the controls in that list. The alert
 * check uses the same key presses, but follows focus into a dialog and back out. Nothing is kept
 * between calls, though the focus checks do move the window's focus.
 */
#include "TBXAccessibilityWalk.h"

#include <QApplication>
#include <QKeySequence>
#include <QMetaEnum>
#include <QSet>

namespace TBXAccessibilityWalk {

namespace {

// A name made only of punctuation or spaces counts as no name: "..." fails, while "+1" passes
// because of its digit. Empty text fails too.
bool hasLetterOrDigit(const QString &text)
{
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            return true;
    }
    return false;
}

// Elements such as the cells of an item view may have no widget of their own, so this climbs the
// accessible parents to the first one that has. Several elements can therefore share one widget.
QWidget *widgetOf(QAccessibleInterface *iface)
{
    for (QAccessibleInterface *i = iface; i; i = i->parent()) {
        if (QObject *o = i->object(); o && o->isWidgetType())
            return static_cast<QWidget *>(o);
    }
    return nullptr;
}

// Appends in depth-first order, a parent ahead of its children, which is what lets dump() show the
// tree by indentation alone. The seen set keeps an interface that turns up twice from being listed
// again or sending the recursion round in circles.
void collect(QAccessibleInterface *iface, int depth, QList<Element> &out, QSet<void *> &seen)
{
    if (!iface || !iface->isValid() || seen.contains(iface))
        return;
    seen.insert(iface);
    Element e;
    e.iface = iface;
    e.role = iface->role();
    e.name = iface->text(QAccessible::Name).trimmed();
    e.state = iface->state();
    if (QAccessibleActionInterface *actions = iface->actionInterface())
        e.actions = actions->actionNames();
    e.widget = widgetOf(iface);
    e.depth = depth;
    // Returning ahead of the child loop drops the whole subtree of a hidden or off-screen element.
    // The root at depth 0 is exempt, so a walk can start at a widget that is not showing.
    if (depth > 0 && (e.state.invisible || e.state.offscreen))
        return;
    out.append(e);
    const int count = iface->childCount();
    for (int i = 0; i < count; ++i)
        collect(iface->child(i), depth + 1, out, seen);
}

// Containers whose items the arrow keys move through once the container has
// the keyboard.
bool takesKeyboardForItems(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::SpinBox:
    case QAccessible::ComboBox:
        return true;
    default:
        return false;
    }
}

QAccessible::Role roleOfWidget(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->role() : QAccessible::NoRole;
}

void pressTab(QWidget *window, bool backwards)
{
    // Keys go to the widget that has focus, as they would for a member. With no focus yet, the
    // window itself gets the key, so that Tab can move focus in.
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
}

// The nearest widget from `widget` up that is a dialog or alert.
QWidget *dialogAround(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        const QAccessible::Role role = roleOfWidget(w);
        if (role == QAccessible::Dialog || role == QAccessible::AlertMessage)
            return w;
        // The window is tested for its role before the climb stops, so a dialog that is itself a
        // window is found, but a parent window behind it is not.
        if (w->isWindow())
            break;
    }
    return nullptr;
}

QString widgetLabel(QWidget *widget)
{
    if (!widget)
        return QStringLiteral("(none)");
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    const QString name = iface ? iface->text(QAccessible::Name) : QString();
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), name);
}

} // namespace

QString roleName(QAccessible::Role role)
{
    // valueToKey() gives null for a value the enum does not name; the number is then shown in
    // hexadecimal, so 1000 would read "3e8".
    const char *key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
    return key ? QString::fromLatin1(key) : QString::number(int(role), 16);
}

bool isVagueRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::NoRole:
    case QAccessible::Client:
    case QAccessible::Pane:
    case QAccessible::Grouping:
    case QAccessible::Whitespace:
        return true;
    default:
        return false;
    }
}

bool isActionable(const Element &e)
{
    // These roles count whatever the state or actions, so a disabled button is still a control and
    // still needs a name. Other roles must earn it below with an action, or by being focusable or
    // editable.
    switch (e.role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::PageTab:
    case QAccessible::ListItem:
    case QAccessible::Cell:
    case QAccessible::MenuItem:
    case QAccessible::Slider:
    case QAccessible::Link:
    case QAccessible::TreeItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        break;
    }
    return !e.actions.isEmpty() || e.state.focusable || e.state.editable;
}

QList<Element> elements(QWidget *root)
{
    QList<Element> out;
    QSet<void *> seen;
    if (root)
        collect(QAccessible::queryAccessibleInterface(root), 0, out, seen);
    return out;
}

QList<Element> controls(QWidget *root)
{
    QList<Element> out;
    const QList<Element> all = elements(root);
    for (const Element &e : all) {
        if (isActionable(e))
            out.append(e);
    }
    return out;
}

QString describe(const Element &e)
{
    QStringList states;
    if (e.state.focusable)
        states << QStringLiteral("focusable");
    if (e.state.focused)
        states << QStringLiteral("focused");
    if (e.state.selected)
        states << QStringLiteral("selected");
    if (e.state.checked)
        states << QStringLiteral("checked");
    if (e.state.disabled)
        states << QStringLiteral("disabled");
    if (e.state.editable)
        states << QStringLiteral("editable");
    // A focusable, checked box named Wifi with the one action Toggle, on a QCheckBox, reads:
    // [CheckBox] "Wifi" {Toggle} focusable,checked <QCheckBox>. Empty actions, states or widget
    // leave their part out.
    QString text = QStringLiteral("[%1] \"%2\"").arg(roleName(e.role), e.name);
    if (!e.actions.isEmpty())
        text += QStringLiteral(" {%1}").arg(e.actions.join(QLatin1Char(',')));
    if (!states.isEmpty())
        text += QLatin1Char(' ') + states.join(QLatin1Char(','));
    if (e.widget)
        text += QStringLiteral(" <%1>").arg(
            QString::fromLatin1(e.widget->metaObject()->className()));
    return text;
}

QString dump(QWidget *root)
{
    QStringList lines;
    const QList<Element> all = elements(root);
    // Two spaces per level, so an element at depth 3 is indented by six.
    for (const Element &e : all)
        lines << QString(e.depth * 2, QLatin1Char(' ')) + describe(e);
    return lines.join(QLatin1Char('\n'));
}

QStringList unnamedControls(QWidget *root)
{
    QStringList problems;
    const QList<Element> found = controls(root);
    for (const Element &e : found) {
        QStringList why;
        if (!hasLetterOrDigit(e.name))
            why << QStringLiteral("no name");
        // A control can have such a role because isActionable() also accepts a bare panel that is
        // merely focusable. Both reasons may appear on the one line for a control.
        if (isVagueRole(e.role))
            why << QStringLiteral("role %1 says nothing").arg(roleName(e.role));
        if (!why.isEmpty())
            problems << describe(e) + QStringLiteral(": ") + why.join(QStringLiteral("; "));
    }
    return problems;
}

namespace {
// Starts the list with the widget that has focus, then adds each new stop until focus is back at
// the first. With stops A, B, C and focus on A, three presses give A, B, C; the third lands on A
// and is not added. If nothing had focus, the first stop reached becomes the start. The step limit
// ends a round that loops without ever returning to its start.
QList<QWidget *>
cycle(QWidget *window, bool backwards, int maxSteps, const std::function<void()> &afterEachStep)
{
    QList<QWidget *> visited;
    if (!window)
        return visited;
    // Focus is asked of the top-level window, so a caller may pass any widget inside it.
    window = window->window();
    QWidget *first = window->focusWidget();
    if (first)
        visited.append(first);
    for (int step = 0; step < maxSteps; ++step) {
        pressTab(window, backwards);
        // Runs before the new focus is judged, so the callback also sees the state after the press
        // that ends the round.
        if (afterEachStep)
            afterEachStep();
        QWidget *now = window->focusWidget();
        if (!now || (!visited.isEmpty() && now == visited.last()))
            break; // focus went nowhere
        if (!first)
            first = now;
        else if (now == first)
            break;
        visited.append(now);
    }
    return visited;
}
} // namespace

QList<QWidget *> tabCycle(QWidget *window, bool backwards, int maxSteps)
{
    return cycle(window, backwards, maxSteps, {});
}

// Compares two views of the window: the controls the accessibility tree lists, and the widgets
// that one forward round of Tab stops at. What the first has and the second does not account for
// is reported.
QStringList controlsTabMisses(QWidget *window)
{
    window = window->window();
    // Controls disabled at some point of the round (a keyboard bar's "Next"
    // while the last field has focus) are left out: Tab skips them then.
    QList<QPointer<QWidget>> before;
    // Guarded pointers, because moving focus can make the screen delete widgets while the round is
    // still going; a deleted one is simply passed over.
    for (const Element &e : controls(window)) {
        if (e.widget)
            before.append(e.widget);
    }
    QSet<QWidget *> disabled;
    const auto noteDisabled = [&] {
        for (const QPointer<QWidget> &w : before) {
            if (w && !w->isEnabled())
                disabled.insert(w);
        }
    };
    // Covers the state before the first press; the callback covers the state after each later one.
    noteDisabled();
    const QList<QWidget *> visited = cycle(window, false, 200, noteDisabled);
    const QSet<QWidget *> reached(visited.begin(), visited.end());
    QStringList missed;
    // The tree is read again after the round, so controls that appeared along the way are checked
    // as well.
    const QList<Element> found = controls(window);
    for (const Element &e : found) {
        if (e.state.disabled || !e.widget || disabled.contains(e.widget))
            continue;
        bool ok = false;
        // Climbs from the control to its window. The control's own widget passes if Tab reached it
        // or its focus proxy; a widget around it must also be a container such as a list. So a row
        // widget in a visited list passes, while a button in a visited plain panel is still
        // missed.
        for (QWidget *w = e.widget; w && !ok; w = w->parentWidget()) {
            const bool own = w == e.widget;
            const bool keyboardTarget
                = reached.contains(w) || (w->focusProxy() && reached.contains(w->focusProxy()));
            if (keyboardTarget && (own || takesKeyboardForItems(roleOfWidget(w))))
                ok = true;
            if (w->isWindow())
                break;
        }
        if (!ok)
            missed << describe(e);
    }
    // The visiting order is added as a last line only when something was missed, so an empty
    // result still means success, but the size of the list is one more than the number of misses.
    if (!missed.isEmpty()) {
        QStringList order;
        for (QWidget *w : visited)
            order << widgetLabel(w);
        missed << QStringLiteral("(Tab visited: %1)").arg(order.join(QStringLiteral(" → ")));
    }
    return missed;
}

QStringList alertFocusProblems(QWidget *window, const std::function<void()> &show, Qt::Key closeKey)
{
    QStringList problems;
    window = window->window();
    // Remembered before the alert shows, since that moves focus. The guarded pointer turns null if
    // the alert's action deletes the widget.
    const QPointer<QWidget> before = window->focusWidget();
    show();
    QPointer<QWidget> dialog;
    // Processes events while waiting, because the alert may take focus only some time after show()
    // returns. Without a dialog the later checks have nothing to work on, so a failure here ends
    // the function.
    const bool entered = QTest::qWaitFor([&] {
        dialog = dialogAround(window->focusWidget());
        return dialog && dialog->isVisible();
    });
    if (!entered) {
        problems << QStringLiteral("focus did not move into a dialog or alert; it is on %1")
                        .arg(widgetLabel(window->focusWidget()));
        return problems;
    }
    QAccessibleInterface *dialogIface = QAccessible::queryAccessibleInterface(dialog);
    if (!dialogIface || !hasLetterOrDigit(dialogIface->text(QAccessible::Name)))
        problems << QStringLiteral("the alert has no name");
    {
        QAccessibleInterface *focus = QAccessible::queryAccessibleInterface(window->focusWidget());
        if (!focus || isVagueRole(focus->role())
            || !hasLetterOrDigit(focus->text(QAccessible::Name)))
            problems << QStringLiteral("focus in the alert is on %1, not a named control")
                            .arg(widgetLabel(window->focusWidget()));
    }
    // Six presses forwards, then six backwards, with focus checked after each one; an alert with
    // two buttons is thus gone round three times each way. isAncestorOf() is false for the dialog
    // itself and for null, so focus on the bare dialog, or nowhere, also counts as having left.
    for (const bool backwards : {false, true}) {
        for (int i = 0; i < 6; ++i) {
            pressTab(window, backwards);
            if (!dialog || !dialog->isAncestorOf(window->focusWidget())) {
                problems << QStringLiteral("%1 left the alert for %2")
                                .arg(backwards ? QStringLiteral("Shift+Tab")
                                               : QStringLiteral("Tab"),
                                     widgetLabel(window->focusWidget()));
                return problems;
            }
        }
    }
    QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, closeKey);
    // A dialog that was deleted and one that was only hidden both count as closed.
    if (!QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); })) {
        problems << QStringLiteral("the key %1 did not close the alert")
                        .arg(QKeySequence(closeKey).toString());
        return problems;
    }
    // Only checked when a widget had focus before and is still showing; otherwise there is nowhere
    // to return to. The wait allows for focus moving back after the dialog has closed.
    if (before && before->isVisible()
        && !QTest::qWaitFor([&] { return window->focusWidget() == before; }))
        problems << QStringLiteral("focus did not return to %1 but is on %2")
                        .arg(widgetLabel(before), widgetLabel(window->focusWidget()));
    return problems;
}

} // namespace TBXAccessibilityWalk
