#pragma once

#include "TBXDocumentInteractionController.h"
#include "TBXReviewsTopCell.h"
#include "TBXTableViewController.h"
#include "TBXWriteReviewDelegate.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QLabel;
class TBXActionButton;
class TBXAvailabilityItem;
class TBXBook;
class TBXBookDetailHeader;
class TBXBookDetailSegmentHeader;
class TBXElement;
class TBXError;
class TBXGenericListItem;
class TBXItem;
class TBXOBSearchResult;
class TBXReview;

// The item detail screen: one title or copy with its header (cover, title,
// author, status line, rating and the one action button) and a table in two
// segments: "Details" (summary, information, availability per place,
// e-books) and "Reviews" (the rating summary with the button that writes or
// changes the member's own review, then the reviews, the member's own
// first).
//
// The screen does not know why it was opened. Its opener hands it the row
// record that was tapped, configures the action button (title, colour, what
// it runs) and the status line, and then starts one of the three loads. The
// action flows that run from the button (catalogue/TBXActionFlow.h)
// change the button and the status line later through the same
// setters.
class TBXItemViewController : public TBXTableViewController, public TBXWriteReviewDelegate
{
    Q_OBJECT
public:
    // What the action button runs, given the row record the screen was opened
    // from.
    using ActionBlock = std::function<void(const std::shared_ptr<TBXGenericListItem> &)>;
    using AvailabilityList = QList<std::shared_ptr<TBXAvailabilityItem>>;

    explicit TBXItemViewController(QWidget *parent = nullptr);
    ~TBXItemViewController() override;

    // --- Configuration by the opener ---------------------------------------

    // The row the screen was opened from.
    std::shared_ptr<TBXGenericListItem> genericListItem() const { return m_genericListItem; }
    void setGenericListItem(const std::shared_ptr<TBXGenericListItem> &item);

    QColor actionButtonColor() const { return m_actionButtonColor; }
    void setActionButtonColor(const QColor &color);
    QString actionButtonTitle() const { return m_actionButtonTitle; }
    void setActionButtonTitle(const QString &title);
    // Changes colour and title together, cross-fading when animated.
    void setActionButtonColor(const QColor &color, const QString &title, bool animated);

    // The status line under the title (a due date, "Available for pick-up");
    // shown exactly when it has a character.
    QString accessoryText() const { return m_accessoryText; }
    void setAccessoryText(const QString &text);
    // Invalid: the label keeps its default colour.
    QColor accessoryColor() const { return m_accessoryColor; }
    void setAccessoryColor(const QColor &color);

    // The header's second button (e.g. "Add to calendar"); an empty title
    // hides it.
    void setSecondaryAction(const QString &title, std::function<void()> action);

    // Empty: the button only changes its look when pressed.
    const ActionBlock &actionBlock() const { return m_actionBlock; }
    void setActionBlock(ActionBlock block);

    // The three loads, of which the opener calls one: a catalogue title, one
    // copy (a loan), or a hit in the public library's catalogue (no request,
    // no Reviews segment).
    void loadDataForBookid(const QString &bookid);
    void loadDataForItemid(const QString &itemid);
    // Set by the Items tab before a load: the book or item of the member's
    // own reservation or loan is kept in the offline copy, so the screen
    // opens with the server out of reach, under the "Offline" line; a
    // failed reviews request then leaves the Reviews segment empty.
    void setKeepsOfflineCopy(bool keeps) { m_keepsOfflineCopy = keeps; }
    bool keepsOfflineCopy() const { return m_keepsOfflineCopy; }
    // A book screen fetches its book again (once the server answers again
    // after an offline copy showed).
    void reloadData() override;
    void loadDataFromOBSearch(const std::shared_ptr<TBXOBSearchResult> &result);

    // --- Reviews ------------------------------------------------------------

    // The reviews top row's button: opens the review editor.
    void writeReview(QObject *sender = nullptr);
    // The member saved (or deleted) their review of this title: the title is
    // loaded again.
    void didUpdateReview(const std::shared_ptr<TBXReview> &review) override;
    void didDeleteReview() override;

    // --- Availability and e-books -------------------------------------------

    void setAvailabilityOfBook(const TBXBook &book);
    // Asks every copy for its e-book link, then adds the "E-books" group.
    void loadEbooksForBook(const std::shared_ptr<TBXBook> &book);
    void createEbookCellsWithEbooks(const QList<QUrl> &ebooks);
    // Opens the e-book: downloaded once into the temporary directory, then
    // offered to the desktop's applications.
    void loadEbook(const QUrl &link, TBXTableViewCell *cell = nullptr);

    // --- State, read by tests and benchmarks --------------------------------

