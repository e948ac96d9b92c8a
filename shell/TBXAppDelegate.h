#pragma once

#include <QApplication>
#include <QPointer>

#include "TBXApplicationHooks.h"
#include "TBXColorSchemePortal.h"
#include "TBXScreen.h"
#include "TBXWindow.h"

#include <memory>

class QDBusConnection;
class TBXBooksRootViewController;

class TBXInboxRootViewController;
class TBXLoanReminders;
class TBXPushController;
class TBXSession;
class TBXSettings;
class TBXStorage;
class TBXUser;

// The application object: the application and its delegate in one. It holds
// the session, the stored state and the server settings (through the
// application context shared with the lower layers), decides at start
// between the sign-in area and the main area, and saves the stored state
// when the application goes inactive or to the background.
class TBXAppDelegate : public QApplication, public TBXApplicationHooks
{
    Q_OBJECT
public:
    // Life-cycle events of the application, mapped from Qt's application
    // state changes and quitting.
    enum class Event {
        WillEnterForeground,
        WillTerminate,
        WillResignActive,
        DidBecomeActive,
        DidEnterBackground,
        MemoryWarning,
    };

    TBXAppDelegate(int &argc, char **argv);
    ~TBXAppDelegate() override;

    static TBXAppDelegate *shared();

    std::shared_ptr<TBXSession> session() const;
    std::shared_ptr<TBXSettings> settings() const;
    std::shared_ptr<TBXStorage> storage() const;

    // Runs the start in order: launch hook, window with the root from the
    // root hook, didFinishLaunching.
    void start();

    // Launch hook: before the window exists.
    void launch();
    // Root hook: the start decision. Returns the area to show.
    TBXScreen *rootViewController();
    bool didFinishLaunchingWithOptions();

    void applicationEvent(Event event);

    void loadSettings();
    void showLogin();
    void showApp();

    bool shouldSaveApplicationState() const { return true; }
    // The saved state is restored only for a bundle version above 19 and the
    // same interface kind.
    bool shouldRestoreApplicationState(const QString &savedBundleVersion, int savedIdiom) const;

    // The screens of the main area, saved when the application goes inactive,
    // to the background or quits, and reopened at the next start with a
    // stored session (see shouldRestoreApplicationState). With the sign-in
    // area showing nothing is kept.
    static QString savedScreensPath();
    static void saveScreens(const TBXScreen *area);
    // Returns whether the saved screens were accepted.
    static bool restoreScreens(TBXScreen *area);

    TBXWindow *window() const { return m_window; }
    // The area the window shows.
    TBXScreen *root() const;

    // Builders of the two areas, for the current device kind. The sign-in
    // area is named "loginArea", the main area "mainArea".
    static TBXScreen *createLoginMainViewController();
    static TBXScreen *createAppMainViewController();

    // The first screen of a tab of the main area that shows (null when the
    // sign-in area shows or the index is out of range).
    TBXScreen *rootViewControllerForTabAtIndex(unsigned index) const override;

    // The rest of what the areas may ask (TBXApplicationHooks).
    TBXScreen *createSettingsViewController() override;
    // Log out of the active account: the push identity goes, the stored file
    // goes; the account kept last becomes the active one, or, with none, the
    // sign-in area replaces the main area.
    void logOut() override;
    // Several accounts (TBXAccounts): adding one keeps the active account and
    // shows the sign-in area with a way back ("Cancel", cancelAddAccount);
    // switching rebuilds the main area for the chosen account from its
    // offline copy and says which account is active; log out of the active
    // account makes the one kept last active (or shows the sign-in area);
    // log out of all leaves nothing.
    void addAccount() override;
    void cancelAddAccount();
    bool isAddingAccount() const { return m_addingAccount; }
    void switchAccount(const QString &id) override;
    void logOutOfAllAccounts() override;
    // What the switch told assistive technology, last.
    QString lastAccountAnnouncement() const { return m_accountAnnouncement; }

    // The member's push choice, as the installation holds it; switching it
    // saves the installation in the background.
    bool isPushEnabled() const override;
    void setPushEnabled(bool enabled) override;

    // After a successful login or registration: the member becomes the
    // session's, the session is stored, the settings are fetched and the
    // main area replaces the sign-in area.
    void signInWithUser(const std::shared_ptr<TBXUser> &user);
    // Push notifications: the member and school in the installation,
    // delivery on and off, and the callbacks of the push client.
    void installPush();
    void removePushInstallation();
    void enablePush() { setPushEnabled(true); }
    void disablePush() { setPushEnabled(false); }
    void applicationDidBecomeActive();
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &token);
    void didReceiveRemoteNotification(const QVariantMap &payload);
    TBXPushController *pushController() const { return m_push; }
    // Due-date reminders run while the main area shows.
    TBXLoanReminders *reminders() const { return m_reminders; }
    // The Items tab of the main area, when it shows.
    TBXBooksRootViewController *itemsTab() const;
    // Brings the window forward with the Items tab at the loan's detail
    // screen (or at its list when the loan is gone).
    void openLoan(const QString &itemid);
    // The Inbox tab of the main area, when it shows.
    TBXInboxRootViewController *inboxTab() const;
    // Fetches the member's messages so that the Inbox tab's badge counts the
    // unread ones, also while that tab was never opened (at start, after
    // sign-in and on each push).
    void countUnreadMessages();
    // Brings the window forward with the Inbox tab at the message.
    void openMessage(qint64 msgid);

    // The appearance chosen in Settings, a choice of the device kept in the
    // stored state: Automatic follows the desktop's colour scheme (dark
    // where it prefers dark, else light), Light and Dark hold whatever the
    // desktop prefers.
    enum class AppearanceChoice { Automatic, Light, Dark };
    AppearanceChoice appearanceChoice() const;
    void setAppearanceChoice(AppearanceChoice choice);
    // TBX_APPEARANCE=light or dark in the environment holds over the
    // choice and the desktop.
    // Follows the desktop's colour scheme as the portal on `bus` says it
    // from now on; start() does so on the session bus. Asks without
    // waiting: light until the answer comes.
    void followDesktopAppearance(const QDBusConnection &bus);
    TBXColorSchemePortal *colorSchemePortal() const { return m_portal; }

private:
    void setRoot(TBXScreen *root);
    // What leaves the desktop and memory when the active member changes.
    void leaveActiveMember();
    // The main area of the account that just became active, its screens
    // reopened, announced; push switched on for it when `pushOn`, else the
    // device's choice kept.
    void showActiveAccount(bool pushOn = false);
    void applyAppearance();

    QPointer<TBXWindow> m_window;
    TBXPushController *m_push = nullptr;
    TBXLoanReminders *m_reminders = nullptr;
    QPointer<TBXColorSchemePortal> m_portal;
    // The choice while no stored state holds it.
    AppearanceChoice m_appearance = AppearanceChoice::Automatic;
    bool m_started = false;
    bool m_addingAccount = false;
    QString m_accountAnnouncement;
};
