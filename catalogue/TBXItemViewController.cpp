/*
 * Shows one catalogue title, copy or search hit as a table of details and, except for a hit, a
 * second segment of reviews. Ready-made rows wait in m_details and m_reviews, and the table's
 * callbacks answer from these lists and from row numbers stored while the groups were appended. A
 * change to the list on show therefore needs a reload or a matching row deletion. A book's reply
 * adds the availability group, then starts a background search whose links form the e-book group
 * below it. Replies first check that the screen still exists.
 */
#include "TBXItemViewController.h"

#include "TBXActionButton.h"
#include "TBXAlertController.h"
#include "TBXAppContext.h"
#include "TBXAppearance.h"
#include "TBXAvailabilityItem.h"
#include "TBXAvailabilityViewController.h"
#include "TBXBackground.h"
#include "TBXBook.h"
#include "TBXBookDetailHeader.h"
#include "TBXBookDetailSegmentHeader.h"
#include "TBXDefaultCell.h"
#include "TBXDetailKeyValueCell.h"
#include "TBXDetailTitleCell.h"
#include "TBXDocumentInteractionController.h"
#include "TBXEbookFile.h"
#include "TBXFileDownload.h"
#include "TBXGenericListItem.h"
#include "TBXItem.h"
#include "TBXKeyValueTransform.h"
#include "TBXLocalization.h"
#include "TBXNavigationController.h"
#include "TBXOBSearchResult.h"
#include "TBXProgressOverlay.h"
#include "TBXReview.h"
#include "TBXReviewCell.h"
#include "TBXReviewList.h"
#include "TBXReviewsTopCell.h"
#include "TBXSegmentedControl.h"
#include "TBXSession.h"
#include "TBXStackedPagesController.h"
#include "TBXTitledDictionaryCell.h"
#include "TBXTitledEmptyView.h"
#include "TBXTitledTextCell.h"
#include "TBXTransform.h"
#include "TBXUser.h"
#include "TBXViewController.h"
#include "TBXWriteReviewViewController.h"

#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QTimer>
#include <QtConcurrentRun>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcEbook, "tbx.ebook")

namespace {
// Only the row that closes the availability group has this height; the one that closes the e-books
// gets kPlainRowHeight.
constexpr qreal kAvailabilityFooterHeight = 11;
// The fallback: used for a row that no longer has a cell and for detail rows that
// heightForRowAtIndexPath doesn't single out.
constexpr qreal kPlainRowHeight = 24;
// A minimum, not a fixed height: the row grows when its cell measures taller.
constexpr qreal kReviewsTopHeight = 105;

// The copies' item identifiers, read off the main thread: reading the list
// maps each element on first read.
QStringList itemidsOf(const std::shared_ptr<TBXBook> &book)
{
    // Runs on a worker thread, so it touches nothing but the book it was handed. A missing copy is
    // skipped, so the result can be shorter than the availability list.
    QStringList ids;
    const auto &availability = book->availability();
    for (qsizetype i = 0; i < availability.size(); ++i) {
        if (const auto copy = availability.at(i))
            ids.append(copy->itemid());
    }
    return ids;
}

// Takes the list by value and sorts this copy, leaving the caller's list in its own order. The
// result is a stable order for the e-book rows, whatever order the item replies came in.
QList<QUrl> distinctSorted(QList<QUrl> links)
{
    std::sort(links.begin(), links.end(), [](const QUrl &a, const QUrl &b) {
        return a.toString(QUrl::FullyEncoded) < b.toString(QUrl::FullyEncoded);
    });
    // std::unique drops equal neighbours only, so the sort has to come first: b, a, b becomes a,
    // b, b and then a, b.
    links.erase(std::unique(links.begin(), links.end()), links.end());
    return links;
}
} // namespace

// The screen may be closed (and deleted) while a second request is still
// outstanding; the failure state outlives it so that the second failure
// still shows its alert, in the same window, without closing anything again.
struct TBXItemViewController::FailureState
{
    // Set at the first failure, while the screen can still name its window. A QPointer, so it
    // reads null once that window is destroyed and a late alert is then dropped.
    QPointer<QWidget> window;
    // Turns true once, just before closeScreen(), and is never set back: later failures of this
    // screen show their alert but close nothing.
    bool closed = false;
};

namespace {

// A load that fails after its screen has gone: its alert still shows when an
// earlier failure of the same opening closed the screen (both failures are
// told), not when the member left the screen.
void reportLateFailure(bool closedByFailure,
                       QWidget *window,
                       const char *title,
                       const TBXError &error)
{
    // Nothing is shown when the screen was left by the member (closedByFailure is false) or when
    // the window has gone too.
    if (!closedByFailure || !window)
        return;
    // The title travels as an untranslated key, marked by QT_TRANSLATE_NOOP at the call, and is
    // translated only here.
    TBXAlertController::showMessage(
        window, TBXTr("catalogue", title), error.description(), TBXTr("catalogue", "OK"));
}

} // namespace

TBXItemViewController::TBXItemViewController(QWidget *parent)
    : TBXTableViewController(parent)
    , m_failure(std::make_shared<FailureState>())
{
    setObjectName(QStringLiteral("TBXItemViewController"));
    // The header exists from the start, so that openers and action flows can
    // reach the button before the screen is shown; it joins the table when
    // the view loads.
    m_header = new TBXBookDetailHeader(this);
    // Hidden until viewDidLoad hands it to the table; otherwise it would show as a loose child of
    // the screen.
    m_header->hide();
}

// Every ready-made row is a child of the screen or (while shown) of its
// table, so it goes with the screen.
TBXItemViewController::~TBXItemViewController() = default;

// --- Configuration ------------------------------------------------------------

