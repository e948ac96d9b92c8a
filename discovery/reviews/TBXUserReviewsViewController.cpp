/*
 * Shows the member's reviews as table rows and lets them be deleted. reloadData() fetches the list
 * asynchronously into m_reviews, and the row count and the cells are read from that list, so it
 * has to be changed before the table is told of inserted or deleted rows. A deletion takes the row
 * away at once and then asks the server; restoreReview() puts it back if the server does not
 * confirm. Editing mode lives in the table, and the bar button only mirrors it.
 */
#include "TBXUserReviewsViewController.h"

#include "TBXAlertController.h"
#include "TBXBarButtonItem.h"
#include "TBXDeleteUserReviewAction.h"
#include "TBXDeviceNotices.h"
#include "TBXError.h"
#include "TBXLocalization.h"
#include "TBXNavigationItem.h"
#include "TBXTitledEmptyView.h"
#include "TBXUserReview.h"
#include "TBXUserReviewTableViewCell.h"
#include "TBXUserReviewsList.h"
#include "TBXViewController.h"

namespace {
const QString kReuseIdentifier = QStringLiteral("review");
constexpr qreal kEstimatedRowHeight = 140;
} // namespace

// The title is set here, ahead of viewDidLoad(), which reuses it as the table's accessible name.
TBXUserReviewsViewController::TBXUserReviewsViewController(QWidget *parent)
    : TBXTableViewController(parent)
{
    setObjectName(QStringLiteral("TBXUserReviewsViewController"));
    setTitle(TBXTr("reviews", "My reviews"));
    m_editItem = new TBXBarButtonItem(TBXTr("reviews", "Edit"), this);
    connect(m_editItem,
            &TBXBarButtonItem::triggered,
            this,
            &TBXUserReviewsViewController::toggleEditing);
    navigationItem()->setRightBarButtonItem(m_editItem);
}

TBXUserReviewsViewController::~TBXUserReviewsViewController() = default;

TBXTitledEmptyView *TBXUserReviewsViewController::messageView() const
{
    return titledEmptyView();
}

void TBXUserReviewsViewController::viewDidLoad()
{
    TBXTableViewController::viewDidLoad();
    TBXTableView *table = tableView();
    table->setAccessibleName(title());
    // No separator lines below the last row.
    table->setTableFooterView(new QWidget);
    table->setRowHeight(TBXTableView::automaticDimension);
    table->setEstimatedRowHeight(kEstimatedRowHeight);
    // Registered under the identifier that cellForRowAtIndexPath() dequeues with; its static_cast
    // relies on this class.
    table->registerClass<TBXUserReviewTableViewCell>(kReuseIdentifier);
    // Connected before editing is switched on below, so changes the table reports from here on
    // reach the button's label.
    connect(table,
            &TBXTableView::editingChanged,
            this,
            &TBXUserReviewsViewController::updateEditButton);
    if (TBXViewController::isOnPad())
        table->setEditing(true);
    // Sets the label for the starting state, including where setEditing() was not called and so
    // nothing has changed.
    updateEditButton();
    // Each row shows a review's date, and these are the events that shift what a date means to the
    // reader.
    refreshWhenNotificationsFired({TBXDeviceNotices::timeZoneChangedName(),
                                   TBXDeviceNotices::clockChangedName(),
                                   TBXDeviceNotices::dayChangedName()});
    setUpListLoading();
}

void TBXUserReviewsViewController::toggleEditing()
{
    tableView()->setEditing(!tableView()->isEditing(), true);
    updateEditButton();
}

// Derives label and style from the table's state instead of keeping a flag, so repeated calls do
// no harm. Before the view is loaded it counts as not editing.
void TBXUserReviewsViewController::updateEditButton()
{
    const bool editing = isViewLoaded() && tableView()->isEditing();
    m_editItem->setTitle(editing ? TBXTr("reviews", "Done") : TBXTr("reviews", "Edit"));
    m_editItem->setStyle(editing ? TBXBarButtonItem::Done : TBXBarButtonItem::Plain);
}

void TBXUserReviewsViewController::reloadData()
{
    tableView()->beginRefreshing();
    // The answer can arrive after the controller is gone; the QPointer is null by then and the
    // callback does nothing.
    QPointer<TBXUserReviewsViewController> self(this);
    TBXUserReviewsList::getWithCompletion(
        [self](std::shared_ptr<TBXUserReviewsList> list, const TBXError &error) {
            if (!self)
                return;
            // A null list means the fetch failed. m_reviews is left alone, so rows loaded earlier
            // stay, and m_loaded is not set by a failure.
            if (!list) {
                self->listLoadDidFail(error.description());
                return;
            }
            self->listLoadDidSucceed(TBXTr("reviews", "No reviews"));
            self->m_reviews = list->reviews();
            self->m_loaded = true;
            // The new list is in place before the section reloads, because the table asks for row
            // count and cells from it.
            self->tableView()->reloadSections({0}, TBXTableView::RowAnimation::Automatic);
        });
}

