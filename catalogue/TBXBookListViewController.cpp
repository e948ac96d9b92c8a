/*
 * Fills a table from a callback supplied by the creator. reloadData hands the callback a
 * completion: on success it stores the items and redraws section 0, on failure it shows the error
 * text, and both ways end in loadFinished. The callback therefore has to be set before the view
 * loads if the first load is to fetch something.
 */
#include "TBXBookListViewController.h"

#include "TBXActionFlow.h"
#include "TBXError.h"
#include "TBXGenericListBook.h"
#include "TBXItemViewController.h"
#include "TBXListItemCell.h"
#include "TBXLocalization.h"
#include "TBXViewController.h"

namespace {
const QString kItemCell = QStringLiteral("item");
}

TBXBookListViewController::TBXBookListViewController(QWidget *parent)
    : TBXTableViewController(parent)
{}

TBXBookListViewController::~TBXBookListViewController() = default;

void TBXBookListViewController::setDataBlock(DataBlock block)
{
    m_dataBlock = std::move(block);
}

void TBXBookListViewController::viewDidLoad()
{
    TBXTableViewController::viewDidLoad();
    TBXTableView *table = tableView();
    // Measured: a row grows with larger text.
    table->setRowHeight(TBXTableView::automaticDimension);
    table->setEstimatedRowHeight(TBXListItemCell::rowHeight);
    table->setAccessibleName(title());
    table->registerClass<TBXListItemCell>(kItemCell);
    // "Loading...", pull-to-refresh and the first reloadData().
    setUpListLoading();
}

void TBXBookListViewController::reloadData()
{
    // The test comes before beginRefreshing(), so without a source no spinner is started that
    // nothing would stop.
    if (!m_dataBlock)
        return;
    tableView()->beginRefreshing();
    // The answer may come after this screen has been closed; the guard is null then and the reply
    // is dropped.
    QPointer<TBXBookListViewController> guard(this);
    m_dataBlock([guard](const ItemList &items, const TBXError &error) {
        if (!guard)
            return;
        // An error leaves m_itemList as it was; only a success replaces the rows.
        if (error) {
            guard->listLoadDidFail(error.description());
        } else {
            guard->listLoadDidSucceed(TBXTr("catalogue", "No Books"));
            // Stored before the section is reloaded, since the table counts and fills its rows
            // from m_itemList.
            guard->m_itemList = items;
            guard->tableView()->reloadSections({0}, TBXTableView::RowAnimation::Automatic);
        }
        emit guard->loadFinished();
    });
}

int TBXBookListViewController::numberOfRowsInSection(TBXTableView *, int)
{
    return int(m_itemList.size());
}

TBXTableViewCell *TBXBookListViewController::cellForRowAtIndexPath(TBXTableView *tableView,
                                                                   const TBXIndexPath &indexPath)
{
    auto *cell = static_cast<TBXListItemCell *>(
        tableView->dequeueReusableCellWithIdentifier(kItemCell, indexPath));
    // value() yields a null pointer for a row outside the list; the cell then goes back unfilled.
    const auto item = m_itemList.value(indexPath.row());
    if (!item)
        return cell;
    cell->resetCoverConstraint();
    cell->setTitle(item->title());
    cell->setAuthor(item->author());
    cell->setCover(item);
    cell->setAccessibleName(item->author().isEmpty()
                                ? item->title()
                                : item->title() + QStringLiteral(", ") + item->author());
    return cell;
}

void TBXBookListViewController::didSelectRowAtIndexPath(TBXTableView *tableView,
                                                        const TBXIndexPath &indexPath)
{
    const auto item = m_itemList.value(indexPath.row());
    // The detail screen is loaded by a book id, which is read from a TBXGenericListBook; a tap on
    // another kind of item just has its row deselected.
    if (const auto book = std::dynamic_pointer_cast<TBXGenericListBook>(item)) {
        auto *detail = new TBXItemViewController;
        if (!m_bookRestorationPrefix.isEmpty())
            detail->setRestorationIdentifier(m_bookRestorationPrefix + book->bookid());
        detail->setGenericListItem(book);
        TBXActionFlow::installOn(
            detail, TBXActionFlow::Kind::Reservation, book, TBXActionFlow::itemsTabOfApplication());
        detail->loadDataForBookid(book->bookid());
        TBXViewController::pushViewController(this, detail, true);
    }
    tableView->deselectRowAtIndexPath(indexPath, true);
}
