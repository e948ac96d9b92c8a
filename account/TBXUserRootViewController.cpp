/*
 * Presents the member's account as a table of prepared rows and opens the screens behind them.
 * viewDidLoad() has buildRows() create the cells from the current session, and the table callbacks
 * then hand out those same cells by section and row. Fees, photo and tablet barcode arrive later
 * and are written into the existing cells, with guarded pointers in the fee and photo callbacks
 * because the page may be gone by then. On a tablet the barcode is a row of its own that toggles
 * the brightness; otherwise that row opens the full-screen card, and an accounts section is added.
 * Settings, card and reviews screens are made at first use and kept for the next time.
 */
#include "TBXUserRootViewController.h"

#include "TBXAccounts.h"
#include "TBXAlertController.h"
#include "TBXApplicationHooks.h"
#include "TBXBarButtonItem.h"
#include "TBXBarcodeViewController.h"
#include "TBXBrightnessBoost.h"
#include "TBXDefaultCell.h"
#include "TBXDetailKeyValueCell.h"
#include "TBXError.h"
#include "TBXFormatting.h"
#include "TBXImageTableViewCell.h"
#include "TBXImageTransform.h"
#include "TBXImageView.h"
#include "TBXImages.h"
#include "TBXKeyValueTransform.h"
#include "TBXLocalization.h"
#include "TBXMemberImage.h"
#include "TBXNavigationItem.h"
#include "TBXSchool.h"
#include "TBXSession.h"
#include "TBXStorage.h"
#include "TBXUser.h"
#include "TBXUserFee.h"
#include "TBXUserReviewsViewController.h"
#include "TBXViewController.h"

#include <QEvent>
#include <QLabel>
#include <QLoggingCategory>

namespace {

constexpr qreal kPhotoRowHeight = 150;
constexpr qreal kKeyValueRowHeight = 34;
constexpr qreal kButtonRowHeight = 44;
// On a tablet the whole card, barcode included, fits a 1024 x 768 screen
// below the tab's title.
constexpr qreal kPadBarcodeRowHeight = 130;
constexpr qreal kUserPadPhotoRowHeight = 108;
// The order is left, top, right, bottom. The 150 high photo row leaves 130 for the picture, and
// the tablet's 108 high row leaves 88.
const QMargins kPhotoInsets(0, 10, 0, 10);
const QMargins kPadBarcodeInsets(20, 15, 20, 15);

Q_LOGGING_CATEGORY(lcUser, "tbx.account")

} // namespace

TBXUserRootViewController::TBXUserRootViewController(const QVariantMap &attributes, QWidget *parent)
    : TBXRootTableViewController(attributes, parent)
    , m_brightness(new TBXBrightnessBoost(this))
{
    // Taken from the static meta object, so a subclass gets this class's name here and not its
    // own.
    setTypeIdentifier(staticMetaObject.className());
}

TBXUserRootViewController::~TBXUserRootViewController()
{
    // An account sheet may still be open when the page goes, so it is closed along with it.
    if (m_accountSheet)
        m_accountSheet->dismiss();
}

QVariantMap TBXUserRootViewController::defaultAttributes()
{
    // The macro marks the title for translators but does not translate it, so the map carries the
    // source text.
    return {{QStringLiteral("title"), QString::fromLatin1(QT_TRANSLATE_NOOP("ui", "User"))},
            {QStringLiteral("tabBarImage"), QStringLiteral("user")}};
}

QString TBXUserRootViewController::stringForCurrencyString(const QString &text)
{
    // Text for which the formatter returns no value becomes an empty string, which leaves the fee
    // row blank.
    return TBXFormatting::stringForCurrencyString(text).value_or(QString());
}

// A cell that has been destroyed stays in the list as null, so that positions still match the
// rows. Callers have to expect null entries; feeCells() follows the same rule.
QList<TBXDetailKeyValueCell *> TBXUserRootViewController::infoCells() const
{
    QList<TBXDetailKeyValueCell *> cells;
    for (const QPointer<TBXDetailKeyValueCell> &cell : m_infoCells)
        cells << cell.data();
    return cells;
}

