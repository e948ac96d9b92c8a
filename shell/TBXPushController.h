#pragma once

#include "TBXAlertController.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>

class TBXDesktopNotifications;
class TBXPushClient;
class TBXPushInstallation;

// The application object's side of push notifications: it sets up the push
// client at launch, writes the member and the school into the installation,
// switches delivery on and off, resets the badge when the application becomes
// active and presents incoming notifications: an alert while the application
// is active, a desktop notification otherwise (activating it brings the
// window forward and counts as an opening from that notification).
class TBXPushController : public QObject
{
    Q_OBJECT
public:
    explicit TBXPushController(QObject *parent = nullptr);

    // Launch hook: initialise the client with the build's settings (or the
    // client set for tests) and register for notifications.
    void setUp();
    TBXPushClient *client() const { return m_client; }
    TBXPushInstallation *installation() const;

    // Writes the session's member and school into the installation. A
    // sign-in switches push on (Always); a start keeps the member's choice
    // (KeepChoice).
    enum class SwitchOn { Always, KeepChoice };
    void installPush(SwitchOn switchOn = SwitchOn::Always);
    // Removes the member and school and switches push off, saved eventually.
    void removePushInstallation();
    void setPushEnabled(bool enabled);
    bool isPushEnabled() const;

    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &token);
    void didReceiveRemoteNotification(const QVariantMap &payload);
    void applicationDidBecomeActive();
    void didFinishLaunchingWithOptions(const QVariantMap &launchOptions);

    // The default presentation of a notification while the application is
    // active: the alert, the badge, the sound.
    void handlePush(const QVariantMap &payload);

    // The text a notification shows: "alert" as text, or "loc-key" looked up
    // in the text table with "loc-args" in place of its %@ (or %n$@).
    static QString alertText(const QVariantMap &aps);
    // The kept account a notification is for ("schoolid" and "userid" of
    // its payload); empty when it is for the active account or for none on
    // the device.
    static QString keptAccountOf(const QVariantMap &payload);
    // `text` with the name of the account it is for ("For Anna: ...") while
    // the device keeps several accounts; as it is otherwise.
    static QString namedText(const QVariantMap &payload, const QString &text);

    TBXDesktopNotifications *desktopNotifications() const { return m_desktop; }
    // Tests decide whether the application counts as active.
    void setActiveProvider(std::function<bool()> provider) { m_isActive = std::move(provider); }
    bool isApplicationActive() const;
    // The alert shown for the last notification, while it shows.
    TBXAlertController *lastAlert() const { return m_lastAlert; }

private:
    void notificationArrived(const QVariantMap &payload);
    void openedFromNotification(const QVariantMap &payload);

    TBXPushClient *m_client = nullptr;
    TBXDesktopNotifications *m_desktop = nullptr;
    std::function<bool()> m_isActive;
    QPointer<TBXAlertController> m_lastAlert;
};
