#pragma once

#include "TBXActionResponse.h"

#include <QColor>
#include <QPointer>

#include <functional>
#include <memory>

class TBXBooksRootViewController;
class TBXError;
class TBXGenericListItem;
class TBXItemViewController;
class TBXScreen;

// The circulation actions run from the action button of an item detail
// screen: renewal of a loan, cancellation of a reservation and reservation
// of a title. The three are one flow; what differs is data (Description):
//
// | kind         | start, colour             | running         | accepted                      |
// |--------------|---------------------------|-----------------|-------------------------------|
// | Renewal      | "Renew", green            | "Renewing..."   | "Renewed", light grey; the    |
// |              |                           |                 | new due date; "Renew" again   |
// |              |                           |                 | after 2 s; the action stays   |
// | Cancellation | "Cancel", lipstick red    | "Cancelling..." | "Cancelled"; status line      |
// |              |                           |                 | empties; the action goes      |
// | Reservation  | "Reserve", magenta        | "Reserving..."  | "Reserved"; the action goes   |
//
// Accepted: the Items tab handed to the flow reloads. Refused or failed: the
// button reads its start title again and an alert says why ("Failed to ...
// %1" with the error, or the server's message untitled); the action stays.
// While a request runs further presses do nothing.
//
// The flow holds its record; it refers to the detail screen and to the
// Items tab weakly: when the screen has been closed before the reply, only
// the alert and the Items tab's reload still happen.
class TBXActionFlow : public std::enable_shared_from_this<TBXActionFlow>
{
public:
    enum class Kind { Renewal, Cancellation, Reservation };
    enum class AccessoryAfter { Kept, Emptied, NewDueDate };
    using Completion = TBXActionResponse::Completion;

    struct Description
    {
        QColor color;
        // Keys of the "catalogue" texts.
        const char *title;
        const char *runningTitle;
        const char *doneTitle;
        const char *failedTitle; // "%1" is the record's title
        // Sends the command for the record's identifier.
        void (*perform)(const QString &identifier, Completion completion);
        // The identifier the command takes (empty for a record of another kind).
        QString (*identifier)(const TBXGenericListItem &record);
        bool actionStays;
        // After "done": milliseconds until the start title shows again (0: never).
        int resetAfterMs;
        AccessoryAfter accessory;
        bool reloadsItemsTab;
    };
    static const Description &description(Kind kind);

    // Sets the screen's button to the kind's start title and colour and
    // installs the flow as its action. `itemsTab` is the Items tab to reload
    // (itemsTabOfApplication() for screens opened outside it).
    static void installOn(TBXItemViewController *screen,
                          Kind kind,
                          const std::shared_ptr<TBXGenericListItem> &record,
                          TBXBooksRootViewController *itemsTab);
    // The Items tab of the main area, or null when it does not show.
    static TBXBooksRootViewController *itemsTabOfApplication();

    TBXActionFlow(Kind kind,
                  TBXItemViewController *screen,
                  std::shared_ptr<TBXGenericListItem> record,
                  TBXBooksRootViewController *itemsTab);

    Kind kind() const { return m_kind; }
    // Sends the command once; a press while it runs does nothing.
    void run();
    bool isRunning() const { return m_running; }

    // Runs after each answer, after the flow's own handling: the server's
    // reply (empty when the request failed).
    using Finished = std::function<void(const std::shared_ptr<TBXActionResponse> &response)>;
    void setFinished(Finished finished) { m_finished = std::move(finished); }

    // How long "Renewed" shows before the button reads "Renew" again.
    static int renewedResetMilliseconds();

    // Reopening at start a title's detail screen that `opener` (a tab root)
    // had open, by its book identifier alone: once the book is in, the
    // screen is pushed without animation, its row made from the book
    // (title, author, cover), with the reservation flow and `identifier` as
    // its restoration name. A book that is gone, or a member who already
    // went elsewhere from the root, leaves the tab as it is, without a
    // message.
    static void
    reopenReservable(TBXScreen *opener, const QString &bookid, const QString &identifier);

private:
    void finish(const std::shared_ptr<TBXActionResponse> &response, const TBXError &error);
    void handle(const std::shared_ptr<TBXActionResponse> &response, const TBXError &error);

    Kind m_kind;
    std::shared_ptr<TBXGenericListItem> m_record;
    QPointer<TBXItemViewController> m_screen;
    QPointer<TBXBooksRootViewController> m_itemsTab;
    Finished m_finished;
    bool m_running = false;
    // Counts the accepted replies: a reset timer of an earlier one does nothing.
    quint64 m_doneCount = 0;
};
