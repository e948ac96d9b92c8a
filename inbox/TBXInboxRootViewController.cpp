/*
 * Shows a fetched message list and keeps the tab badge, the deletions and the page beside the list
 * in step with it. reloadData() is the hub: its completion replaces both lists, then recounts,
 * redraws the rows, settles the detail page, opens a requested message and deals with refused
 * deletions. m_messageList is what the table shows and loses a row as soon as it is swiped away;
 * m_originalMessageList is not edited here, so a row can be put back from it. A request to open a
 * message is held as text in m_pendingRestoration until a list is in. Completions hold a QPointer,
 * because the screen may be deleted before they run.
 */
#include "TBXInboxRootViewController.h"

#include "TBXLocalization.h"

#include "TBXAlertController.h"
#include "TBXDeleteMessageAction.h"
#include "TBXDeviceNotices.h"
#include "TBXEmptyViewController.h"
#include "TBXFormatting.h"
#include "TBXMessage.h"
#include "TBXMessageCell.h"
#include "TBXMessageList.h"
#include "TBXMessageViewController.h"
#include "TBXStackedPagesController.h"
#include "TBXTabBarItem.h"
#include "TBXTitledEmptyView.h"
#include "TBXViewController.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// Registration in viewDidLoad() and dequeuing in cellForRowAtIndexPath() must agree on this key.
const QString kCellIdentifier = QStringLiteral("TBXMessageCell");

} // namespace

TBXInboxRootViewController::TBXInboxRootViewController(const QVariantMap &attributes,
                                                       QWidget *parent)
    : TBXRootTableViewController(attributes, parent)
{
    // staticMetaObject names this class whatever the object's dynamic type is; metaObject() would
    // follow a subclass.
    setTypeIdentifier(staticMetaObject.className());
}

TBXInboxRootViewController::~TBXInboxRootViewController() = default;

QVariantMap TBXInboxRootViewController::defaultAttributes()
{
    // QT_TRANSLATE_NOOP only marks the title for the translation tools, so the map carries the
    // untranslated English text.
    return {{QStringLiteral("title"), QString::fromLatin1(QT_TRANSLATE_NOOP("ui", "Inbox"))},
            {QStringLiteral("tabBarImage"), QStringLiteral("inbox")}};
}

void TBXInboxRootViewController::viewDidLoad()
{
    TBXRootTableViewController::viewDidLoad();
    TBXTableView *table = tableView();
    table->registerClass<TBXMessageCell>(kCellIdentifier);
    // Measured: a row grows with larger text.
    table->setRowHeight(TBXTableView::automaticDimension);
    // kRowHeight is the floor of TBXMessageCell::heightForWidth(), so the estimate may be too
    // small for large text but never too large.
    table->setEstimatedRowHeight(TBXMessageCell::kRowHeight);
    table->setTableFooterView(new QWidget);
    if (TBXViewController::isOnPad()) {
        // A child of the list, so that the page stack gives it back here
        // instead of deleting it when a message takes its place.
        m_noSelectionViewController
            = new TBXEmptyViewController(TBXTr("inbox", "No Message Selected"), this);
        m_noSelectionViewController->setTitle(m_noSelectionViewController->emptyView()->text());
        // A child widget that is not hidden would appear together with the list.
        m_noSelectionViewController->hide();
    }
    // Dates become text when a cell is filled, so a new day, time zone or clock setting can leave
    // the shown texts out of date.
    refreshWhenNotificationsFired({TBXDeviceNotices::dayChangedName(),
                                   TBXDeviceNotices::timeZoneChangedName(),
                                   TBXDeviceNotices::clockChangedName()});
    setUpListLoading();
}

void TBXInboxRootViewController::viewWillAppear(bool animated)
{
    TBXRootTableViewController::viewWillAppear(animated);
    // Selects the open message's row again, or brings the placeholder back, whenever the list
    // comes into view.
    if (TBXViewController::isOnPad())
        updateDetailController();
}

