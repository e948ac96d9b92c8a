#include "TBXSettingsViewController.h"

#include "TBXLocalization.h"

#include "TBXAboutViewController.h"
#include "TBXAccounts.h"
#include "TBXAlertController.h"
#include "TBXAppDelegate.h"
#include "TBXAppearance.h"
#include "TBXImageView.h"
#include "TBXImages.h"
#include "TBXNavAppearance.h"
#include "TBXPalette.h"
#include "TBXPushSettingsViewController.h"
#include "TBXSegmentedControl.h"
#include "TBXSession.h"
#include "TBXUser.h"
#include "TBXViewController.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QString kSettingsTitleKey = QStringLiteral("title");
const QString kSettingsIconKey = QStringLiteral("icon");
const QString kClass = QStringLiteral("class");

// The rows of the appearance section, in the order of the choice's values.
const char *const kAppearanceTitles[] = {QT_TRANSLATE_NOOP("shell", "Automatic"),
                                         QT_TRANSLATE_NOOP("shell", "Light"),
                                         QT_TRANSLATE_NOOP("shell", "Dark")};

} // namespace

TBXSettingsViewController::TBXSettingsViewController(QWidget *parent)
    : TBXTableViewController(parent)
{
    setTitle(TBXTr("shell", "Settings"));
    setRestorationIdentifier(QStringLiteral("TBXSettingsViewController"));
    m_submenus.append(
        {{kSettingsTitleKey, QStringLiteral(QT_TRANSLATE_NOOP("shell", "Push Notifications"))},
         {kSettingsIconKey, QStringLiteral("bell")},
         {kClass, QStringLiteral("TBXPushSettingsViewController")}});
    m_submenus.append({{kSettingsTitleKey, QStringLiteral(QT_TRANSLATE_NOOP("shell", "About"))},
                       {kSettingsIconKey, QStringLiteral("info")},
                       {kClass, QStringLiteral("TBXAboutViewController")}});
    m_controllers.resize(m_submenus.size());

    // One row of three segments: it fits the tablet's popover with the
    // other rows, Log Out included.
    m_appearanceCell = new TBXTableViewCell(TBXTableViewCell::CellStyle::Default, QString(), this);
    m_appearanceCell->setSelectionStyle(TBXTableViewCell::SelectionStyle::None);
    m_appearanceCell->hide();
    QStringList titles;
    for (const char *title : kAppearanceTitles)
        titles << TBXTr("shell", title);
    m_appearanceControl = new TBXSegmentedControl(titles, m_appearanceCell->contentView());
    m_appearanceControl->setObjectName(QStringLiteral("appearanceChoice"));
    m_appearanceControl->setAccessibleName(TBXTr("shell", "Appearance"));
    auto *layout = new QVBoxLayout(m_appearanceCell->contentView());
    layout->setContentsMargins(TBXAppearance::kRowInset, 0, TBXAppearance::kRowInset, 0);
    layout->addWidget(m_appearanceControl);
    m_appearanceCell->setAccessibleName(TBXTr("shell", "Appearance"));
    connect(m_appearanceControl, &TBXSegmentedControl::valueChanged, this, [](int index) {
        if (TBXAppDelegate *app = TBXAppDelegate::shared())
            app->setAppearanceChoice(TBXAppDelegate::AppearanceChoice(index));
    });
}

TBXSettingsViewController::~TBXSettingsViewController()
{
    // Sub-screens not on a stack now are still ours.
    for (const auto &screen : std::as_const(m_controllers)) {
        if (screen && !screen->parentViewController())
            delete screen;
    }
    delete m_logoutSheet;
}

QString TBXSettingsViewController::logoutTitle() const
{
    const auto session = TBXSession::currentSession();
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
    return 4;
}

int TBXSettingsViewController::numberOfRowsInSection(TBXTableView *, int section)
{
    switch (section) {
    case SubmenuSection:
        return int(m_submenus.size());
    case AppearanceSection:
        return 1;
    default:
        return 1;
    }
}

QString TBXSettingsViewController::titleForHeaderInSection(TBXTableView *, int section)
{
    return section == AppearanceSection ? TBXTr("shell", "Appearance") : QString();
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
    if (indexPath.section() == AppearanceSection) {
        const TBXAppDelegate *app = TBXAppDelegate::shared();
        m_appearanceControl->setSelectedSegmentIndex(app ? int(app->appearanceChoice()) : 0);
        return m_appearanceCell;
    }
    if (indexPath.section() == AddAccountSection) {
        TBXTableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(
            QStringLiteral("TBXSettingsAddAccountCell"), indexPath);
        cell->textLabel()->setText(TBXTr("shell", "Add account"));
        cell->textLabel()->setAlignment(Qt::AlignCenter);
        cell->setAccessibleName(cell->textLabel()->text());
        return cell;
    }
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
    if (row < 0 || row >= m_submenus.size())
        return;
    if (!m_controllers[row]) {
        const QString type = m_submenus.at(row).value(kClass).toString();
        TBXScreen *screen = nullptr;
        if (type == QLatin1String("TBXPushSettingsViewController"))
            screen = new TBXPushSettingsViewController;
        else if (type == QLatin1String("TBXAboutViewController"))
            screen = new TBXAboutViewController;
        if (!screen)
            return;
        // Kept as a child while off the stack, so that popping it does not
        // delete it.
        screen->setParent(this);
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
