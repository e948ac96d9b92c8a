#include "TBXAppDelegate.h"

#include "TBXAccessibility.h"
#include "TBXAccounts.h"
#include "TBXAlertController.h"
#include "TBXAppContext.h"
#include "TBXAppearance.h"
#include "TBXBarButtonItem.h"
#include "TBXBooksRootViewController.h"
#include "TBXBuildConfig.h"
#include "TBXColorSchemePortal.h"
#include "TBXDesktopNotifications.h"
#include "TBXFeaturedRootViewController.h"
#include "TBXFullScreenPadNavigationController.h"
#include "TBXImageLoader.h"
#include "TBXImages.h"
#include "TBXInboxRootViewController.h"
#include "TBXInterfaceIdiom.h"
#include "TBXLoanCalendar.h"
#include "TBXLoanReminders.h"
#include "TBXLocalization.h"
#include "TBXNavAppearance.h"
#include "TBXNavigationController.h"
#include "TBXNavigationItem.h"
#include "TBXPalette.h"
#include "TBXPushController.h"
#include "TBXRestoration.h"
#include "TBXSchool.h"
#include "TBXSchoolSelectViewController.h"
#include "TBXScreen.h"
#include "TBXSearchRootViewController.h"
#include "TBXSession.h"
#include "TBXSettings.h"
#include "TBXSettingsViewController.h"
#include "TBXSideTabBarController.h"
#include "TBXSideTabBarDelegate.h"
#include "TBXStackedPagesController.h"
#include "TBXStorage.h"
#include "TBXTabBarController.h"
#include "TBXTabBarItem.h"
#include "TBXUser.h"
#include "TBXUserRootViewController.h"
#include "TBXWindow.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

namespace {
// Lists on the tablet keep a readable line length: 700 points of rows
// within the grouped tables' margins.
constexpr int kPadReadablePageWidth = 740;

// Builds before the application had its identity kept the member's data in
// <data>/tbx/tbx and the cache in <cache>/tbx/tbx: the data moves to the new
// folder (a member stays signed in), the old cache goes.
void moveDataOfEarlierBuilds()
{
    if (!qEnvironmentVariableIsEmpty("TBX_DATA_DIR"))
        return;
    const QString earlier = QStringLiteral("/tbx/tbx");
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString oldData
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + earlier;
    if (QFileInfo(oldData).isDir() && !QFileInfo::exists(data)) {
        QDir().mkpath(QFileInfo(data).path());
        QDir().rename(oldData, data);
    }
    const QString oldCache
        = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + earlier;
    if (QFileInfo(oldCache).isDir() && !QFileInfo(oldCache).isSymLink())
        QDir(oldCache).removeRecursively();
}

} // namespace

TBXAppDelegate::TBXAppDelegate(int &argc, char **argv)
    : QApplication(argc, argv)
    , m_push(new TBXPushController(this))
    , m_reminders(new TBXLoanReminders(this))
{
    // One identity everywhere: the desktop entry and window class, the
    // folders of the member's data (~/.local/share/<id>, ~/.cache/<id>) and
    // the sender of notifications.
    setApplicationName(QString::fromLatin1(TBXBuildConfig::applicationId));
    setDesktopFileName(QString::fromLatin1(TBXBuildConfig::applicationId));
    setApplicationVersion(QString::fromLatin1(TBXBuildConfig::version));
    moveDataOfEarlierBuilds();
    TBXLocalization::installTranslator();
    // Text at the size the member set on the desktop (or TBX_TEXT_SCALE).
    TBXAppearance::followDesktopTextSize();
    setApplicationDisplayName(TBXTr("shell", "School Library"));
    TBXApplicationHooks::setInstance(this);
    m_reminders->setOpenLoan([this](const QString &itemid) { openLoan(itemid); });
    // What ends with a member's presence beside their files (TBXSession::end):
    // the push identity (saved eventually), the reminders and notifications,
    // and the pictures in the image loader's memory (the member's photo and
    // card).
    TBXSession::setEndHandler([this] {
        removePushInstallation();
        leaveActiveMember();
    });
    m_reminders->setItemsTab([this] { return itemsTab(); });

    // Alerts of the lower layers show over whatever the window shows.
    TBXAppContext::shared().setAlertPresenter([this](const QString &title, const QString &message) {
        QWidget *context = m_window ? static_cast<QWidget *>(m_window) : activeWindow();
        if (context)
            TBXAlertController::showMessage(context, title, message, TBXTr("shell", "OK"));
    });

    connect(
        this, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            switch (state) {
            case Qt::ApplicationActive:
                applicationEvent(Event::DidBecomeActive);
                break;
            case Qt::ApplicationInactive:
                applicationEvent(Event::WillResignActive);
                break;
            case Qt::ApplicationHidden:
            case Qt::ApplicationSuspended:
                applicationEvent(Event::DidEnterBackground);
                break;
            }
        });
    // Quitting passes through the background, as it does on a phone.
    connect(this, &QCoreApplication::aboutToQuit, this, [this] {
        applicationEvent(Event::WillResignActive);
        applicationEvent(Event::DidEnterBackground);
        applicationEvent(Event::WillTerminate);
    });
}