// Does not check m_loading itself: countUnreadMessages() and openMessageWithId() do so before
// calling. The old rows stay until an answer arrives, and also after a failed fetch.
void TBXInboxRootViewController::reloadData()
{
    TBXTableView *table = tableView();
    table->beginRefreshing();
    m_loading = true;
    QPointer<TBXInboxRootViewController> self(this);
    TBXMessageList::getWithCompletion(
        [self](std::shared_ptr<TBXMessageList> list, const TBXError &error) {
            if (!self)
                return;
            self->m_loading = false;
            // A missing list counts as a failure even when no error is reported.
            if (error || !list) {
                // Drops the request to open a message, so that a much later fetch does not open it
                // unexpectedly.
                self->m_pendingRestoration.clear();
                self->listLoadDidFail(error.description());
                self->settleRefusedDeletions(false);
                return;
            }
            self->listLoadDidSucceed(TBXTr("inbox", "No Messages"));
            self->setOfflineSince(list->cachedAt());
            // Both lists are replaced before the steps below, which read them: the badge counts
            // the fetched list, and the table takes its rows from m_messageList.
            self->m_originalMessageList = list;
            self->m_messageList = list->messages();
            self->updateBadges();
            // The table must know the new rows before updateDetailController() selects one of them
            // by its index.
            self->tableView()->reloadSections({0}, TBXTableView::RowAnimation::None);
            if (TBXViewController::isOnPad())
                self->updateDetailController();
            // Runs after the detail page is settled, so that a requested message takes the place
            // of the one kept open.
            self->restorePendingScreen();
            self->settleRefusedDeletions(true);
        });
}

bool TBXInboxRootViewController::restoreScreenWithIdentifier(const QString &identifier)
{
    // True means only that the identifier has this tab's form; "message:12" is accepted even if no
    // row has the id 12.
    if (!identifier.startsWith(QLatin1String("message:")))
        return false;
    m_pendingRestoration = identifier;
    // Opens at once when a list is in and no fetch is running. Otherwise the identifier stays
    // pending, and the completion in reloadData() picks it up.
    if (isViewLoaded() && !m_loading && m_originalMessageList)
        restorePendingScreen();
    else
        loadViewIfNeeded();
    return true;
}

void TBXInboxRootViewController::countUnreadMessages()
{
    // A successful fetch ends with a count, so a loaded screen needs no separate one, and a fetch
    // already under way is left to do it.
    if (isViewLoaded()) {
        if (!m_loading)
            reloadData();
        return;
    }
    QPointer<TBXInboxRootViewController> self(this);
    TBXMessageList::getWithCompletion(
        [self](std::shared_ptr<TBXMessageList> list, const TBXError &) {
            // A view made meanwhile has fetched (and counted) for itself.
            if (!self || !list || self->isViewLoaded())
                return;
            // Only the fetched list is kept, for the count; the rows stay empty until reloadData()
            // fills them.
            self->m_originalMessageList = list;
            self->updateBadges();
        });
}

void TBXInboxRootViewController::openMessageWithId(qint64 msgid)
{
    // One request is held at a time, so a newer one replaces an older one not yet carried out.
    // While a fetch is running nothing more is started: its completion reads this identifier.
    m_pendingRestoration = QStringLiteral("message:%1").arg(msgid);
    if (!isViewLoaded())
        loadViewIfNeeded(); // its first fetch opens it
    else if (!m_loading)
        reloadData();
}

void TBXInboxRootViewController::restorePendingScreen()
{
    // Taken and cleared in one step, so a request is tried once, whether or not its message is
    // found.
    const QString identifier = std::exchange(m_pendingRestoration, QString());
    if (identifier.isEmpty())
        return;
    bool ok = false;
    // "message:42" gives 42. A remainder that is not a number leaves ok false, and the loop below
    // does not run.
    const qint64 msgid = identifier.section(QLatin1Char(':'), 1).toLongLong(&ok);
    for (int row = 0; ok && row < int(m_messageList.size()); ++row) {
        if (m_messageList.at(row)->msgid() != msgid)
            continue;
        // didSelectRowAtIndexPath() reads this flag when it pushes the message screen; it is set
        // back for later taps.
        m_animatedOpen = false;
        tableView()->selectRowAtIndexPath(TBXIndexPath(0, row), false);
        didSelectRowAtIndexPath(tableView(), TBXIndexPath(0, row));
        m_animatedOpen = true;
        return;
    }
}

