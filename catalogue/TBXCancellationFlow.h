#pragma once

#include <QPointer>

#include <memory>

class TBXActionResponse;
class TBXBooksRootViewController;
class TBXError;
class TBXItemViewController;
class TBXReservedItem;

// Cancellation of a reservation, run from the action button of the
// reservation's detail screen.
//
// Button: "Cancel" (red) → "Cancelling..." → "Cancelled" (light grey), the
// status line empties and the action is removed; refused or failed: back to
// "Cancel" with an alert, the action stays.
//
// The flow holds its reservation and refers to the detail screen and the
// Items tab weakly (see TBXRenewalFlow).
class TBXCancellationFlow : public std::enable_shared_from_this<TBXCancellationFlow>
{
public:
    // Sets the screen's button to "Cancel" in red and installs the flow as
    // its action.
    static void installOn(TBXItemViewController *screen,
                          const std::shared_ptr<TBXReservedItem> &reservation,
                          TBXBooksRootViewController *itemsTab);

    TBXCancellationFlow(TBXItemViewController *screen,
                        std::shared_ptr<TBXReservedItem> reservation,
                        TBXBooksRootViewController *itemsTab);

    // Sends "cancelReservation" for the reservation.
    void run();

private:
    void finish(const std::shared_ptr<TBXActionResponse> &response, const TBXError &error);

    std::shared_ptr<TBXReservedItem> m_reservation;
    QPointer<TBXItemViewController> m_screen;
    QPointer<TBXBooksRootViewController> m_itemsTab;
};