TBXAppDelegate::~TBXAppDelegate()
{
    // Widgets need a living application, so the window must go here, before the QApplication base
    // is destroyed. If it is already gone the QPointer is null and the delete does nothing.
    delete m_window;
}

TBXAppDelegate *TBXAppDelegate::shared()
{
    // Null when there is no application object or when it is of another class, so callers check
    // the result.
    return qobject_cast<TBXAppDelegate *>(QCoreApplication::instance());
}

std::shared_ptr<TBXSession> TBXAppDelegate::session() const
{
    return TBXAppContext::shared().session();
}

std::shared_ptr<TBXSettings> TBXAppDelegate::settings() const
{
    return TBXAppContext::shared().settings();
}

std::shared_ptr<TBXStorage> TBXAppDelegate::storage() const
{
    return TBXAppContext::shared().storage();
}

void TBXAppDelegate::start()
{
    if (m_started)
        return;
    m_started = true;
    launch();
    followDesktopAppearance(QDBusConnection::sessionBus());
    m_window = new TBXWindow;
    m_window->setAutoFillBackground(true);
    setRoot(rootViewController());
    m_window->show();
    didFinishLaunchingWithOptions();
}

void TBXAppDelegate::launch()
{
    m_push->setUp();
}

TBXScreen *TBXAppDelegate::rootViewController()
{
    const QColor tint = TBXPalette::tbx_magenta();
    TBXNavAppearance::setTintColor(tint);
    TBXAppearance::applyToApplication();

    // Calendar files are handed to the calendar program once; a day later
    // they are of no use to anybody.
    TBXLoanCalendar::removeFilesOlderThan(QDateTime::currentDateTimeUtc().addDays(-1));
    auto &context = TBXAppContext::shared();
    std::shared_ptr<TBXStorage> stored;
    if (TBXStorage::isOnDisk())
        stored = TBXStorage::loadStorage();
    // A run that ended between accounts (adding one, a log out cut short)
    // goes on with the account kept last.
    if (!stored) {
        const QList<TBXAccounts::Kept> kept = TBXAccounts::kept();
        if (!kept.isEmpty() && TBXSession::currentSession()->switchTo(kept.first().id))
            stored = context.storage();
    }
    if (stored) {
        context.setStorage(stored);
        // The stored choice of appearance, before any screen is built.
        applyAppearance();
        auto session = std::make_shared<TBXSession>();
        session->setUser(stored->user());
        session->setSchool(stored->school());
        context.setSession(session);
        loadSettings();
        // The member's push choice holds across starts.
        m_push->installPush(TBXPushController::SwitchOn::KeepChoice);
        TBXScreen *area = createAppMainViewController();
        restoreScreens(area);
        return area;
    }
    // Nobody is signed in: whatever a member left (a run that was killed
    // before or during log out) goes now, the push identity included.
    TBXSession::removeMemberFiles();
    TBXAccounts::removeAll();
    removePushInstallation();
    return createLoginMainViewController();
}

bool TBXAppDelegate::didFinishLaunchingWithOptions()
{
    m_push->didFinishLaunchingWithOptions({});
    return true;
}

void TBXAppDelegate::applicationEvent(Event event)
{
    if (event == Event::DidBecomeActive)
        applicationDidBecomeActive();
    if (event != Event::WillResignActive && event != Event::DidEnterBackground)
        return;
    saveScreens(root());
    // Only a signed-in member's state is saved: after log out nothing of
    // theirs comes back.
    auto storage = TBXAppContext::shared().storage();
    if (storage && storage->needsSave() && storage->user())
        storage->save();
}

