/*
 * Edits one review in a table of fixed cells: removal (existing reviews only), star rating and
 * text. The cells are built once in the constructor, and rowAt() maps index paths to them, so the
 * table callbacks need not know whether the review is new. Saving and removing run asynchronously
 * under the shared m_busy flag, which also blocks cancelling. On success the delegate is told
 * first, then closeEditor() dismisses the screen. A failed save leaves the editor open with the
 * draft, while a failed removal closes it and reports on the screen behind.
 */
#include "TBXWriteReviewViewController.h"

#include "TBXAccessibility.h"
#include "TBXAlertController.h"
#include "TBXBarButtonItem.h"
#include "TBXDefaultCell.h"
#include "TBXDeleteReviewAction.h"
#include "TBXError.h"
#include "TBXFonts.h"
#include "TBXLocalization.h"
#include "TBXNavigationController.h"
#include "TBXNavigationItem.h"
#include "TBXPalette.h"
#include "TBXProgressOverlay.h"
#include "TBXReview.h"
#include "TBXSetReviewAction.h"
#include "TBXStarRatingControl.h"
#include "TBXTextColor.h"
#include "TBXTextView.h"
#include "TBXViewController.h"
#include "TBXWriteReviewDelegate.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

constexpr qreal kRatingRowHeight = 80;
constexpr qreal kMinimumReviewRowHeight = 88;
constexpr int kReviewRowInset = 2;

// The rating the editor opens with: the review's stars as an unsigned whole
// number, a new (or unrated) review starting at one star.
unsigned initialRating(const TBXReview &review)
{
    // Examples: 3.7 stars open as 3, 0.5 as 1 and 7 as 5. The finiteness test comes before the
    // cast because converting NaN or infinity to unsigned is undefined.
    const double stars = review.stars();
    if (!std::isfinite(stars) || stars < 1)
        return 1;
    return unsigned(std::min(stars, 5.0));
}

} // namespace

TBXWriteReviewViewController::TBXWriteReviewViewController(std::shared_ptr<TBXReview> review,
                                                           const QString &bookid,
                                                           TBXWriteReviewDelegate *itemController,
                                                           QWidget *parent)
    : TBXTableViewController(parent)
    , m_review(std::move(review))
    , m_bookid(bookid)
    , m_itemController(itemController)
{
    // Must be read before the next step fills in an empty review, after which m_review is never
    // null and can no longer tell new from existing.
    m_isNew = !m_review;
    if (!m_review)
        m_review = std::make_shared<TBXReview>();
    m_initialRating = initialRating(*m_review);
    // A delegate that is also a QObject can be watched for its destruction. For another kind of
    // delegate the plain pointer is all there is, so it has to outlive the editor's use of it. A
    // null delegate fails the cast and stays null.
    if (auto *object = dynamic_cast<QObject *>(itemController)) {
        m_itemObject = object;
        m_itemIsObject = true;
    }
    setObjectName(QStringLiteral("TBXWriteReviewViewController"));
    setTitle(m_isNew ? TBXTr("reviews", "Write a Review") : TBXTr("reviews", "Edit Your Review"));

    auto *cancelItem = new TBXBarButtonItem(TBXTr("reviews", "Cancel"), this);
    connect(cancelItem, &TBXBarButtonItem::triggered, this, &TBXWriteReviewViewController::cancel);
    auto *saveItem = new TBXBarButtonItem(TBXTr("reviews", "Save"), this);
    saveItem->setStyle(TBXBarButtonItem::Done);
    connect(saveItem, &TBXBarButtonItem::triggered, this, &TBXWriteReviewViewController::send);
    navigationItem()->setLeftBarButtonItem(cancelItem);
    navigationItem()->setRightBarButtonItem(saveItem);

    // Comes last because the rows depend on m_isNew, m_review and m_initialRating.
    buildRows();
}

TBXWriteReviewViewController::~TBXWriteReviewViewController() = default;

