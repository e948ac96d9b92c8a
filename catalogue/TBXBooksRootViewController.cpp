/*
 * Shows loans and reservations in two sections of one table, with a history row and sometimes an
 * all-accounts row after the loans. A reload starts two independent requests; each reply fills its
 * own section, and the second one settles the note below the list and any screen waiting to be
 * reopened. Ticks for renewal are held as item ids, so they do not depend on row order. The
 * buttons follow m_selecting, m_renewing, the ticks and the loans, so updateSelectionButtons has
 * to run after a change to any of these.
 */
#include "TBXBooksRootViewController.h"

#include "TBXAccessibility.h"
#include "TBXAccounts.h"
#include "TBXActionFlow.h"
#include "TBXAllAccountsViewController.h"
#include "TBXAppearance.h"
#include "TBXBarButton.h"
#include "TBXBarButtonItem.h"
#include "TBXBook.h"
#include "TBXBookListViewController.h"
#include "TBXBorrowedList.h"
#include "TBXCirculation.h"
#include "TBXDefaultCell.h"
#include "TBXDeviceNotices.h"
#include "TBXHistoryList.h"
#include "TBXImageView.h"
#include "TBXImages.h"
#include "TBXItem.h"
#include "TBXItemViewController.h"
#include "TBXListItemCell.h"
#include "TBXLoanCalendar.h"
#include "TBXLocalization.h"
#include "TBXNavAppearance.h"
#include "TBXNavigationBar.h"
#include "TBXNavigationController.h"
#include "TBXNavigationItem.h"
#include "TBXPalette.h"
#include "TBXRenewalBatch.h"
#include "TBXReservationList.h"
#include "TBXTitledEmptyView.h"
#include "TBXViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

