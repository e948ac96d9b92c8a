#pragma once

#include <QHash>
#include <QList>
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

    // A button of a notification: `key` is what the service reports back,
    // `label` what the member reads. The key "default" is the notification's
    // own activation (a click on it), which most services show as no button.
    struct Action
    {
        QString key;
        QString label;
        std::function<void()> run;
    };

    // Shows a notification with one default action; `activated` runs when the
    // member activates it. `sound`: ask for the desktop's message sound.
    void notify(const QString &summary,
                const QString &body,
                bool sound,
                std::function<void()> activated);
    // The same with the given actions; the first one the member chooses
    // runs, once.
    void notify(const QString &summary, const QString &body, bool sound, QList<Action> actions);

    // Whether the notification with this id still waits for an action.
    bool isPending(uint id) const { return m_pending.contains(id); }
    // Withdraws every notification shown or on its way to the service, and
    // forgets their actions (log out: nothing of one member stays on screen
    // or can act for the next).
    void closeAll();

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
    void close(uint id);

    QString m_applicationName;
    QString m_desktopEntry;
    QHash<uint, QList<Action>> m_pending;
    bool m_listening = false;
    // Counts closeAll(); a notification shown before the last one is closed
    // when its id comes back.
    quint64 m_closings = 0;
};