void TBXInboxRootViewController::updateBadges()
{
    // The pool task captures this copy, which keeps the list alive even if a fetch replaces
    // m_originalMessageList during the count.
    const std::shared_ptr<TBXMessageList> list = m_originalMessageList;
    if (!list)
        return;
    // Every count started is also taken off again when it finishes, but only the newest may set
    // the badge. If counts 7 and 8 overlap and 8 ends first, the result of 7 is dropped.
    ++m_pendingCounts;
    const quint64 generation = ++m_countGeneration;
    // The watcher belongs to this screen: a count that ends after the screen
    // is gone reaches nobody. The pool thread touches only the list.
    auto *watcher = new QFutureWatcher<int>(this);
    connect(watcher, &QFutureWatcher<int>::finished, this, [this, watcher, generation] {
        // The watcher is the sender of the signal being handled, so it is deleted later rather
        // than here.
        watcher->deleteLater();
        --m_pendingCounts;
        // A count started later wins over an earlier one that finished
        // after it.
        if (generation != m_countGeneration)
            return;
        const int unread = watcher->result();
        const QString description = unread == 1 ? TBXTr("inbox", "1 unread message")
                                                : TBXTr("inbox", "%1 unread messages").arg(unread);
        tabBarItem()->setBadgeValue(
            unread > 0 ? QString::asprintf("%u", unsigned(unread)) : QString(), description);
        emit badgeUpdated(unread);
    });
    // The future is set after the connection is made, so that a count which ends at once still
    // reaches the handler.
    watcher->setFuture(QtConcurrent::run([list] {
        int unread = 0;
        int push = 0;
        // Fills both numbers; only the unread one goes to the badge.
        list->calculateNumberOfUnreadMessages(unread, push);
        return unread;
    }));
}

int TBXInboxRootViewController::numberOfRowsInSection(TBXTableView *, int)
{
    return int(m_messageList.size());
}