void TBXAppDelegate::loadSettings()
{
    TBXAppContext::shared().loadSettings();
}

void TBXAppDelegate::showLogin()
{
    setRoot(createLoginMainViewController());
}

void TBXAppDelegate::showApp()
{
    setRoot(createAppMainViewController());
}

TBXScreen *TBXAppDelegate::createSettingsViewController()
{
    return new TBXSettingsViewController;
}

bool TBXAppDelegate::shouldRestoreApplicationState(const QString &savedBundleVersion,
                                                   int savedIdiom) const
{
    return TBXRestoration::shouldRestore(
        savedBundleVersion, savedIdiom, TBXInterfaceIdiom::current());
}

QString TBXAppDelegate::savedScreensPath()
{
    return TBXSession::screensPath();
}

void TBXAppDelegate::saveScreens(const TBXScreen *area)
{
    // No area counts the same as the sign-in area: the saved file is removed, so the next start
    // has nothing to reopen.
    if (!area || area->objectName() != QLatin1String("mainArea")) {
        QFile::remove(savedScreensPath());
        return;
    }
    // The bundle version and interface kind go into the file for the check at the next start. A
    // failed save is only logged and does not hold up the event.
    if (!TBXRestoration::save(area,
                              savedScreensPath(),
                              QString::fromLatin1(TBXBuildConfig::bundleVersion),
                              TBXInterfaceIdiom::current()))
        qWarning("Could not save the open screens");
}

bool TBXAppDelegate::restoreScreens(TBXScreen *area)
{
    // Reading also clears what a save cut short left beside the file.
    if (!area)
        return false;
    // Tab roots reopen their screens themselves once their data is in (or
    // stay at their list when it is gone), so the factory makes none but a
    // shelf's list, which finds its shelf itself.
    const auto factory = [area](const QString &identifier) -> TBXScreen * {
        if (auto *items = area->findChild<TBXBooksRootViewController *>())
            if (items->restoreScreenWithIdentifier(identifier))
                return nullptr;
        if (auto *inbox = area->findChild<TBXInboxRootViewController *>())
            if (inbox->restoreScreenWithIdentifier(identifier))
                return nullptr;
        if (auto *featured = area->findChild<TBXFeaturedRootViewController *>()) {
            if (TBXScreen *list = featured->screenWithIdentifier(identifier))
                return list;
            if (featured->restoreScreenWithIdentifier(identifier))
                return nullptr;
        }
        if (auto *search = area->findChild<TBXSearchRootViewController *>())
            search->restoreScreenWithIdentifier(identifier);
        return nullptr;
    };
    return TBXRestoration::restore(savedScreensPath(), area, TBXInterfaceIdiom::current(), factory);
}

TBXScreen *TBXAppDelegate::root() const
{
    return m_window ? m_window->rootViewController() : nullptr;
}

void TBXAppDelegate::setRoot(TBXScreen *root)
{
    if (!m_window) {
        delete root;
        return;
    }
    TBXScreen *previous = m_window->rootViewController();
    m_window->setRootViewController(root);
    if (previous && previous != root)
        previous->deleteLater();
    if (root && root->objectName() == QLatin1String("mainArea")) {
        m_reminders->setNotifications(m_push->desktopNotifications());
        m_reminders->start();
        countUnreadMessages();
    } else
        m_reminders->stop();
}

TBXBooksRootViewController *TBXAppDelegate::itemsTab() const
{
    // Index 1 is the second entry of the list in createAppMainViewController(). The cast gives
    // null while the sign-in area shows.
    return qobject_cast<TBXBooksRootViewController *>(rootViewControllerForTabAtIndex(1));
}

void TBXAppDelegate::openLoan(const QString &itemid)
{
    auto *tabs = qobject_cast<TBXTabBarController *>(root());
    TBXBooksRootViewController *items = itemsTab();
    // A reminder may be clicked after log-out. There is no Items tab then, and nothing happens.
    if (!tabs || !items)
        return;
    if (m_window) {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    }
    tabs->setSelectedIndex(1);
    // The loan opens over the tab's list, whatever was open there.
    if (auto *navigation = items->navigationController())
        navigation->popToRootViewController(false);
    else if (auto *pages = items->stackedPagesController())
        pages->popToViewController(items, false);
    // The same identifier form that restoring uses: item 17 becomes "loan:17", and the tab finds
    // the loan itself.
    items->restoreScreenWithIdentifier(QStringLiteral("loan:") + itemid);
}

