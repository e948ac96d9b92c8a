#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

class QWidget;

// What the Items tab and its action flows share: the overdue rule, how a due
// date reads, the greys of the status lines and the flows' alerts.
namespace TBXCirculation {

// A loan is overdue from the start of its due day (a due date is the start
// of that day); an empty due date is never overdue. `now` is TBX::now().
bool isOverdue(const QDateTime &duedate);
// The due day in the device locale's long form (the library's calendar day,
// whatever the device's zone); empty for an empty date.
QString dueDateText(const QDateTime &duedate);

// How a loan stands on the present day (TBX::now()), said in words as well
// as in colour: overdue from the day after its due day, due today on it.
enum class DueState { NoDate, Due, DueToday, Overdue };
DueState dueState(const QDateTime &duedate);
// The loan's status in words, for the row and for assistive technology:
// "Overdue since 12 December 2026", "Due today", "Due 22 December 2026";
// empty for an empty date.
QString dueStatusText(const QDateTime &duedate);

// Status line of a book row (white level 0.2).
QColor darkGrey();
// Status line of the detail screen for a loan that is not overdue (0.4).
QColor grey();
// A button whose action is done ("Renewed", "Cancelled", "Reserved").
QColor lightGrey();

// The status line of the detail screen for a loan: red when overdue.
QColor dueDateColor(const QDateTime &duedate);

// A flow's alert over `context`, or over whatever the window shows when
// the screen that started the flow is gone. An empty title makes an
// untitled alert; the one button is "OK".
void showAlert(QWidget *context, const QString &title, const QString &message);

} // namespace TBXCirculation
