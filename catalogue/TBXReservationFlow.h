#pragma once

#include <QPointer>

#include <memory>

class TBXActionResponse;
class TBXError;
class TBXGenericListBook;
class TBXItemViewController;
class TBXScreen;

// Reservation of a title, run from the action button of a detail screen
// opened on any row that names a title (history, featured lists, search
// hits).
//
// Button: "Reserve" (magenta) → "Reserving..." → "Reserved" (light grey)
// and the action is removed; the Items tab reloads wherever it is. Refused
// or failed: back to "Reserve" with an alert, the action stays.
//
// The flow holds its record and refers to the detail screen weakly: when
// the screen has been closed before the reply, only the alert and the Items
// tab's reload still happen.
class TBXReservationFlow : public std::enable_shared_from_this<TBXReservationFlow>
{
public:
    // Sets the screen's button to "Reserve" in magenta and installs the flow
    // as its action. The opener sets the screen's row record before and
    // starts its load after.
    static void installOn(TBXItemViewController *screen,
                          const std::shared_ptr<TBXGenericListBook> &book);

    TBXReservationFlow(TBXItemViewController *screen, std::shared_ptr<TBXGenericListBook> book);

    // Reopening at start a title's detail screen that `opener` (a tab root)
    // had open, by its book identifier alone: once the book is in, the
    // screen is pushed without animation, its row made from the book
    // (title, author, cover), with this flow and `identifier` as its
    // restoration name. A book that is gone, or a member who already went
    // elsewhere from the root, leaves the tab as it is, without a message.
    static void reopen(TBXScreen *opener, const QString &bookid, const QString &identifier);

    // Sends "addReservation" for the record's book identifier.
    void run();

private:
    void finish(const std::shared_ptr<TBXActionResponse> &response, const TBXError &error);

    std::shared_ptr<TBXGenericListBook> m_book;
    QPointer<TBXItemViewController> m_screen;
};
