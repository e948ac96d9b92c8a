#pragma once

#include "TBXAlertController.h"
#include "TBXTableViewController.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class TBXBorrowedItem;
class TBXReservedItem;

// "All accounts" (from the Items tab while the device keeps other accounts):
// every account's loans and reservations, one section per account (the
// active one first) headed by its member's name and school, with due dates,
// so that a parent sees at once what is due across the family. A tap on a
// loan offers "Renew", which renews it on the account it belongs to without
// switching; the list then loads again.
class TBXAllAccountsViewController : public TBXTableViewController
{
    Q_OBJECT
public:
    explicit TBXAllAccountsViewController(QWidget *parent = nullptr);
    ~TBXAllAccountsViewController() override;

    TBXTableView::Style tableViewStyle() const override { return TBXTableView::Style::Grouped; }

    struct Account
    {
        QString id; // TBXAccounts' id; empty for the active account
        QString title;
        QList<std::shared_ptr<TBXBorrowedItem>> loans;
        QList<std::shared_ptr<TBXReservedItem>> reservations;
        QString error; // what failed to load, in words
    };
    const QList<Account> &accounts() const { return m_accounts; }

    // Fetches every account's loans and reservations.
    void reloadData() override;
    // Renews the loan at `row` of the account section `section` on that
    // account; the outcome shows in an alert.
    void renewLoan(int section, int row);
    TBXAlertController *renewSheet() const { return m_renewSheet; }

    int numberOfSections(TBXTableView *tableView) override;
    int numberOfRowsInSection(TBXTableView *tableView, int section) override;
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *tableView,
                                            const TBXIndexPath &indexPath) override;
    QString titleForHeaderInSection(TBXTableView *tableView, int section) override;
    void didSelectRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;

signals:
    // Every account's two lists have answered.
    void loaded();
    // A renewal has its answer (true: the school renewed it).
    void renewed(bool ok);

protected:
    void viewDidLoad() override;

private:
    QList<Account> m_accounts;
    QPointer<TBXAlertController> m_renewSheet;
    // Counts the loads, so that an older round's replies are dropped.
    int m_round = 0;
};