QList<TBXDetailKeyValueCell *> TBXUserRootViewController::feeCells() const
{
    QList<TBXDetailKeyValueCell *> cells;
    for (const QPointer<TBXDetailKeyValueCell> &cell : m_feeCells)
        cells << cell.data();
    return cells;
}

void TBXUserRootViewController::viewDidLoad()
{
    TBXRootTableViewController::viewDidLoad();
    // The cells have to exist before the table is reloaded, since the row counts and heights are
    // read from them, and before reloadData(), whose reply fills the fee cells.
    buildRows();
    if (!TBXViewController::isOnPad()) {
        auto *gear = new TBXBarButtonItem(TBXImages::imageNamed(QStringLiteral("gear")), this);
        gear->setAccessibilityLabel(TBXTr("account", "Settings"));
        connect(gear, &TBXBarButtonItem::triggered, this, [this] { showSettings(); });
        navigationItem()->setRightBarButtonItem(gear);
    }
    tableView()->reloadData();
    // The viewport's resize events tell eventFilter() when the table gets or changes its width,
    // which the row heights and the tablet's barcode depend on.
    tableView()->viewport()->installEventFilter(this);
    reloadData();
}

void TBXUserRootViewController::buildRows()
{
    const std::shared_ptr<TBXSession> session = TBXSession::currentSession();
    const std::shared_ptr<TBXUser> user = session->user();
    const std::shared_ptr<TBXSchool> school = session->school();

    m_photoCell = new TBXImageTableViewCell;
    m_photoCell->setImageInsets(kPhotoInsets);
    m_photoCell->fullImageView()->setContentMode(TBXImageView::ContentMode::ScaleAspectFit);
    m_photoCell->fullImageView()->setAccessibleName(TBXTr("account", "Member photo"));
    m_photoCell->setAccessibleName(TBXTr("account", "Member photo"));
    m_photoCell->setSelectionStyle(TBXTableViewCell::SelectionStyle::None);
    // The photo row's separator runs the full width.
    m_photoCell->setSeparatorInset(QMargins());

    // The order of this list is the order of the rows, as cellForRowAtIndexPath() picks cells by
    // position. Without a user or a school the row stays and its value is empty.
    const QList<QPair<const char *, QString>> info = {
        {QT_TRANSLATE_NOOP("account", "ID"), user ? user->userid() : QString()},
        {QT_TRANSLATE_NOOP("account", "Name"), user ? user->name() : QString()},
        {QT_TRANSLATE_NOOP("account", "Organization"), school ? school->name() : QString()},
        {QT_TRANSLATE_NOOP("account", "Email"), user ? user->email() : QString()},
    };
    for (const auto &[key, value] : info) {
        auto *cell = new TBXDetailKeyValueCell;
        cell->setKey(TBXTr("account", key));
        cell->setValue(value);
        cell->setSelectionStyle(TBXTableViewCell::SelectionStyle::None);
        m_infoCells << cell;
    }
    // reloadData() fills these rows by position, so its list of values must keep the same order:
    // overdue, remaining, charged.
    for (const char *key : {QT_TRANSLATE_NOOP("account", "Overdue Fee"),
                            QT_TRANSLATE_NOOP("account", "Remaining Fee"),
                            QT_TRANSLATE_NOOP("account", "Charged Fee")}) {
        auto *cell = new TBXDetailKeyValueCell;
        cell->setKey(TBXTr("account", key));
        cell->setValue(QString());
        cell->setSelectionStyle(TBXTableViewCell::SelectionStyle::None);
        m_feeCells << cell;
    }
    // All seven keys share the width of the widest.
    QList<TBXDetailKeyValueCell *> keyed = infoCells() + feeCells();
    // Has to follow both loops, because a cell added afterwards would be left out of the common
    // width.
    TBXTransform::tbx_updateKeyValueKeyLabelSizeWithMinimum(keyed, 0);

    m_reviewsCell = new TBXDefaultCell(QString());
    m_reviewsCell->textLabel()->setText(TBXTr("account", "My reviews"));
    m_reviewsCell->textLabel()->setAlignment(Qt::AlignCenter);

    // The device's other accounts, the one kept last first; on a tablet the
    // side bar carries them.
    m_otherAccounts.clear();
    const bool showsAccounts = !TBXViewController::isOnPad();
    // The ids are collected on a tablet as well; it is the rows below that depend on
    // showsAccounts.
    for (const TBXAccounts::Kept &kept : TBXAccounts::kept())
        m_otherAccounts << kept.id;
    const auto centredRow = [](const QString &text) {
        auto *cell = new TBXDefaultCell(QString());
        cell->textLabel()->setText(text);
        cell->textLabel()->setAlignment(Qt::AlignCenter);
        cell->setAccessibleName(text);
        return cell;
    };
    // With no other account kept there is no switch row, and the add row moves up to row 0. The
    // row count, the cell lookup and the tap handler each test m_switchAccountCell for this
    // reason.
    if (showsAccounts && !m_otherAccounts.isEmpty()) {
        m_switchAccountCell = centredRow(TBXTr("account", "Switch account"));
        m_switchAccountCell->setObjectName(QStringLiteral("switchAccount"));
        // Which account is active, said before the choice.
        m_switchAccountCell->setAccessibleDescription(activeAccountText());
    }
    if (showsAccounts) {
        m_addAccountCell = centredRow(TBXTr("account", "Add account"));
        m_addAccountCell->setObjectName(QStringLiteral("addAccount"));
    }

    // m_barcodeCell holds an image cell on a tablet and a text cell otherwise. loadBarcode() tells
    // the two apart by type, so a change of cell class here affects it too.
    if (TBXViewController::isOnPad()) {
        auto *barcode = new TBXImageTableViewCell;
        barcode->setImageInsets(kPadBarcodeInsets);
        barcode->fullImageView()->setContentMode(TBXImageView::ContentMode::Center);
        barcode->fullImageView()->setAccessibleName(TBXTr("account", "Library card barcode"));
        barcode->setAccessibleName(TBXTr("account", "Library card barcode"));
        barcode->setAccessibleDescription(
            TBXTr("account", "Tap the barcode to make the screen brighter."));
        // Tapping it toggles the brightness; it shows no highlight.
        m_barcodeCell = barcode;
    } else {
        auto *barcode = new TBXDefaultCell(QString());
        barcode->textLabel()->setText(TBXTr("account", "Tap to open barcode"));
        barcode->textLabel()->setAlignment(Qt::AlignCenter);
        m_barcodeCell = barcode;
    }
}

