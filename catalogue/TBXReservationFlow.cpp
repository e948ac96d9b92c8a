/*
 * Reserves a title from a detail screen's action button, and can rebuild such a screen from a book
 * identifier. Both routes meet in installOn(), which stores a shared flow in the screen's action
 * block; a press calls run(), and finish() handles the reply. Success removes the action, while
 * refusal or failure leaves it in place for another try. The Items tab is looked up only when a
 * reservation has succeeded.
 */
#include "TBXReservationFlow.h"

#include "TBXAccessibility.h"
#include "TBXActionResponse.h"
#include "TBXAddReservationAction.h"
#include "TBXApplicationHooks.h"
#include "TBXBook.h"
#include "TBXBooksRootViewController.h"
#include "TBXCirculation.h"
#include "TBXGenericListBook.h"
#include "TBXItemViewController.h"
#include "TBXLocalization.h"
#include "TBXNavigationController.h"
#include "TBXPalette.h"
#include "TBXStackedPagesController.h"
#include "TBXViewController.h"

namespace {
// The Items tab is the second tab of the main area.
constexpr unsigned kItemsTabIndex = 1;
} // namespace

void TBXReservationFlow::installOn(TBXItemViewController *screen,
                                   const std::shared_ptr<TBXGenericListBook> &book)
{
    // The flow reads m_book without a null check in run() and finish(), so a missing record stops
    // here.
    if (!screen || !book)
        return;
    screen->setActionButtonTitle(TBXTr("catalogue", "Reserve"));
    screen->setActionButtonColor(TBXPalette::tbx_magenta());
    auto flow = std::make_shared<TBXReservationFlow>(screen, book);
    screen->setActionBlock([flow](const auto &) { flow->run(); });
}

TBXReservationFlow::TBXReservationFlow(TBXItemViewController *screen,
                                       std::shared_ptr<TBXGenericListBook> book)
    : m_book(std::move(book))
    , m_screen(screen)
{}

void TBXReservationFlow::run()
{
    if (m_screen)
        m_screen->setActionButtonColor(
            TBXPalette::tbx_magenta(), TBXTr("catalogue", "Reserving..."), true);
    // shared_from_this() needs an owning shared_ptr, which installOn() creates; the captured copy
    // keeps the flow alive until the reply, even if the screen and its action block are gone.
    auto self = shared_from_this();
    TBXAddReservationAction::performWithBookid(
        m_book->bookid(),
        [self](std::shared_ptr<TBXActionResponse> response, const TBXError &error) {
            self->finish(response, error);
        });
}

void TBXReservationFlow::finish(const std::shared_ptr<TBXActionResponse> &response,
                                const TBXError &error)
{
    // Failure (no response) and refusal (success() false) share the button reset; only the alert
    // differs, since error.description() serves the first and the server's message the second.
    if (!response || !response->success()) {
        // Refused, or nothing runs any more: the button returns to its start.
        if (m_screen)
            m_screen->setActionButtonColor(
                TBXPalette::tbx_magenta(), TBXTr("catalogue", "Reserve"), true);
        if (!response)
            TBXCirculation::showAlert(
                m_screen,
                TBXTr("catalogue", "Failed to reserve %1").arg(m_book->title()),
                error.description());
        else
            TBXCirculation::showAlert(m_screen, QString(), response->localizedMessage());
        return;
    }
    if (m_screen) {
        m_screen->setActionButtonColor(
            TBXCirculation::lightGrey(), TBXTr("catalogue", "Reserved"), true);
        // The block being replaced holds a reference to this flow; the reply callback's `self`
        // keeps the object valid for the rest of this function.
        m_screen->setActionBlock({});
        TBXAccessibility::announce(m_screen, TBXTr("catalogue", "Reserved"));
    }
    if (TBXApplicationHooks *hooks = TBXApplicationHooks::instance()) {
        // The cast yields null when the tab's root is another type, and the reload is then
        // skipped.
        if (auto *itemsTab = qobject_cast<TBXBooksRootViewController *>(
                hooks->rootViewControllerForTabAtIndex(kItemsTabIndex)))
            itemsTab->reloadData();
    }
}

void TBXReservationFlow::reopen(TBXScreen *opener, const QString &bookid, const QString &identifier)
{
    // Without an identifier no request is sent.
    if (!opener || bookid.isEmpty())
        return;
    // The opener may be destroyed while the book is being fetched, so the callback tests this
    // guard first.
    QPointer<TBXScreen> guard(opener);
    TBXBook::getForBookid(
        bookid, [guard, bookid, identifier](std::shared_ptr<TBXBook> book, const TBXError &) {
            if (!guard || !book)
                return;
            // Either controller may be null, and its test is then skipped. If the opener sits in a
            // stack that is the top page, both tests pass; once another screen is pushed on that
            // stack, its top is no longer the opener and nothing opens.
            const TBXNavigationController *stack = guard->navigationController();
            const TBXStackedPagesController *pages = guard->stackedPagesController();
            // The opener is on top of its stack, and on a tablet its page (it
            // or the stack it is shown in) is the top page.
            if ((stack && stack->topViewController() != guard)
                || (pages && pages->topViewController() != guard
                    && pages->topViewController() != stack))
                return;
            // The row takes its identifier from the argument and the rest from the fetched book.
            auto row = std::make_shared<TBXGenericListBook>();
            row->setBookid(bookid);
            row->setTitle(book->title());
            row->setAuthor(book->author());
            row->setCover(book->cover());
            row->setCover_url(book->cover_url());
            auto *detail = new TBXItemViewController;
            detail->setRestorationIdentifier(identifier);
            detail->setGenericListItem(row);
            installOn(detail, row);
            detail->loadDataForBookid(bookid);
            TBXViewController::pushViewController(guard, detail, false);
        });
}