TBXWriteReviewViewController *
TBXWriteReviewViewController::presentFrom(TBXScreen *itemScreen,
                                          std::shared_ptr<TBXReview> review,
                                          const QString &bookid,
                                          TBXWriteReviewDelegate *itemController)
{
    auto *editor = new TBXWriteReviewViewController(std::move(review), bookid, itemController);
    // The navigation controller supplies the bar that carries Cancel and Save. It is the one being
    // presented, which is why closeEditor() looks at it first.
    auto *navigation = new TBXNavigationController(editor);
    itemScreen->presentViewController(navigation,
                                      true,
                                      TBXViewController::isOnPad() ? TBXScreen::FormSheet
                                                                   : TBXScreen::FullScreen);
    return editor;
}

void TBXWriteReviewViewController::buildRows()
{
    // Rating row: the stars as wide as the table, 80 points high.
    m_ratingCell = new TBXTableViewCell(TBXTableViewCell::CellStyle::Default, QString());
    m_ratingCell->setSelectionStyle(TBXTableViewCell::SelectionStyle::None);
    m_ratingControl = new TBXStarRatingControl(m_ratingCell->contentView());
    m_ratingControl->setAccessibleName(TBXTr("reviews", "Star Rating"));
    // Set before valueChanged is connected, so that the opening value does not pass through
    // ratingChanged().
    m_ratingControl->setRating(m_initialRating);
    auto *ratingLayout = new QVBoxLayout(m_ratingCell->contentView());
    ratingLayout->setContentsMargins(0, 0, 0, 0);
    ratingLayout->addWidget(m_ratingControl);
    m_ratingCell->setAccessibleName(TBXTr("reviews", "Star Rating"));
    connect(m_ratingControl,
            &TBXStarRatingControl::valueChanged,
            this,
            &TBXWriteReviewViewController::ratingChanged);

    // Review row: the text, 2 points clear of the row's top and bottom.
    m_reviewCell = new TBXTableViewCell(TBXTableViewCell::CellStyle::Default, QString());
    m_reviewCell->setSelectionStyle(TBXTableViewCell::SelectionStyle::None);
    m_reviewTextView = new TBXTextView(m_reviewCell->contentView());
    m_reviewTextView->setFont(TBXFonts::systemFont(16));
    // The text starts where the other rows' texts do and leaves the room
    // that heightForTextView() allows for (23 points across, 16 down, with
    // the row's 2 points above and below taking 4 of the row's extra 8).
    m_reviewTextView->setTextContainerInset(QMargins(15, 10, 8, 10));
    m_reviewTextView->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);
    m_reviewTextView->setAccessibleName(TBXTr("reviews", "Review"));
    // Filled in before textChanged is connected; otherwise loading the stored text would mark the
    // review as edited, and Cancel would ask about a draft nobody wrote.
    m_reviewTextView->setText(m_review->review());
    m_reviewTextView->moveCursor(QTextCursor::End);
    auto *reviewLayout = new QVBoxLayout(m_reviewCell->contentView());
    reviewLayout->setContentsMargins(0, kReviewRowInset, 0, kReviewRowInset);
    reviewLayout->addWidget(m_reviewTextView);
    m_reviewCell->setAccessibleName(TBXTr("reviews", "Review"));
    connect(m_reviewTextView,
            &QTextEdit::textChanged,
            this,
            &TBXWriteReviewViewController::textViewDidChange);

    // A new review has nothing to remove. m_removeCell is not created then, and rowAt() never
    // yields Row::Remove for it.
    if (!m_isNew) {
        m_removeCell = new TBXDefaultCell(QString());
        m_removeCell->textLabel()->setText(TBXTr("reviews", "Remove My Review"));
        m_removeCell->textLabel()->setAlignment(Qt::AlignCenter);
        TBXTextColor::setTextColor(m_removeCell->textLabel(), TBXPalette::tbx_lipstickRed());
    }
}

void TBXWriteReviewViewController::viewDidLoad()
{
    TBXTableViewController::viewDidLoad();
    tableView()->setAccessibleName(title());
    tableView()->reloadData();
}

