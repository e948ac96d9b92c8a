/*
 * Gathers the loans and reservations of the active account and of each kept one into a grouped
 * table, and lets a loan be renewed on the account it belongs to. A load first rebuilds the
 * sections with empty lists, then sends two requests per account; each reply fills its section by
 * index and redraws the table. The round number ties replies to the load that sent them, since a
 * new load replaces the sections those indices refer to. A renewal ends in an alert and a new
 * load, so the rows come from the server's answer and are not edited in place.
 */
#include "TBXAllAccountsViewController.h"

#include "TBXAccounts.h"
#include "TBXActionResponse.h"
#include "TBXAppearance.h"
#include "TBXBorrowedItem.h"
#include "TBXBorrowedList.h"
#include "TBXCirculation.h"
#include "TBXError.h"
#include "TBXExtendAction.h"
#include "TBXLocalization.h"
#include "TBXPalette.h"
#include "TBXReservationList.h"
#include "TBXReservedItem.h"
#include "TBXSchool.h"
#include "TBXSession.h"
#include "TBXStorage.h"
#include "TBXUser.h"

#include <QLabel>

namespace {
const QString kAllAccountsCell = QStringLiteral("AllAccountsCell");

// A missing user or school leaves its half empty: a user "Ann" without a school gives "Ann, ".
// Both names go in through one arg() call, so a name that itself contains "%2" is not substituted
// again.
QString allAccountsTitle(const std::shared_ptr<TBXUser> &user,
                         const std::shared_ptr<TBXSchool> &school)
{
    return TBXTr("catalogue", "%1, %2")
        .arg(user ? user->name() : QString(), school ? school->name() : QString());
}
} // namespace

TBXAllAccountsViewController::TBXAllAccountsViewController(QWidget *parent)
    : TBXTableViewController(parent)
{
    setTitle(TBXTr("catalogue", "All accounts"));
}

TBXAllAccountsViewController::~TBXAllAccountsViewController()
{
    // The sheet's "Renew" action holds this screen as a plain pointer, so the sheet must not
    // outlast it. The QPointer reads null when the sheet is already gone.
    if (m_renewSheet)
        m_renewSheet->dismiss();
}

void TBXAllAccountsViewController::viewDidLoad()
{
    TBXTableViewController::viewDidLoad();
    // Cells are dequeued under this identifier, so it is registered before the first load fills
    // the table.
    tableView()->registerCell(kAllAccountsCell, [] {
        return new TBXTableViewCell(TBXTableViewCell::CellStyle::Subtitle, kAllAccountsCell);
    });
    tableView()->setAccessibleName(title());
    // Rows measure their two lines: they grow with larger text.
    tableView()->setRowHeight(TBXTableView::automaticDimension);
    reloadData();
}

void TBXAllAccountsViewController::reloadData()
{
    // Raised before anything is sent: if a renewal starts load 4 while load 3 is still waiting,
    // the replies of 3 no longer match and are dropped.
    const int round = ++m_round;
    m_accounts.clear();
    const auto session = TBXSession::currentSession();
    // The active account comes first and has an empty id, which is also what sendFor() gets for
    // it.
    m_accounts.append(
        {QString(), allAccountsTitle(session->user(), session->school()), {}, {}, {}});
    for (const TBXAccounts::Kept &kept : TBXAccounts::kept())
        m_accounts.append(
            {kept.id, allAccountsTitle(kept.storage->user(), kept.storage->school()), {}, {}, {}});
    // A load may be asked for before the view exists; then there is no table to redraw yet.
    if (isViewLoaded())
        tableView()->reloadData();
    // Two answers are due per account, so three accounts start at 6. The full count is set before
    // the first request goes out, so an early reply cannot bring it to zero too soon. It is shared
    // because each reply handler holds its own copy of the lambda.
    auto outstanding = std::make_shared<int>(int(m_accounts.size()) * 2);
    QPointer<TBXAllAccountsViewController> self(this);
    // Called for success and failure alike, since both count as an answer. A reply of an older
    // round returns before the countdown, so loaded() comes only from the latest load.
    const auto answered = [self, round, outstanding] {
        if (!self || round != self->m_round)
            return;
        self->tableView()->reloadData();
        if (--*outstanding == 0)
            emit self->loaded();
    };
    for (qsizetype i = 0; i < m_accounts.size(); ++i) {
        // Each account's requests go out with its own member and school.
        TBXAccounts::sendFor(m_accounts.at(i).id, [&] {
            // The surrounding block refers to the loop's locals and so has to run before sendFor()
            // returns. The reply handlers run later and copy what they need; they keep the index
            // and not a reference, because a new load replaces the list.
            TBXBorrowedList::getWithCompletion(
                [self, round, i, answered](std::shared_ptr<TBXBorrowedList> list,
                                           const TBXError &error) {
                    if (self && round == self->m_round) {
                        Account &account = self->m_accounts[i];
                        if (list) {
                            for (qsizetype row = 0; row < list->items().size(); ++row)
                                account.loans << list->items().at(row);
                        } else {
                            // Both lists write to this one field, so when both fail the text of
                            // the later reply remains.
                            account.error = error.description();
                        }
                    }
                    answered();
                });
            TBXReservationList::getWithCompletion(
                [self, round, i, answered](std::shared_ptr<TBXReservationList> list,
                                           const TBXError &error) {
                    if (self && round == self->m_round) {
                        Account &account = self->m_accounts[i];
                        if (list) {
                            for (qsizetype row = 0; row < list->items().size(); ++row)
                                account.reservations << list->items().at(row);
                        } else {
                            account.error = error.description();
                        }
                    }
                    answered();
                });
        });
    }
}

