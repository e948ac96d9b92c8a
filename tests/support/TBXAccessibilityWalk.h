#pragma once

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <functional>

// What assistive technology and a keyboard-only member get of a screen,
// checked the way a screen reader meets it: through the QAccessible tree and
// by pressing Tab.
//
//   TBX_VERIFY_ACCESSIBLE(window);           // every control: a real role and a name
//   TBX_VERIFY_TAB_REACHES_ALL(window);      // Tab visits every control (or its list)
//   TBX_VERIFY_ALERT_FOCUS(window, [&] { showSomeAlert(); }, Qt::Key_Return);
//
// The functions return the problems as texts (empty: none), so a test can
// also look at them itself.
namespace TBXAccessibilityWalk {

// One element of the tree as the walk saw it.
struct Element
{
    QAccessibleInterface *iface = nullptr;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QStringList actions;
    QAccessible::State state;
    QWidget *widget = nullptr; // the element's own widget, or its nearest widget ancestor
    int depth = 0;
};

// Every element that is showing, from `root` down (hidden subtrees skipped).
QList<Element> elements(QWidget *root);
// The actionable or focusable ones: a control role, an action, focusable or editable.
QList<Element> controls(QWidget *root);
bool isActionable(const Element &element);
// Roles that say nothing to a listener (a bare panel, filler, client area).
bool isVagueRole(QAccessible::Role role);

// Controls without a name or with a role that says nothing, one line each.
QStringList unnamedControls(QWidget *root);

// Presses Tab (or Shift+Tab) from the current focus until focus comes back
// round, and returns the widgets focus visited, in order. Stops after
// `maxSteps` presses.
QList<QWidget *> tabCycle(QWidget *window, bool backwards = false, int maxSteps = 200);
// Controls that Tab never reaches: neither the control's own widget nor a
// widget around it that takes the keyboard for it (a list whose rows the
// arrow keys move through) was visited by tabCycle().
QStringList controlsTabMisses(QWidget *window);

// Shows an alert with `show` and checks that focus moves into it (onto a
// named button of a dialog or alert), that Tab and Shift+Tab keep it there,
// that `closeKey` closes it, and that focus returns where it was. Returns the
// problems found.
QStringList alertFocusProblems(QWidget *window,
                               const std::function<void()> &show,
                               Qt::Key closeKey = Qt::Key_Return);

// The tree as text, for failure messages: role, name, actions, states.
QString dump(QWidget *root);
QString describe(const Element &element);
QString roleName(QAccessible::Role role);

} // namespace TBXAccessibilityWalk

#define TBX_VERIFY_ACCESSIBLE(root)                                                                \
    do {                                                                                           \
        const QStringList tbxProblems_ = TBXAccessibilityWalk::unnamedControls(root);              \
        QVERIFY2(tbxProblems_.isEmpty(),                                                           \
                 qPrintable(QStringLiteral("controls a screen reader cannot use:\n  ")             \
                            + tbxProblems_.join(QStringLiteral("\n  "))));                         \
    } while (false)

#define TBX_VERIFY_TAB_REACHES_ALL(window)                                                         \
    do {                                                                                           \
        const QStringList tbxMissed_ = TBXAccessibilityWalk::controlsTabMisses(window);            \
        QVERIFY2(tbxMissed_.isEmpty(),                                                             \
                 qPrintable(QStringLiteral("controls Tab never reaches:\n  ")                      \
                            + tbxMissed_.join(QStringLiteral("\n  "))));                           \
    } while (false)

#define TBX_VERIFY_ALERT_FOCUS(window, show, closeKey)                                             \
    do {                                                                                           \
        const QStringList tbxAlert_                                                                \
            = TBXAccessibilityWalk::alertFocusProblems(window, show, closeKey);                    \
        QVERIFY2(tbxAlert_.isEmpty(), qPrintable(tbxAlert_.join(QStringLiteral("\n"))));           \
    } while (false)