namespace {

// viewDidLoad registers a cell under each of these before the first reload, and
// cellForRowAtIndexPath dequeues by the same strings.
const QString kBookCell = QStringLiteral("BookCell");
const QString kHistoryCell = QStringLiteral("HistoryListCell");
const QString kAllAccountsRowCell = QStringLiteral("AllAccountsRowCell");
constexpr qreal kHistoryRowHeight = 44;
constexpr int kButtonBarHeight = 44;

// Fills what loans and reservations have in common; the caller adds the status line and the
// accessible name, which differ between the two.
void fillBookRow(TBXListItemCell *cell, const std::shared_ptr<TBXGenericListItem> &item)
{
    // The cell may have shown another item before, so its cover constraint is reset before the new
    // cover goes in.
    cell->resetCoverConstraint();
    cell->setTitle(item->title());
    cell->setAuthor(item->author());
    cell->setCover(item);
}

QImage historyImage(qreal devicePixelRatio)
{
    constexpr int kSide = 26;
    const QIcon glyph = TBXImages::imageNamed(QStringLiteral("clock"));
    // The black glyph is drawn in the text colour on the dark screen.
    QImage image = (TBXAppearance::scheme() == TBXAppearance::Scheme::Dark
                        ? TBXNavAppearance::tintedIcon(
                            glyph,
                            QSize(kSide, kSide),
                            TBXAppearance::color(TBXAppearance::ColorRole::PrimaryText),
                            devicePixelRatio)
                        : glyph.pixmap(QSize(kSide, kSide), devicePixelRatio))
                       .toImage();
    // At a ratio of 2 the image can have 52 by 52 pixels; with the ratio set on it these still
    // take up 26 by 26 logical units.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

// What assistive technology reads for a book row: title, author, status.
QString rowName(const std::shared_ptr<TBXGenericListItem> &item, const QString &status)
{
    // Empty parts are left out so that no stray comma is read: the title "Atlas" without an author
    // and with the status "Available" gives "Atlas, Available".
    QStringList parts{item->title()};
    if (!item->author().isEmpty())
        parts << item->author();
    if (!status.isEmpty())
        parts << status;
    return parts.join(QStringLiteral(", "));
}

// The renewal action: every loan, or the ticked ones.
QString renewTitle(bool someTicked)
{
    return someTicked ? TBXTr("catalogue", "Renew selected") : TBXTr("catalogue", "Renew all");
}

} // namespace

TBXBooksRootViewController::TBXBooksRootViewController(const QVariantMap &attributes,
                                                       QWidget *parent)
    : TBXRootTableViewController(attributes, parent)
{
    setTypeIdentifier(staticMetaObject.className());
    // The three items have to exist before updateSelectionButtons() runs, as it uses them without
    // a null test; only the pad's own buttons are tested there.
    m_selectItem = new TBXBarButtonItem(TBXTr("catalogue", "Select"), this);
    m_selectItem->setObjectName(QStringLiteral("selectLoans"));
    // One button serves both ways: it flips the mode, so a tap while choosing ends it and drops
    // the ticks.
    connect(m_selectItem, &TBXBarButtonItem::triggered, this, [this] {
        setSelectingLoans(!m_selecting);
    });
    m_renewItem = new TBXBarButtonItem(renewTitle(false), this);
    m_renewItem->setObjectName(QStringLiteral("renewLoans"));
    m_renewItem->setStyle(TBXBarButtonItem::Done);
    connect(m_renewItem,
            &TBXBarButtonItem::triggered,
            this,
            &TBXBooksRootViewController::renewSelectedLoans);
    m_calendarItem = new TBXBarButtonItem(TBXTr("catalogue", "Add to calendar"), this);
    m_calendarItem->setObjectName(QStringLiteral("addToCalendar"));
    m_calendarItem->setAccessibilityLabel(TBXTr("catalogue", "Add due dates to calendar"));
    connect(m_calendarItem, &TBXBarButtonItem::triggered, this, [this] { addLoansToCalendar(); });
    if (!TBXViewController::isOnPad())
        navigationItem()->setRightBarButtonItem(m_selectItem);
    // No loans are loaded yet, so the select, renew and calendar items all start disabled.
    updateSelectionButtons();
}

TBXBooksRootViewController::~TBXBooksRootViewController() = default;

QVariantMap TBXBooksRootViewController::defaultAttributes()
{
    // QT_TRANSLATE_NOOP only marks the title for the translation tools; the map holds the source
    // text, untranslated.
    return {{QStringLiteral("title"), QString::fromLatin1(QT_TRANSLATE_NOOP("ui", "Items"))},
            {QStringLiteral("tabBarImage"), QStringLiteral("book-32")}};
}

void TBXBooksRootViewController::viewDidLoad()
{
    TBXRootTableViewController::viewDidLoad();
    TBXTableView *table = tableView();
    table->registerClass<TBXListItemCell>(kBookCell);
    table->registerCell(kHistoryCell, [] { return new TBXDefaultCell(kHistoryCell); });
    table->registerCell(kAllAccountsRowCell,
                        [] { return new TBXDefaultCell(kAllAccountsRowCell); });
    // With other accounts on the device, their loans are a row away.
    m_hasOtherAccounts = TBXAccounts::hasKept();
    // An empty footer: no filler separator lines below the last row.
    table->setTableFooterView(new QWidget);
    if (TBXViewController::isOnPad()) {
        // A tablet's tab page has no navigation bar: the two buttons head the
        // list instead.
        auto *bar = new QWidget;
        bar->setObjectName(QStringLiteral("loanButtons"));
        bar->setFixedHeight(kButtonBarHeight);
        auto *layout = new QHBoxLayout(bar);
        layout->setContentsMargins(15, 0, 15, 0);
        // Made from the same items the navigation bar uses elsewhere, so titles and enabled states
        // are set on the items alone; only the visibility is set on these buttons.
        m_renewButton = new TBXBarButton(m_renewItem, bar);
        layout->addWidget(m_renewButton);
        m_calendarButton = new TBXBarButton(m_calendarItem, bar);
        layout->addWidget(m_calendarButton);
        layout->addStretch();
        layout->addWidget(new TBXBarButton(m_selectItem, bar));
        table->setTableHeaderView(bar);
        // The constructor's call came before these buttons existed; without this one the renew and
        // calendar buttons would both be visible until the next update.
        updateSelectionButtons();
    }
    table->setAccessibleName(title());
    table->setEstimatedRowHeight(TBXListItemCell::rowHeight);
    table->setRefreshEnabled(true);
    connect(table, &TBXTableView::refreshRequested, this, [this] { refresh(tableView()); });
    // The due texts depend on the device's current date, so a changed clock or time zone can make
    // the rows shown out of date.
    refreshWhenNotificationsFired(
        {TBXDeviceNotices::clockChangedName(), TBXDeviceNotices::timeZoneChangedName()});
    // Comes last, since the replies fill rows that need the registered cells and
    // m_hasOtherAccounts.
    reloadData();
}

// Asks for loans and reservations side by side. Each completion stores its own list and reloads
// its own section, then calls answered(), whose second call does the work that needs both replies.
void TBXBooksRootViewController::reloadData()
{
    TBXTableView *table = tableView();
    table->beginRefreshing();
    // Shown while neither list has ever arrived, so also on a retry after both failed. A later
    // reload leaves the rows and the note in place until the replies are in.
    if (!m_borrowedList && !m_reservationList)
        showItemsNote(TBXTr("ui", "Loading..."), false);
    // One counter per run: overlapping runs each stop the spinner when their
    // own two replies are in.
    auto outstanding = std::make_shared<int>(2);
    auto failure = std::make_shared<QString>();
    auto bothLoaded = std::make_shared<bool>(true);
    // The older of the kept copies shown, when the server was out of reach.
    auto offlineSince = std::make_shared<QDateTime>();
    // The requests may outlive this screen; the guard is null then, and the steps that touch the
    // screen test it first.
    QPointer<TBXBooksRootViewController> guard(this);
    auto answered = [guard, outstanding, bothLoaded, offlineSince, failure] {
        if (--*outstanding == 0 && guard) {
            guard->tableView()->endRefreshing();
            // Empty sections alone would read as "no loans".
            const bool loans = guard->m_borrowedList && !guard->m_loans.isEmpty();
            // Rows in either section clear the note, even if the other request failed. Without
            // rows, the plain message needs both lists, from this run or an earlier one; otherwise
            // the error text is shown, and if both requests failed, that of the one answering
            // last.
            const bool reservations = guard->m_reservationList && !guard->m_reservations.isEmpty();
            if (loans || reservations)
                guard->showItemsNote(QString(), false);
            else if (guard->m_borrowedList && guard->m_reservationList)
                guard->showItemsNote(TBXTr("catalogue", "No loans or reservations"), false);
            else
                guard->showItemsNote(*failure, true);
            if (*bothLoaded)
                guard->setOfflineSince(*offlineSince);
            // Runs after both replies, because it looks the item up in the stored lists. It is
            // called after a failure too, so that the waiting identifier is dropped.
            guard->restorePendingScreen(*bothLoaded);
            emit guard->reloadFinished();
        }
    };
    TBXBorrowedList::getWithCompletion(
        [guard, answered, bothLoaded, offlineSince, failure](std::shared_ptr<TBXBorrowedList> list,
                                                             const TBXError &error) {
            if (!list) {
                *bothLoaded = false;
                *failure = error.description();
            } else if (list->isFromCache())
                *offlineSince = list->cachedAt();
            // A list read from the cache asks for no copies. The call stands outside the guard
            // test and uses nothing of this screen, so copies are requested even when the screen
            // has closed meanwhile.
            if (list && !list->isFromCache()) {
                QStringList itemids;
                for (const auto &loan : list->items().records())
                    itemids.append(loan->itemid());
                keepOfflineCopies(itemids, {});
            }
            if (guard && list) {
                // The records have to be read before the next line moves the pointer away and
                // leaves list null.
                guard->m_loans = list->items().records();
                guard->m_borrowedList = std::move(list);
                // Ticks stay on the loans that are still there.
                QSet<QString> present;
                for (const auto &loan : std::as_const(guard->m_loans))
                    present.insert(loan->itemid());
                // With ticks on a and b and a new list of b and c, only b stays ticked. The
                // buttons are updated afterwards, since the renew title depends on whether a tick
                // is left.
                guard->m_selectedItemids.intersect(present);
                guard->updateSelectionButtons();
                guard->tableView()->reloadSections({BorrowedSection},
                                                   TBXTableView::RowAnimation::Automatic);
            }
            // Reached on failure as well: a reply that did not count would leave the run waiting
            // for its second answer and the spinner turning.
            answered();
        });
    // Works as the request for loans does, but asks for copies by book id, because
    // openReservation() loads its screen by book id and openLoan() by item id.
    TBXReservationList::getWithCompletion(
        [guard, answered, bothLoaded, offlineSince, failure](
            std::shared_ptr<TBXReservationList> list, const TBXError &error) {
            if (!list) {
                *bothLoaded = false;
                *failure = error.description();
            } else if (list->isFromCache()
                       && (!offlineSince->isValid() || list->cachedAt() < *offlineSince))
                *offlineSince = list->cachedAt();
            if (list && !list->isFromCache()) {
                QStringList bookids;
                for (const auto &reservation : list->items().records())
                    bookids.append(reservation->bookid());
                keepOfflineCopies({}, bookids);
            }
            if (guard && list) {
                guard->m_reservations = list->items().records();
                guard->m_reservationList = std::move(list);
                guard->tableView()->reloadSections({ReservationsSection},
                                                   TBXTableView::RowAnimation::Automatic);
            }
            answered();
        });
}

QString TBXBooksRootViewController::itemsNote() const
{
    // The text is read from the view itself, so there is no second copy to keep in step; without a
    // note the result is empty.
    const auto *note = qobject_cast<const TBXTitledEmptyView *>(m_itemsNote.data());
    return note ? note->text() : QString();
}

// Keeps at most one note, in the table's footer. An empty text takes it out; another text is put
// into the view already there, or into a new one.
void TBXBooksRootViewController::showItemsNote(const QString &text, bool error)
{
    TBXTableView *table = tableView();
    if (text.isEmpty()) {
        // Without a note the footer is already the empty one from viewDidLoad and need not be
        // replaced.
        if (m_itemsNote) {
            // An empty footer: no filler separator lines below the last row.
            table->setTableFooterView(new QWidget);
            // Cleared here so that itemsNote() and the next call do not take the replaced view for
            // the current one, whenever the table disposes of it.
            m_itemsNote = nullptr;
        }
        return;
    }
    auto *note = qobject_cast<TBXTitledEmptyView *>(m_itemsNote.data());
    if (!note) {
        note = new TBXTitledEmptyView;
        note->setObjectName(QStringLiteral("itemsNote"));
        note->setFixedHeight(110);
        table->setTableFooterView(note);
        m_itemsNote = note;
    }
    // Compared before setText(), after which the two would be equal. A text that stays the same
    // over several reloads is not announced again.
    const bool changed = note->text() != text;
    note->setText(text);
    note->setError(error);
    note->setAccessibleName(text);
    if (changed)
        TBXAccessibility::announceNameChanged(note);
}

void TBXBooksRootViewController::keepOfflineCopies(const QStringList &itemids,
                                                   const QStringList &bookids)
{
    // A loan's or reservation's detail screen opens offline from these; each
    // is fetched once (the screen itself renews its copy when opened), and a
    // long list only in part.
    constexpr int kMostKeptPerList = 30;
    // Counts only the copies asked for; empty ids and those already kept do not use up the limit.
    // Of 40 loans with 15 kept, the other 25 are asked for; with none kept, the first 30 are, and
    // the 31st ends the loop.
    int asked = 0;
    for (const QString &itemid : itemids) {
        if (itemid.isEmpty() || TBXRecord::isKept(TBXItem::keptKey(itemid)))
            continue;
        if (++asked > kMostKeptPerList)
            break;
        // The result is ignored, as the call is made for the copy it leaves behind. An item still
        // not kept at the next fresh reload is asked for again.
        TBXItem::getKeptForItemid(itemid, [](std::shared_ptr<TBXItem>, const TBXError &) {});
    }
    // The reservations get a limit of their own, so a long list of loans does not crowd them out.
    asked = 0;
    for (const QString &bookid : bookids) {
        if (bookid.isEmpty() || TBXRecord::isKept(TBXBook::keptKey(bookid)))
            continue;
        if (++asked > kMostKeptPerList)
            break;
        TBXBook::getKeptForBookid(bookid, [](std::shared_ptr<TBXBook>, const TBXError &) {});
    }
}

// value() returns a null pointer for a row out of range, here and in loanAt(), so callers test the
// result instead of the index.
std::shared_ptr<TBXReservedItem> TBXBooksRootViewController::reservationAt(int row) const
{
    return m_reservations.value(row);
}

std::shared_ptr<TBXBorrowedItem> TBXBooksRootViewController::loanAt(int row) const
{
    return m_loans.value(row);
}

void TBXBooksRootViewController::setSelectingLoans(bool selecting)
{
    // Choosing cannot be started during a renewal, but it can be ended. When nothing changes, the
    // return comes before the ticks are cleared, so they stay.
    if (m_selecting == selecting || (selecting && m_renewing))
        return;
    m_selecting = selecting;
    m_selectedItemids.clear();
    // The bar makes its buttons anew when its items change: the keyboard
    // stays on "Select" (now "Cancel") instead of falling to the tab bar.
    TBXNavigationBar *bar
        = navigationController() ? navigationController()->navigationBar() : nullptr;
    TBXBarButton *button = bar ? bar->buttonForItem(m_selectItem) : nullptr;
    const bool hadFocus = button && button->hasFocus();
    updateSelectionButtons();
    if (hadFocus) {
        // Looked up again, as the earlier pointer may belong to a button that has been replaced.
        // hadFocus implies that bar was found, so bar needs no second test.
        if (TBXBarButton *again = bar->buttonForItem(m_selectItem))
            again->setFocus(Qt::OtherFocusReason);
    }
    if (selecting)
        TBXAccessibility::announce(this, TBXTr("catalogue", "Choose the loans to renew"));
    if (isViewLoaded()) {
        // Every loan row changes: the ticks come or go, and rows read as
        // checkable while choosing.
        QList<TBXIndexPath> rows;
        // Goes over the loans alone; the history and all-accounts rows below them show no tick.
        for (int row = 0; row < int(m_loans.size()); ++row)
            rows.append(TBXIndexPath(BorrowedSection, row));
        tableView()->reloadRowsAtIndexPaths(rows, TBXTableView::RowAnimation::None);
    }
}

QStringList TBXBooksRootViewController::selectedItemids() const
{
    QStringList ids;
    // Walks the loans instead of the set, because a QSet has no fixed order: the ids come out in
    // row order.
    for (const auto &loan : m_loans)
        if (m_selectedItemids.contains(loan->itemid()))
            ids.append(loan->itemid());
    return ids;
}

// Works through toggleLoanAtRow(), so its conditions hold here too: nothing changes outside
// choosing or during a renewal. Asking for the state a loan already has, or naming an unknown id,
// does nothing.
void TBXBooksRootViewController::setLoanSelected(const QString &itemid, bool selected)
{
    for (int row = 0; row < int(m_loans.size()); ++row) {
        if (m_loans.at(row)->itemid() != itemid)
            continue;
        if (m_selectedItemids.contains(itemid) != selected)
            toggleLoanAtRow(row);
        return;
    }
}

void TBXBooksRootViewController::toggleLoanAtRow(int row)
{
    const auto loan = loanAt(row);
    if (!m_selecting || m_renewing || !loan)
        return;
    // The new state is worked out before the set changes; the same value then decides the
    // checkmark.
    const bool selected = !m_selectedItemids.contains(loan->itemid());
    if (selected)
        m_selectedItemids.insert(loan->itemid());
    else
        m_selectedItemids.remove(loan->itemid());
    if (isViewLoaded()) {
        // Changes a cell in place if the table has one for this row; otherwise
        // cellForRowAtIndexPath() sets the tick from the set when the cell is next made.
        if (TBXTableViewCell *cell
            = tableView()->cellForRowAtIndexPath(TBXIndexPath(BorrowedSection, row)))
            cell->setAccessoryType(selected ? TBXTableViewCell::AccessoryType::Checkmark
                                            : TBXTableViewCell::AccessoryType::None);
    }
    updateSelectionButtons();
}

// Works out titles, enabled states and visibility afresh from the current state, so an extra call
// does no harm and the order of earlier changes does not matter.
void TBXBooksRootViewController::updateSelectionButtons()
{
    m_selectItem->setTitle(m_selecting ? TBXTr("catalogue", "Cancel")
                                       : TBXTr("catalogue", "Select"));
    // While choosing, the item stays enabled even if a reload has emptied the loans; otherwise
    // "Cancel" could not be used to leave the mode.
    m_selectItem->setEnabled(!m_renewing && (m_selecting || !m_loans.isEmpty()));
    if (m_renewing)
        m_renewItem->setTitle(TBXTr("catalogue", "Renewing..."));
    else
        m_renewItem->setTitle(renewTitle(!m_selectedItemids.isEmpty()));
    // Disabled during a renewal, so the button cannot start a second batch; renewSelectedLoans()
    // tests the flag as well for other callers.
    m_renewItem->setEnabled(!m_renewing && !m_loans.isEmpty());
    m_calendarItem->setEnabled(!m_loans.isEmpty());
    // A running renewal counts too, so that the button titled "Renewing..." stays in view until
    // the batch ends, even if choosing has ended before.
    const bool choosing = m_selecting || m_renewing;
    // Null without the pad's button row, and on a pad until viewDidLoad has built it.
    if (m_renewButton)
        m_renewButton->setVisible(choosing);
    if (m_calendarButton)
        m_calendarButton->setVisible(!choosing);
    if (TBXViewController::isOnPad())
        return;
    TBXBarButtonItem *left = choosing ? m_renewItem : m_calendarItem;
    // Skipped when the right item is already in place, since setting it could make the bar replace
    // its buttons and lose the keyboard focus.
    if (navigationItem()->leftBarButtonItem() != left)
        navigationItem()->setLeftBarButtonItem(left);
}

QString TBXBooksRootViewController::addLoansToCalendar()
{
    // Takes all loans whatever is ticked; openLoan() passes a single one to the same function.
    return TBXLoanCalendar::present(this, m_loans);
}

void TBXBooksRootViewController::renewSelectedLoans()
{
    if (m_renewing || m_loans.isEmpty())
        return;
    QList<std::shared_ptr<TBXBorrowedItem>> loans;
    // No ticks means all loans: of a, b and c, an empty set renews all three, and a set holding b
    // renews b alone.
    for (const auto &loan : std::as_const(m_loans))
        if (m_selectedItemids.isEmpty() || m_selectedItemids.contains(loan->itemid()))
            loans.append(loan);
    // Taken before the batch starts, because ending the choice clears the ticks; worked out
    // afterwards, the alert for ticked loans would be titled "Renew all".
    const QString title = renewTitle(!m_selectedItemids.isEmpty());
    // Set before the batch starts: from here on a second call returns at the top, and
    // toggleLoanAtRow() leaves the ticks as they are.
    m_renewing = true;
    updateSelectionButtons();
    QPointer<TBXBooksRootViewController> guard(this);
    TBXRenewalBatch::run(loans, [guard, title](const QList<TBXRenewalBatch::Outcome> &outcomes) {
        const QString summary = TBXRenewalBatch::summary(outcomes);
        // The outcome is reported even when this screen has gone, with null passed in its place.
        if (!guard) {
            TBXCirculation::showAlert(nullptr, title, summary);
            return;
        }
        guard->m_renewing = false;
        guard->setSelectingLoans(false);
        // Needed besides the line above: setSelectingLoans() returns early if choosing was already
        // off, and the button would go on saying "Renewing...".
        guard->updateSelectionButtons();
        TBXCirculation::showAlert(guard, title, summary);
        // The rows still show the due dates from before the batch; the reload replaces them.
        guard->reloadData();
        emit guard->renewalsFinished(summary);
    });
}

bool TBXBooksRootViewController::isHistoryRow(const TBXIndexPath &indexPath) const
{
    // The history comes right after the last loan: with 3 loans, rows 0 to 2 are loans, row 3 is
    // the history and row 4, if there are other accounts, leads to all accounts. Without loans the
    // history is row 0.
    return indexPath.section() == BorrowedSection && indexPath.row() == int(m_loans.size());
}

bool TBXBooksRootViewController::isAllAccountsRow(const TBXIndexPath &indexPath) const
{
    return m_hasOtherAccounts && indexPath.section() == BorrowedSection
           && indexPath.row() == int(m_loans.size()) + 1;
}

void TBXBooksRootViewController::showAllAccounts()
{
    // A list page of its own, titled in its own bar as the history is.
    TBXViewController::pushViewController(this, new TBXAllAccountsViewController, true, true);
}

int TBXBooksRootViewController::numberOfSections(TBXTableView *)
{
    return 2;
}

int TBXBooksRootViewController::numberOfRowsInSection(TBXTableView *, int section)
{
    if (section == ReservationsSection)
        return int(m_reservations.size());
    // Has to agree with isHistoryRow() and isAllAccountsRow(): 3 loans give 4 rows, or 5 with
    // other accounts.
    return int(m_loans.size()) + (m_hasOtherAccounts ? 2 : 1);
}

QString TBXBooksRootViewController::titleForHeaderInSection(TBXTableView *, int section)
{
    return section == ReservationsSection ? TBXTr("catalogue", "Reservations")
                                          : TBXTr("catalogue", "Borrowed items");
}

// A list longer than the rows kept says how many were left out.
QString TBXBooksRootViewController::titleForFooterInSection(TBXTableView *, int section)
{
    // The count is kept by the list object, not by its records, which is one reason for storing
    // both. Before the first reply the list is null and the count is 0.
    const qsizetype omitted
        = section == ReservationsSection
              ? (m_reservationList ? m_reservationList->items().omittedCount() : 0)
              : (m_borrowedList ? m_borrowedList->items().omittedCount() : 0);
    if (omitted <= 0)
        return {};
    // QLocale groups the digits in the manner of the default locale, for example 1200 as 1,200 in
    // US English.
    return TBXTr("catalogue", "And %1 more, not shown here.")
        .arg(QLocale().toString(qlonglong(omitted)));
}

qreal TBXBooksRootViewController::heightForRowAtIndexPath(TBXTableView *,
                                                          const TBXIndexPath &indexPath)
{
    // Book rows are measured: they grow with larger text.
    return isHistoryRow(indexPath) || isAllAccountsRow(indexPath)
               ? kHistoryRowHeight
               : TBXTableView::automaticDimension;
}

TBXTableViewCell *TBXBooksRootViewController::cellForRowAtIndexPath(TBXTableView *tableView,
                                                                    const TBXIndexPath &indexPath)
{
    // The two extra rows are sorted out first: their numbers lie beyond the loans, so loanAt()
    // would give null for them.
    if (isAllAccountsRow(indexPath)) {
        TBXTableViewCell *cell
            = tableView->dequeueReusableCellWithIdentifier(kAllAccountsRowCell, indexPath);
        cell->textLabel()->setText(TBXTr("catalogue", "All accounts"));
        cell->textLabel()->setFont(TBXAppearance::font(15));
        cell->setAccessoryType(TBXTableViewCell::AccessoryType::DisclosureIndicator);
        cell->setAccessibleName(TBXTr("catalogue", "All accounts"));
        return cell;
    }
    if (isHistoryRow(indexPath)) {
        TBXTableViewCell *cell
            = tableView->dequeueReusableCellWithIdentifier(kHistoryCell, indexPath);
        cell->textLabel()->setText(TBXTr("catalogue", "History"));
        cell->textLabel()->setFont(TBXAppearance::font(15));
        cell->imageView()->setContentMode(TBXImageView::ContentMode::ScaleAspectFit);
        cell->imageView()->setImage(historyImage(cell->devicePixelRatioF()));
        cell->setAccessoryType(TBXTableViewCell::AccessoryType::DisclosureIndicator);
        cell->setSeparatorInset(QMargins(15, 0, 0, 0));
        cell->setAccessibleName(TBXTr("catalogue", "History"));
        return cell;
    }

    // The cast holds because viewDidLoad registers TBXListItemCell under this identifier.
    auto *cell = static_cast<TBXListItemCell *>(
        tableView->dequeueReusableCellWithIdentifier(kBookCell, indexPath));
    QLabel *accessory = cell->accessoryLabel();
    if (indexPath.section() == ReservationsSection) {
        const auto reservation = reservationAt(indexPath.row());
        if (!reservation)
            return cell;
        fillBookRow(cell, reservation);
        accessory->setText(TBXTr("catalogue", "Available"));
        TBXAppearance::setTextColor(accessory, TBXCirculation::darkGrey());
        // The word is shown only for a reservation that is available. For the others the line is
        // hidden, while the accessible name says "Not available" in words.
        accessory->setVisible(reservation->available());
        cell->setAccessibleName(rowName(reservation,
                                        reservation->available()
                                            ? TBXTr("catalogue", "Available")
                                            : TBXTr("catalogue", "Not available")));
        return cell;
    }

    const auto loan = loanAt(indexPath.row());
    if (!loan)
        return cell;
    fillBookRow(cell, loan);
    // The state in words as well as in red (overdue and due today).
    const QString status = TBXCirculation::dueStatusText(loan->duedate());
    const bool overdue = TBXCirculation::isOverdue(loan->duedate());
    accessory->setText(status);
    TBXAppearance::setTextColor(
        accessory, overdue ? TBXPalette::tbx_lipstickRed() : TBXCirculation::darkGrey());
    // Set explicitly, since a reused cell may have had this line hidden for a reservation.
    accessory->setVisible(true);
    cell->setAccessibleName(rowName(loan, status));
    cell->setCheckable(m_selecting);
    // The tick is read from the set of ids, not from the cell, so it is right again after
    // scrolling or a reload.
    cell->setAccessoryType(m_selecting && m_selectedItemids.contains(loan->itemid())
                               ? TBXTableViewCell::AccessoryType::Checkmark
                               : TBXTableViewCell::AccessoryType::None);
    return cell;
}

void TBXBooksRootViewController::didSelectRowAtIndexPath(TBXTableView *tableView,
                                                         const TBXIndexPath &indexPath)
{
    // While choosing, a tap on a loan changes its tick and a tap on another row opens nothing. All
    // branches reach the deselection at the end, so no row stays highlighted.
    if (m_selecting) {
        // Only loans can be ticked.
        if (indexPath.section() == BorrowedSection && !isHistoryRow(indexPath)
            && !isAllAccountsRow(indexPath))
            toggleLoanAtRow(indexPath.row());
    } else if (isAllAccountsRow(indexPath)) {
        showAllAccounts();
    } else if (isHistoryRow(indexPath)) {
        showHistoryList();
    } else if (indexPath.section() == ReservationsSection) {
        if (const auto reservation = reservationAt(indexPath.row()))
            openReservation(reservation);
    } else if (const auto loan = loanAt(indexPath.row())) {
        openLoan(loan);
    }
    tableView->deselectRowAtIndexPath(indexPath, true);
}

void TBXBooksRootViewController::showHistoryList(bool animated)
{
    auto *history = new TBXBookListViewController;
    history->setTitle(TBXTr("catalogue", "History"));
    QPointer<TBXBookListViewController> screen(history);
    // The block is stored in the list screen itself and run at each of its reloads. It holds only
    // a weak pointer to that screen, as a reply may come after it has closed.
    history->setDataBlock([screen](TBXBookListViewController::DataCompletion completion) {
        TBXHistoryList::getWithCompletion(
            [screen, completion](std::shared_ptr<TBXHistoryList> list, const TBXError &error) {
                if (!list) {
                    // The completion has to be called on failure as well, or the list would go on
                    // loading without showing the error.
                    completion({}, error);
                    return;
                }
                if (screen)
                    screen->setOfflineSince(list->cachedAt());
                // A list of pointers to the base type is a type of its own, so the entries are
                // converted one by one.
                QList<std::shared_ptr<TBXGenericListItem>> items;
                for (const auto &entry : list->items().records())
                    items.append(entry);
                // A default TBXError is what the list screen takes as success.
                completion(items, TBXError());
            });
    });
    history->setRestorationIdentifier(QStringLiteral("history"));
    TBXViewController::pushViewController(this, history, animated, true);
}

void TBXBooksRootViewController::openLoan(const std::shared_ptr<TBXBorrowedItem> &loan,
                                          bool animated)
{
    auto *detail = new TBXItemViewController;
    // restorePendingScreen() takes this apart again, so prefix and key have to match there: item
    // id 42 gives "loan:42".
    detail->setRestorationIdentifier(QStringLiteral("loan:") + loan->itemid());
    detail->setGenericListItem(loan);
    TBXActionFlow::installOn(detail, TBXActionFlow::Kind::Renewal, loan, this);
    detail->setKeepsOfflineCopy(true);
    detail->setAccessoryText(TBXCirculation::dueStatusText(loan->duedate()));
    detail->setAccessoryColor(TBXCirculation::dueDateColor(loan->duedate()));
    QPointer<TBXItemViewController> screen(detail);
    // The loan is captured as a shared pointer and stays alive when a reload replaces m_loans; the
    // screen is held weakly, so the action does nothing once it has gone.
    detail->setSecondaryAction(TBXTr("catalogue", "Add to calendar"), [screen, loan] {
        if (screen)
            TBXLoanCalendar::present(screen, {loan});
    });
    detail->loadDataForItemid(loan->itemid());
    TBXViewController::pushViewController(this, detail, animated);
}

void TBXBooksRootViewController::openReservation(
    const std::shared_ptr<TBXReservedItem> &reservation, bool animated)
{
    auto *detail = new TBXItemViewController;
    // Keyed by resid() although the screen loads by book id, because restorePendingScreen()
    // searches the reservations for that value.
    detail->setRestorationIdentifier(QStringLiteral("reservation:") + reservation->resid());
    detail->setGenericListItem(reservation);
    TBXActionFlow::installOn(detail, TBXActionFlow::Kind::Cancellation, reservation, this);
    detail->setKeepsOfflineCopy(true);
    detail->setAccessoryText(reservation->available()
                                 ? TBXTr("catalogue", "AvailableFromReservation")
                                 : TBXTr("catalogue", "Not available"));
    detail->loadDataForBookid(reservation->bookid());
    TBXViewController::pushViewController(this, detail, animated);
}

// The history needs neither list and opens at once; a loan or reservation is remembered until both
// lists are in. True means that the identifier was recognised, not that a screen has opened.
bool TBXBooksRootViewController::restoreScreenWithIdentifier(const QString &identifier)
{
    if (identifier == QLatin1String("history")) {
        showHistoryList(false);
        return true;
    }
    if (!identifier.startsWith(QLatin1String("loan:"))
        && !identifier.startsWith(QLatin1String("reservation:")))
        return false;
    // Set before the view is loaded, as loading starts the reload that picks it up. If a refresh
    // is already running, that one picks it up when it ends.
    m_pendingRestoration = identifier;
    // The lists load with the view; a tab already showing its lists opens
    // the screen now.
    if (isViewLoaded() && !tableView()->isRefreshing() && m_borrowedList && m_reservationList)
        restorePendingScreen(true);
    else
        loadViewIfNeeded();
    return true;
}

void TBXBooksRootViewController::restorePendingScreen(bool listsLoaded)
{
    // Emptied in the same step, so the screen opens at most once. After a failed load it is given
    // up and does not open unexpectedly at some later refresh.
    const QString identifier = std::exchange(m_pendingRestoration, QString());
    if (identifier.isEmpty() || !listsLoaded)
        return;
    // Takes everything after the first colon, so a key with colons of its own stays whole:
    // "loan:a:b" gives "a:b".
    const QString key = identifier.section(QLatin1Char(':'), 1);
    if (identifier.startsWith(QLatin1String("loan:"))) {
        // An id that is no longer among the loans matches nothing, and no screen opens.
        for (const auto &loan : std::as_const(m_loans))
            if (loan->itemid() == key)
                return openLoan(loan, false);
    } else {
        // What is left can only be a reservation, since restoreScreenWithIdentifier() stores no
        // other prefix.
        for (const auto &reservation : std::as_const(m_reservations))
            if (reservation->resid() == key)
                return openReservation(reservation, false);
    }
}