TBXInboxRootViewController *TBXAppDelegate::inboxTab() const
{
    return qobject_cast<TBXInboxRootViewController *>(rootViewControllerForTabAtIndex(3));
}

void TBXAppDelegate::countUnreadMessages()
{
    if (TBXInboxRootViewController *inbox = inboxTab())
        inbox->countUnreadMessages();
}

void TBXAppDelegate::openMessage(qint64 msgid)
{
    auto *tabs = qobject_cast<TBXTabBarController *>(root());
    TBXInboxRootViewController *inbox = inboxTab();
    if (!tabs || !inbox)
        return;
    if (m_window) {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    }
    tabs->setSelectedIndex(3);
    if (auto *navigation = inbox->navigationController())
        navigation->popToRootViewController(false);
    else if (auto *pages = inbox->stackedPagesController())
        pages->popToViewController(inbox, false);
    inbox->openMessageWithId(msgid);
}

TBXScreen *TBXAppDelegate::createLoginMainViewController()
{
    auto *picker = new TBXSchoolSelectViewController;
    TBXScreen *area = nullptr;
    if (TBXInterfaceIdiom::isPad()) {
        auto *pad = new TBXFullScreenPadNavigationController(picker);
        pad->setStatusBarStyle(TBXFullScreenPadNavigationController::LightContentStatusBarStyle);
        area = pad;
    } else {
        area = new TBXNavigationController(picker);
    }
    area->setObjectName(QStringLiteral("loginArea"));
    // Adding an account: the kept one is a tap away.
    TBXAppDelegate *app = shared();
    if (app && app->isAddingAccount()) {
        auto *cancel = new TBXBarButtonItem(TBXTr("shell", "Cancel"), picker);
        cancel->setObjectName(QStringLiteral("cancelAddAccount"));
        cancel->setAccessibilityLabel(TBXTr("shell", "Cancel adding an account"));
        QObject::connect(
            cancel, &TBXBarButtonItem::triggered, app, [app] { app->cancelAddAccount(); });
        picker->navigationItem()->setLeftBarButtonItem(cancel);
    }
    return area;
}

TBXScreen *TBXAppDelegate::createAppMainViewController()
{
    const QList<TBXScreen *> roots{
        new TBXFeaturedRootViewController(TBXFeaturedRootViewController::defaultAttributes()),
        new TBXBooksRootViewController(TBXBooksRootViewController::defaultAttributes()),
        new TBXSearchRootViewController(TBXSearchRootViewController::defaultAttributes()),
        new TBXInboxRootViewController(TBXInboxRootViewController::defaultAttributes()),
        new TBXUserRootViewController(TBXUserRootViewController::defaultAttributes()),
    };
    QList<TBXScreen *> stacks;
    if (TBXInterfaceIdiom::isPad()) {
        auto *sideTabBar = new TBXSideTabBarController;
        sideTabBar->setObjectName(QStringLiteral("mainArea"));
        sideTabBar->setRestorationIdentifier(QStringLiteral("MainTabBar"));
        sideTabBar->setReservesStatusBarRoom(false);
        auto *delegate = new TBXSideTabBarDelegate(sideTabBar);
        delegate->setObjectName(QStringLiteral("sideTabBarDelegate"));
        delegate->attachTo(sideTabBar);
        sideTabBar->addExtraItem(
            new TBXTabBarItem(TBXTr("shell", "Settings"),
                              TBXImages::imageNamed(QStringLiteral("gear")),
                              TBXImages::imageNamed(QStringLiteral("gear-selected"))));
        // The device's accounts: switch, add; the User page keeps its card.
        sideTabBar->addExtraItem(
            new TBXTabBarItem(TBXTr("shell", "Accounts"),
                              TBXImages::imageNamed(QStringLiteral("user")),
                              TBXImages::imageNamed(QStringLiteral("user-selected"))));
        for (TBXScreen *root : roots) {
            auto *pages = new TBXStackedPagesController(root);
            pages->setRestorationIdentifier(root->restorationIdentifier() + QStringLiteral("_SNC"));
            pages->setBackTitleFallback(TBXTr("shell", "Back"));
            pages->setShowsRootTitle(true);
            pages->setReadablePageWidth(kPadReadablePageWidth);
            stacks.append(pages);
        }
        sideTabBar->setViewControllers(stacks);
        sideTabBar->setSelectedIndex(0);
        return sideTabBar;
    }
    auto *tabBar = new TBXTabBarController;
    tabBar->setObjectName(QStringLiteral("mainArea"));
    tabBar->setRestorationIdentifier(QStringLiteral("MainTabBar"));
    for (TBXScreen *root : roots) {
        auto *navigation = new TBXNavigationController(root);
        navigation->setRestorationIdentifier(root->restorationIdentifier() + QStringLiteral("_NC"));
        stacks.append(navigation);
    }
    tabBar->setViewControllers(stacks);
    tabBar->setSelectedIndex(0);
    return tabBar;
}

