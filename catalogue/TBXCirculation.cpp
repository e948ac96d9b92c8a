/*
 * Derives a loan's state, wording and colour from its due date, and supplies the flows' greys and
 * alerts. isOverdue() is the base rule: dueState() refines it by calendar day, while
 * dueDateColor() uses it directly. A loan on its due day therefore reads "Due today" but is
 * already red.
 */
#include "TBXCirculation.h"

#include "TBXAlertController.h"
#include "TBXAppContext.h"
#include "TBXAppearance.h"
#include "TBXDate.h"
#include "TBXDateFormatter.h"
#include "TBXFormatting.h"
#include "TBXLocalization.h"
#include "TBXPalette.h"

#include <QWidget>

namespace TBXCirculation {

bool isOverdue(const QDateTime &duedate)
{
    return duedate.isValid() && duedate <= TBX::now();
}

QString dueDateText(const QDateTime &duedate)
{
    // A due date is a calendar day of the library.
    return TBXFormatting::calendarDayText(duedate);
}

DueState dueState(const QDateTime &duedate)
{
    if (!duedate.isValid())
        return DueState::NoDate;
    if (!isOverdue(duedate))
        return DueState::Due;
    // The library's calendar day, as dueDateText shows it.
    const QDate today = TBX::now().toTimeZone(duedate.timeZone()).date();
    // For a loan due 12 December at 00:00 library time, 15:00 there on the 12th is past the due
    // moment but on the same day, so DueToday; from 00:00 on the 13th it is Overdue.
    return today == duedate.date() ? DueState::DueToday : DueState::Overdue;
}

QString dueStatusText(const QDateTime &duedate)
{
    switch (dueState(duedate)) {
    case DueState::NoDate:
        break;
    case DueState::Due:
        return TBXTr("catalogue", "Due %1").arg(dueDateText(duedate));
    case DueState::DueToday:
        return TBXTr("catalogue", "Due today");
    case DueState::Overdue:
        return TBXTr("catalogue", "Overdue since %1").arg(dueDateText(duedate));
    }
    // Only NoDate gets here; without a default label, a compiler can warn about an unhandled new
    // state.
    return {};
}

QColor darkGrey()
{
    return TBXAppearance::color(TBXAppearance::ColorRole::StatusText);
}

QColor grey()
{
    return TBXAppearance::color(TBXAppearance::ColorRole::SecondaryText);
}

QColor lightGrey()
{
    return TBXAppearance::color(TBXAppearance::ColorRole::CompletedAction);
}

QColor dueDateColor(const QDateTime &duedate)
{
    return isOverdue(duedate) ? TBXPalette::tbx_lipstickRed() : grey();
}

void showAlert(QWidget *context, const QString &title, const QString &message)
{
    // A flow's weak screen pointer arrives as null once that screen is destroyed.
    if (context) {
        TBXAlertController::showMessage(context, title, message, TBXTr("catalogue", "OK"));
        return;
    }
    TBXAppContext::shared().showAlert(title, message);
}

} // namespace TBXCirculation