int TBXUserReviewsViewController::numberOfRowsInSection(TBXTableView *, int section)
{
    return section == 0 ? int(m_reviews.size()) : 0;
}

TBXTableViewCell *TBXUserReviewsViewController::cellForRowAtIndexPath(TBXTableView *tableView,
                                                                      const TBXIndexPath &indexPath)
{
    auto *cell = static_cast<TBXUserReviewTableViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(kReuseIdentifier));
    // value() yields a null pointer for a row outside the list instead of asserting as at() would,
    // so a stale index path falls through to the base class's cell below.
    const std::shared_ptr<TBXUserReview> review = m_reviews.value(indexPath.row());
    if (!cell || !review)
        return TBXTableViewController::cellForRowAtIndexPath(tableView, indexPath);
    cell->setSelectionStyle(TBXTableViewCell::SelectionStyle::None);
    cell->setReview(review->review());
    cell->setAuthor(review->author());
    cell->setTitle(review->title());
    cell->setStarRating(float(review->stars()));
    cell->setDate(review->reviewdate());
    cell->setCoverWithURL(review->cover_url(), review->title(), review->author());
    return cell;
}

// Leaves the height to the cell, whose text decides it; the estimate below stands in until a row
// is measured.
qreal TBXUserReviewsViewController::heightForRowAtIndexPath(TBXTableView *, const TBXIndexPath &)
{
    return TBXTableView::automaticDimension;
}

qreal TBXUserReviewsViewController::estimatedHeightForRowAtIndexPath(TBXTableView *,
                                                                     const TBXIndexPath &)
{
    return kEstimatedRowHeight;
}

bool TBXUserReviewsViewController::shouldHighlightRowAtIndexPath(TBXTableView *,
                                                                 const TBXIndexPath &)
{
    return false;
}

bool TBXUserReviewsViewController::canEditRowAtIndexPath(TBXTableView *, const TBXIndexPath &)
{
    return true;
}

QString TBXUserReviewsViewController::titleForDeleteConfirmationButtonForRowAtIndexPath(
    TBXTableView *, const TBXIndexPath &)
{
    return TBXTr("reviews", "Delete");
}

void TBXUserReviewsViewController::commitDeleteForRowAtIndexPath(TBXTableView *tableView,
                                                                 const TBXIndexPath &indexPath)
{
    const int index = indexPath.row();
    if (indexPath.section() != 0 || index < 0 || index >= m_reviews.size())
        return;
    // Taken from the list before the table drops the row, so that both agree on the count. The
    // shared pointer is kept for the request and a possible return.
    const std::shared_ptr<TBXUserReview> review = m_reviews.takeAt(index);
    tableView->deleteRowsAtIndexPaths({indexPath}, TBXTableView::RowAnimation::Fade);

    QPointer<TBXUserReviewsViewController> self(this);
    // The callback captures the row's former index as well as the review. With three reviews and
    // row 1 deleted, two remain, and a refusal inserts the review at 1 again.
    TBXDeleteUserReviewAction::performWithDocumentNr(
        review->documentnr(),
        [self, review, index](std::shared_ptr<TBXActionResponse> response, const TBXError &error) {
            if (!self)
                return;
            if (response && response->isSuccess()) {
                emit self->deletionFinished(true);
                return;
            }
            // The review is still on the server: it comes back to the list.
            self->restoreReview(review, index);
            // Without a response there is only the error to show. A response that reports no
            // success restores the row without an alert.
            if (!response)
                TBXAlertController::showMessage(self,
                                                TBXTr("reviews", "Failed to remove review"),
                                                error.description(),
                                                TBXTr("reviews", "OK"));
            emit self->deletionFinished(false);
        });
}

void TBXUserReviewsViewController::restoreReview(const std::shared_ptr<TBXUserReview> &review,
                                                 int index)
{
    // A reload meanwhile may have brought it back already.
    for (const std::shared_ptr<TBXUserReview> &held : std::as_const(m_reviews)) {
        // A reload creates its own list, so the same review may be held as another object;
        // comparing document numbers catches that and prevents a duplicate row.
        if (held == review || held->documentnr() == review->documentnr())
            return;
    }
    // The list may have shrunk since the deletion: an old index of 4 with two reviews left becomes
    // 2, which appends.
    const int at = std::clamp(index, 0, int(m_reviews.size()));
    m_reviews.insert(at, review);
    tableView()->insertRowsAtIndexPaths({TBXIndexPath(0, at)}, TBXTableView::RowAnimation::Fade);
}