TBXTableViewCell *TBXInboxRootViewController::cellForRowAtIndexPath(TBXTableView *tableView,
                                                                    const TBXIndexPath &indexPath)
{
    auto *cell = static_cast<TBXMessageCell *>(
        tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    // value() gives a null pointer for a row outside the list, and the cell is then returned
    // unfilled.
    const std::shared_ptr<TBXMessage> message = m_messageList.value(indexPath.row());
    if (!cell || !message)
        return cell;
    cell->setTitle(message->subject());
    cell->setContents(message->message());
    // Any state other than true shows the marker. There is no animation here, because a reused
    // cell must show its new message's state at once.
    cell->setUnread(message->read() != true, false);
    cell->setDate(TBXFormatting::tbx_shortStringForTimeDate(message->timestamp()));
    return cell;
}

void TBXInboxRootViewController::didSelectRowAtIndexPath(TBXTableView *tableView,
                                                         const TBXIndexPath &indexPath)
{
    const std::shared_ptr<TBXMessage> message = m_messageList.value(indexPath.row());
    if (!message)
        return;
    // Remembered so that updateDetailController() and removedCurrentSelection() can find the row
    // of the open message later.
    m_selectedMessage = message;
    auto *screen = new TBXMessageViewController(message);
    TBXViewController::pushViewController(this, screen, m_animatedOpen, false);
    // The cast gives null when the table has no cell for the row; the message is still marked as
    // read below.
    if (auto *cell = qobject_cast<TBXMessageCell *>(tableView->cellForRowAtIndexPath(indexPath)))
        cell->setUnread(false, true);
    // A message already read changes no count. Otherwise it is marked before the recount, which
    // would still include it.
    if (message->read() != true) {
        message->setRead(true);
        updateBadges();
    }
    // On a phone the row does not stay selected once the message is open.
    if (!TBXViewController::isOnPad())
        tableView->deselectRowAtIndexPath(indexPath, true);
}

bool TBXInboxRootViewController::canEditRowAtIndexPath(TBXTableView *, const TBXIndexPath &)
{
    return true;
}

QString
TBXInboxRootViewController::titleForDeleteConfirmationButtonForRowAtIndexPath(TBXTableView *,
                                                                              const TBXIndexPath &)
{
    return TBXTr("inbox", "Delete");
}

void TBXInboxRootViewController::commitDeleteForRowAtIndexPath(TBXTableView *tableView,
                                                               const TBXIndexPath &indexPath)
{
    const int row = indexPath.row();
    const std::shared_ptr<TBXMessage> message = m_messageList.value(row);
    if (!message)
        return;
    // The row goes before the server has answered, and from m_messageList before the table, which
    // asks numberOfRowsInSection() for its count. The completion keeps the message and its row in
    // case it has to come back.
    m_messageList.removeAt(row);
    tableView->deleteRowsAtIndexPaths({indexPath}, TBXTableView::RowAnimation::Fade);
    QPointer<TBXInboxRootViewController> self(this);
    TBXDeleteMessageAction::performWithMsgid(
        message->msgid(),
        [self, message, row](std::shared_ptr<TBXActionResponse> response, const TBXError &error) {
            if (!self)
                return;
            if (!error && response && response->isSuccess()) {
                emit self->deletionFinished();
                return;
            }
            if (!error && response) {
                // Refused: a message the server no longer has ("does not
                // exist any more") is gone from the list the server sends
                // now; one it still has comes back with the refusal shown.
                self->m_refusedDeletions.append({message, response->localizedMessage()});
                // deletionFinished() is not emitted here: settleRefusedDeletions() does it when
                // this fetch ends.
                self->reloadData();
                return;
            }
            // Failed: the message was not deleted, so it goes back
            // where it was (unless a fetch meanwhile brought a new list).
            if (!self->m_messageList.contains(message)) {
                // contains() compares pointers, and a fetch brings new objects. Finding the old
                // one in the fetched list therefore means that no newer list has come in.
                const bool stillFetchedList
                    = self->m_originalMessageList
                      && self->m_originalMessageList->messages().contains(message);
                // Other rows may have gone meanwhile: a message from row 5 goes in at 3 when only
                // three rows are left.
                if (stillFetchedList)
                    self->m_messageList.insert(std::clamp(row, 0, int(self->m_messageList.size())),
                                               message);
            }
            if (error)
                TBXAlertController::showMessage(self,
                                                TBXTr("inbox", "Failed to remove message"),
                                                error.description(),
                                                TBXTr("inbox", "OK"));
            self->tableView()->reloadSections({0}, TBXTableView::RowAnimation::None);
            emit self->deletionFinished();
        });
}

void TBXInboxRootViewController::settleRefusedDeletions(bool fetched)
{
    // Emptied before the work starts, so a refusal that arrives later waits for the next fetch to
    // be settled.
    const auto refused = std::exchange(m_refusedDeletions, {});
    if (refused.isEmpty())
        return;
    QStringList reasons;
    for (const auto &[message, reason] : refused) {
        // Becomes true when the message is in the list again; only then is the refusal worth
        // showing.
        bool kept = false;
        if (fetched) {
            // Compared by id, since the fetched records are new objects and the pointers would not
            // match.
            for (const auto &shown : std::as_const(m_messageList))
                kept = kept || shown->msgid() == message->msgid();
        } else if (!m_messageList.contains(message) && m_originalMessageList) {
            // Not known either way: it goes back where it was in the list.
            const auto original = m_originalMessageList->messages();
            // Counts the messages ahead of this one that are still shown. With A, B, C, D fetched
            // and A, D shown, C gets 1: A counts, B does not, and the list becomes A, C, D.
            qsizetype at = 0;
            for (const auto &candidate : original) {
                if (candidate == message)
                    break;
                if (m_messageList.contains(candidate))
                    ++at;
            }
            if (original.contains(message)) {
                m_messageList.insert(at, message);
                kept = true;
            }
        }
        // Several messages refused for the same reason show its text once.
        if (kept && !reason.isEmpty() && !reasons.contains(reason))
            reasons.append(reason);
    }
    // After a successful fetch reloadData() has redrawn the rows already; only rows put back here
    // still need it.
    if (!fetched)
        tableView()->reloadSections({0}, TBXTableView::RowAnimation::None);
    if (!reasons.isEmpty())
        TBXAlertController::showMessage(this,
                                        TBXTr("inbox", "Failed to remove message"),
                                        reasons.join(QLatin1Char('\n')),
                                        TBXTr("inbox", "OK"));
    // Sent once for the whole batch, however many deletions were refused.
    emit deletionFinished();
}

void TBXInboxRootViewController::removedCurrentSelection()
{
    TBXTableView *table = tableView();
    if (TBXViewController::isOnPad() && m_noSelectionViewController) {
        showBesideList(m_noSelectionViewController);
    }
    const TBXIndexPath selected = table->indexPathForSelectedRow();
    // Looks for the open message object first; the table's selected row is the fallback when that
    // object is not in the list.
    qsizetype index = m_selectedMessage ? m_messageList.indexOf(m_selectedMessage) : -1;
    if (index < 0 && selected.isValid())
        index = selected.row();
    // With no valid index no row is removed here, and the fetch below brings the list up to date.
    if (index >= 0 && index < m_messageList.size()) {
        table->beginUpdates();
        m_messageList.removeAt(index);
        table->deleteRowsAtIndexPaths({TBXIndexPath(0, int(index))},
                                      TBXTableView::RowAnimation::Fade);
        table->endUpdates();
    }
    // Cleared before the fetch, so that its completion does not look for the deleted message and
    // shows the placeholder on a tablet.
    m_selectedMessage.reset();
    reloadData();
}

void TBXInboxRootViewController::updateDetailController()
{
    if (!TBXViewController::isOnPad())
        return;
    TBXTableView *table = tableView();
    const TBXIndexPath selected = table->indexPathForSelectedRow();
    if (m_selectedMessage) {
        // A fetch brings new message records: the open message is found by
        // its id, so a refresh keeps it open.
        qsizetype index = -1;
        for (qsizetype i = 0; i < m_messageList.size() && index < 0; ++i)
            if (m_messageList.at(i)->msgid() == m_selectedMessage->msgid())
                index = i;
        if (index >= 0) {
            const TBXIndexPath path(0, int(index));
            // Takes over the new record, so that removedCurrentSelection() can find it in
            // m_messageList by pointer.
            m_selectedMessage = m_messageList.at(index);
            table->selectRowAtIndexPath(path, false, TBXTableView::ScrollPosition::Top);
            // Index 1 is the page beside the list; value(1) gives null when there is none.
            TBXStackedPagesController *pages = stackedPagesController();
            auto *current
                = pages
                      ? qobject_cast<TBXMessageViewController *>(pages->viewControllers().value(1))
                      : nullptr;
            // A page that already shows this id is left alone, so a refresh does not rebuild what
            // is being read.
            if (!current || !current->message()
                || current->message()->msgid() != m_selectedMessage->msgid())
                showBesideList(new TBXMessageViewController(m_selectedMessage));
            return;
        }
    }
    // No message is open, or the open one is no longer in the list: the selection goes, and the
    // placeholder takes the page's place.
    if (selected.isValid())
        table->deselectRowAtIndexPath(selected, false);
    m_selectedMessage.reset();
    if (!m_noSelectionViewController)
        return;
    TBXStackedPagesController *pages = stackedPagesController();
    // The placeholder is there already, so it is not pushed a second time.
    if (pages && pages->viewControllers().value(1) == m_noSelectionViewController)
        return;
    showBesideList(m_noSelectionViewController);
}

void TBXInboxRootViewController::showBesideList(TBXScreen *page)
{
    TBXStackedPagesController *pages = stackedPagesController();
    if (!pages) {
        // Takes charge of the page it is given. Without a page stack nobody else would delete a
        // new message screen, while the placeholder belongs to this screen and is used again.
        if (page != m_noSelectionViewController)
            delete page;
        return;
    }
    pages->pushViewController(page, this, false);
    pages->setHorizontalOffset(0);
}