// May be called many times: each appearance calls it, and so do resizes of the table on a tablet.
// Calls return without effect until the row has a size, the first one with a size sends the
// request, and those after it find m_barcodeRequested set.
void TBXUserRootViewController::loadBarcode()
{
    auto *barcode = qobject_cast<TBXImageTableViewCell *>(m_barcodeCell);
    if (!barcode || m_barcodeRequested || !isViewLoaded())
        return;
    // Asked for at the size the row's image has once the row is laid out at
    // the table's width, whether or not the row is on screen yet.
    const QRect row = tableView()->rectForRowAtIndexPath(TBXIndexPath(BarcodeSection, 0));
    // m_barcodeRequested is still false here, so the next resize or appearance tries again.
    if (row.width() <= 0 || row.height() <= 0)
        return;
    // A row of 700 x 130 less the insets of 20 and 15 on each side gives an image of 660 x 100,
    // and that is the size asked for.
    barcode->layoutAtSize(row.size());
    const QSize size = barcode->fullImageView()->size();
    if (size.isEmpty())
        return;
    // Set when asking and not when the picture arrives, so a resize in between does not send a
    // second request.
    m_barcodeRequested = true;
    const QUrl url
        = TBXSession::currentSession()->getBarcodeUrlForWidth(size.width(), size.height());
    // The picture is shown upright, so unlike the full-screen card it can go straight into the
    // view. Without a fresh picture, the kept one is put there in the same way.
    TBXMemberImage::load(barcode->fullImageView(), url, QStringLiteral("barcode"));
}