void TBXItemViewController::setGenericListItem(const std::shared_ptr<TBXGenericListItem> &item)
{
    // Works before and after the view has loaded: the header is filled at once when there is one,
    // and viewDidLoad fills it again from the stored item. A null item is stored but leaves the
    // title and header as they were.
    m_genericListItem = item;
    if (item)
        setTitle(item->title());
    if (m_header && item) {
        m_header->setTitle(item->title());
        m_header->setAuthor(item->author());
        m_header->setCover(item.get());
    }
}

void TBXItemViewController::setActionButtonColor(const QColor &color)
{
    // Kept as well as passed on, because viewDidLoad applies the stored colour again when it is
    // valid.
    m_actionButtonColor = color;
    if (m_header)
        m_header->setActionButtonColor(color);
}

void TBXItemViewController::setActionButtonTitle(const QString &title)
{
    m_actionButtonTitle = title;
    if (m_header)
        m_header->setActionButtonTitle(title);
}

void TBXItemViewController::setActionButtonColor(const QColor &color,
                                                 const QString &title,
                                                 bool animated)
{
    // Kept as the current colour and title too: the action flows read the
    // button's state back through actionButtonTitle().
    m_actionButtonColor = color;
    m_actionButtonTitle = title;
    if (m_header)
        m_header->setActionButtonColor(color, title, animated);
}

void TBXItemViewController::setAccessoryText(const QString &text)
{
    m_accessoryText = text;
    if (m_header)
        m_header->setAccessoryText(text);
}

void TBXItemViewController::setAccessoryColor(const QColor &color)
{
    m_accessoryColor = color;
    if (m_header)
        m_header->setAccessoryColor(color);
}

void TBXItemViewController::setSecondaryAction(const QString &title, std::function<void()> action)
{
    // Held by the header alone. Unlike the main button's title and colour, there is no copy here
    // for viewDidLoad to apply again.
    if (m_header)
        m_header->setSecondaryAction(title, std::move(action));
}

void TBXItemViewController::setActionBlock(ActionBlock block)
{
    // Stored in the screen rather than handed to the header, so the button's handler looks it up
    // at the moment of the press and uses the block and list item that are current then.
    m_actionBlock = std::move(block);
    applyActionBlock();
}

void TBXItemViewController::applyActionBlock()
{
    if (!m_header)
        return;
    // An empty block is passed on as empty, so the button has no handler at all instead of one
    // that does nothing.
    if (!m_actionBlock) {
        m_header->setActionBlock({});
        return;
    }
    // The screen owns the button: the action must not keep the screen alive.
    QPointer<TBXItemViewController> self(this);
    m_header->setActionBlock([self](TBXActionButton *) {
        if (self && self->m_actionBlock)
            self->m_actionBlock(self->m_genericListItem);
    });
}

TBXActionButton *TBXItemViewController::actionButton() const
{
    return m_header ? m_header->actionButton() : nullptr;
}

QLabel *TBXItemViewController::accessoryLabel() const
{
    return m_header ? m_header->accessoryLabel() : nullptr;
}

// --- Set-up -------------------------------------------------------------------

void TBXItemViewController::viewDidLoad()
{
    // The order matters here: the header and segment come first, then the cell classes, then the
    // detail rows, and only then a search hit's values, which are written into those rows. The
    // reload comes last, when the lists it reads are complete.
    TBXTableViewController::viewDidLoad();
    TBXTableView *table = tableView();
    table->setAccessibleName(TBXTr("catalogue", "Book details"));

    m_header->show();
    if (m_genericListItem) {
        m_header->setTitle(m_genericListItem->title());
        m_header->setAuthor(m_genericListItem->author());
        m_header->setCover(m_genericListItem.get());
    }
    // Zero until a reply brings the real numbers through setPropertiesOfElement. A search hit
    // never replaces them, as setPropertiesOfOBSearch leaves the ratings alone.
    m_header->setNumRatings(0);
    m_header->setStarRating(0);
    m_header->setActionButtonTitle(m_actionButtonTitle);
    // An invalid colour means that no opener has set one, so the header keeps its own.
    if (m_actionButtonColor.isValid())
        m_header->setActionButtonColor(m_actionButtonColor);
    m_header->setAccessoryText(m_accessoryText);
    m_header->setAccessoryColor(m_accessoryColor);
    // The header can change height after it has joined the table, for instance with a longer
    // title; the reload makes the table lay out its rows below the new height.
    connect(m_header, &TBXBookDetailHeader::heightChanged, this, [this] {
        if (TBXTableView *t = tableView())
            t->reloadData();
    });
    table->setTableHeaderView(m_header);
    applyActionBlock();
    table->setTableFooterView(new QWidget);

    // A search hit is shown without segments. loadDataFromOBSearch therefore stores the hit before
    // it loads the view, and m_segmentedView stays null, which the header callbacks and
    // segmentDidChange allow for.
    if (!m_obSearch) {
        m_segmentedView = new TBXBookDetailSegmentHeader(this);
        m_segmentedView->hide();
        connect(m_segmentedView->segmentControl(),
                &TBXSegmentedControl::valueChanged,
                this,
                &TBXItemViewController::segmentDidChange);
    }

    table->registerClass<TBXTitledTextCell>(QStringLiteral("text"));
    table->registerClass<TBXTitledDictionaryCell>(QStringLiteral("dictionary"));
    table->registerClass<TBXDetailTitleCell>(QStringLiteral("title"));
    table->registerClass<TBXReviewCell>(QStringLiteral("review"));
    table->registerClass<TBXReviewsTopCell>(QStringLiteral("reviews_top"));
    table->registerClass<TBXDetailKeyValueCell>(QStringLiteral("keyvalue"));
    table->registerClass<TBXDefaultCell>(QStringLiteral("book"));

    createDetailCells();
    createReviewCells();
    if (m_obSearch)
        setPropertiesOfOBSearch(*m_obSearch);
    table->reloadData();
}