    TBXBookDetailHeader *header() const { return m_header; }
    // Null when a public-library hit is shown.
    TBXBookDetailSegmentHeader *segmentedView() const { return m_segmentedView; }
    QString bookid() const { return m_bookid; }
    TBXReviewsTopCell *reviewsTopCell() const { return m_reviewsTopCell; }
    QList<TBXTableViewCell *> details() const;
    QList<TBXTableViewCell *> reviews() const;
    std::shared_ptr<TBXReview> userReview() const { return m_userReview; }
    QList<QUrl> ebooks() const { return m_ebooks; }
    int availabilityFooterCellRow() const { return m_availabilityFooterCellRow; }
    int numAvailCells() const { return m_numAvailCells; }
    int ebooksHeaderCellRow() const { return m_ebooksHeaderCellRow; }
    int ebooksFooterCellRow() const { return m_ebooksFooterCellRow; }
    const QMap<QString, AvailabilityList> &perResidenceItems() const { return m_perResidenceItems; }
    TBXDocumentInteractionController *ic() const { return m_ic; }
    std::shared_ptr<TBXBook> book() const { return m_book; }
    std::shared_ptr<TBXItem> item() const { return m_item; }
    std::shared_ptr<TBXOBSearchResult> obSearch() const { return m_obSearch; }
    // Whether the Details segment is the one shown.
    bool isShowingDetails() const;
    // True once the e-book search of the last load has finished.
    bool isEbookSearchDone() const { return m_ebookSearchOutstanding == 0; }
    // The header's action button and status line.
    TBXActionButton *actionButton() const;
    QLabel *accessoryLabel() const;

    // --- Table --------------------------------------------------------------

    int numberOfRowsInSection(TBXTableView *tableView, int section) override;
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *tableView,
                                            const TBXIndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;
    bool canFocusRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;
    qreal heightForHeaderInSection(TBXTableView *tableView, int section) override;
    QWidget *viewForHeaderInSection(TBXTableView *tableView, int section) override;
    void willDisplayCell(TBXTableView *tableView,
                         TBXTableViewCell *cell,
                         const TBXIndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;

signals:
    // The e-book search of the last load finished (its group, if any, shown).
    void ebookSearchFinished();
    // An e-book is on disk and its "Open with" sheet was asked for.
    void ebookReady(const QString &path);

protected:
    void viewDidLoad() override;

private:
    struct FailureState;

    void createDetailCells();
    void createReviewCells();
    void segmentDidChange();
    void setPropertiesOfElement(const TBXElement &element);
    void setPropertiesOfOBSearch(const TBXOBSearchResult &result);
    void loadReviewsForBookid(const QString &bookid);
    void removeAvailabilityAndEbookGroups();
    void appendDetailRow(TBXTableViewCell *row);
    TBXTableViewCell *makeClosingRow();
    void openCopiesAtRow(int row);
    void presentEbook(const QString &path);
    // Whether a reply can be used: the screen is still there and the record
    // came. A failure is told here (closing the screen), or after the screen
    // went in its window when an earlier failure closed it.
    static bool usable(const QPointer<TBXItemViewController> &self,
                       const FailureState &failure,
                       bool received,
                       const char *title,
                       const TBXError &error);
    void failed(const char *title, const TBXError &error);
    void closeScreen();
    void reloadTable();
    void applyActionBlock();
    qreal measuredHeight(TBXTableViewCell *cell) const;

    std::shared_ptr<TBXGenericListItem> m_genericListItem;
    QColor m_actionButtonColor;
    QString m_actionButtonTitle;
    QColor m_accessoryColor;
    QString m_accessoryText;
    ActionBlock m_actionBlock;

    TBXBookDetailHeader *m_header = nullptr;
    TBXBookDetailSegmentHeader *m_segmentedView = nullptr;
    QString m_bookid;
    QPointer<TBXReviewsTopCell> m_reviewsTopCell;
    QList<QPointer<TBXTableViewCell>> m_details;
    QList<QPointer<TBXTableViewCell>> m_reviews;
    std::shared_ptr<TBXReview> m_userReview;
    QList<QUrl> m_ebooks;
    int m_availabilityFooterCellRow = 0;
    int m_numAvailCells = 0;
    int m_ebooksHeaderCellRow = 0;
    int m_ebooksFooterCellRow = 0;
    QMap<QString, AvailabilityList> m_perResidenceItems;
    QPointer<TBXDocumentInteractionController> m_ic;
    std::shared_ptr<TBXBook> m_book;
    std::shared_ptr<TBXItem> m_item;
    std::shared_ptr<TBXOBSearchResult> m_obSearch;
    bool m_keepsOfflineCopy = false;
    bool m_loadedBook = false;

    // Shared with the completions, which may outlive the screen.
    std::shared_ptr<FailureState> m_failure;
    quint64 m_ebookSearch = 0;
    int m_ebookSearchOutstanding = 0;
    bool m_showingDetails = true;
};