bool TBXUserRootViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The table may get its width only after the screen appeared.
    if (event->type() == QEvent::Resize && isViewLoaded() && watched == tableView()->viewport()) {
        // The key-value rows were measured at the width before (a name
        // that wraps at larger text needs its second line).
        if (tableView()->viewport()->width() != m_measuredWidth) {
            // Stored before the reload, so that another resize event at the same width does not
            // start a second one. A change of height alone leaves the rows as they are.
            m_measuredWidth = tableView()->viewport()->width();
            tableView()->reloadData();
        }
        // Before the page has appeared there is no need to ask, as viewDidAppear() calls
        // loadBarcode() itself.
        if (TBXViewController::isOnPad() && isAppeared())
            loadBarcode();
    }
    // The resize is just observed here; the base class still decides whether the event is
    // consumed.
    return TBXRootTableViewController::eventFilter(watched, event);
}

// Asks for the fees and returns; the fee rows change when the reply comes. Listeners learn the
// outcome from feesLoaded(), true with fees and false without.
void TBXUserRootViewController::reloadData()
{
    QPointer<TBXUserRootViewController> self(this);
    TBXUserFee::getWithCompletion([self](std::shared_ptr<TBXUserFee> fee, const TBXError &error) {
        if (!self)
            return;
        if (!fee) {
            // The error's description names no address, so no credentials.
            qCWarning(lcUser).noquote() << QStringLiteral("ERROR %1").arg(error.description());
            // After a failure the fee rows keep the values they had, and the offline time is not
            // touched.
            emit self->feesLoaded(false);
            return;
        }
        self->m_userFee = fee;
        self->setOfflineSince(fee->cachedAt());
        const QStringList values = {stringForCurrencyString(fee->overduefee()),
                                    stringForCurrencyString(fee->remainingfee()),
                                    stringForCurrencyString(fee->chargefee())};
        // Values and rows are paired by position, so the overdue fee goes into the row that
        // buildRows() made first. The loop ends with the shorter list, and cells that no longer
        // exist are skipped.
        for (int i = 0; i < self->m_feeCells.size() && i < values.size(); ++i) {
            if (self->m_feeCells.at(i))
                self->m_feeCells.at(i)->setValue(values.at(i));
        }
        emit self->feesLoaded(true);
    });
}

// The loader puts the picture into the view first; the callback then replaces it with a copy
// scaled for the display and given a border. Without a signed-in user nothing is asked for.
void TBXUserRootViewController::loadPhoto()
{
    if (!m_photoCell)
        return;
    const std::shared_ptr<TBXUser> user = TBXSession::currentSession()->user();
    if (!user)
        return;
    TBXImageView *view = m_photoCell->fullImageView();
    // View and page are watched separately: the picture needs the view to exist, the signal needs
    // the page.
    QPointer<TBXImageView> guard(view);
    QPointer<TBXUserRootViewController> self(this);
    TBXMemberImage::load(view,
                         user->photoURL(),
                         QStringLiteral("photo"),
                         [guard, self](const QImage &image, const QDateTime &) {
                             if (!guard || image.isNull())
                                 return;
                             const qreal scale = TBXTransform::displayScale();
                             // Pixels divided by the image's ratio give its size in points. A 300
                             // x 400 picture at ratio 2 is 150 x 200 points, and on a display of
                             // scale 3 it is scaled to 450 x 600 pixels.
                             const QSizeF points = QSizeF(image.size()) / image.devicePixelRatio();
                             const QImage scaled
                                 = TBXTransform::scaleToSize(image, points * scale, 1);
                             // The border is drawn after scaling, so it is not stretched or shrunk
                             // with the photo.
                             guard->setImage(TBXTransform::overlayBorder(scaled));
                             if (self)
                                 emit self->photoLoaded();
                         });
}

