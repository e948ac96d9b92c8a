/*
 * Sends notifications over the session bus and runs the matching callback when the user picks an
 * action. notify() makes an asynchronous call; the id in its reply becomes the key in m_pending
 * under which the actions wait. The service's signals look that id up: an invoked action runs and
 * removes the entry, a closing just removes it. closeAll() empties the table and, through
 * m_closings, also catches calls whose id has not come back yet. The launcher count is a separate
 * broadcast that shares only the desktop entry name.
 */
#include "TBXDesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// Bounds the remembered actions: when 50 entries are held, one is dropped before the next is
// inserted.
constexpr int kMaximumPending = 50;
} // namespace

TBXDesktopNotifications::TBXDesktopNotifications(const QString &applicationName,
                                                 const QString &desktopEntry,
                                                 QObject *parent)
    : QObject(parent)
    , m_applicationName(applicationName)
    , m_desktopEntry(desktopEntry)
{}

void TBXDesktopNotifications::notify(const QString &summary,
                                     const QString &body,
                                     bool sound,
                                     std::function<void()> activated)
{
    notify(
        summary,
        body,
        sound,
        QList<Action>{{QStringLiteral("default"), QStringLiteral("Open"), std::move(activated)}});
}

void TBXDesktopNotifications::notify(const QString &summary,
                                     const QString &body,
                                     bool sound,
                                     QList<Action> actions)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Emitted before notify() returns, while an error from the service arrives later through
        // the watcher.
        emit failed();
        return;
    }
    // Subscribes with the first notification that finds a bus, and before that notification is
    // sent. Without a bus the flag stays false, so a later call tries again.
    if (!m_listening) {
        bus.connect(kService,
                    kPath,
                    kInterface,
                    QStringLiteral("ActionInvoked"),
                    this,
                    SLOT(onActionInvoked(uint, QString)));
        bus.connect(kService,
                    kPath,
                    kInterface,
                    QStringLiteral("NotificationClosed"),
                    this,
                    SLOT(onNotificationClosed(uint, uint)));
        m_listening = true;
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), m_desktopEntry);
    if (sound)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    // The arguments streamed in below must match the service's signature in order and type, hence
    // the explicit uint and int. An id of 0 replaces no earlier notification, and -1 leaves the
    // display time to the service.
    QDBusMessage call
        = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // Keys and labels alternate in one flat list: a single default action becomes "default",
    // "Open". Built before the actions are moved into the lambda below.
    QStringList actionList;
    for (const Action &action : std::as_const(actions))
        actionList << action.key << action.label;
    // The body is markup for some services: the server's text goes in as
    // plain text.
    call << m_applicationName << uint(0) << QString() << summary << body.toHtmlEscaped()
         << actionList << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher,
            &QDBusPendingCallWatcher::finished,
            this,
            [this, watcher, actions = std::move(actions), closings = m_closings] {
                watcher->deleteLater();
                const QDBusPendingReply<uint> reply = *watcher;
                if (reply.isError()) {
                    emit failed();
                    return;
                }
                // The lambda holds the count from when the call was sent. If that was 0 and
                // closeAll() has since made it 1, the new notification is closed at once, and
                // neither shown() nor failed() is emitted.
                if (closings != m_closings) {
                    // Withdrawn while on its way.
                    close(reply.value());
                    return;
                }
                if (m_pending.size() >= kMaximumPending)
                    m_pending.erase(m_pending.begin());
                // Stored before shown() is emitted, so a slot that asks isPending() for this id
                // gets true.
                m_pending.insert(reply.value(), actions);
                emit shown(reply.value());
            });
}

void TBXDesktopNotifications::closeAll()
{
    ++m_closings;
    // The ids are copied out and the table emptied first; an action reported while the close calls
    // are under way then finds no entry and runs nothing.
    const QList<uint> ids = m_pending.keys();
    m_pending.clear();
    for (const uint id : ids)
        close(id);
}

void TBXDesktopNotifications::close(uint id)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << id;
    // Nobody watches the reply: a failure to close has no effect here.
    bus.asyncCall(call);
}

void TBXDesktopNotifications::onActionInvoked(uint id, const QString &actionKey)
{
    // An id that is not in the table, such as one already acted on or withdrawn, is ignored.
    const auto pending = m_pending.find(id);
    if (pending == m_pending.end())
        return;
    for (const Action &action : std::as_const(*pending)) {
        if (action.key != actionKey)
            continue;
        // Once: the notification is done with after its first action.
        const std::function<void()> run = action.run;
        // The callback was copied out because erasing destroys the list that `action` refers to.
        // Erasing before the call lets the callback use notify() or closeAll() without
        // invalidating an iterator still needed here. For the same reason the loop must return and
        // not go on.
        m_pending.erase(pending);
        if (run)
            run();
        return;
    }
}

void TBXDesktopNotifications::onNotificationClosed(uint id, uint reason)
{
    // The entry goes whatever the reason; removing an id that has already gone does nothing.
    Q_UNUSED(reason)
    m_pending.remove(id);
}

void TBXDesktopNotifications::setLauncherCount(int count)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage signal
        = QDBusMessage::createSignal(QStringLiteral("/com/tbx/LauncherEntry"),
                                     QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                     QStringLiteral("Update"));
    QVariantMap properties;
    properties.insert(QStringLiteral("count"), qint64(count));
    // A count of 3 is shown; 0 or a negative count hides the badge.
    properties.insert(QStringLiteral("count-visible"), count > 0);
    signal << QStringLiteral("application://%1.desktop").arg(m_desktopEntry) << properties;
    bus.send(signal);
}