void TBXItemViewController::appendDetailRow(TBXTableViewCell *row)
{
    // The screen owns the row until the table shows it. It stays hidden meanwhile, as a visible
    // child would be drawn over the screen.
    row->setParent(this);
    row->hide();
    row->setBackgroundColor(TBXAppearance::ColorRole::BarBackground);
    // The position in this list is the row number in the details segment, so the order of the
    // append calls is the order on screen.
    m_details.append(row);
}

void TBXItemViewController::createDetailCells()
{
    // The summary must be row 0 and the information row 1: the setPropertiesOf methods find them
    // by these positions, and removeAvailabilityAndEbookGroups keeps just the first two rows.
    auto *summary = new TBXTitledTextCell;
    summary->setTitle(TBXTr("catalogue", "Summary"));
    summary->setText(TBXTr("catalogue", "Loading..."));
    summary->setSelectionStyle(TBXTableViewCell::SelectionStyle::None);
    appendDetailRow(summary);

    auto *information = new TBXTitledDictionaryCell;
    information->setTitle(TBXTr("catalogue", "Information"));
    information->setSelectionStyle(TBXTableViewCell::SelectionStyle::None);
    information->setAccessibleName(TBXTr("catalogue", "Information"));
    appendDetailRow(information);
}

void TBXItemViewController::createReviewCells()
{
    // Kept apart from m_reviews, although it is row 0 of the reviews segment. That is why the
    // review in table row n is m_reviews[n - 1] and the segment has one row more than the list.
    auto *top = new TBXReviewsTopCell;
    top->setParent(this);
    top->hide();
    top->setTitle(TBXTr("catalogue", "Ratings and Reviews"));
    top->setNumRatings(0);
    top->setStarRating(0);
    top->setActionButtonTitle(TBXTr("catalogue", "Write a Review"));
    // The button belongs to a cell the screen owns, so its handler holds a guarded pointer and
    // does nothing once the screen has gone.
    QPointer<TBXItemViewController> self(this);
    top->actionButton()->setActionBlock([self](TBXActionButton *button) {
        if (self)
            self->writeReview(button);
    });
    top->setSelectionStyle(TBXTableViewCell::SelectionStyle::None);
    m_reviewsTopCell = top;
}

// --- Filling ------------------------------------------------------------------

void TBXItemViewController::setPropertiesOfElement(const TBXElement &element)
{
    // value() gives a null pointer for a row that isn't there and qobject_cast passes it on, so a
    // missing row is skipped rather than read. For the texts to land, createDetailCells must have
    // run; the loads see to that with loadViewIfNeeded.
    auto *summary = qobject_cast<TBXTitledTextCell *>(m_details.value(0).data());
    auto *information = qobject_cast<TBXTitledDictionaryCell *>(m_details.value(1).data());
    const QString text = TBXTransform::stringByTrimmingWhitespace(element.summary());
    if (summary)
        summary->setText(text.isEmpty() ? TBXTr("catalogue", "No summary available.") : text);
    if (information) {
        // Keys and values are matched by position alone: a line added here needs its value at the
        // same place in setValues, or the lines after it show the wrong value.
        const QStringList keys{TBXTr("catalogue", "Category"),
                               TBXTr("catalogue", "Genre"),
                               TBXTr("catalogue", "Level"),
                               TBXTr("catalogue", "Material"),
                               TBXTr("catalogue", "Published"),
                               TBXTr("catalogue", "SISO code")};
        information->setKeys(keys);
        information->setValues({element.category(),
                                TBXTransform::stringByCapitalizing(element.genre()),
                                TBXTransform::stringByCapitalizing(element.level()),
                                TBXTransform::stringByCapitalizing(element.material()),
                                TBXTransform::stringByCapitalizing(element.firstyear()),
                                TBXTransform::stringByCapitalizing(element.sisocode())});
        // The spoken name joins title and lines into one text, such as "Information, Category: x,
        // Genre: y". It is built from the values read back from the cell, and a value missing
        // there becomes an empty text.
        QStringList pairs;
        for (int i = 0; i < keys.size(); ++i)
            pairs << keys.at(i) + QStringLiteral(": ") + information->values().value(i);
        information->setAccessibleName(TBXTr("catalogue", "Information") + QStringLiteral(", ")
                                       + pairs.join(QStringLiteral(", ")));
    }
    // The header and the top row of the reviews show the same two numbers, so both are set here
    // from one reading.
    const quint32 ratings = element.num_ratings();
    const float stars = float(element.stars());
    if (m_header) {
        m_header->setNumRatings(ratings);
        m_header->setStarRating(stars);
    }
    if (m_reviewsTopCell) {
        m_reviewsTopCell->setNumRatings(ratings);
        m_reviewsTopCell->setStarRating(stars);
    }
    // Links of an earlier load must not outlive its details. The caller adds the new ones
    // afterwards, so this call has to come before createEbookCellsWithEbooks.
    m_ebooks.clear();
}

void TBXItemViewController::setPropertiesOfOBSearch(const TBXOBSearchResult &result)
{
    // Fills the same two rows as setPropertiesOfElement, with the lines a search hit has: ISBN
    // code and collation in place of level, year and SISO code.
    auto *summary = qobject_cast<TBXTitledTextCell *>(m_details.value(0).data());
    auto *information = qobject_cast<TBXTitledDictionaryCell *>(m_details.value(1).data());
    const QString text = TBXTransform::stringByTrimmingWhitespace(result.summary());
    if (summary)
        summary->setText(text.isEmpty() ? TBXTr("catalogue", "No summary available.") : text);
    if (information) {
        const QStringList keys{TBXTr("catalogue", "Category"),
                               TBXTr("catalogue", "Genre"),
                               TBXTr("catalogue", "Material"),
                               TBXTr("catalogue", "ISBN code"),
                               TBXTr("catalogue", "Collation")};
        information->setKeys(keys);
        information->setValues({result.category(),
                                TBXTransform::stringByCapitalizing(result.genre()),
                                TBXTransform::stringByCapitalizing(result.material()),
                                TBXTransform::stringByCapitalizing(result.isbn()),
                                TBXTransform::stringByCapitalizing(result.collation())});
        QStringList pairs;
        for (int i = 0; i < keys.size(); ++i)
            pairs << keys.at(i) + QStringLiteral(": ") + information->values().value(i);
        information->setAccessibleName(TBXTr("catalogue", "Information") + QStringLiteral(", ")
                                       + pairs.join(QStringLiteral(", ")));
    }
    m_ebooks.clear();
}