void TBXUserRootViewController::viewDidAppear(bool animated)
{
    TBXRootTableViewController::viewDidAppear(animated);
    m_brightness->setListening(true);
    // The photo is asked for at each appearance, whereas loadBarcode() does nothing more once its
    // request has gone out.
    loadPhoto();
    loadBarcode();
}

void TBXUserRootViewController::viewDidDisappear(bool animated)
{
    TBXRootTableViewController::viewDidDisappear(animated);
    m_brightness->setListening(false);
    // Brightness raised by a tap on the tablet's barcode row must not outlast the page.
    resetBrightness();
}

void TBXUserRootViewController::setFullBrightness()
{
    m_brightness->setFullBrightness();
}

void TBXUserRootViewController::resetBrightness()
{
    m_brightness->resetBrightness();
}

void TBXUserRootViewController::brightnessChanged()
{
    m_brightness->brightnessChanged();
}

double TBXUserRootViewController::oldBrightness() const
{
    return m_brightness->oldBrightness();
}

bool TBXUserRootViewController::isBright() const
{
    return m_brightness->isBright();
}

void TBXUserRootViewController::showSettings(QObject *)
{
    if (!m_settingsController) {
        // The settings screen comes from the application through the hooks. If there are no hooks,
        // or they return null, nothing opens and the next call tries again.
        TBXApplicationHooks *hooks = TBXApplicationHooks::instance();
        if (!hooks)
            return;
        m_settingsController = hooks->createSettingsViewController();
        if (!m_settingsController)
            return;
        // Kept here between showings.
        m_settingsController->setParent(this);
        // Qt shows child widgets together with their parent unless they were hidden explicitly.
        // Without this the kept screen could turn up on top of the page.
        m_settingsController->hide();
    }
    // A second tap while the settings are open must not push the same screen again.
    if (isShowing(m_settingsController))
        return;
    TBXViewController::pushViewController(this, m_settingsController, true);
}

// Judges by the parent widget and not by visibility; null counts as not showing. A kept screen
// must therefore be a child of this page before the check, or it would count as showing and would
// not be pushed.
bool TBXUserRootViewController::isShowing(const TBXScreen *screen) const
{
    // Kept here between showings; a container (a navigation stack, the
    // tablet's pages) takes it over while it shows and gives it back after.
    return screen && screen->parentWidget() != this;
}

void TBXUserRootViewController::openBarcode()
{
    // One card serves each opening, so a barcode it has already loaded is still there the next
    // time.
    if (!m_barcodeViewController) {
        m_barcodeViewController = new TBXBarcodeViewController(this);
        m_barcodeViewController->hide();
    }
    // The card is presented and not pushed, so its presenter, and not isShowing(), tells whether
    // it is already open.
    if (m_barcodeViewController->presentingViewController())
        return;
    presentViewController(m_barcodeViewController, true, TBXScreen::FullScreen);
}

void TBXUserRootViewController::openReviews()
{
    if (!m_reviewsViewController) {
        m_reviewsViewController = new TBXUserReviewsViewController(this);
        m_reviewsViewController->hide();
    }
    if (isShowing(m_reviewsViewController))
        return;
    TBXViewController::pushViewController(this, m_reviewsViewController, true);
}

QString TBXUserRootViewController::activeAccountText()
{
    const auto session = TBXSession::currentSession();
    // Both places are filled in a single call, so a name that happens to contain %2 is not taken
    // for the place of the school. A missing user or school leaves its place empty.
    return TBXTr("account", "Active account: %1, %2")
        .arg(session->user() ? session->user()->name() : QString(),
             session->school() ? session->school()->name() : QString());
}

