/*
 * Renews one loan from the action button of its detail screen and shows the outcome there.
 * Installing puts a shared flow inside the screen's action block; a press calls run(), which sends
 * the request, and the reply passes through finish() to handle(). The block owns the flow while
 * the flow points back weakly, so the two do not keep each other alive.
 */
#include "TBXRenewalFlow.h"

#include "TBXAccessibility.h"
#include "TBXActionResponse.h"
#include "TBXBooksRootViewController.h"
#include "TBXBorrowedItem.h"
#include "TBXCirculation.h"
#include "TBXExtendAction.h"
#include "TBXItemViewController.h"
#include "TBXLocalization.h"
#include "TBXPalette.h"

#include <QTimer>

void TBXRenewalFlow::installOn(TBXItemViewController *screen,
                               const std::shared_ptr<TBXBorrowedItem> &loan,
                               TBXBooksRootViewController *itemsTab)
{
    // A null loan must be turned away here, because run() and handle() dereference m_loan without
    // a check.
    if (!screen || !loan)
        return;
    screen->setActionButtonColor(TBXPalette::tbx_green());
    screen->setActionButtonTitle(TBXTr("catalogue", "Renew"));
    auto flow = std::make_shared<TBXRenewalFlow>(screen, loan, itemsTab);
    screen->setActionBlock([flow](const auto &) { flow->run(); });
}

TBXRenewalFlow::TBXRenewalFlow(TBXItemViewController *screen,
                               std::shared_ptr<TBXBorrowedItem> loan,
                               TBXBooksRootViewController *itemsTab)
    : m_loan(std::move(loan))
    , m_screen(screen)
    , m_itemsTab(itemsTab)
{}

int TBXRenewalFlow::renewedResetMilliseconds()
{
    return 2000;
}

void TBXRenewalFlow::run()
{
    // The button is optional but the request is not: run() still sends it when the screen is gone.
    if (m_screen)
        m_screen->setActionButtonColor(
            TBXPalette::tbx_green(), TBXTr("catalogue", "Renewing..."), true);
    // The flow lives until its reply has been handled, even when the screen
    // that installed it is closed meanwhile.
    auto self = shared_from_this();
    TBXExtendAction::performWithItemid(
        m_loan->itemid(),
        [self](std::shared_ptr<TBXActionResponse> response, const TBXError &error) {
            self->finish(response, error);
        });
}

// handle() returns early on several paths; wrapping it here lets m_finished run after each of
// them, with a null response when the request failed.
void TBXRenewalFlow::finish(const std::shared_ptr<TBXActionResponse> &response,
                            const TBXError &error)
{
    handle(response, error);
    if (m_finished)
        m_finished(response);
}

void TBXRenewalFlow::handle(const std::shared_ptr<TBXActionResponse> &response,
                            const TBXError &error)
{
    if (!response) {
        // Nothing runs any more: the button returns to its start.
        if (m_screen)
            m_screen->setActionButtonColor(
                TBXPalette::tbx_green(), TBXTr("catalogue", "Renew"), true);
        TBXCirculation::showAlert(m_screen,
                                  TBXTr("catalogue", "Failed to renew %1").arg(m_loan->title()),
                                  error.description());
        return;
    }
    // The server answered but declined, so the alert carries its message without a title.
    if (!response->success()) {
        if (m_screen)
            m_screen->setActionButtonColor(
                TBXPalette::tbx_green(), TBXTr("catalogue", "Renew"), true);
        TBXCirculation::showAlert(m_screen, QString(), response->localizedMessage());
        return;
    }
    // Reloading comes before the screen check below, so the list of loans is refreshed even when
    // the detail screen was closed during the request.
    if (m_itemsTab)
        m_itemsTab->reloadData();
    if (!m_screen)
        return;
    m_screen->setActionButtonColor(
        TBXCirculation::lightGrey(), TBXTr("catalogue", "Renewed"), true);
    // The new due date comes from the reply; m_loan is not updated.
    const QString due = TBXCirculation::dueStatusText(response->duedate());
    m_screen->setAccessoryText(due);
    // With an empty due text only "Renewed" is announced, so no stray ". " is left at the end.
    TBXAccessibility::announce(m_screen,
                               due.isEmpty()
                                   ? TBXTr("catalogue", "Renewed")
                                   : TBXTr("catalogue", "Renewed") + QStringLiteral(". ") + due);
    m_screen->setAccessoryColor(TBXCirculation::dueDateColor(response->duedate()));
    QPointer<TBXItemViewController> screen = m_screen;
    // Passing the screen as context makes Qt drop the timer call if the screen is destroyed first.
    QTimer::singleShot(renewedResetMilliseconds(), screen, [screen] {
        if (screen)
            screen->setActionButtonColor(
                TBXPalette::tbx_green(), TBXTr("catalogue", "Renew"), true);
    });
}