// --- Loads --------------------------------------------------------------------

void TBXItemViewController::loadDataForBookid(const QString &bookid)
{
    // The reply writes into rows that viewDidLoad creates, so the view must exist before the
    // request starts.
    loadViewIfNeeded();
    QPointer<TBXItemViewController> self(this);
    // Each load takes a new number and its callbacks compare theirs with the current one. If load
    // 1 is still out when load 2 starts, the book in reply 1 finds 2 and is dropped, and so are
    // the e-book results that belong to load 1.
    const quint64 search = ++m_ebookSearch;
    // Tells reloadData that the screen shows a whole title, which it can fetch again by m_bookid.
    // A screen opened for a single copy leaves this false.
    m_loadedBook = true;
    const auto get = m_keepsOfflineCopy ? &TBXBook::getKeptForBookid : &TBXBook::getForBookid;
    get(bookid,
        [self, search, failure = m_failure](std::shared_ptr<TBXBook> book, const TBXError &error) {
            if (!usable(self,
                        *failure,
                        bool(book),
                        QT_TRANSLATE_NOOP("catalogue", "Error loading book"),
                        error))
                return;
            if (search != self->m_ebookSearch)
                return; // a newer load is under way
            // From here the order counts: the details come first, then the availability group, and
            // the e-book search last, because its rows are appended below the availability rows
            // that must already be there.
            self->m_book = book;
            self->setOfflineSince(book->cachedAt());
            self->setPropertiesOfElement(*book);
            self->removeAvailabilityAndEbookGroups();
            self->setAvailabilityOfBook(*book);
            self->loadEbooksForBook(book);
            self->reloadTable();
        });
    // Started without waiting for the book, so the two replies can come in either order and both
    // can fail. It also sets m_bookid at once, which later reloads, reviews and e-book downloads
    // rely on.
    loadReviewsForBookid(bookid);
}

void TBXItemViewController::loadDataForItemid(const QString &itemid)
{
    // Without a book there is no availability group, so a copy's e-book rows follow the
    // information row directly: title at row 2, link at row 3, closing row at 4.
    loadViewIfNeeded();
    QPointer<TBXItemViewController> self(this);
    const auto get = m_keepsOfflineCopy ? &TBXItem::getKeptForItemid : &TBXItem::getForItemid;
    get(itemid, [self, failure = m_failure](std::shared_ptr<TBXItem> item, const TBXError &error) {
        if (!usable(self,
                    *failure,
                    bool(item),
                    QT_TRANSLATE_NOOP("catalogue", "Error loading item"),
                    error))
            return;
        self->m_item = item;
        self->setOfflineSince(item->cachedAt());
        self->setPropertiesOfElement(*item);
        // The copy's reply is what names the title, so the reviews can be asked for only now, and
        // m_bookid is set only from here on.
        self->loadReviewsForBookid(item->bookid());
        if (!item->pdf().isEmpty())
            self->createEbookCellsWithEbooks({item->pdf()});
        self->reloadTable();
    });
}

void TBXItemViewController::reloadData()
{
    // m_bookid is set by loadReviewsForBookid, so for a copy it is filled as well; the flag is
    // what keeps a copy's screen from being reloaded as a whole title.
    if (m_loadedBook && !m_bookid.isEmpty()) {
        loadDataForBookid(m_bookid);
        return;
    }
    // A copy's details do not change: the line goes once the server answers.
    setOfflineSince(QDateTime());
}

void TBXItemViewController::loadDataFromOBSearch(const std::shared_ptr<TBXOBSearchResult> &result)
{
    // Must be stored before the view loads: viewDidLoad reads it to leave out the segments and to
    // fill the rows.
    m_obSearch = result;
    if (!isViewLoaded()) {
        loadViewIfNeeded(); // fills the rows from the hit
        return;
    }
    // A hit has no Reviews segment.
    if (m_segmentedView) {
        // Deleted later, not at once, since the table may still hold it as its section header
        // until the reload below. Details are forced on, as there is no control left to switch
        // back from the reviews.
        m_segmentedView->deleteLater();
        m_segmentedView = nullptr;
        m_showingDetails = true;
    }
    if (result)
        setPropertiesOfOBSearch(*result);
    reloadTable();
}

