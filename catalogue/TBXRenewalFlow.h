#pragma once

#include <QPointer>

#include <functional>
#include <memory>

class TBXActionResponse;
class TBXBooksRootViewController;
class TBXBorrowedItem;
class TBXError;
class TBXItemViewController;

// Renewal of a loan, run from the action button of the loan's detail screen.
//
// Button: "Renew" (green) → "Renewing..." → "Renewed" (light grey), back to
// "Renew" two seconds later; refused or failed: back to "Renew" with an
// alert. The action stays installed, so the loan can be renewed again.
//
// The flow holds its loan; it refers to the detail screen and to the Items
// tab that opened it weakly: when the screen has been closed before the
// reply, only the alert and the Items tab's reload still happen.
class TBXRenewalFlow : public std::enable_shared_from_this<TBXRenewalFlow>
{
public:
    // Sets the screen's button to "Renew" in green and installs the flow as
    // its action.
    static void installOn(TBXItemViewController *screen,
                          const std::shared_ptr<TBXBorrowedItem> &loan,
                          TBXBooksRootViewController *itemsTab);

    TBXRenewalFlow(TBXItemViewController *screen,
                   std::shared_ptr<TBXBorrowedItem> loan,
                   TBXBooksRootViewController *itemsTab);

    // Sends "extend" for the loan; every press sends one request.
    void run();

    // Runs after each answer, after the flow's own handling: the server's
    // reply (empty when the request failed).
    using Finished = std::function<void(const std::shared_ptr<TBXActionResponse> &response)>;
    void setFinished(Finished finished) { m_finished = std::move(finished); }

    // How long "Renewed" shows before the button reads "Renew" again.
    static int renewedResetMilliseconds();

private:
    void finish(const std::shared_ptr<TBXActionResponse> &response, const TBXError &error);
    void handle(const std::shared_ptr<TBXActionResponse> &response, const TBXError &error);

    std::shared_ptr<TBXBorrowedItem> m_loan;
    QPointer<TBXItemViewController> m_screen;
    QPointer<TBXBooksRootViewController> m_itemsTab;
    Finished m_finished;
};