// Unwraps the container around a tab's first screen: a navigation controller on the phone, stacked
// pages on the pad. Another kind of screen is returned as it is.
TBXScreen *TBXAppDelegate::rootViewControllerForTabAtIndex(unsigned index) const
{
    auto *tabs = qobject_cast<TBXTabBarController *>(root());
    if (!tabs)
        return nullptr;
    // value() gives null for an index out of range, such as 7 with five tabs, where at() would
    // assert.
    TBXScreen *stack = tabs->viewControllers().value(qsizetype(index));
    if (!stack)
        return nullptr;
    if (auto *navigation = qobject_cast<TBXNavigationController *>(stack))
        return navigation->rootViewController();
    if (auto *pages = qobject_cast<TBXStackedPagesController *>(stack))
        return pages->rootViewController();
    return stack;
}

void TBXAppDelegate::signInWithUser(const std::shared_ptr<TBXUser> &user)
{
    auto &context = TBXAppContext::shared();
    if (!context.session())
        context.setSession(std::make_shared<TBXSession>());
    // A member who is kept already (signed in again from "Add account")
    // becomes the active one with their read marks and screens; the new
    // token replaces the kept one.
    const QString member = TBXAccounts::memberOf(context.session()->school().get(), user.get());
    const QString keptId = TBXAccounts::idOfMember(member);
    if (auto kept = TBXAccounts::load(keptId)) {
        if (auto storage = context.storage())
            kept->keepDeviceChoicesOf(*storage);
        TBXAccounts::release(keptId, savedScreensPath());
        context.setStorage(kept);
    }
    m_addingAccount = false;
    context.session()->setUser(user);
    context.session()->store();
    loadSettings();
    installPush();
    enablePush();
    showApp();
}

void TBXAppDelegate::logOut()
{
    // Everything of the member goes in one place: the stored state in memory
    // and on disk, their offline copies, e-books and calendar files, the
    // saved screens, and (through the end handler) the push identity.
    // The device's push choice holds for the account that becomes active.
    const bool pushOn = isPushEnabled();
    TBXSession::currentSession()->end();
    // The other accounts stay; the one kept last becomes the active one.
    const QList<TBXAccounts::Kept> kept = TBXAccounts::kept();
    if (!kept.isEmpty() && TBXSession::currentSession()->switchTo(kept.first().id)) {
        showActiveAccount(pushOn);
        return;
    }
    showLogin();
}

void TBXAppDelegate::logOutOfAllAccounts()
{
    m_addingAccount = false;
    TBXSession::currentSession()->endAll();
    showLogin();
}

void TBXAppDelegate::leaveActiveMember()
{
    m_reminders->stop();
    // The member's reminders and pushes leave the desktop, and their "Open"
    // and "Renew" can no longer act for whoever is active next.
    if (TBXDesktopNotifications *desktop = m_push->desktopNotifications())
        desktop->closeAll();
    TBXImageLoader::instance()->clearMemoryCache();
}

void TBXAppDelegate::addAccount()
{
    if (m_addingAccount || !TBXSession::currentSession()->user())
        return;
    saveScreens(root());
    if (!TBXSession::currentSession()->setAside()) {
        TBXAppContext::shared().showAlert(TBXTr("shell", "Failed to store session"),
                                          TBXTr("shell", "Please report this to the developer."));
        return;
    }
    leaveActiveMember();
    m_addingAccount = true;
    showLogin();
}

void TBXAppDelegate::cancelAddAccount()
{
    if (!m_addingAccount)
        return;
    const QList<TBXAccounts::Kept> kept = TBXAccounts::kept();
    if (kept.isEmpty() || !TBXSession::currentSession()->switchTo(kept.first().id))
        return;
    m_addingAccount = false;
    showActiveAccount();
}

