#pragma once

#include "TBXTableViewController.h"
#include "TBXTitledEmptyView.h"

#include <QList>

#include <functional>
#include <memory>

class TBXError;
class TBXGenericListItem;

// A list of books whose rows come from a data source handed in by its
// creator: the loan history of the Items tab, all entries of a featured
// list. A row that names a title opens the detail screen with the
// reservation flow.
class TBXBookListViewController : public TBXTableViewController
{
    Q_OBJECT
public:
    using ItemList = QList<std::shared_ptr<TBXGenericListItem>>;
    // Called once with the rows, or with an error and no rows.
    using DataCompletion = std::function<void(const ItemList &items, const TBXError &error)>;
    using DataBlock = std::function<void(DataCompletion completion)>;

    explicit TBXBookListViewController(QWidget *parent = nullptr);
    ~TBXBookListViewController() override;

    const DataBlock &dataBlock() const { return m_dataBlock; }
    void setDataBlock(DataBlock block);
    // The rows shown, in the order received.
    const ItemList &itemList() const { return m_itemList; }
    // The message shown in place of the rows while there are none.
    TBXTitledEmptyView *messageView() const { return titledEmptyView(); }

    // A title opened from the list is saved for reopening at start as this
    // prefix and its book ("" saves none).
    QString bookRestorationPrefix() const { return m_bookRestorationPrefix; }
    void setBookRestorationPrefix(const QString &prefix) { m_bookRestorationPrefix = prefix; }

    // Asks the data source again (nothing happens without one).
    void reloadData() override;

    int numberOfRowsInSection(TBXTableView *tableView, int section) override;
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *tableView,
                                            const TBXIndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;

signals:
    // The data source has answered (rows stored or error shown).
    void loadFinished();

protected:
    void viewDidLoad() override;

private:
    DataBlock m_dataBlock;
    ItemList m_itemList;
    QString m_bookRestorationPrefix;
};
