#pragma once

#include "TBXDefaultCell.h"
#include "TBXStarRatingControl.h"
#include "TBXTableViewController.h"
#include "TBXTextView.h"
#include "TBXTitledEmptyView.h"

#include <QPointer>

#include <memory>

class TBXReview;
class TBXTableViewCell;
class TBXWriteReviewDelegate;

// The review editor: the member gives a book one to five stars, writes a
// review and sends it, or removes the review already written. The item
// detail screen opens it (presentFrom) and hears back through
// TBXWriteReviewDelegate.
//
// A send or removal that fails or is refused shows its alert; after a failed
// or refused send the editor stays open with the draft, so the member can try
// again or cancel.
class TBXWriteReviewViewController : public TBXTableViewController
{
    Q_OBJECT
public:
    // `review` is the member's own review of the book, or null for a new one.
    TBXWriteReviewViewController(std::shared_ptr<TBXReview> review,
                                 const QString &bookid,
                                 TBXWriteReviewDelegate *itemController,
                                 QWidget *parent = nullptr);
    ~TBXWriteReviewViewController() override;

    // Presents a new editor modally from the item screen inside a navigation
    // bar of its own (a form sheet on a tablet). Returns the editor.
    static TBXWriteReviewViewController *presentFrom(TBXScreen *itemScreen,
                                                     std::shared_ptr<TBXReview> review,
                                                     const QString &bookid,
                                                     TBXWriteReviewDelegate *itemController);

    TBXTableView::Style tableViewStyle() const override { return TBXTableView::Style::Grouped; }

    std::shared_ptr<TBXReview> review() const { return m_review; }
    QString bookid() const { return m_bookid; }
    bool isNew() const { return m_isNew; }
    // Whether Cancel asks before discarding: the text was edited, or the
    // rating differs from the one the editor opened with.
    bool hasMadeChanges() const { return m_textEdited || m_ratingDiffers; }

    TBXStarRatingControl *ratingControl() const { return m_ratingControl; }
    TBXTableViewCell *ratingCell() const { return m_ratingCell; }
    TBXTextView *reviewTextView() const { return m_reviewTextView; }
    TBXTableViewCell *reviewCell() const { return m_reviewCell; }
    TBXDefaultCell *removeCell() const { return m_removeCell; }

    // The height the review text needs in the text view.
    qreal heightForTextView(const TBXTextView *textView) const;

    // Table.
    int numberOfSections(TBXTableView *tableView) override;
    int numberOfRowsInSection(TBXTableView *tableView, int section) override;
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *tableView,
                                            const TBXIndexPath &indexPath) override;
    QString titleForHeaderInSection(TBXTableView *tableView, int section) override;
    qreal heightForRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;
    bool shouldHighlightRowAtIndexPath(TBXTableView *tableView,
                                       const TBXIndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;

    // What a row is, by position (the remove row comes first for an
    // existing review).
    enum class Row { Remove, Rating, Review, None };
    Row rowAt(const TBXIndexPath &indexPath) const;

public slots:
    void textViewDidChange();
    void ratingChanged(unsigned rating);
    void cancel();
    void send();
    void remove();
    // The Cancel sheet's answer: 0 "Delete Draft" closes, 1 "Cancel" stays.
    void actionSheetDidDismissWithButtonIndex(int buttonIndex);

signals:
    // The editor went away (after its dismissal was asked for).
    void closed();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // Escape is Cancel (with its question when there is a draft).
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildRows();
    void layoutReviewRow(int width);
    void closeEditor();
    TBXWriteReviewDelegate *itemController() const;
    QWidget *overlayHost();

    std::shared_ptr<TBXReview> m_review;
    QString m_bookid;
    bool m_isNew = false;
    bool m_textEdited = false;
    bool m_ratingDiffers = false;
    unsigned m_initialRating = 1;
    bool m_busy = false;
    TBXWriteReviewDelegate *m_itemController = nullptr;
    // Set when the item screen is a QObject: it is only called while alive.
    QPointer<QObject> m_itemObject;
    bool m_itemIsObject = false;
    QPointer<TBXStarRatingControl> m_ratingControl;
    QPointer<TBXTableViewCell> m_ratingCell;
    QPointer<TBXTextView> m_reviewTextView;
    QPointer<TBXTableViewCell> m_reviewCell;
    QPointer<TBXDefaultCell> m_removeCell;
};