void TBXItemViewController::loadReviewsForBookid(const QString &bookid)
{
    // Kept for the review editor, for the reloads after a review has changed, and for naming and
    // finding the downloaded e-book file.
    m_bookid = bookid;
    QPointer<TBXItemViewController> self(this);
    TBXReviewList::getForBookid(
        bookid,
        [self, failure = m_failure](std::shared_ptr<TBXReviewList> list, const TBXError &error) {
            // With the server out of reach a kept loan or reservation still
            // opens; only its reviews are missing.
            if (self && !list && self->m_keepsOfflineCopy
                && error.code() == TBXError::Code::Transport)
                return;
            if (!usable(self,
                        *failure,
                        bool(list),
                        QT_TRANSLATE_NOOP("catalogue", "Error loading reviews"),
                        error))
                return;
            const auto records = list->reviews().records();
            // An empty list changes nothing: the top row stands alone with its "Write a Review"
            // button.
            if (records.isEmpty())
                return;
            auto makeRow = [self](const TBXReview &review) {
                auto *row = new TBXReviewCell;
                row->setParent(self);
                row->hide();
                row->setAuthor(review.name());
                row->setDate(review.reviewdate());
                // Whole stars only, cut off and not rounded: 3.7 is shown as 3.
                row->setStarRating(float(std::trunc(review.stars())));
                row->setText(review.review());
                row->setSelectionStyle(TBXTableViewCell::SelectionStyle::None);
                return row;
            };
            QList<QPointer<TBXTableViewCell>> rows;
            std::shared_ptr<TBXReview> own;
            for (const auto &review : records) {
                // The member's own review is held back from the loop and put in front afterwards,
                // wherever the server listed it. Its row is then always the first below the top
                // row, where didUpdateReview and didDeleteReview expect it.
                if (review->isReviewer()) {
                    own = review;
                    continue;
                }
                rows.append(makeRow(*review));
            }
            if (own) {
                self->m_userReview = own;
                TBXReviewCell *row = makeRow(*own);
                // The table row it will take. cellForRowAtIndexPath sets the index of each review
                // from its row again when the cell is asked for.
                row->setIndex(1);
                rows.prepend(row);
                if (self->m_reviewsTopCell)
                    self->m_reviewsTopCell->setActionButtonTitle(
                        TBXTr("catalogue", "Change Your Review"));
            }
            // The table may still show the old rows until it reloads.
            for (const auto &old : std::as_const(self->m_reviews)) {
                if (old)
                    old->deleteLater();
            }
            self->m_reviews = rows;
            // While the details are on show, the new rows wait in m_reviews; switching the segment
            // reloads the table anyway.
            if (!self->isShowingDetails())
                self->reloadTable();
        });
}

// The common gate of the load callbacks: true only when the screen still exists and the object has
// arrived. It has to be asked before self is used. A failure is reported here, through failed()
// while the screen lives and through reportLateFailure() after that, so a caller just returns on
// false.
bool TBXItemViewController::usable(const QPointer<TBXItemViewController> &self,
                                   const FailureState &failure,
                                   bool received,
                                   const char *title,
                                   const TBXError &error)
{
    if (!self) {
        if (!received)
            reportLateFailure(failure.closed, failure.window, title, error);
        return false;
    }
    if (!received) {
        self->failed(title, error);
        return false;
    }
    return true;
}

void TBXItemViewController::failed(const char *title, const TBXError &error)
{
    // Both failures of one opening show their alert; only the first closes.
    const auto failure = m_failure;
    // Remembered once: after the screen has been closed, window() need no longer give the window
    // the member is looking at.
    if (!failure->window)
        failure->window = window();
    QWidget *context = failure->window ? failure->window.data() : static_cast<QWidget *>(this);
    TBXAlertController::showMessage(
        context, TBXTr("catalogue", title), error.description(), TBXTr("catalogue", "OK"));
    if (failure->closed)
        return;
    failure->closed = true;
    closeScreen();
}

void TBXItemViewController::closeScreen()
{
    // Tries the navigation container first, then the stacked pages. The root screen of a
    // navigation container is not popped, and without either container the screen simply stays.
    TBXNavigationController *navigation = navigationController();
    if (navigation && navigation->topViewController() == this
        && navigation->viewControllers().size() > 1) {
        navigation->popViewController(true);
        return;
    }
    if (TBXStackedPagesController *pages = stackedPagesController()) {
        // The stack may hold a container around this screen rather than the screen itself, so the
        // search climbs the parents until one is a page of the stack. If none is, page ends as
        // null, the index is -1 and nothing is popped.
        TBXScreen *page = this;
        while (page && !pages->viewControllers().contains(page))
            page = page->parentViewController();
        const int index = int(pages->viewControllers().indexOf(page));
        // Going back to the page before removes this one: at index 2 the stack returns to page 1.
        // The first page has nothing before it and stays.
        if (index > 0)
            pages->popToViewController(pages->viewControllers().at(index - 1), true);
    }
}

// --- Reviews ------------------------------------------------------------------

void TBXItemViewController::writeReview(QObject *sender)
{
    Q_UNUSED(sender)
    // The editor starts from the member's own review when there is one.
    TBXWriteReviewViewController::presentFrom(this, m_userReview, m_bookid, this);
}

void TBXItemViewController::didUpdateReview(const std::shared_ptr<TBXReview> &review)
{
    if (!review)
        return;
    // For a first review, the name and date are filled in here so that its row has them before the
    // server's version arrives. A changed review is left as it was passed in.
    if (!m_userReview) {
        if (const auto user = TBXSession::currentSession()->user())
            review->setName(user->name());
        review->setReviewdate(QDateTime::currentDateTime());
    }
    m_userReview = review;
    if (m_reviewsTopCell)
        m_reviewsTopCell->setActionButtonTitle(TBXTr("catalogue", "Change Your Review"));
    // Updates the member's row at once where it can be seen. With no rows yet there is nothing to
    // reload, and the new review appears with the reply to the load below.
    if (!m_reviews.isEmpty() && !isShowingDetails())
        tableView()->reloadRowsAtIndexPaths({TBXIndexPath(0, 1)},
                                            TBXTableView::RowAnimation::Automatic);
    // Loads the whole title and not just the reviews, because the rating numbers in the header and
    // top row come with the book. This also starts a new e-book search and makes a running one
    // void.
    loadDataForBookid(m_bookid);
}