void TBXAppDelegate::switchAccount(const QString &id)
{
    const auto session = TBXSession::currentSession();
    if (!session->user())
        return;
    // The screens open now are the active account's, kept with it.
    saveScreens(root());
    if (!session->switchTo(id))
        return;
    leaveActiveMember();
    showActiveAccount();
}

void TBXAppDelegate::showActiveAccount(bool pushOn)
{
    const auto session = TBXSession::currentSession();
    loadSettings();
    m_push->installPush(pushOn ? TBXPushController::SwitchOn::Always
                               : TBXPushController::SwitchOn::KeepChoice);
    TBXScreen *area = createAppMainViewController();
    restoreScreens(area);
    setRoot(area);
    const QString name = session->user() ? session->user()->name() : QString();
    const QString school = session->school() ? session->school()->name() : QString();
    m_accountAnnouncement = TBXTr("shell", "Active account: %1, %2").arg(name, school);
    if (m_window)
        TBXAccessibility::announce(m_window, m_accountAnnouncement);
}

void TBXAppDelegate::installPush()
{
    m_push->installPush();
}

void TBXAppDelegate::removePushInstallation()
{
    m_push->removePushInstallation();
}

// enablePush() and disablePush() both come through here, and isPushEnabled() asks the same
// controller, so no second copy of the choice is kept in this class.
void TBXAppDelegate::setPushEnabled(bool enabled)
{
    m_push->setPushEnabled(enabled);
}

bool TBXAppDelegate::isPushEnabled() const
{
    return m_push->isPushEnabled();
}

void TBXAppDelegate::applicationDidBecomeActive()
{
    // Reached from applicationEvent() each time the application becomes active, not only at the
    // start.
    m_push->applicationDidBecomeActive();
}

void TBXAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &token)
{
    m_push->didRegisterForRemoteNotificationsWithDeviceToken(token);
}

void TBXAppDelegate::didReceiveRemoteNotification(const QVariantMap &payload)
{
    m_push->didReceiveRemoteNotification(payload);
}

namespace {
const QString kAppearanceLight = QStringLiteral("light");
const QString kAppearanceDark = QStringLiteral("dark");
const QString kAppearanceAutomatic = QStringLiteral("automatic");
} // namespace

TBXAppDelegate::AppearanceChoice TBXAppDelegate::appearanceChoice() const
{
    const auto stored = storage();
    if (!stored)
        return m_appearance;
    const QString choice = stored->appearance();
    if (choice == kAppearanceLight)
        return AppearanceChoice::Light;
    if (choice == kAppearanceDark)
        return AppearanceChoice::Dark;
    return AppearanceChoice::Automatic;
}

void TBXAppDelegate::setAppearanceChoice(AppearanceChoice choice)
{
    m_appearance = choice;
    if (const auto stored = storage()) {
        stored->setAppearance(choice == AppearanceChoice::Light  ? kAppearanceLight
                              : choice == AppearanceChoice::Dark ? kAppearanceDark
                                                                 : kAppearanceAutomatic);
        // Written only for a signed-in member: the file is theirs.
        if (stored->user())
            stored->save();
    }
    applyAppearance();
}

void TBXAppDelegate::followDesktopAppearance(const QDBusConnection &bus)
{
    delete m_portal;
    m_portal = new TBXColorSchemePortal(bus, this);
    connect(
        m_portal, &TBXColorSchemePortal::preferenceChanged, this, [this] { applyAppearance(); });
    m_portal->start();
    applyAppearance();
}

void TBXAppDelegate::applyAppearance()
{
    // TBX_APPEARANCE=light or dark holds over both (the gallery's grabs).
    const QString forced = qEnvironmentVariable("TBX_APPEARANCE");
    if (forced == kAppearanceLight || forced == kAppearanceDark) {
        TBXAppearance::setScheme(forced == kAppearanceDark ? TBXAppearance::Scheme::Dark
                                                           : TBXAppearance::Scheme::Light);
        return;
    }
    const AppearanceChoice choice = appearanceChoice();
    const bool desktopDark
        = m_portal && m_portal->preference() == TBXColorSchemePortal::Preference::Dark;
    const bool dark = choice == AppearanceChoice::Dark
                      || (choice == AppearanceChoice::Automatic && desktopDark);
    TBXAppearance::setScheme(dark ? TBXAppearance::Scheme::Dark : TBXAppearance::Scheme::Light);
}
