#pragma once

#include "TBXRootTableViewController.h"

#include <QPointer>
#include <QSet>
#include <QStringList>

#include <memory>

class TBXBarButtonItem;
class TBXBorrowedItem;
class TBXBorrowedList;
class TBXReservationList;
class TBXReservedItem;

// Root screen of the "Items" tab: the member's reservations, the current
// loans and a row that opens the loan history. Both lists load together;
// a list that fails to load keeps what it showed.
class TBXBooksRootViewController : public TBXRootTableViewController
{
    Q_OBJECT
public:
    enum Section { ReservationsSection = 0, BorrowedSection = 1 };

    explicit TBXBooksRootViewController(const QVariantMap &attributes, QWidget *parent = nullptr);
    ~TBXBooksRootViewController() override;
    // The attributes of this tab.
    static QVariantMap defaultAttributes();

    TBXTableView::Style tableViewStyle() const override { return TBXTableView::Style::Grouped; }

    // The last lists received; null until the first successful load.
    std::shared_ptr<TBXBorrowedList> borrowedList() const { return m_borrowedList; }
    std::shared_ptr<TBXReservationList> reservationList() const { return m_reservationList; }
    // The line under the rows when there is nothing to list: "Loading..."
    // before the first lists, "No loans or reservations", or the error when
    // nothing could be loaded; empty otherwise.
    QString itemsNote() const;

    // Fetches loans and reservations at once; the pull-to-refresh spinner
    // runs until both have answered.
    void reloadData() override;
    // Opens the loan history.
    void showHistoryList(bool animated = true);
    // "All accounts" (a row below "History" while other accounts are kept on
    // the device): every account's loans and reservations.
    void showAllAccounts();

    // Table contents.
    int numberOfSections(TBXTableView *tableView) override;
    int numberOfRowsInSection(TBXTableView *tableView, int section) override;
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *tableView,
                                            const TBXIndexPath &indexPath) override;
    QString titleForHeaderInSection(TBXTableView *tableView, int section) override;
    QString titleForFooterInSection(TBXTableView *tableView, int section) override;
    qreal heightForRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;

    // Whether the row is the History row.
    bool isHistoryRow(const TBXIndexPath &indexPath) const;
    bool isAllAccountsRow(const TBXIndexPath &indexPath) const;

    // Choosing loans to renew. "Select" (the right button, object name
    // "selectLoans") starts it and "Cancel" ends it. While choosing, a tap on
    // a loan ticks or unticks it, and the left button ("renewLoans") renews
    // the ticked loans, "Renew selected", or every loan when none is ticked,
    // "Renew all".
    bool isSelectingLoans() const { return m_selecting; }
    void setSelectingLoans(bool selecting);
    // The ticked loans' copies, in list order.
    QStringList selectedItemids() const;
    void setLoanSelected(const QString &itemid, bool selected);
    // Renews the ticked loans (every loan when none is ticked), then shows
    // one summary alert and reloads the lists once.
    void renewSelectedLoans();
    bool isRenewing() const { return m_renewing; }

    // Writes the due dates of every loan into a calendar file and offers it
    // to the desktop's calendar (the left button "Add to calendar", object
    // name "addToCalendar", while not choosing). Returns the file's path.
    QString addLoansToCalendar();

    // Reopening where the member was. The screens this tab opens are named
    // "history", "loan:<copy>" and "reservation:<reservation>". History opens
    // at once; a loan or reservation opens (without animation) once the
    // lists are in, if it is still there: otherwise the tab stays at its
    // list, without a message. Returns false for a name of another tab.
    bool restoreScreenWithIdentifier(const QString &identifier);
    QString pendingRestorationIdentifier() const { return m_pendingRestoration; }

signals:
    // Both requests of one reloadData() have answered (the spinner stops).
    void reloadFinished();
    // Every renewal of renewSelectedLoans() has its answer; `summary` is the
    // alert's text.
    void renewalsFinished(const QString &summary);

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<TBXReservedItem> reservationAt(int row) const;
    // Fetches into the member's offline copy the items of loans and the
    // books of reservations it does not hold yet.
    static void keepOfflineCopies(const QStringList &itemids, const QStringList &bookids);
    void showItemsNote(const QString &text, bool error);
    std::shared_ptr<TBXBorrowedItem> loanAt(int row) const;
    void openLoan(const std::shared_ptr<TBXBorrowedItem> &loan, bool animated = true);
    void openReservation(const std::shared_ptr<TBXReservedItem> &reservation, bool animated = true);
    void restorePendingScreen(bool listsLoaded);
    void updateSelectionButtons();
    void toggleLoanAtRow(int row);

    std::shared_ptr<TBXBorrowedList> m_borrowedList;
    std::shared_ptr<TBXReservationList> m_reservationList;
    QPointer<QWidget> m_itemsNote;
    // The elements of the lists that map, in list order: an element that
    // cannot be read shows no row.
    QList<std::shared_ptr<TBXBorrowedItem>> m_loans;
    QList<std::shared_ptr<TBXReservedItem>> m_reservations;

    TBXBarButtonItem *m_selectItem = nullptr;
    TBXBarButtonItem *m_renewItem = nullptr;
    // "Add to calendar": every loan's due date, offered to the calendar.
    TBXBarButtonItem *m_calendarItem = nullptr;
    QPointer<QWidget> m_calendarButton;
    // The tablet's button for m_renewItem, shown while choosing.
    QPointer<QWidget> m_renewButton;
    QSet<QString> m_selectedItemids;
    bool m_selecting = false;
    bool m_renewing = false;
    QString m_pendingRestoration;
    bool m_hasOtherAccounts = false;
};
