#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

// The desktop's notification service (org.freedesktop.Notifications on the
// session bus) and the launcher entry's count, where the desktop offers
// them. Without a service nothing is shown and nothing fails.
class TBXDesktopNotifications : public QObject
{
    Q_OBJECT
public:
    // `desktopEntry` names the application's .desktop file without suffix.
    TBXDesktopNotifications(const QString &applicationName,
                            const QString &desktopEntry,
                            QObject *parent = nullptr);

    // Shows a notification with one default action; `activated` runs when the
    // member activates it. `sound`: ask for the desktop's message sound.
    void notify(const QString &summary,
                const QString &body,
                bool sound,
                std::function<void()> activated);

    // The count on the application's launcher entry (hidden at 0).
    void setLauncherCount(int count);

signals:
    // A notification was handed to the service (its id), or the service
    // could not be reached.
    void shown(uint id);
    void failed();

private slots:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    QString m_applicationName;
    QString m_desktopEntry;
    QHash<uint, std::function<void()>> m_pending;
    bool m_listening = false;
};
