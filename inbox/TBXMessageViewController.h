#pragma once

#include "TBXTableViewController.h"
#include "TBXTitledEmptyView.h"

#include <QPointer>

#include <memory>

class TBXMessage;
#include "TBXMessageDetailCell.h"
#include "TBXMessageDetailHeaderCell.h"

// One message: a header row (subject, full date and, on a tablet, "Delete")
// above a body row that takes the rest of the screen. On a phone "Delete"
// sits in the navigation bar.
class TBXMessageViewController : public TBXTableViewController
{
    Q_OBJECT
public:
    explicit TBXMessageViewController(std::shared_ptr<TBXMessage> message,
                                      QWidget *parent = nullptr);
    ~TBXMessageViewController() override;

    std::shared_ptr<TBXMessage> message() const { return m_message; }
    TBXMessageDetailCell *messageCell() const { return m_messageCell; }
    TBXMessageDetailHeaderCell *headerCell() const { return m_headerCell; }

    // Deletes the message on the server; on success the screen closes and
    // the inbox list hears of it (removedCurrentSelection).
    void remove(QObject *sender = nullptr);
    // Whether a deletion is under way.
    bool isRemoving() const { return m_removing; }

    int numberOfRowsInSection(TBXTableView *tableView, int section) override;
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *tableView,
                                            const TBXIndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;
    bool shouldHighlightRowAtIndexPath(TBXTableView *tableView,
                                       const TBXIndexPath &indexPath) override;

    // Heights of the two rows at the current size.
    int headerHeight() const;
    int bodyHeight() const;

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void closeAfterDeletion();

    std::shared_ptr<TBXMessage> m_message;
    QPointer<TBXMessageDetailCell> m_messageCell;
    QPointer<TBXMessageDetailHeaderCell> m_headerCell;
    bool m_removing = false;
};
