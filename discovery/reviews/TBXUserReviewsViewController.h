#pragma once

#include "TBXTableViewController.h"
#include "TBXTitledEmptyView.h"

#include <QList>
#include <QPointer>

#include <memory>

class TBXBarButtonItem;
class TBXTitledEmptyView;
class TBXUserReview;

// "My reviews": every review the member has written, newest as the server
// orders them, with deletion by swipe or in editing mode (editing from the
// start on a tablet). A deletion that fails or is refused puts the review
// back where it was; a failure also says why.
class TBXUserReviewsViewController : public TBXTableViewController
{
    Q_OBJECT
public:
    explicit TBXUserReviewsViewController(QWidget *parent = nullptr);
    ~TBXUserReviewsViewController() override;

    // Fetches the list again.
    void reloadData() override;

    QList<std::shared_ptr<TBXUserReview>> reviews() const { return m_reviews; }
    // Whether the list has been loaded once (none before).
    bool hasLoaded() const { return m_loaded; }
    TBXTitledEmptyView *messageView() const;
    TBXBarButtonItem *editButtonItem() const { return m_editItem; }

    int numberOfRowsInSection(TBXTableView *tableView, int section) override;
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *tableView,
                                            const TBXIndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;
    qreal estimatedHeightForRowAtIndexPath(TBXTableView *tableView,
                                           const TBXIndexPath &indexPath) override;
    bool shouldHighlightRowAtIndexPath(TBXTableView *tableView,
                                       const TBXIndexPath &indexPath) override;
    bool canEditRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;
    void commitDeleteForRowAtIndexPath(TBXTableView *tableView,
                                       const TBXIndexPath &indexPath) override;
    QString
    titleForDeleteConfirmationButtonForRowAtIndexPath(TBXTableView *tableView,
                                                      const TBXIndexPath &indexPath) override;

signals:
    // A deletion has been answered (or failed); for tests and observers.
    void deletionFinished(bool removed);

protected:
    void viewDidLoad() override;

private:
    void toggleEditing();
    void updateEditButton();
    void restoreReview(const std::shared_ptr<TBXUserReview> &review, int index);

    QList<std::shared_ptr<TBXUserReview>> m_reviews;
    bool m_loaded = false;
    TBXBarButtonItem *m_editItem = nullptr;
};
