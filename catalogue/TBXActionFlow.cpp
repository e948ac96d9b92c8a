/*
 * Runs the action button of an item's detail screen for three kinds of request: renewing a loan,
 * cancelling a reservation and placing one. A fixed description per kind supplies the texts, the
 * request function and the follow-up, so that one path serves them all. installOn puts a flow in
 * the screen's action block, a press calls run, and the reply passes through finish to handle,
 * which updates the button, the accessory text and the Items tab. The screen may close while a
 * request runs, so it is tested again before it is changed. reopenReservable stands apart: it
 * looks up a book and opens a new detail screen with the reserve action installed.
 */
#include "TBXActionFlow.h"

#include "TBXAccessibility.h"
#include "TBXAddReservationAction.h"
#include "TBXApplicationHooks.h"
#include "TBXBook.h"
#include "TBXBooksRootViewController.h"
#include "TBXBorrowedItem.h"
#include "TBXCancelReservationAction.h"
#include "TBXCirculation.h"
#include "TBXExtendAction.h"
#include "TBXGenericListBook.h"
#include "TBXItemViewController.h"
#include "TBXLocalization.h"
#include "TBXNavigationController.h"
#include "TBXPalette.h"
#include "TBXReservedItem.h"
#include "TBXStackedPagesController.h"
#include "TBXViewController.h"

#include <QTimer>

namespace {

// Gives an empty string for a record that isn't a loan; run passes that on to the request without
// a check, so the kind and the record type have to match.
QString actionFlowItemid(const TBXGenericListItem &record)
{
    const auto *loan = dynamic_cast<const TBXBorrowedItem *>(&record);
    return loan ? loan->itemid() : QString();
}

QString actionFlowResid(const TBXGenericListItem &record)
{
    const auto *reservation = dynamic_cast<const TBXReservedItem *>(&record);
    return reservation ? reservation->resid() : QString();
}

// Needs a TBXGenericListBook, which is why reopenReservable builds its row as one.
QString actionFlowBookid(const TBXGenericListItem &record)
{
    const auto *book = dynamic_cast<const TBXGenericListBook *>(&record);
    return book ? book->bookid() : QString();
}

} // namespace

// The descriptions are built on the first call and last until the program ends, so callers may
// keep the reference. Their values are given by position and must follow the order of the fields.
// The texts are only marked for translation here; TBXTr looks them up when they are shown.
const TBXActionFlow::Description &TBXActionFlow::description(Kind kind)
{
    // The only kind with a reset delay: the button shows "Renewed" for 2000 ms and then offers
    // "Renew" again.
    static const Description renewal{TBXPalette::tbx_green(),
                                     QT_TRANSLATE_NOOP("catalogue", "Renew"),
                                     QT_TRANSLATE_NOOP("catalogue", "Renewing..."),
                                     QT_TRANSLATE_NOOP("catalogue", "Renewed"),
                                     QT_TRANSLATE_NOOP("catalogue", "Failed to renew %1"),
                                     &TBXExtendAction::performWithItemid,
                                     &actionFlowItemid,
                                     true,
                                     renewedResetMilliseconds(),
                                     AccessoryAfter::NewDueDate,
                                     true};
    // Empties the accessory text, as the status of a cancelled reservation no longer applies. The
    // delay of 0 means that the button keeps its final title.
    static const Description cancellation{TBXPalette::tbx_lipstickRed(),
                                          QT_TRANSLATE_NOOP("catalogue", "Cancel"),
                                          QT_TRANSLATE_NOOP("catalogue", "Cancelling..."),
                                          QT_TRANSLATE_NOOP("catalogue", "Cancelled"),
                                          QT_TRANSLATE_NOOP("catalogue", "Failed to cancel %1"),
                                          &TBXCancelReservationAction::performWithResid,
                                          &actionFlowResid,
                                          false,
                                          0,
                                          AccessoryAfter::Emptied,
                                          true};
    static const Description reservation{TBXPalette::tbx_magenta(),
                                         QT_TRANSLATE_NOOP("catalogue", "Reserve"),
                                         QT_TRANSLATE_NOOP("catalogue", "Reserving..."),
                                         QT_TRANSLATE_NOOP("catalogue", "Reserved"),
                                         QT_TRANSLATE_NOOP("catalogue", "Failed to reserve %1"),
                                         &TBXAddReservationAction::performWithBookid,
                                         &actionFlowBookid,
                                         false,
                                         0,
                                         AccessoryAfter::Kept,
                                         true};
    // Reservation leaves the switch and is returned below it, so a new kind without its own case
    // would act as a reservation.
    switch (kind) {
    case Kind::Renewal:
        return renewal;
    case Kind::Cancellation:
        return cancellation;
    case Kind::Reservation:
        break;
    }
    return reservation;
}