void TBXItemViewController::didDeleteReview()
{
    // Without a review of the member's own, the first row would be someone else's, so nothing is
    // removed.
    if (!m_userReview)
        return;
    m_userReview.reset();
    if (!m_reviews.isEmpty()) {
        // The row leaves the list before the table is told, so that numberOfRowsInSection already
        // gives the smaller count when the deletion is carried out.
        TBXTableViewCell *first = m_reviews.takeFirst();
        if (!isShowingDetails()) {
            tableView()->beginUpdates();
            tableView()->deleteRowsAtIndexPaths({TBXIndexPath(0, 1)},
                                                TBXTableView::RowAnimation::Automatic);
            tableView()->endUpdates();
        }
        // Released only after the table has dropped the row, and with deleteLater, as the table
        // may still be using the widget.
        if (first)
            first->deleteLater();
    }
    if (m_reviewsTopCell)
        m_reviewsTopCell->setActionButtonTitle(TBXTr("catalogue", "Write a Review"));
    loadDataForBookid(m_bookid);
}

// --- Availability -------------------------------------------------------------

TBXTableViewCell *TBXItemViewController::makeClosingRow()
{
    // An empty row that marks the end of a group. It has no parent yet; appendDetailRow gives it
    // one.
    auto *row = new TBXTableViewCell;
    row->setSelectionStyle(TBXTableViewCell::SelectionStyle::None);
    row->setAccessibleName(TBXTr("catalogue", "End of group"));
    return row;
}

void TBXItemViewController::removeAvailabilityAndEbookGroups()
{
    // Takes rows off the end until just summary and information are left. They are deleted later
    // because the table can still show them until its next reload.
    while (m_details.size() > 2) {
        if (TBXTableViewCell *row = m_details.takeLast())
            row->deleteLater();
    }
    // Zero means that the group isn't there. No group can start at row 0, which is the summary's,
    // so the row checks need no separate flag.
    m_availabilityFooterCellRow = 0;
    m_numAvailCells = 0;
    m_ebooksHeaderCellRow = 0;
    m_ebooksFooterCellRow = 0;
    m_perResidenceItems.clear();
}

void TBXItemViewController::setAvailabilityOfBook(const TBXBook &book)
{
    // Builds the group in order: title at row 2, one row per library from row 3, then the closing
    // row. With two libraries these are rows 3 and 4, the closing row is 5, and an e-book title
    // would follow at 6.
    auto *title = new TBXDetailTitleCell;
    title->setTitle(TBXTr("catalogue", "Availability"));
    title->setSelectionStyle(TBXTableViewCell::SelectionStyle::None);
    // Directly after the information row.
    removeAvailabilityAndEbookGroups();
    appendDetailRow(title);

    // A QMap keeps its keys sorted, so the libraries appear in the order of their names and not in
    // the order of the copies.
    QMap<QString, AvailabilityList> places;
    QMap<QString, int> availableCount;
    const auto &availability = book.availability();
    for (qsizetype i = 0; i < availability.size(); ++i) {
        const auto copy = availability.at(i);
        if (!copy)
            continue;
        const QString place = copy->residence();
        places[place].append(copy);
        // operator[] creates the entry with 0, so a library whose copies are all out still has a
        // count: two copies, neither available, read "0/2 Available".
        int &count = availableCount[place];
        if (copy->available())
            ++count;
    }

    QList<TBXDetailKeyValueCell *> rows;
    for (auto it = places.cbegin(); it != places.cend(); ++it) {
        auto *row = new TBXDetailKeyValueCell;
        const int available = availableCount.value(it.key());
        const auto total = it.value().size();
        row->setKey(it.key());
        row->setValue(TBXTr("catalogue", "%1/%2 Available").arg(available).arg(total));
        row->setAccessoryType(TBXTableViewCell::AccessoryType::DisclosureIndicator);
        row->setAccessibleName(
            TBXTr("catalogue", "%1, %2 of %3 available").arg(it.key()).arg(available).arg(total));
        rows.append(row);
    }
    m_numAvailCells = int(rows.size());
    TBXTransform::tbx_updateKeyValueKeyLabelSizeWithMinimum(rows, 70);
    for (TBXDetailKeyValueCell *row : rows)
        appendDetailRow(row);
    appendDetailRow(makeClosingRow());
    // The closing row was appended last, so its row number is the size less one. It must be taken
    // now, before the e-book rows lengthen the list.
    m_availabilityFooterCellRow = int(m_details.size()) - 1;
    // Kept for openCopiesAtRow, which looks up the copies by the key shown in the row.
    m_perResidenceItems = places;
}

// --- E-books ------------------------------------------------------------------

void TBXItemViewController::loadEbooksForBook(const std::shared_ptr<TBXBook> &book)
{
    // The number is read and not raised: the search belongs to the book load that started it, and
    // ends with it when a newer one begins.
    const quint64 search = m_ebookSearch;
    m_ebooks.clear();
    m_ebookSearchOutstanding = 1; // the reading of the copies
    QPointer<TBXItemViewController> self(this);
    // The last step, run once after the item replies are in: sorts the links on a worker, then
    // builds the rows on the way back. The load number is checked before and after the worker, as
    // a new load can begin in between.
    auto finish = [self, search] {
        if (!self || search != self->m_ebookSearch)
            return;
        // The worker gets its own copy, so m_ebooks is used by the screen's callbacks alone.
        const QList<QUrl> found = self->m_ebooks;
        TBXBackground::run(
            self,
            [found] { return distinctSorted(found); },
            [self, search](const QList<QUrl> &links) {
                if (!self || search != self->m_ebookSearch)
                    return;
                self->m_ebooks = links;
                self->m_ebookSearchOutstanding = 0;
                self->createEbookCellsWithEbooks(links);
                self->reloadTable();
                // Sent for a search without any link too, so a listener learns of the end either
                // way.
                emit self->ebookSearchFinished();
            });
    };
    TBXBackground::run(
        this,
        [book] { return itemidsOf(book); },
        [self, search, finish](const QStringList &ids) {
            if (!self || search != self->m_ebookSearch)
                return;
            // Set to the full number before the first request goes out, so the count reaches zero
            // only with the last reply. For three copies it runs 3, 2, 1, 0.
            self->m_ebookSearchOutstanding = int(ids.size());
            // With no copies there will be no reply to count down, so the last step is called
            // directly.
            if (ids.isEmpty()) {
                finish();
                return;
            }
            for (const QString &id : ids) {
                TBXItem::getForItemid(
                    id, [self, search, finish](std::shared_ptr<TBXItem> item, const TBXError &) {
                        if (!self || search != self->m_ebookSearch)
                            return;
                        // A copy that fails to load gives no alert and no link, but it is still
                        // counted below; otherwise one failure would leave the search waiting for
                        // good.
                        if (item && !item->pdf().isEmpty())
                            self->m_ebooks.append(item->pdf());
                        if (--self->m_ebookSearchOutstanding == 0) {
                            self->m_ebookSearchOutstanding = 1; // until the sorted list is in
                            finish();
                        }
                    });
            }
        });
}