void TBXAllAccountsViewController::renewLoan(int section, int row)
{
    // A load empties the lists, so a section or row chosen earlier may have no loan behind it any
    // more. Then nothing is sent and renewed() is not emitted.
    if (section < 0 || section >= m_accounts.size())
        return;
    const Account &account = m_accounts.at(section);
    if (row < 0 || row >= account.loans.size())
        return;
    // Copied out of the list, because the reply may arrive after a load has replaced the accounts.
    const QString itemid = account.loans.at(row)->itemid();
    const QString title = account.loans.at(row)->title();
    QPointer<TBXAllAccountsViewController> self(this);
    // Renewed on the account the loan belongs to, the active one staying.
    TBXAccounts::sendFor(account.id, [&] {
        TBXExtendAction::performWithItemid(
            itemid,
            [self, title](std::shared_ptr<TBXActionResponse> response, const TBXError &error) {
                if (!self)
                    return;
                // Three outcomes: no response means the request itself failed and the error is
                // shown; a response without success shows the server's message untitled; success
                // shows it under "Renewed".
                const bool ok = response && response->isSuccess();
                if (!response)
                    TBXAlertController::showMessage(
                        self,
                        TBXTr("catalogue", "Failed to renew %1").arg(title),
                        error.description(),
                        TBXTr("catalogue", "OK"));
                else if (!ok)
                    TBXAlertController::showMessage(
                        self, QString(), response->localizedMessage(), TBXTr("catalogue", "OK"));
                else
                    TBXAlertController::showMessage(self,
                                                    TBXTr("catalogue", "Renewed"),
                                                    response->localizedMessage(),
                                                    TBXTr("catalogue", "OK"));
                // Emitted for each outcome before the load, so directly connected slots still find
                // the old lists in accounts().
                emit self->renewed(ok);
                self->reloadData();
            });
    });
}

int TBXAllAccountsViewController::numberOfSections(TBXTableView *)
{
    return int(m_accounts.size());
}

int TBXAllAccountsViewController::numberOfRowsInSection(TBXTableView *, int section)
{
    if (section < 0 || section >= m_accounts.size())
        return 0;
    const Account &account = m_accounts.at(section);
    const int rows = int(account.loans.size() + account.reservations.size());
    // A line in words when there is nothing or the lists failed.
    return rows > 0 ? rows : 1;
}

QString TBXAllAccountsViewController::titleForHeaderInSection(TBXTableView *, int section)
{
    return section >= 0 && section < m_accounts.size() ? m_accounts.at(section).title : QString();
}

TBXTableViewCell *TBXAllAccountsViewController::cellForRowAtIndexPath(TBXTableView *tableView,
                                                                      const TBXIndexPath &indexPath)
{
    TBXTableViewCell *cell
        = tableView->dequeueReusableCellWithIdentifier(kAllAccountsCell, indexPath);
    const Account &account = m_accounts.at(indexPath.section());
    const int row = indexPath.row();
    QString text;
    QString detail;
    QColor detailColour = TBXCirculation::darkGrey();
    cell->setSelectionStyle(TBXTableViewCell::SelectionStyle::None);
    // Loans come first and reservations follow: with 2 loans, row 3 is reservation 3 - 2 = 1. Row
    // 0 of an account with neither falls through to the line in words.
    if (row < account.loans.size()) {
        const auto &loan = account.loans.at(row);
        text = loan->title();
        detail = TBXCirculation::dueStatusText(loan->duedate());
        if (TBXCirculation::isOverdue(loan->duedate()))
            detailColour = TBXPalette::tbx_lipstickRed();
        // Only loans can be renewed, so only they look selectable; the other rows keep the None
        // set above, which also clears what a reused cell had.
        cell->setSelectionStyle(TBXTableViewCell::SelectionStyle::Default);
    } else if (row - account.loans.size() < account.reservations.size()) {
        const auto &reservation = account.reservations.at(row - account.loans.size());
        text = reservation->title();
        detail = reservation->available() ? TBXTr("catalogue", "Reservation, available")
                                          : TBXTr("catalogue", "Reservation, not available");
    } else {
        text = account.error.isEmpty() ? TBXTr("catalogue", "No loans or reservations")
                                       : account.error;
    }
    cell->textLabel()->setText(text);
    cell->detailTextLabel()->setText(detail);
    TBXAppearance::setTextColor(cell->detailTextLabel(), detailColour);
    cell->setAccessibleName(detail.isEmpty() ? text : text + QStringLiteral(", ") + detail);
    return cell;
}

void TBXAllAccountsViewController::didSelectRowAtIndexPath(TBXTableView *tableView,
                                                           const TBXIndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const int section = indexPath.section();
    const int row = indexPath.row();
    // Rows past the loans are reservations or the line in words, and they offer no sheet.
    if (section < 0 || section >= m_accounts.size() || row >= m_accounts.at(section).loans.size())
        return;
    // The member holds a single sheet, and the destructor dismisses only that one, so a second is
    // not opened over it.
    if (m_renewSheet && m_renewSheet->isShowing())
        return;
    // The row tapped says which loan of whom; the sheet is named the same.
    m_renewSheet = new TBXAlertController(QString(), QString(), TBXAlertController::ActionSheet);
    m_renewSheet->setAccessibleName(m_accounts.at(section).loans.at(row)->title()
                                    + QStringLiteral(", ") + m_accounts.at(section).title);
    m_renewSheet->addAction(TBXTr("catalogue", "Renew"),
                            TBXAlertAction::Default,
                            [this, section, row] { renewLoan(section, row); });
    m_renewSheet->addAction(TBXTr("catalogue", "Cancel"), TBXAlertAction::Cancel);
    m_renewSheet->showIn(this);
}
