#include "TBXCirculation.h"

#include "TBXAlertController.h"
#include "TBXAppContext.h"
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

QColor darkGrey()
{
    return QColor::fromRgbF(0.2f, 0.2f, 0.2f);
}

QColor grey()
{
    return QColor::fromRgbF(0.4f, 0.4f, 0.4f);
}

QColor lightGrey()
{
    return QColor::fromRgbF(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f);
}

QColor dueDateColor(const QDateTime &duedate)
{
    return isOverdue(duedate) ? TBXPalette::tbx_lipstickRed() : grey();
}

void showAlert(QWidget *context, const QString &title, const QString &message)
{
    if (context) {
        TBXAlertController::showMessage(context, title, message, TBXTr("catalogue", "OK"));
        return;
    }
    TBXAppContext::shared().showAlert(title, message);
}

} // namespace TBXCirculation