// Appends the group at the end of m_details, so for a book the availability group must already be
// in place. Called with links that are sorted and distinct, or with a single one, so that the rows
// match the order of m_ebooks set below. The caller reloads the table.
void TBXItemViewController::createEbookCellsWithEbooks(const QList<QUrl> &ebooks)
{
    if (ebooks.isEmpty())
        return;
    auto *title = new TBXDetailTitleCell;
    // Shown as it stands.
    title->setTitle(TBXTr("catalogue", "E-books"));
    title->setSelectionStyle(TBXTableViewCell::SelectionStyle::None);
    appendDetailRow(title);
    m_ebooksHeaderCellRow = int(m_details.size()) - 1;
    for (const QUrl &link : ebooks) {
        auto *row = new TBXDefaultCell;
        const QString name = TBXEbookFile::displayNameForLink(link);
        row->textLabel()->setText(name);
        row->setAccessoryType(TBXTableViewCell::AccessoryType::DisclosureIndicator);
        row->setAccessibleName(TBXTr("catalogue", "E-book %1").arg(name));
        appendDetailRow(row);
    }
    appendDetailRow(makeClosingRow());
    m_ebooksFooterCellRow = int(m_details.size()) - 1;
    // didSelectRowAtIndexPath turns a row into an index in this list, so its order has to be that
    // of the rows just built.
    m_ebooks = distinctSorted(ebooks);
}

void TBXItemViewController::loadEbook(const QUrl &link, TBXTableViewCell *cell)
{
    Q_UNUSED(cell)
    // Only a file this run downloaded for the member is offered at once.
    const QString kept = TBXEbookFile::downloadedPath(link, m_bookid);
    if (!kept.isEmpty()) {
        presentEbook(kept);
        return;
    }
    // Covers the screen until the completion runs, which takes it away before it looks at the
    // error, so it goes on success and failure alike.
    TBXProgressOverlay::showOn(this);
    QPointer<TBXItemViewController> self(this);
    TBXEbookFile::download(
        link, m_bookid, this, [self, link](const QString &path, const TBXError &error) {
            if (!self)
                return;
            TBXProgressOverlay::hideOn(self);
            if (error) {
                // The query may carry a token: it stays out of the log.
                qCWarning(lcEbook).noquote()
                    << QStringLiteral("fail: %1 (%2)")
                           .arg(error.description(), TBXFileDownload::loggableUrl(link));
                const QString message = TBXFileDownload::isTooLarge(error)
                                            ? TBXTr("catalogue", "The e-book is too large.")
                                            : error.description();
                TBXAlertController::showMessage(self,
                                                TBXTr("catalogue", "Failed to open e-book"),
                                                message,
                                                TBXTr("catalogue", "OK"));
                return;
            }
            self->presentEbook(path);
        });
}

void TBXItemViewController::presentEbook(const QString &path)
{
    // The controller of an earlier e-book goes first, so there is at most one. The guarded pointer
    // reads null if it has already been deleted, and deleting null does nothing.
    delete m_ic.data();
    m_ic = new TBXDocumentInteractionController(path, this);
    // Sent before the menu is tried, so it says that the file is ready, not that an application
    // has opened it.
    emit ebookReady(path);
    if (!m_ic->presentOpenInMenuFromRect(QRect(), this, true)) {
        // As the calendar export does: the member learns why nothing opens.
        TBXAlertController::showMessage(
            this,
            TBXTr("catalogue", "Failed to open e-book"),
            TBXTr("catalogue", "No application was found to open this e-book."),
            TBXTr("catalogue", "OK"));
    }
}

void TBXItemViewController::openCopiesAtRow(int row)
{
    // Only a library's row is of this type, so a call for another row or for one that has been
    // deleted ends here.
    auto *cell = qobject_cast<TBXDetailKeyValueCell *>(m_details.value(row).data());
    if (!cell)
        return;
    const QString place = cell->key();
    auto *copies = new TBXAvailabilityViewController(m_perResidenceItems.value(place));
    copies->setTitle(TBXTr("catalogue", "Items at %1").arg(place));
    // In its own navigation container on a tablet.
    TBXViewController::pushViewController(this, copies, true, true);
}

// --- Table --------------------------------------------------------------------

bool TBXItemViewController::isShowingDetails() const
{
    // The row callbacks ask this flag and not the control, so they go on answering for the segment
    // the table was last loaded with.
    return m_showingDetails;
}

QList<TBXTableViewCell *> TBXItemViewController::details() const
{
    // The positions match the table's rows. A row deleted elsewhere stays in the list as a null
    // pointer, so callers must expect nulls.
    QList<TBXTableViewCell *> out;
    for (const auto &row : m_details)
        out.append(row.data());
    return out;
}

QList<TBXTableViewCell *> TBXItemViewController::reviews() const
{
    QList<TBXTableViewCell *> out;
    for (const auto &row : m_reviews)
        out.append(row.data());
    return out;
}

