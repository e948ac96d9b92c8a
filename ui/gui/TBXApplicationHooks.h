#pragma once

#include <QString>

class TBXScreen;

// What the screens of an area may ask of the application object. The
// application object lives above the areas (in shell/), so the areas cannot
// link it; the shell installs its implementation at start with
// setInstance(), and the areas reach it through instance().
//
// instance() is null until the shell has installed one (for example in a
// test that builds a single screen): callers check it.
class TBXApplicationHooks
{
public:
    virtual ~TBXApplicationHooks();

    static TBXApplicationHooks *instance();
    // Installs (or, with null, removes) the application object's hooks. The
    // caller keeps ownership.
    static void setInstance(TBXApplicationHooks *hooks);

    // The first screen of a tab of the main area that shows (null when the
    // sign-in area shows or the index is out of range). Index 1 is the Items
    // tab, 3 the Inbox.
    virtual TBXScreen *rootViewControllerForTabAtIndex(unsigned index) const = 0;
    // A new settings screen (the phone's User tab opens it); the caller owns
    // it.
    virtual TBXScreen *createSettingsViewController() = 0;
    // Logs the active member out: the push identity goes, the stored session
    // is removed; another account kept on the device becomes the active one,
    // else the sign-in area replaces the main area.
    virtual void logOut() = 0;
    // Several accounts on one device (TBXAccounts). Adding one keeps the
    // active account and starts the sign-in flow; switching makes a kept
    // account the active one and rebuilds the main area from its offline
    // copy; log out of all accounts leaves none. The defaults do nothing.
    virtual void addAccount() {}
    virtual void switchAccount(const QString &id) { Q_UNUSED(id) }
    virtual void logOutOfAllAccounts() {}
    // The push switch: whether the member wants push notifications.
    virtual bool isPushEnabled() const = 0;
    virtual void setPushEnabled(bool enabled) = 0;
};