void TBXWriteReviewViewController::viewDidAppear(bool animated)
{
    TBXTableViewController::viewDidAppear(animated);
    // The keyboard is up when the editor opens. The table places its rows
    // on its next layout pass; asking for the review row places them now,
    // so that the text can take the focus (a hidden widget cannot).
    if (!m_reviewTextView)
        return;
    // The text is in the last section: index 1 of two for a new review, 2 of three for an existing
    // one.
    tableView()->cellForRowAtIndexPath(TBXIndexPath(m_isNew ? 1 : 2, 0));
    m_reviewTextView->setFocus(Qt::OtherFocusReason);
}

TBXWriteReviewViewController::Row
TBXWriteReviewViewController::rowAt(const TBXIndexPath &indexPath) const
{
    if (indexPath.row() != 0)
        return Row::None;
    // A new review lacks the removal section, so its sections are shifted by one: its section 0
    // counts as 1 (rating) and its section 1 as 2 (text). For an existing review section 0 is the
    // removal row.
    const int section = m_isNew ? indexPath.section() + 1 : indexPath.section();
    switch (section) {
    case 0:
        return Row::Remove;
    case 1:
        return Row::Rating;
    case 2:
        return Row::Review;
    default:
        return Row::None;
    }
}

int TBXWriteReviewViewController::numberOfSections(TBXTableView *)
{
    return m_isNew ? 2 : 3;
}

int TBXWriteReviewViewController::numberOfRowsInSection(TBXTableView *, int section)
{
    // One row per section; a section outside the range has none. The counts must stay in step with
    // numberOfSections() and rowAt().
    return section >= 0 && section < (m_isNew ? 2 : 3) ? 1 : 0;
}

TBXTableViewCell *TBXWriteReviewViewController::cellForRowAtIndexPath(TBXTableView *tableView,
                                                                      const TBXIndexPath &indexPath)
{
    switch (rowAt(indexPath)) {
    case Row::Remove:
        return m_removeCell;
    case Row::Rating:
        return m_ratingCell;
    case Row::Review:
        return m_reviewCell;
    case Row::None:
        break;
    }
    return TBXTableViewController::cellForRowAtIndexPath(tableView, indexPath);
}

QString TBXWriteReviewViewController::titleForHeaderInSection(TBXTableView *, int section)
{
    // Asks about row 0, the only row a section has. The removal section and unknown sections get
    // an empty title.
    switch (rowAt(TBXIndexPath(section, 0))) {
    case Row::Rating:
        return TBXTr("reviews", "Star Rating");
    case Row::Review:
        return TBXTr("reviews", "Review");
    default:
        return {};
    }
}

// Gives the review cell its final width ahead of measuring, since heightForTextView() reads the
// text view's current width.
void TBXWriteReviewViewController::layoutReviewRow(int width)
{
    if (!m_reviewCell || width <= 0)
        return;
    // Resized only when the width differs. The height is kept, or raised to the 88-point minimum,
    // as the real one is not known yet.
    if (m_reviewCell->width() != width)
        m_reviewCell->resize(width, std::max(m_reviewCell->height(), int(kMinimumReviewRowHeight)));
    // Activating the layout passes the new width on to the text view now; otherwise the
    // measurement could still use the old one.
    if (QLayout *layout = m_reviewCell->contentView()->layout())
        layout->activate();
}

qreal TBXWriteReviewViewController::heightForTextView(const TBXTextView *textView) const
{
    if (!textView)
        return 0;
    // The text with a line break appended, so that a new empty last line
    // already has its room.
    const QString text = textView->toPlainText() + QLatin1Char('\n');
    // 23 is the text container's left and right inset, 15 + 8. The lower bound of 1 keeps the
    // wrapping width positive while the view is still very narrow.
    const qreal width = std::max<qreal>(1, textView->width() - 23);
    // The rectangle is practically unlimited in height, so only the width constrains the text and
    // the result is its full wrapped height.
    const QRectF bounds
        = QFontMetricsF(textView->font())
              .boundingRect(
                  QRectF(0, 0, width, std::numeric_limits<int>::max() / 2), Qt::TextWordWrap, text);
    return std::ceil(bounds.height()) + 16;
}

