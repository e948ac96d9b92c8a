#pragma once

#include "TBXCollectionTableDataSource.h"
#include "TBXCollectionTableDelegate.h"
#include "TBXCollectionTableView.h"
#include "TBXRootViewController.h"
#include "TBXTitledEmptyView.h"

#include <QPointer>

#include <memory>

class TBXFeaturedLists;

// Root screen of the "Featured" tab: the book lists the school features, one
// shelf each, fetched once when the screen is made. A book opens the item
// detail screen with "Reserve"; "See All" opens the whole list.
class TBXFeaturedRootViewController : public TBXRootViewController,
                                      public TBXCollectionTableDataSource,
                                      public TBXCollectionTableDelegate
{
    Q_OBJECT
public:
    explicit TBXFeaturedRootViewController(const QVariantMap &attributes,
                                           QWidget *parent = nullptr);
    ~TBXFeaturedRootViewController() override;

    // The shelves use the whole width of a wide tablet view.
    bool fillsWideStackedPage() const override { return true; }
    // The attributes of this tab.
    static QVariantMap defaultAttributes();

    TBXCollectionTableView *collectionTableView() const { return m_collectionTableView; }
    // None before the first successful load.
    std::shared_ptr<TBXFeaturedLists> lists() const { return m_lists; }
    TBXTitledEmptyView *messageView() const { return m_messageView; }

    void reloadData();

    // Reopening at start: a title opened from a shelf is saved as
    // "featured-book:<book>" and reopens once its book is in. A shelf's
    // whole list is saved as "featured-list:<shelf title, percent-encoded>"
    // and a title opened from it as that and "/book:<book>".
    bool restoreScreenWithIdentifier(const QString &identifier);
    // The screen of a saved shelf list, made at once: it finds its shelf
    // when the lists are in, and goes back to this screen without a message
    // when the shelf is gone. nullptr for any other identifier.
    TBXScreen *screenWithIdentifier(const QString &identifier);

    int numberOfSectionsInCollectionTableView(TBXCollectionTableView *view) override;
    int numberOfItemsInSection(TBXCollectionTableView *view, int section) override;
    QString titleForSection(TBXCollectionTableView *view, int section) override;
    TBXCollectionTableViewCell *cellForItemAtIndexPath(TBXCollectionTableView *view,
                                                       const TBXIndexPath &indexPath) override;
    void didSelectSection(TBXCollectionTableView *view, int section) override;
    void didSelectItemAtIndexPath(TBXCollectionTableView *view,
                                  const TBXIndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    QPointer<TBXCollectionTableView> m_collectionTableView;
    std::shared_ptr<TBXFeaturedLists> m_lists;
    QPointer<TBXTitledEmptyView> m_messageView;
};
