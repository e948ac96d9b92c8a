#pragma once

#include "TBXBarcodeViewController.h"
#include "TBXDefaultCell.h"
#include "TBXDetailKeyValueCell.h"
#include "TBXImageTableViewCell.h"
#include "TBXRootTableViewController.h"
#include "TBXUserReviewsViewController.h"

#include <QList>
#include <QPointer>

#include <memory>

class TBXBrightnessBoost;
class TBXTableViewCell;
class TBXUserFee;

// Root screen of the "User" tab: the member's photo, identity, fees, the
// entry to "My reviews" and the library-card barcode. On a tablet the
// barcode shows in the table and a tap on it toggles full brightness; on a
// phone it opens on a screen of its own, and the navigation bar carries the
// way to the settings.
class TBXUserRootViewController : public TBXRootTableViewController
{
    Q_OBJECT
public:
    explicit TBXUserRootViewController(const QVariantMap &attributes, QWidget *parent = nullptr);
    ~TBXUserRootViewController() override;
    // The attributes of this tab.
    static QVariantMap defaultAttributes();

    TBXTableView::Style tableViewStyle() const override { return TBXTableView::Style::Grouped; }

    // Fetches the fees.
    void reloadData() override;
    // The fee rule: "EUR 12,50" in the Dutch currency form, other texts as
    // they came, an unreadable amount as an empty value.
    static QString stringForCurrencyString(const QString &text);
    void showSettings(QObject *sender = nullptr);
    void setFullBrightness();
    void resetBrightness();
    void brightnessChanged();
    void loadPhoto();

    double oldBrightness() const;
    bool isBright() const;
    std::shared_ptr<TBXUserFee> userFee() const { return m_userFee; }

    TBXImageTableViewCell *photoCell() const { return m_photoCell; }
    TBXTableViewCell *barcodeCell() const { return m_barcodeCell; }
    TBXDefaultCell *reviewsCell() const { return m_reviewsCell; }
    QList<TBXDetailKeyValueCell *> infoCells() const;
    QList<TBXDetailKeyValueCell *> feeCells() const;
    TBXBarcodeViewController *barcodeViewController() const { return m_barcodeViewController; }
    TBXUserReviewsViewController *reviewsViewController() const { return m_reviewsViewController; }
    TBXScreen *settingsController() const { return m_settingsController; }

    // Sections.
    enum Section { PhotoSection, InfoSection, FeeSection, ReviewsSection, BarcodeSection };

    int numberOfSections(TBXTableView *tableView) override;
    int numberOfRowsInSection(TBXTableView *tableView, int section) override;
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *tableView,
                                            const TBXIndexPath &indexPath) override;
    QString titleForFooterInSection(TBXTableView *tableView, int section) override;
    qreal heightForRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;
    bool shouldHighlightRowAtIndexPath(TBXTableView *tableView,
                                       const TBXIndexPath &indexPath) override;
    TBXIndexPath willSelectRowAtIndexPath(TBXTableView *tableView,
                                          const TBXIndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;

signals:
    // The fee request was answered (true) or failed (false).
    void feesLoaded(bool ok);
    // The photo was loaded and shows.
    void photoLoaded();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildRows();
    void loadBarcode();
    void openBarcode();
    void openReviews();
    // Whether a screen kept here is now shown by a container.
    bool isShowing(const TBXScreen *screen) const;

    QPointer<TBXImageTableViewCell> m_photoCell;
    QPointer<TBXTableViewCell> m_barcodeCell;
    QPointer<TBXDefaultCell> m_reviewsCell;
    QList<QPointer<TBXDetailKeyValueCell>> m_infoCells;
    QList<QPointer<TBXDetailKeyValueCell>> m_feeCells;
    QPointer<TBXBarcodeViewController> m_barcodeViewController;
    QPointer<TBXUserReviewsViewController> m_reviewsViewController;
    std::shared_ptr<TBXUserFee> m_userFee;
    TBXBrightnessBoost *m_brightness = nullptr;
    QPointer<TBXScreen> m_settingsController;
    bool m_barcodeRequested = false;
    int m_measuredWidth = -1; // the viewport width the rows were measured at
};
