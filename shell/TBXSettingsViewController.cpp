/*
 * Shows a grouped table of sub-screen rows, an add account row and a log out row, and carries out
 * the one chosen. The constructor describes the sub-screens as maps: the cells read title and icon
 * from them, and openSubmenu() reads the class name to create the screen on first use. m_submenus
 * and m_controllers are both indexed by row, so they must keep the same length and order. The
 * account actions, from the table or the log out sheet, go to the app delegate.
 */
#include "TBXSettingsViewController.h"

#include "TBXLocalization.h"

#include "TBXAboutViewController.h"
#include "TBXAccounts.h"
#include "TBXAlertController.h"
#include "TBXAppDelegate.h"
#include "TBXAppearance.h"
#include "TBXAppearanceSettingsViewController.h"
#include "TBXImageView.h"
#include "TBXImages.h"
#include "TBXNavAppearance.h"
#include "TBXPalette.h"
#include "TBXPushSettingsViewController.h"
#include "TBXSession.h"
#include "TBXUser.h"
#include "TBXViewController.h"

#include <QCoreApplication>
#include <QLabel>

namespace {
// The constructor writes under these keys, and the cells and openSubmenu() read with them. A key
// that is not in the map gives an empty string, not an error.
const QString kSettingsTitleKey = QStringLiteral("title");
const QString kSettingsIconKey = QStringLiteral("icon");
const QString kClass = QStringLiteral("class");

} // namespace

TBXSettingsViewController::TBXSettingsViewController(QWidget *parent)
    : TBXTableViewController(parent)
{
    setTitle(TBXTr("shell", "Settings"));
    setRestorationIdentifier(QStringLiteral("TBXSettingsViewController"));
    // QT_TRANSLATE_NOOP only marks the title for translation: the source text is stored, and
    // cellForRowAtIndexPath() looks it up under the same context, "shell". The class name must be
    // spelled as in openSubmenu()'s comparisons.
    m_submenus.append(
        {{kSettingsTitleKey, QStringLiteral(QT_TRANSLATE_NOOP("shell", "Push Notifications"))},
         {kSettingsIconKey, QStringLiteral("bell")},
         {kClass, QStringLiteral("TBXPushSettingsViewController")}});
    m_submenus.append({{kSettingsTitleKey, QStringLiteral(QT_TRANSLATE_NOOP("shell", "About"))},
                       {kSettingsIconKey, QStringLiteral("info")},
                       {kClass, QStringLiteral("TBXAboutViewController")}});
    // Last, so that the rows before keep their places.
    m_submenus.append(
        {{kSettingsTitleKey, QStringLiteral(QT_TRANSLATE_NOOP("shell", "Appearance"))},
         {kSettingsIconKey, QStringLiteral("appearance")},
         {kClass, QStringLiteral("TBXAppearanceSettingsViewController")}});
    // Must follow the last append: it makes one null pointer for each row, so a row checked
    // against m_submenus is also a valid index here.
    m_controllers.resize(m_submenus.size());
}

TBXSettingsViewController::~TBXSettingsViewController()
{
    // Sub-screens not on a stack now are still ours.
    for (const auto &screen : std::as_const(m_controllers)) {
        // A screen that has a parent controller is left alone here. Deleting one of the others
        // also takes it out of this widget's children, so the base destructor does not delete it
        // again.
        if (screen && !screen->parentViewController())
            delete screen;
    }
    delete m_logoutSheet;
}

QString TBXSettingsViewController::logoutTitle() const
{
    const auto session = TBXSession::currentSession();
    // Without a session or user the name is empty and the placeholder is just removed.
    // QString::arg() does not know %@, hence replace(): with the name Ann, "Log Out %@" becomes
    // "Log Out Ann".
    const QString name = session && session->user() ? session->user()->name() : QString();
    return TBXTr("shell", "Log Out %@").replace(QStringLiteral("%@"), name);
}

void TBXSettingsViewController::viewWillAppear(bool animated)
{
    TBXTableViewController::viewWillAppear(animated);
    // The member may have changed since the screen was made.
    tableView()->reloadData();
}

int TBXSettingsViewController::numberOfSections(TBXTableView *)
{
    // One for each value of Section; a new section needs a branch in the cell and selection
    // methods too.
    return 3;
}

int TBXSettingsViewController::numberOfRowsInSection(TBXTableView *, int section)
{
    return section == SubmenuSection ? int(m_submenus.size()) : 1;
}