// Without a screen or a record nothing is changed. The Items tab may be null; it is then simply
// not reloaded.
void TBXActionFlow::installOn(TBXItemViewController *screen,
                              Kind kind,
                              const std::shared_ptr<TBXGenericListItem> &record,
                              TBXBooksRootViewController *itemsTab)
{
    if (!screen || !record)
        return;
    const Description &how = description(kind);
    screen->setActionButtonColor(how.color);
    screen->setActionButtonTitle(TBXTr("catalogue", how.title));
    // Has to be owned by a shared_ptr, because run calls shared_from_this. The action block's copy
    // keeps the flow alive between presses.
    auto flow = std::make_shared<TBXActionFlow>(kind, screen, record, itemsTab);
    screen->setActionBlock([flow](const auto &) { flow->run(); });
}

TBXBooksRootViewController *TBXActionFlow::itemsTabOfApplication()
{
    // The Items tab is the second tab of the main area.
    TBXApplicationHooks *hooks = TBXApplicationHooks::instance();
    // Tabs count from 0. The result is null when there are no hooks or when that tab holds another
    // kind of controller.
    return hooks ? qobject_cast<TBXBooksRootViewController *>(
               hooks->rootViewControllerForTabAtIndex(1))
                 : nullptr;
}

TBXActionFlow::TBXActionFlow(Kind kind,
                             TBXItemViewController *screen,
                             std::shared_ptr<TBXGenericListItem> record,
                             TBXBooksRootViewController *itemsTab)
    : m_kind(kind)
    , m_record(std::move(record))
    , m_screen(screen)
    , m_itemsTab(itemsTab)
{}

int TBXActionFlow::renewedResetMilliseconds()
{
    return 2000;
}

void TBXActionFlow::run()
{
    // A second press (a double tap) while the request runs would act twice
    // and answer the first reply's button with the second one's refusal.
    if (m_running || !m_record)
        return;
    const Description &how = description(m_kind);
    // Set before the request is sent: if the reply came during the call itself, setting it
    // afterwards would leave the flow marked as running and block later presses.
    m_running = true;
    if (m_screen)
        m_screen->setActionButtonColor(how.color, TBXTr("catalogue", how.runningTitle), true);
    // The flow lives until its reply has been handled, even when the screen
    // that installed it is closed meanwhile.
    auto self = shared_from_this();
    how.perform(how.identifier(*m_record),
                [self](std::shared_ptr<TBXActionResponse> response, const TBXError &error) {
                    // Cleared before the reply is handled, so that code called from finish can
                    // start a new request. This is the only place that clears it, so the request
                    // function has to call back after a failure too.
                    self->m_running = false;
                    self->finish(response, error);
                });
}

// Calls m_finished after handle, whichever of its early returns was taken. The callback thus also
// runs after a failure, with a null response if there was none, and when the screen is gone.
void TBXActionFlow::finish(const std::shared_ptr<TBXActionResponse> &response,
                           const TBXError &error)
{
    handle(response, error);
    if (m_finished)
        m_finished(response);
}

