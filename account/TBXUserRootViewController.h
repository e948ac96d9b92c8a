#pragma once

#include "TBXAlertController.h"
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
// way to the settings. On a phone its last section holds the device's accounts
// (on a tablet the side bar's "Accounts" does, and the card fits the screen):
// "Switch account" (while other accounts are kept) opens a sheet listing
// them, a tap on one makes it the active account; "Add account" starts the
// sign-in flow for one more.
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
    // The accounts section's rows (the switch row only while other accounts
    // are kept) and the sheet of the other accounts while it shows.
    TBXDefaultCell *switchAccountCell() const { return m_switchAccountCell; }
    TBXDefaultCell *addAccountCell() const { return m_addAccountCell; }
    TBXAlertController *accountSheet() const { return m_accountSheet; }
    // Opens the sheet: one button per other account ("name, school"), then
    // "Cancel".
    void showAccountSheet();
    // The sheet of the device's accounts in the window of `context`, titled
    // `title` (none: the control that opens it names it): a button per kept account ("name,
    // school") that switches to it, "Add account" when asked for, "Cancel". The tablet's side bar
    // shows it too.
    static TBXAlertController *
    showAccountsSheet(QWidget *context, const QString &title, bool withAddAccount);
    // "Active account: name, school" for the signed-in member.
    static QString activeAccountText();
    QList<TBXDetailKeyValueCell *> infoCells() const;
    QList<TBXDetailKeyValueCell *> feeCells() const;
    TBXBarcodeViewController *barcodeViewController() const { return m_barcodeViewController; }
    // Presents the library card full screen (the phone's barcode row does;
    // the tablet shows the barcode in its card instead).
    void openBarcode();
    TBXUserReviewsViewController *reviewsViewController() const { return m_reviewsViewController; }
    TBXScreen *settingsController() const { return m_settingsController; }

    // Sections.
    enum Section {
        PhotoSection,
        InfoSection,
        FeeSection,
        ReviewsSection,
        BarcodeSection,
        AccountsSection
    };

    int numberOfSections(TBXTableView *tableView) override;
    int numberOfRowsInSection(TBXTableView *tableView, int section) override;
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *tableView,
                                            const TBXIndexPath &indexPath) override;
    QString titleForHeaderInSection(TBXTableView *tableView, int section) override;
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
    void openReviews();
    // Whether a screen kept here is now shown by a container.
    bool isShowing(const TBXScreen *screen) const;

    QPointer<TBXImageTableViewCell> m_photoCell;
    QPointer<TBXTableViewCell> m_barcodeCell;
    QPointer<TBXDefaultCell> m_reviewsCell;
    QPointer<TBXDefaultCell> m_switchAccountCell;
    QPointer<TBXDefaultCell> m_addAccountCell;
    QPointer<TBXAlertController> m_accountSheet;
    // The kept accounts' ids, as the switch row was built.
    QStringList m_otherAccounts;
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
