/*
 * Carries a cancellation from the tap on the button to the screen's final state. The screen's
 * action holds the flow, run() sends the request with a callback that holds it too, and finish()
 * turns the answer into a button state, an alert or a reload of the lists. Screen and tab may be
 * destroyed before the answer comes, so both are weak pointers that read as null from then on.
 */
#include "TBXCancellationFlow.h"

#include "TBXAccessibility.h"
#include "TBXActionResponse.h"
#include "TBXBooksRootViewController.h"
#include "TBXCancelReservationAction.h"
#include "TBXCirculation.h"
#include "TBXItemViewController.h"
#include "TBXLocalization.h"
#include "TBXPalette.h"
#include "TBXReservedItem.h"

void TBXCancellationFlow::installOn(TBXItemViewController *screen,
                                    const std::shared_ptr<TBXReservedItem> &reservation,
                                    TBXBooksRootViewController *itemsTab)
{
    if (!screen || !reservation)
        return;
    screen->setActionButtonColor(TBXPalette::tbx_lipstickRed());
    screen->setActionButtonTitle(TBXTr("catalogue", "Cancel"));
    // The flow has to be owned by a shared_ptr, because run() calls shared_from_this().
    auto flow = std::make_shared<TBXCancellationFlow>(screen, reservation, itemsTab);
    screen->setActionBlock([flow](const auto &) { flow->run(); });
}

TBXCancellationFlow::TBXCancellationFlow(TBXItemViewController *screen,
                                         std::shared_ptr<TBXReservedItem> reservation,
                                         TBXBooksRootViewController *itemsTab)
    : m_reservation(std::move(reservation))
    , m_screen(screen)
    , m_itemsTab(itemsTab)
{}

void TBXCancellationFlow::run()
{
    if (m_screen)
        m_screen->setActionButtonColor(
            TBXPalette::tbx_lipstickRed(), TBXTr("catalogue", "Cancelling..."), true);
    // The callback's own reference keeps the flow and its reservation until the answer, even if
    // the screen has gone and dropped its action.
    auto self = shared_from_this();
    TBXCancelReservationAction::performWithResid(
        m_reservation->resid(),
        [self](std::shared_ptr<TBXActionResponse> response, const TBXError &error) {
            self->finish(response, error);
        });
}

void TBXCancellationFlow::finish(const std::shared_ptr<TBXActionResponse> &response,
                                 const TBXError &error)
{
    // A null response leaves only `error` to explain the failure, while a refusal brings its own
    // message, hence the two alerts below.
    if (!response || !response->success()) {
        // Refused, or nothing runs any more: the button returns to its start.
        if (m_screen)
            m_screen->setActionButtonColor(
                TBXPalette::tbx_lipstickRed(), TBXTr("catalogue", "Cancel"), true);
        if (!response)
            TBXCirculation::showAlert(
                m_screen,
                TBXTr("catalogue", "Failed to cancel %1").arg(m_reservation->title()),
                error.description());
        else
            TBXCirculation::showAlert(m_screen, QString(), response->localizedMessage());
        return;
    }
    // This comes before the screen check so that the lists are refreshed even when the member has
    // already left the detail screen.
    if (m_itemsTab)
        m_itemsTab->reloadData();
    if (!m_screen)
        return;
    m_screen->setActionButtonColor(
        TBXCirculation::lightGrey(), TBXTr("catalogue", "Cancelled"), true);
    m_screen->setAccessoryText(QString());
    TBXAccessibility::announce(m_screen, TBXTr("catalogue", "Cancelled"));
    // Removing the action releases this flow once the reply is handled.
    m_screen->setActionBlock({});
}