// Builds a new sheet with one entry for each kept account, shows it over the context and returns
// it, so that the caller can tell whether it is still open.
TBXAlertController *TBXUserRootViewController::showAccountsSheet(QWidget *context,
                                                                 const QString &title,
                                                                 bool withAddAccount)
{
    auto *sheet = new TBXAlertController(title, QString(), TBXAlertController::ActionSheet);
    // Named for assistive technology also without a title on screen.
    sheet->setAccessibleName(title.isEmpty() ? TBXTr("account", "Switch account") : title);
    // Holds the texts used so far. If two accounts both read "N, S", the first stays "N, S" and
    // the second becomes "N, S (1234)", with its own ID in brackets.
    QStringList titles;
    for (const TBXAccounts::Kept &kept : TBXAccounts::kept()) {
        QString text = TBXTr("account", "%1, %2")
                           .arg(kept.storage->user()->name(), kept.storage->school()->name());
        // Two members of one name at one school are told apart by their ID.
        if (titles.contains(text))
            text += QStringLiteral(" (%1)").arg(kept.storage->user()->userid());
        titles << text;
        // The action runs after this loop has ended, so it takes its own copy of the id and does
        // not hold on to the loop's reference.
        const QString id = kept.id;
        sheet->addAction(text, TBXAlertAction::Default, [id] {
            // The hooks are looked up when the entry is chosen, not when the sheet is built;
            // without them the choice does nothing.
            if (TBXApplicationHooks *hooks = TBXApplicationHooks::instance())
                hooks->switchAccount(id);
        });
    }
    if (withAddAccount) {
        sheet->addAction(TBXTr("account", "Add account"), TBXAlertAction::Default, [] {
            if (TBXApplicationHooks *hooks = TBXApplicationHooks::instance())
                hooks->addAccount();
        });
    }
    sheet->addAction(TBXTr("account", "Cancel"), TBXAlertAction::Cancel);
    sheet->showIn(context);
    return sheet;
}

void TBXUserRootViewController::showAccountSheet()
{
    // The toolkit's sheets close for good once answered: a new one each time.
    if (m_accountSheet && m_accountSheet->isShowing())
        return;
    // Shown without a title and without an add entry, because the table has its own row for adding
    // an account.
    m_accountSheet = showAccountsSheet(this, QString(), false);
}

// A tablet drops the accounts section. For a count of 5 to leave out exactly that one,
// AccountsSection has to keep the highest section number.
int TBXUserRootViewController::numberOfSections(TBXTableView *)
{
    return TBXViewController::isOnPad() ? 5 : 6;
}

int TBXUserRootViewController::numberOfRowsInSection(TBXTableView *, int section)
{
    switch (section) {
    case PhotoSection:
        return m_photoCell ? 1 : 0;
    case InfoSection:
        return int(m_infoCells.size());
    case FeeSection:
        return int(m_feeCells.size());
    case ReviewsSection:
        return m_reviewsCell ? 1 : 0;
    case BarcodeSection:
        return m_barcodeCell ? 1 : 0;
    case AccountsSection:
        // Gives 2 with both rows, 1 when there is no other account to switch to, and 0 when
        // neither row was built.
        return (m_switchAccountCell ? 1 : 0) + (m_addAccountCell ? 1 : 0);
    default:
        return 0;
    }
}

TBXTableViewCell *TBXUserRootViewController::cellForRowAtIndexPath(TBXTableView *tableView,
                                                                   const TBXIndexPath &indexPath)
{
    TBXTableViewCell *cell = nullptr;
    switch (indexPath.section()) {
    case PhotoSection:
        cell = m_photoCell;
        break;
    case InfoSection:
        // value() returns a null pointer for a row outside the list, which leads to the base
        // class's cell at the end instead of an invalid access.
        cell = m_infoCells.value(indexPath.row());
        break;
    case FeeSection:
        cell = m_feeCells.value(indexPath.row());
        break;
    case ReviewsSection:
        cell = m_reviewsCell;
        break;
    case BarcodeSection:
        cell = m_barcodeCell;
        break;
    case AccountsSection:
        // Row 0 is the switch row if there is one. In the other cases, row 1 or row 0 without a
        // switch row, the add row is meant.
        cell = indexPath.row() == 0 && m_switchAccountCell
                   ? static_cast<TBXTableViewCell *>(m_switchAccountCell)
                   : m_addAccountCell;
        break;
    default:
        break;
    }
    return cell ? cell : TBXRootTableViewController::cellForRowAtIndexPath(tableView, indexPath);
}

