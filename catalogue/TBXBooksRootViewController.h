#pragma once

#include "TBXRootTableViewController.h"

#include <memory>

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

    // Fetches loans and reservations at once; the pull-to-refresh spinner
    // runs until both have answered.
    void reloadData() override;
    // Opens the loan history.
    void showHistoryList();

    // Table contents.
    int numberOfSections(TBXTableView *tableView) override;
    int numberOfRowsInSection(TBXTableView *tableView, int section) override;
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *tableView,
                                            const TBXIndexPath &indexPath) override;
    QString titleForHeaderInSection(TBXTableView *tableView, int section) override;
    qreal heightForRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;

    // Whether the row is the History row.
    bool isHistoryRow(const TBXIndexPath &indexPath) const;

signals:
    // Both requests of one reloadData() have answered (the spinner stops).
    void reloadFinished();

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<TBXReservedItem> reservationAt(int row) const;
    std::shared_ptr<TBXBorrowedItem> loanAt(int row) const;
    void openLoan(const std::shared_ptr<TBXBorrowedItem> &loan);
    void openReservation(const std::shared_ptr<TBXReservedItem> &reservation);

    std::shared_ptr<TBXBorrowedList> m_borrowedList;
    std::shared_ptr<TBXReservationList> m_reservationList;
    // The elements of the lists that map, in list order: an element that
    // cannot be read shows no row.
    QList<std::shared_ptr<TBXBorrowedItem>> m_loans;
    QList<std::shared_ptr<TBXReservedItem>> m_reservations;
};