qreal TBXWriteReviewViewController::heightForRowAtIndexPath(TBXTableView *tableView,
                                                            const TBXIndexPath &indexPath)
{
    switch (rowAt(indexPath)) {
    case Row::Remove:
        return tableView->rowHeight();
    case Row::Rating:
        return kRatingRowHeight;
    case Row::Review:
        // Measured at the row's own width (a grouped table's rows are
        // narrower than the table): at the table's the text would not fit.
        layoutReviewRow(tableView->cellWidth());
        // The 16 added by heightForTextView() and the 8 here make 24: the text's insets of 10 + 10
        // and the row's 2 + 2. Text 120.4 points high gives 121 + 16 + 8 = 145, while a single
        // line of 20 gives 44 and is raised to 88.
        return std::max(kMinimumReviewRowHeight, heightForTextView(m_reviewTextView) + 8);
    case Row::None:
        break;
    }
    return tableView->rowHeight();
}

bool TBXWriteReviewViewController::shouldHighlightRowAtIndexPath(TBXTableView *,
                                                                 const TBXIndexPath &indexPath)
{
    // The rating and text rows are worked through their own controls, so only the removal row
    // reacts as a button.
    return rowAt(indexPath) == Row::Remove;
}

void TBXWriteReviewViewController::didSelectRowAtIndexPath(TBXTableView *tableView,
                                                           const TBXIndexPath &indexPath)
{
    // Deselected first, so the row does not stay marked while the removal is under way.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (rowAt(indexPath) == Row::Remove)
        remove();
}

void TBXWriteReviewViewController::textViewDidChange()
{
    // Any edit sets this, and typing the old text back does not clear it here, unlike the rating's
    // flag.
    m_textEdited = true;
    if (isViewLoaded()) {
        // The row grows and shrinks with the text.
        tableView()->beginUpdates();
        tableView()->endUpdates();
    }
}

void TBXWriteReviewViewController::ratingChanged(unsigned rating)
{
    // Compared with the opening value each time, so going from 4 to 5 and back to 4 ends as no
    // difference. An unrated review opens at 1, so choosing one star does not count as a change.
    m_ratingDiffers = rating != m_initialRating;
}

void TBXWriteReviewViewController::keyPressEvent(QKeyEvent *event)
{
    // Escape without modifiers acts as the Cancel button, including its question about a draft.
    // Other keys go to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        cancel();
        return;
    }
    TBXTableViewController::keyPressEvent(event);
}

void TBXWriteReviewViewController::cancel()
{
    // While a save or removal is awaiting its answer, closing is refused; the callback decides
    // what happens to the editor.
    if (m_busy)
        return;
    if (!hasMadeChanges()) {
        closeEditor();
        return;
    }
    auto *sheet = new TBXAlertController(QString(), QString(), TBXAlertController::ActionSheet);
    // The sheet's actions may run after the editor has gone, hence the guarded pointer.
    QPointer<TBXWriteReviewViewController> self(this);
    sheet->addAction(TBXTr("reviews", "Delete Draft"), TBXAlertAction::Destructive, [self] {
        if (self)
            self->actionSheetDidDismissWithButtonIndex(0);
    });
    sheet->addAction(TBXTr("reviews", "Cancel"), TBXAlertAction::Cancel, [self] {
        if (self)
            self->actionSheetDidDismissWithButtonIndex(1);
    });
    sheet->showIn(this);
}

void TBXWriteReviewViewController::actionSheetDidDismissWithButtonIndex(int buttonIndex)
{
    // Index 0 is the action that discards the draft. Index 1 leaves the editor open with
    // everything typed so far.
    if (buttonIndex == 0)
        closeEditor();
}

QWidget *TBXWriteReviewViewController::overlayHost()
{
    // Over the navigation bar too, so Cancel and Save wait for the answer.
    if (TBXNavigationController *navigation = navigationController())
        return navigation;
    return this;
}

TBXWriteReviewDelegate *TBXWriteReviewViewController::itemController() const
{
    // A watched delegate that has been destroyed leaves m_itemController dangling, so null is
    // returned in its place. Callers should fetch the delegate through here each time and check
    // it.
    if (m_itemIsObject && !m_itemObject)
        return nullptr;
    return m_itemController;
}

