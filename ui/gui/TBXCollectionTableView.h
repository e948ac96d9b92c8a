#pragma once

#include "TBXCollectionView.h"
#include "TBXIndexPath.h"
#include "TBXTableView.h"
#include "TBXTableViewDataSource.h"
#include "TBXTableViewDelegate.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <map>

class TBXCollectionTableDataSource;
class TBXCollectionTableDelegate;
class TBXCollectionTableViewCell;

// Shelves: a vertical table whose every row (TBXCollectionTableViewRow)
// holds one horizontal strip of items, filled from a data source the way a
// table is. Rows and their strips are reused as the table scrolls, each
// reuse binding the strip to its new shelf; a strip that was dragged sideways
// comes to rest with an item at its left edge, or at its right end.
class TBXCollectionTableView : public QWidget,
                               public TBXTableViewDataSource,
                               public TBXTableViewDelegate,
                               public TBXCollectionViewDataSource,
                               public TBXCollectionViewDelegate
{
    Q_OBJECT
public:
    explicit TBXCollectionTableView(QWidget *parent = nullptr);
    ~TBXCollectionTableView() override;

    TBXTableView *tableView() const { return m_tableView; }

    // Non-owning.
    TBXCollectionTableDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(TBXCollectionTableDataSource *dataSource) { m_dataSource = dataSource; }
    TBXCollectionTableDelegate *delegate() const { return m_delegate; }
    void setDelegate(TBXCollectionTableDelegate *delegate) { m_delegate = delegate; }

    // The height of every shelf row (215 when created).
    qreal sectionHeight() const;
    void setSectionHeight(qreal height);
    // Kept for the owner; the component itself does not apply it.
    qreal itemWidth() const { return m_itemWidth; }
    void setItemWidth(qreal width) { m_itemWidth = width; }

    // Item types by reuse identifier, registered with every strip now and later.
    void registerClass(const QString &identifier, TBXCollectionView::CellFactory factory);
    template<typename Cell>
    void registerClass(const QString &identifier)
    {
        registerClass(identifier, [] { return new Cell(); });
    }
    // An item of that identifier from the strip that shows the path's shelf.
    TBXCollectionTableViewCell *dequeueReusableCellWithIdentifier(const QString &identifier,
                                                                  const TBXIndexPath &indexPath);

    void reloadData();

    // Shown in place of the shelves while there are none (taking ownership).
    QWidget *emptyView() const;
    void setEmptyView(QWidget *view);

    TBXTableView::SeparatorStyle separatorStyle() const;
    void setSeparatorStyle(TBXTableView::SeparatorStyle style);
    QColor separatorColor() const;
    void setSeparatorColor(const QColor &color);
    QWidget *tableHeaderView() const;
    void setTableHeaderView(QWidget *view);
    QWidget *tableFooterView() const;
    void setTableFooterView(QWidget *view);
    QWidget *backgroundView() const;
    void setBackgroundView(QWidget *view);

    // The strip that shows a shelf now (nullptr while the shelf is off screen).
    TBXCollectionView *collectionViewForSection(int section) const;
    int sectionForCollectionView(const TBXCollectionView *collectionView) const;
    int numberOfItemsInSection(int section) const;
    TBXCollectionTableViewCell *cellForItemAtIndexPath(const TBXIndexPath &indexPath) const;
    // Every item widget the shelves hold (on screen and pooled).
    int numberOfItemWidgets() const;

    // Where a strip comes to rest when a drag would end at x: an item at the
    // left edge (n = x / step rounded, halves away from zero), or the right
    // end once n and the items that fit on screen reach the end of the shelf.
    static qreal restingOffset(qreal x, qreal step, int count, qreal width, qreal contentWidth);

    // Table data source and delegate (the inner table).
    int numberOfRowsInSection(TBXTableView *tableView, int section) override;
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *tableView,
                                            const TBXIndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;
    bool shouldHighlightRowAtIndexPath(TBXTableView *tableView,
                                       const TBXIndexPath &indexPath) override;
    TBXIndexPath willSelectRowAtIndexPath(TBXTableView *tableView,
                                          const TBXIndexPath &indexPath) override;

    // Strip data source and delegate (every strip).
    int numberOfItemsInCollectionView(TBXCollectionView *collectionView) override;
    TBXCollectionViewCell *cellForItemAtIndex(TBXCollectionView *collectionView,
                                              int index) override;
    void didSelectItemAtIndex(TBXCollectionView *collectionView, int index) override;
    qreal targetContentOffset(TBXCollectionView *collectionView, qreal proposedOffset) override;
    void didScroll(TBXCollectionView *collectionView) override;

protected:
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveFocusToShelf(TBXCollectionView *from, int section);
    void moveFocusByTab(int stop, bool forward);

    TBXTableView *m_tableView = nullptr;
    QHash<QString, TBXCollectionView::CellFactory> m_registeredClasses;
    // Shelf index to the strip that showed it last (an entry left by a row
    // reused for another shelf is not removed; see collectionViewForSection).
    std::map<int, QPointer<TBXCollectionView>> m_rows;
    // Where each shelf was scrolled to, so a shelf comes back as it was left.
    QHash<int, qreal> m_offsets;
    TBXCollectionTableDataSource *m_dataSource = nullptr;
    TBXCollectionTableDelegate *m_delegate = nullptr;
    qreal m_itemWidth = 75;
    bool m_binding = false;
};

// The shelf a strip shows now: an attached value of the strip, 0 when never set.
namespace TBXPrivate {
void setSection(TBXCollectionView *collectionView, int section);
int section(const TBXCollectionView *collectionView);
} // namespace TBXPrivate