QString TBXUserRootViewController::titleForHeaderInSection(TBXTableView *, int section)
{
    return section == AccountsSection ? TBXTr("account", "Accounts") : QString();
}

QString TBXUserRootViewController::titleForFooterInSection(TBXTableView *, int section)
{
    if (section == BarcodeSection && TBXViewController::isOnPad())
        return TBXTr("account", "Tap the barcode to make the screen brighter.");
    return {};
}

qreal TBXUserRootViewController::heightForRowAtIndexPath(TBXTableView *,
                                                         const TBXIndexPath &indexPath)
{
    switch (indexPath.section()) {
    case PhotoSection:
        return TBXViewController::isOnPad() ? kUserPadPhotoRowHeight : kPhotoRowHeight;
    case InfoSection:
    case FeeSection: {
        // Grows when the text is larger or a value wraps (a long school name).
        const auto &cells = indexPath.section() == InfoSection ? m_infoCells : m_feeCells;
        const TBXDetailKeyValueCell *cell = cells.value(indexPath.row());
        // Measured at the row's own width (a grouped table's rows are
        // narrower than the table).
        const int width = tableView() ? tableView()->cellWidth() : 0;
        // The constant is a minimum: a cell that needs 30 gets 34, and one whose value wraps and
        // needs 52 gets 52. While the width is still 0 the minimum is used, and the reload in
        // eventFilter() measures again once the table has its width.
        return cell && width > 0 ? std::max<qreal>(kKeyValueRowHeight, cell->heightForWidth(width))
                                 : kKeyValueRowHeight;
    }
    case BarcodeSection:
        return TBXViewController::isOnPad() ? kPadBarcodeRowHeight : kButtonRowHeight;
    // Reviews and both account rows are plain buttons and share one height.
    default:
        return kButtonRowHeight;
    }
}

bool TBXUserRootViewController::shouldHighlightRowAtIndexPath(TBXTableView *,
                                                              const TBXIndexPath &indexPath)
{
    // The tablet's barcode row is left out although it reacts to taps, as it toggles the
    // brightness without a highlight.
    return indexPath.section() == ReviewsSection || indexPath.section() == AccountsSection
           || (indexPath.section() == BarcodeSection && !TBXViewController::isOnPad());
}

TBXIndexPath TBXUserRootViewController::willSelectRowAtIndexPath(TBXTableView *,
                                                                 const TBXIndexPath &indexPath)
{
    // Must list each section that didSelectRowAtIndexPath() acts on, the barcode on a tablet
    // included. Photo, info and fee rows get an empty path, as there is nothing to open behind
    // them.
    if (indexPath.section() == ReviewsSection || indexPath.section() == BarcodeSection
        || indexPath.section() == AccountsSection)
        return indexPath;
    return {};
}

void TBXUserRootViewController::didSelectRowAtIndexPath(TBXTableView *tableView,
                                                        const TBXIndexPath &indexPath)
{
    // Done before acting, so the row is not still marked when the member comes back from the
    // screen it opened.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section() == ReviewsSection) {
        openReviews();
    } else if (indexPath.section() == AccountsSection) {
        // The same test as in cellForRowAtIndexPath(), so a tap does what the row says: without a
        // switch row, row 0 adds an account.
        if (indexPath.row() == 0 && m_switchAccountCell)
            showAccountSheet();
        else if (TBXApplicationHooks *hooks = TBXApplicationHooks::instance())
            hooks->addAccount();
    } else if (indexPath.section() == BarcodeSection) {
        // On a tablet the helper's state decides, so a first tap brightens the screen and the next
        // one restores it.
        if (!TBXViewController::isOnPad())
            openBarcode();
        else if (isBright())
            resetBrightness();
        else
            setFullBrightness();
    }
}