void TBXItemViewController::segmentDidChange()
{
    // On the next turn of the event loop.
    QPointer<TBXItemViewController> self(this);
    // The screen is also the timer's context, so the call is dropped if the screen is deleted
    // before the next turn.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // The table answers from the segment it shows, which changes with
        // the reload.
        self->m_showingDetails
            = !self->m_segmentedView
              || self->m_segmentedView->segmentControl()->selectedSegmentIndex() == 0;
        self->reloadTable();
    });
}

void TBXItemViewController::reloadTable()
{
    // Loads can finish at a time when no table exists; there is nothing to bring up to date then.
    if (isViewLoaded())
        tableView()->reloadData();
}

int TBXItemViewController::numberOfRowsInSection(TBXTableView *, int)
{
    if (isShowingDetails())
        return int(m_details.size());
    // One more than the list, for the top row that m_reviewsTopCell supplies.
    return int(m_reviews.size()) + 1;
}

TBXTableViewCell *TBXItemViewController::cellForRowAtIndexPath(TBXTableView *tableView,
                                                               const TBXIndexPath &indexPath)
{
    const int row = indexPath.row();
    TBXTableViewCell *cell = nullptr;
    if (isShowingDetails()) {
        cell = m_details.value(row);
    } else if (row == 0) {
        cell = m_reviewsTopCell;
    } else {
        cell = m_reviews.value(row - 1);
        // The index follows the table row, so it stays right after a review above has been
        // deleted. The first review has index 1.
        if (auto *review = qobject_cast<TBXReviewCell *>(cell))
            review->setIndex(uint(row));
    }
    if (!cell) // a row deleted under the table: an empty one stands in
        cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("cell"), indexPath);
    return cell;
}

qreal TBXItemViewController::measuredHeight(TBXTableViewCell *cell) const
{
    if (!cell)
        return kPlainRowHeight;
    // The cast is there only to reach tableView() from a const method.
    auto *self = const_cast<TBXItemViewController *>(this);
    return cell->heightForWidth(self->tableView()->viewport()->width()) + 1;
}

qreal TBXItemViewController::heightForRowAtIndexPath(TBXTableView *, const TBXIndexPath &indexPath)
{
    const int row = indexPath.row();
    if (!isShowingDetails())
        return row == 0 ? std::max<qreal>(kReviewsTopHeight, measuredHeight(m_reviewsTopCell))
                        : measuredHeight(m_reviews.value(row - 1));
    // A book's e-book title follows summary, information, the availability title, the library rows
    // and the closing row: with two libraries that is row 2 + 4 = 6. A copy has no such group; its
    // e-book title is row 2 and falls under the next test.
    const bool ebookTitle = m_book && row == m_numAvailCells + 4;
    if (row <= 2 || ebookTitle)
        return measuredHeight(m_details.value(row));
    if (m_availabilityFooterCellRow > 0 && row == m_availabilityFooterCellRow)
        return kAvailabilityFooterHeight;
    // A row that opens something (a library's copies, an e-book) is a full
    // touch target, and grows with its text.
    const bool availability = row >= 3 && row < m_availabilityFooterCellRow;
    // Strictly between title and closing row. Without e-books both numbers are 0, and no row is
    // above 0 and below 0 at once.
    const bool ebook = row > m_ebooksHeaderCellRow && row < m_ebooksFooterCellRow;
    if (availability || ebook)
        return std::max<qreal>(TBXAppearance::kMinimumTarget, measuredHeight(m_details.value(row)));
    return kPlainRowHeight;
}

bool TBXItemViewController::canFocusRowAtIndexPath(TBXTableView *, const TBXIndexPath &indexPath)
{
    // The rows that close the copies' and the e-books' groups only draw
    // their edge: the keyboard passes over them.
    const int row = indexPath.row();
    return !isShowingDetails()
           || ((m_availabilityFooterCellRow <= 0 || row != m_availabilityFooterCellRow)
               && (m_ebooksFooterCellRow <= 0 || row != m_ebooksFooterCellRow));
}

qreal TBXItemViewController::heightForHeaderInSection(TBXTableView *, int)
{
    // A search hit has no segment control, so its section header takes no height.
    return m_segmentedView ? m_segmentedView->sizeHint().height() : 0;
}

QWidget *TBXItemViewController::viewForHeaderInSection(TBXTableView *, int)
{
    return m_segmentedView;
}

void TBXItemViewController::willDisplayCell(TBXTableView *tableView,
                                            TBXTableViewCell *cell,
                                            const TBXIndexPath &indexPath)
{
    const int row = indexPath.row();
    const int last = numberOfRowsInSection(tableView, 0) - 1;
    // Tested first, because the last detail row is usually a closing row, which the last branch
    // would leave without a line. Here it gets one across the full width.
    if (row == last)
        cell->setSeparatorInset(QMargins(0, 0, 0, 0));
    else if (!isShowingDetails() || row <= 1)
        cell->setSeparatorInset(QMargins(15, 0, 0, 0));
    else
        cell->setSeparatorInset(QMargins(0, 0, tableView->viewport()->width(), 0));
}

void TBXItemViewController::didSelectRowAtIndexPath(TBXTableView *tableView,
                                                    const TBXIndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (!isShowingDetails())
        return;
    const int row = indexPath.row();
    // Rows 0 to 2 are summary, information and a group's title, and the last row closes a group:
    // none of them opens anything.
    if (row < 3 || row >= int(m_details.size()) - 1)
        return;
    if (row < m_availabilityFooterCellRow) {
        openCopiesAtRow(row);
    } else if (row > m_ebooksHeaderCellRow && row < m_ebooksFooterCellRow) {
        // The first link stands right below the title: with the title at row 6, row 7 gives index
        // 0. The check that follows covers the time after a reload has emptied m_ebooks while a
        // tapped row can still be on screen.
        const int index = row - m_ebooksHeaderCellRow - 1;
        if (index >= 0 && index < m_ebooks.size())
            loadEbook(m_ebooks.at(index), m_details.value(row));
    }
}
