#pragma once

#include "TBXDesktopNotifications.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class TBXBooksRootViewController;
class TBXBorrowedItem;

// Due-date reminders: a desktop notification the day before a loan is due
// ("Due tomorrow") and once it is overdue ("Overdue"), each shown once per
// loan and due date; which were shown is kept in the stored state, so a new
// start does not repeat them. A notification opens the loan, or renews it
// with its "Renew" button. The member can switch reminders off (push
// settings); they are on by default.
//
// While running, the loans are checked at start() and whenever the calendar
// day, the clock or the time zone changes. A loan list from the offline copy
// counts: the due dates are what the member last saw.
class TBXLoanReminders : public QObject
{
    Q_OBJECT
public:
    enum class Kind { DueTomorrow, Overdue };
    struct Reminder
    {
        std::shared_ptr<TBXBorrowedItem> loan;
        Kind kind = Kind::Overdue;
        // Its key in the stored list of reminders shown.
        QString key;
    };

    explicit TBXLoanReminders(QObject *parent = nullptr);

    // The service the reminders go to; without one nothing is shown.
    void setNotifications(TBXDesktopNotifications *notifications)
    {
        m_notifications = notifications;
    }

    // The reminders due for these loans on `today` that are not in `shown`,
    // in the loans' order. A loan without a due date has none.
    static QList<Reminder> dueReminders(const QList<std::shared_ptr<TBXBorrowedItem>> &loans,
                                        const QDate &today,
                                        const QHash<QString, bool> &shown);
    // "<copy>@<due day>/tomorrow" or ".../overdue".
    static QString keyFor(const TBXBorrowedItem &loan, Kind kind);

    // The member's choice in the stored state; switching on checks at once
    // when running.
    static bool isEnabled();
    void setEnabled(bool on);

    void start();
    void stop();
    bool isRunning() const { return m_running; }
    // Fetches the loans and shows the reminders that are due.
    void check();

    // What "Open" does with a loan's copy; the Items tab the renewal reloads.
    void setOpenLoan(std::function<void(const QString &itemid)> open)
    {
        m_openLoan = std::move(open);
    }
    void setItemsTab(std::function<TBXBooksRootViewController *()> itemsTab)
    {
        m_itemsTab = std::move(itemsTab);
    }

    // Renews the loan as the notification's "Renew" does and tells the
    // result in a notification.
    void renew(const std::shared_ptr<TBXBorrowedItem> &loan);

signals:
    // A check is done: `shown` reminders went to the desktop.
    void checked(int shown);
    // A renewal from a notification has its answer.
    void renewalFinished(bool renewed);

private:
    void remind(const QList<std::shared_ptr<TBXBorrowedItem>> &loans);
    void show(const Reminder &reminder);
    // What "Open" does, while running.
    void open(const QString &itemid);

    QPointer<TBXDesktopNotifications> m_notifications;
    std::function<void(const QString &)> m_openLoan;
    std::function<TBXBooksRootViewController *()> m_itemsTab;
    bool m_running = false;
    // A check answered after stop() or after a newer check shows nothing.
    int m_generation = 0;
};