void TBXWriteReviewViewController::send()
{
    if (m_busy)
        return;
    m_busy = true;
    const QString text = m_reviewTextView->toPlainText();
    // At least one star is sent, even if the control reports 0.
    const unsigned rating = std::max(m_ratingControl->rating(), 1u);
    // The review keeps what it had until the server has stored the new one.
    const QString previousText = m_review->review();
    const double previousStars = m_review->stars();
    // The review object is changed in place before the request, so didUpdateReview() can hand over
    // this same object with the sent values. The previous text and stars are captured for the
    // callback, which puts them back if the save does not succeed.
    m_review->setReview(text);
    m_review->setStars(rating);

    TBXProgressOverlay::showOn(overlayHost());
    QPointer<TBXWriteReviewViewController> self(this);
    TBXSetReviewAction::performForBookid(
        m_bookid,
        rating,
        text,
        [self, previousText, previousStars](std::shared_ptr<TBXActionResponse> response,
                                            const TBXError &error) {
            if (!self)
                return;
            // Overlay and busy flag are cleared ahead of either outcome, so that after a failure
            // the member can try again or cancel.
            TBXProgressOverlay::hideOn(self->overlayHost());
            self->m_busy = false;
            if (response && response->isSuccess()) {
                if (TBXWriteReviewDelegate *item = self->itemController())
                    item->didUpdateReview(self->m_review);
                // Taken before closing, because the announcement comes afterwards and should not
                // depend on the editor still being there. The QPointer covers the window going
                // away too.
                QPointer<QWidget> window = self->window();
                self->closeEditor();
                TBXAccessibility::announce(window, TBXTr("reviews", "Review saved"));
                return;
            }
            self->m_review->setReview(previousText);
            self->m_review->setStars(previousStars);
            // No response means the request itself failed and the error explains it; a response
            // without success brings the server's own message. In both cases the editor stays
            // open.
            if (!response)
                TBXAlertController::showMessage(self,
                                                TBXTr("reviews", "Failed to send your review"),
                                                error.description(),
                                                TBXTr("reviews", "OK"));
            else
                TBXAlertController::showMessage(
                    self, QString(), response->localizedMessage(), TBXTr("reviews", "OK"));
        });
}

void TBXWriteReviewViewController::remove()
{
    // A new review has nothing on the server to remove, and a request already under way must be
    // answered first.
    if (m_busy || m_isNew)
        return;
    m_busy = true;
    QPointer<TBXWriteReviewViewController> self(this);
    TBXDeleteReviewAction::performForBookid(
        m_bookid, [self](std::shared_ptr<TBXActionResponse> response, const TBXError &error) {
            if (!self)
                return;
            self->m_busy = false;
            if (response && response->isSuccess()) {
                if (TBXWriteReviewDelegate *item = self->itemController())
                    item->didDeleteReview();
            } else {
                // The alert belongs to the item screen: the editor is going.
                QWidget *context = self->window();
                // The presenting screen is looked up before closeEditor() runs, while the
                // presentation still exists. The navigation controller's presenter is preferred,
                // then the editor's own, and the window is the fallback.
                TBXNavigationController *navigation = self->navigationController();
                if (navigation && navigation->presentingViewController())
                    context = navigation->presentingViewController();
                else if (self->presentingViewController())
                    context = self->presentingViewController();
                TBXAlertController::showMessage(context,
                                                TBXTr("reviews", "Failed to remove your review"),
                                                response ? response->localizedMessage()
                                                         : error.description(),
                                                TBXTr("reviews", "OK"));
            }
            const bool removed = response && response->isSuccess();
            QPointer<QWidget> window = self->window();
            // Reached on success and failure alike, so a failed removal also closes the editor and
            // drops unsaved edits; only a success is announced.
            self->closeEditor();
            if (removed)
                TBXAccessibility::announce(window, TBXTr("reviews", "Review removed"));
        });
}

void TBXWriteReviewViewController::closeEditor()
{
    TBXNavigationController *navigation = navigationController();
    // Dismisses whichever controller was actually presented: the surrounding navigation
    // controller, or the editor itself when it was presented alone. If neither was, nothing is
    // dismissed, but closed() is still emitted for listeners.
    if (navigation && navigation->presentingViewController())
        navigation->dismissViewController(true);
    else if (presentingViewController())
        dismissViewController(true);
    emit closed();
}