void TBXActionFlow::handle(const std::shared_ptr<TBXActionResponse> &response,
                           const TBXError &error)
{
    const Description &how = description(m_kind);
    if (!response || !response->success()) {
        // Refused, or nothing runs any more: the button returns to its start.
        if (m_screen)
            m_screen->setActionButtonColor(how.color, TBXTr("catalogue", how.title), true);
        // No response means that the request itself failed: the alert names the book and gives the
        // error. A response without success carries its own message, which is shown without a
        // title.
        if (!response)
            TBXCirculation::showAlert(m_screen,
                                      TBXTr("catalogue", how.failedTitle).arg(m_record->title()),
                                      error.description());
        else
            TBXCirculation::showAlert(m_screen, QString(), response->localizedMessage());
        return;
    }
    // Numbers the successes, so that a delayed reset can tell whether it still belongs to the
    // latest one.
    const quint64 done = ++m_doneCount;
    // Done before the screen is tested, so the list is also brought up to date when the user has
    // closed the screen.
    if (how.reloadsItemsTab && m_itemsTab)
        m_itemsTab->reloadData();
    if (!m_screen)
        return;
    const QString doneTitle = TBXTr("catalogue", how.doneTitle);
    m_screen->setActionButtonColor(TBXCirculation::lightGrey(), doneTitle, true);
    // What happened is said, with the new due date after a renewal.
    QString said = doneTitle;
    switch (how.accessory) {
    case AccessoryAfter::Kept:
        break;
    case AccessoryAfter::Emptied:
        m_screen->setAccessoryText(QString());
        break;
    case AccessoryAfter::NewDueDate: {
        // An empty status clears the accessory text and adds nothing to the announcement, which
        // otherwise becomes the done title, a full stop and the due text.
        const QString due = TBXCirculation::dueStatusText(response->duedate());
        m_screen->setAccessoryText(due);
        m_screen->setAccessoryColor(TBXCirculation::dueDateColor(response->duedate()));
        if (!due.isEmpty())
            said += QStringLiteral(". ") + due;
        break;
    }
    }
    TBXAccessibility::announce(m_screen, said);
    // The block holds a reference to this flow, but the reply's callback holds another, so finish
    // can still read m_finished after the block has been removed.
    if (!how.actionStays) {
        // Removing the action releases this flow once the reply is handled.
        m_screen->setActionBlock({});
        return;
    }
    if (how.resetAfterMs <= 0)
        return;
    // Weak, so that a waiting timer doesn't prolong the life of the flow.
    const std::weak_ptr<TBXActionFlow> weak = weak_from_this();
    // With the screen as context the timer is dropped when the screen is destroyed. If a second
    // renewal succeeds within the 2000 ms, the count goes from 1 to 2; the first timer still
    // carries 1 and does nothing, so the second "Renewed" stays for its full time.
    QTimer::singleShot(how.resetAfterMs, m_screen.data(), [weak, done] {
        const auto self = weak.lock();
        // A request started since then owns the button.
        if (!self || !self->m_screen || self->m_running || self->m_doneCount != done)
            return;
        const Description &how = description(self->m_kind);
        self->m_screen->setActionButtonColor(how.color, TBXTr("catalogue", how.title), true);
    });
}

// Opens the detail screen only after the book has been found, and only if the opener is still in
// front by then. A failed lookup ends silently.
void TBXActionFlow::reopenReservable(TBXScreen *opener,
                                     const QString &bookid,
                                     const QString &identifier)
{
    if (!opener || bookid.isEmpty())
        return;
    // Becomes null if the opener is destroyed while the lookup runs.
    QPointer<TBXScreen> guard(opener);
    TBXBook::getForBookid(
        bookid, [guard, bookid, identifier](std::shared_ptr<TBXBook> book, const TBXError &) {
            if (!guard || !book)
                return;
            // Either container may be null, and a missing one isn't tested: without stacked pages,
            // only the place in the navigation stack counts.
            const TBXNavigationController *stack = guard->navigationController();
            const TBXStackedPagesController *pages = guard->stackedPagesController();
            // The opener is on top of its stack, and on a tablet its page (it
            // or the stack it is shown in) is the top page.
            if ((stack && stack->topViewController() != guard)
                || (pages && pages->topViewController() != guard
                    && pages->topViewController() != stack))
                return;
            // A new row filled from the fetched book; the id comes from the argument, so the
            // reservation is made for the same id that was looked up.
            auto row = std::make_shared<TBXGenericListBook>();
            row->setBookid(bookid);
            row->setTitle(book->title());
            row->setAuthor(book->author());
            row->setCover(book->cover());
            row->setCover_url(book->cover_url());
            auto *detail = new TBXItemViewController;
            detail->setRestorationIdentifier(identifier);
            detail->setGenericListItem(row);
            // The button is set up before the screen is pushed, so it appears with its title and
            // action in place.
            installOn(detail, Kind::Reservation, row, itemsTabOfApplication());
            detail->loadDataForBookid(bookid);
            TBXViewController::pushViewController(guard, detail, false);
        });
}
