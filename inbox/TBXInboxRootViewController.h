#pragma once

#include "TBXRootTableViewController.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

#include "TBXEmptyViewController.h"
class TBXMessage;
class TBXMessageList;
class TBXTitledEmptyView;

// Root screen of the "Inbox" tab: the library's messages with an unread
// marker each, the number of unread ones as the tab's badge, deletion by
// swiping, and the message screen beside the list on a tablet ("No Message
// Selected" while none is open).
class TBXInboxRootViewController : public TBXRootTableViewController
{
    Q_OBJECT
public:
    explicit TBXInboxRootViewController(const QVariantMap &attributes, QWidget *parent = nullptr);
    ~TBXInboxRootViewController() override;
    // The attributes of this tab.
    static QVariantMap defaultAttributes();

    // A half page again, so that a message opens beside the list.
    PageSize stackedPageSize() const override { return HalfPage; }

    QList<std::shared_ptr<TBXMessage>> messageList() const { return m_messageList; }
    std::shared_ptr<TBXMessageList> originalMessageList() const { return m_originalMessageList; }
    TBXEmptyViewController *noSelectionViewController() const
    {
        return m_noSelectionViewController;
    }
    TBXTitledEmptyView *messageView() const { return titledEmptyView(); }

    void reloadData() override;
    // Counts the unread messages of the list as fetched on a pool thread and
    // shows the count as the tab's badge (none at 0).
    void updateBadges();
    // Tablet: the open message beside the list, or the placeholder.
    void updateDetailController();
    // The message screen deleted its message.
    void removedCurrentSelection();

    // Reopening where the member was: "message:<id>" opens that message
    // (without animation) once the list is in, if it is still there;
    // otherwise the list stays without a message. False for a name of
    // another tab.
    bool restoreScreenWithIdentifier(const QString &identifier);

    // Whether a fetch or a badge count is under way.
    bool isLoading() const { return m_loading; }
    // Fetches the list and opens the message with that id once it is in
    // (a pushed message is not in the list held yet).
    void openMessageWithId(qint64 msgid);
    // Counts the unread messages for the tab's badge: a loaded screen
    // fetches its list again; one never shown fetches the list for the
    // count alone, leaving its view unmade.
    void countUnreadMessages();
    int pendingBadgeCounts() const { return m_pendingCounts; }

    int numberOfRowsInSection(TBXTableView *tableView, int section) override;
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *tableView,
                                            const TBXIndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;
    bool canEditRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;
    void commitDeleteForRowAtIndexPath(TBXTableView *tableView,
                                       const TBXIndexPath &indexPath) override;
    QString
    titleForDeleteConfirmationButtonForRowAtIndexPath(TBXTableView *tableView,
                                                      const TBXIndexPath &indexPath) override;

signals:
    // The badge was set from a count (tests wait for it).
    void badgeUpdated(int unread);
    // The server answered a swipe deletion (tests wait for it).
    void deletionFinished();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void showBesideList(TBXScreen *page);
    void restorePendingScreen();
    // After a fetch: each refused deletion whose message the server still
    // has gets its refusal shown; one it no longer has stays removed.
    void settleRefusedDeletions(bool fetched);

    QList<std::shared_ptr<TBXMessage>> m_messageList;
    std::shared_ptr<TBXMessageList> m_originalMessageList;
    QPointer<TBXEmptyViewController> m_noSelectionViewController;
    std::shared_ptr<TBXMessage> m_selectedMessage;
    bool m_loading = false;
    bool m_animatedOpen = true;
    QString m_pendingRestoration;
    // Swiped messages whose deletion the server refused, by msgid, with its
    // message; settled by the fetch that follows the refusal.
    QList<std::pair<std::shared_ptr<TBXMessage>, QString>> m_refusedDeletions;
    int m_pendingCounts = 0;
    quint64 m_countGeneration = 0;
};