TBXTableViewCell *TBXSettingsViewController::cellForRowAtIndexPath(TBXTableView *tableView,
                                                                   const TBXIndexPath &indexPath)
{
    if (indexPath.section() == SubmenuSection) {
        TBXTableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(
            QStringLiteral("TBXSettingsMenuCell"), indexPath);
        const QVariantMap entry = m_submenus.value(indexPath.row());
        cell->textLabel()->setText(
            TBXTr("shell", entry.value(kSettingsTitleKey).toString().toUtf8().constData()));
        cell->textLabel()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        const qreal ratio = devicePixelRatioF();
        // Scheme and text colour are read while the cell is filled and end up as fixed pixels, so
        // the icon follows a change of scheme once its row is filled again.
        const QIcon glyph = TBXImages::imageNamed(entry.value(kSettingsIconKey).toString());
        // The black glyphs are drawn in the text colour on the dark screen.
        QImage icon = (TBXAppearance::scheme() == TBXAppearance::Scheme::Dark
                           ? TBXNavAppearance::tintedIcon(
                               glyph,
                               QSize(24, 24),
                               TBXAppearance::color(TBXAppearance::ColorRole::PrimaryText),
                               ratio)
                           : glyph.pixmap(QSize(24, 24) * ratio))
                          .toImage();
        icon.setDevicePixelRatio(ratio);
        cell->imageView()->setImage(icon);
        cell->setAccessoryType(TBXTableViewCell::AccessoryType::DisclosureIndicator);
        cell->setAccessibleName(cell->textLabel()->text());
        return cell;
    }
    if (indexPath.section() == AddAccountSection) {
        TBXTableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(
            QStringLiteral("TBXSettingsAddAccountCell"), indexPath);
        cell->textLabel()->setText(TBXTr("shell", "Add account"));
        cell->textLabel()->setAlignment(Qt::AlignCenter);
        cell->setAccessibleName(cell->textLabel()->text());
        return cell;
    }
    // With three sections, what is left here is LogoutSection.
    TBXTableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(
        QStringLiteral("TBXSettingsLogoutCell"), indexPath);
    cell->textLabel()->setText(logoutTitle());
    cell->textLabel()->setAlignment(Qt::AlignCenter);
    TBXAppearance::setTextColor(cell->textLabel(), TBXPalette::tbx_lipstickRed());
    cell->setAccessibleName(cell->textLabel()->text());
    return cell;
}

void TBXSettingsViewController::didSelectRowAtIndexPath(TBXTableView *tableView,
                                                        const TBXIndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section() == SubmenuSection) {
        openSubmenu(indexPath.row());
    } else if (indexPath.section() == AddAccountSection) {
        if (TBXAppDelegate *app = TBXAppDelegate::shared())
            app->addAccount();
    } else if (indexPath.section() == LogoutSection) {
        showLogoutSheet();
    }
}

void TBXSettingsViewController::openSubmenu(int row)
{
    // Guards the index into m_controllers below: with three rows, 0 to 2 pass and 3 returns.
    if (row < 0 || row >= m_submenus.size())
        return;
    // Null on the first opening, and again if the kept screen was destroyed elsewhere, since the
    // list holds QPointers; either way a new one is made.
    if (!m_controllers[row]) {
        const QString type = m_submenus.at(row).value(kClass).toString();
        TBXScreen *screen = nullptr;
        if (type == QLatin1String("TBXPushSettingsViewController"))
            screen = new TBXPushSettingsViewController;
        else if (type == QLatin1String("TBXAboutViewController"))
            screen = new TBXAboutViewController;
        else if (type == QLatin1String("TBXAppearanceSettingsViewController"))
            screen = new TBXAppearanceSettingsViewController;
        // A class name without a branch above opens nothing, so a new row in the constructor needs
        // one here as well.
        if (!screen)
            return;
        // Kept as a child while off the stack, so that popping it does not
        // delete it.
        screen->setParent(this);
        // Explicit, because Qt shows child widgets along with their parent unless they were hidden
        // explicitly.
        screen->hide();
        m_controllers[row] = screen;
    }
    TBXViewController::pushViewController(this, m_controllers[row], true);
}

void TBXSettingsViewController::showLogoutSheet()
{
    // The toolkit's sheets close for good once answered, so each showing
    // gets a new one.
    if (m_logoutSheet && m_logoutSheet->isShowing())
        return;
    m_logoutSheet = new TBXAlertController(QString(), QString(), TBXAlertController::ActionSheet);
    // Captures nothing, so the action does not depend on this screen still being there; the app
    // delegate is looked up when the member answers.
    m_logoutSheet->addAction(TBXTr("shell", "Log Out"), TBXAlertAction::Destructive, [] {
        if (TBXAppDelegate *app = TBXAppDelegate::shared())
            app->logOut();
    });
    // With other accounts on the device, log out leaves them unless asked.
    if (TBXAccounts::hasKept()) {
        m_logoutSheet->addAction(
            TBXTr("shell", "Log out of all accounts"), TBXAlertAction::Destructive, [] {
                if (TBXAppDelegate *app = TBXAppDelegate::shared())
                    app->logOutOfAllAccounts();
            });
    }
    m_logoutSheet->addAction(TBXTr("shell", "Cancel"), TBXAlertAction::Cancel);
    m_logoutSheet->showIn(this);
}
