#include "TBXPushController.h"

#include "TBXAccounts.h"
#include "TBXAlertController.h"
#include "TBXAppDelegate.h"
#include "TBXBuildConfig.h"
#include "TBXDesktopNotifications.h"
#include "TBXLocalization.h"
#include "TBXPushClient.h"
#include "TBXPushInstallation.h"
#include "TBXSchool.h"
#include "TBXSession.h"
#include "TBXStorage.h"
#include "TBXUser.h"

#include <QApplication>
#include <QRegularExpression>
#include <QWindow>

namespace {
const QString kSchoolid = QStringLiteral("schoolid");
const QString kUserid = QStringLiteral("userid");
const QString kPushEnabled = QStringLiteral("pushEnabled");
const QString kAccounts = QStringLiteral("accounts");
} // namespace

TBXPushController::TBXPushController(QObject *parent)
    : QObject(parent)
    , m_isActive([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; })
{}

void TBXPushController::setUp()
{
    if (m_client)
        return;
    m_client = TBXPushClient::shared();
    // A client a test set up already keeps its own endpoint and keys. The
    // environment may point at a stand-in service on other ports.
    const QString endpoint = qEnvironmentVariable("TBX_PUSH_ENDPOINT");
    m_client->initialize(
        QUrl(endpoint.isEmpty() ? QString::fromUtf8(TBXBuildConfig::pushEndpoint) : endpoint),
        QString::fromUtf8(TBXBuildConfig::pushApplicationId),
        QString::fromUtf8(TBXBuildConfig::pushClientKey),
        TBXStorage::documentsDirectory());
    m_desktop = new TBXDesktopNotifications(
        QGuiApplication::applicationDisplayName(), QGuiApplication::desktopFileName(), this);
    connect(m_client,
            &TBXPushClient::didRegisterForRemoteNotificationsWithDeviceToken,
            this,
            [](const QByteArray &token) {
                TBXAppDelegate::shared()->didRegisterForRemoteNotificationsWithDeviceToken(token);
            });
    connect(m_client,
            &TBXPushClient::didReceiveRemoteNotification,
            this,
            &TBXPushController::notificationArrived);
    connect(installation(),
            &TBXPushInstallation::badgeChanged,
            m_desktop,
            &TBXDesktopNotifications::setLauncherCount);
    m_client->registerForRemoteNotifications();
}

TBXPushInstallation *TBXPushController::installation() const
{
    return m_client ? m_client->currentInstallation() : nullptr;
}

bool TBXPushController::isApplicationActive() const
{
    // An empty provider counts as inactive; calling an empty std::function would throw.
    return m_isActive && m_isActive();
}

void TBXPushController::installPush(SwitchOn switchOn)
{
    TBXPushInstallation *current = installation();
    const auto session = TBXSession::currentSession();
    if (!current || !session)
        return;
    if (session->school())
        current->setObject(session->school()->schoolid(), kSchoolid);
    if (session->user()) {
        current->setObject(session->user()->userid(), kUserid);
        current->setMemberToken(session->user()->auth());
    }
    // The device's other accounts receive their pushes here too, each proven
    // by its own token (sent, never stored in the installation).
    QByteArrayList members;
    QByteArrayList tokens;
    for (const TBXAccounts::Kept &kept : TBXAccounts::kept()) {
        members << QUrl::toPercentEncoding(kept.member());
        tokens << QUrl::toPercentEncoding(kept.storage->user()->auth());
    }
    if (members.isEmpty())
        current->removeObjectForKey(kAccounts);
    else
        current->setObject(QString::fromLatin1(members.join(';')), kAccounts);
    current->setAccountTokens(tokens.join(';'));
    // At a start the member's own choice holds; an installation that never
    // had one starts with push on, as a sign-in would.
    if (switchOn == SwitchOn::Always || !current->fields().contains(kPushEnabled))
        current->setObject(true, kPushEnabled);
    current->saveInBackground();
}

void TBXPushController::removePushInstallation()
{
    TBXPushInstallation *current = installation();
    if (!current)
        return;
    // Nothing of a member there (a start without a stored session): no
    // save is owed (one still owed is retried by the installation itself).
    if (!current->fields().contains(kSchoolid) && !current->fields().contains(kUserid)
        && !current->fields().contains(kAccounts))
        return;
    current->removeObjectForKey(kSchoolid);
    current->removeObjectForKey(kUserid);
    current->removeObjectForKey(kAccounts);
    current->setMemberToken(QString());
    current->setAccountTokens({});
    current->setObject(false, kPushEnabled);
    // The member's unread count goes from the launcher too.
    current->setBadge(0);
    // Retried until the service has it, also after a restart: the service
    // must stop addressing this device for the member even when it cannot
    // be reached at log out.
    current->saveEventually();
}

void TBXPushController::setPushEnabled(bool enabled)
{
    TBXPushInstallation *current = installation();
    if (!current)
        return;
    current->setObject(enabled, kPushEnabled);
    current->saveInBackground();
}

bool TBXPushController::isPushEnabled() const
{
    TBXPushInstallation *current = installation();
    // Without an installation the answer is false, so a settings screen opened before setUp shows
    // push as off.
    return current && current->objectForKey(kPushEnabled).toBool();
}

void TBXPushController::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &token)
{
    TBXPushInstallation *current = installation();
    if (!current)
        return;
    current->setDeviceTokenFromData(token);
    current->saveInBackground();
}

void TBXPushController::didReceiveRemoteNotification(const QVariantMap &payload)
{
    // A payload handled while inactive means the member opened the notification, so it is counted.
    // handlePush then returns at once, and the text is not shown a second time as an alert. While
    // active it is the other way round: nothing is counted and handlePush presents it.
    if (!isApplicationActive() && m_client)
        m_client->trackAppOpenedWithRemoteNotificationPayload(payload);
    handlePush(payload);
}

void TBXPushController::applicationDidBecomeActive()
{
    TBXPushInstallation *current = installation();
    // With the badge already at 0 there is nothing to store, which spares a save each time the
    // application comes to the front.
    if (!current || current->badge() == 0)
        return;
    current->setBadge(0);
    current->saveEventually();
}

void TBXPushController::didFinishLaunchingWithOptions(const QVariantMap &launchOptions)
{
    if (m_client)
        m_client->trackAppOpened(launchOptions);
}

QString TBXPushController::alertText(const QVariantMap &aps)
{
    const QVariant alert = aps.value(QStringLiteral("alert"));
    if (alert.typeId() == QMetaType::QString)
        return alert.toString();
    // A value that is no map turns into an empty one, so a missing or odd "alert" ends as an empty
    // text, which callers take as nothing to show.
    const QVariantMap localized = alert.toMap();
    const QString key = localized.value(QStringLiteral("loc-key")).toString();
    if (key.isEmpty())
        return localized.value(QStringLiteral("body")).toString();
    // The key is looked up at run time; an unknown key comes back as the text itself and still
    // goes through the replacement below.
    QString text = TBXTr("shell", key.toUtf8().constData());
    const QVariantList args = localized.value(QStringLiteral("loc-args")).toList();
    // "%1$@" names its argument; each plain "%@" takes the next one.
    static const QRegularExpression placeholder(QStringLiteral("%(?:(\\d+)\\$)?@"));
    // The result is built piece by piece from the original text, so a "%@" inside an argument is
    // not replaced in turn.
    QString result;
    qsizetype last = 0;
    int next = 0;
    auto it = placeholder.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += text.mid(last, match.capturedStart() - last);
        // With the arguments "Book" and "Monday", "%@ is due %@" takes indexes 0 and 1 and gives
        // "Book is due Monday"; "%2$@: %1$@" takes 2 - 1 = 1 and then 0 and gives "Monday: Book".
        // Numbered placeholders do not advance `next`. An index outside the list yields empty
        // text.
        const int index = match.captured(1).isEmpty() ? next++ : match.captured(1).toInt() - 1;
        result += args.value(index).toString();
        last = match.capturedEnd();
    }
    // Adds what follows the last placeholder, or the whole text if there was none.
    result += text.mid(last);
    return result;
}

QString TBXPushController::keptAccountOf(const QVariantMap &payload)
{
    const QString userid = payload.value(kUserid).toString();
    const QString schoolid = payload.value(kSchoolid).toString();
    if (userid.isEmpty() || schoolid.isEmpty())
        return {};
    return TBXAccounts::idOfMember(schoolid + QLatin1Char('/') + userid);
}

QString TBXPushController::namedText(const QVariantMap &payload, const QString &text)
{
    const QString userid = payload.value(kUserid).toString();
    const QString schoolid = payload.value(kSchoolid).toString();
    if (text.isEmpty() || userid.isEmpty() || !TBXAccounts::hasKept())
        return text;
    QString name;
    const auto session = TBXSession::currentSession();
    if (session->user() && session->school() && session->user()->userid() == userid
        && session->school()->schoolid() == schoolid) {
        name = session->user()->name();
    } else {
        const QString member = schoolid + QLatin1Char('/') + userid;
        for (const TBXAccounts::Kept &kept : TBXAccounts::kept()) {
            if (kept.member() == member)
                name = kept.storage->user()->name();
        }
    }
    return name.isEmpty() ? text : TBXTr("shell", "For %1: %2").arg(name, text);
}

void TBXPushController::handlePush(const QVariantMap &payload)
{
    if (!isApplicationActive())
        return;
    const QVariantMap aps = payload.value(QStringLiteral("aps")).toMap();
    // With several accounts on the device the alert says whose it is.
    const QString text = namedText(payload, alertText(aps));
    if (!text.isEmpty()) {
        TBXAppDelegate *app = TBXAppDelegate::shared();
        QWidget *context = app && app->window() ? static_cast<QWidget *>(app->window())
                                                : QApplication::activeWindow();
        if (context) {
            // "Show" opens the pushed message; "OK" only closes the alert.
            auto *alert = new TBXAlertController(QGuiApplication::applicationDisplayName(), text);
            alert->addAction(TBXTr("shell", "OK"), TBXAlertAction::Cancel);
            bool ok = false;
            const qint64 msgid = payload.value(QStringLiteral("msgid")).toLongLong(&ok);
            if (ok && msgid > 0)
                alert->addAction(TBXTr("shell", "Show"), TBXAlertAction::Default, [msgid, payload] {
                    TBXAppDelegate *shown = TBXAppDelegate::shared();
                    if (!shown)
                        return;
                    // A push for another account on the device opens that
                    // account first.
                    const QString kept = keptAccountOf(payload);
                    if (!kept.isEmpty())
                        shown->switchAccount(kept);
                    shown->openMessage(msgid);
                });
            alert->showIn(context);
            m_lastAlert = alert;
        }
    }
    if (aps.contains(QStringLiteral("badge")) && installation())
        installation()->setBadge(aps.value(QStringLiteral("badge")).toInt());
    // The desktop has no vibration; its alert sound stands in for "default".
    // Named sounds are not part of the application.
    if (aps.value(QStringLiteral("sound")).toString() == QLatin1String("default"))
        QApplication::beep();
}

void TBXPushController::notificationArrived(const QVariantMap &payload)
{
    // A push brings a message: the Inbox tab's badge counts it.
    if (TBXAppDelegate *app = TBXAppDelegate::shared())
        app->countUnreadMessages();
    if (isApplicationActive()) {
        TBXAppDelegate::shared()->didReceiveRemoteNotification(payload);
        return;
    }
    // What a phone's system does for an application in the background: it
    // shows the notification and sets the badge; the application hears of it
    // when the member opens it from there.
    const QVariantMap aps = payload.value(QStringLiteral("aps")).toMap();
    if (aps.contains(QStringLiteral("badge")) && installation())
        installation()->setBadge(aps.value(QStringLiteral("badge")).toInt());
    const QString text = namedText(payload, alertText(aps));
    if (text.isEmpty() || !m_desktop)
        return;
    m_desktop->notify(QGuiApplication::applicationDisplayName(),
                      text,
                      aps.value(QStringLiteral("sound")).toString() == QLatin1String("default"),
                      [this, payload] { openedFromNotification(payload); });
}

void TBXPushController::openedFromNotification(const QVariantMap &payload)
{
    TBXAppDelegate *app = TBXAppDelegate::shared();
    if (!app)
        return;
    // A push for another account on the device opens that account first.
    const QString kept = keptAccountOf(payload);
    if (!kept.isEmpty())
        app->switchAccount(kept);
    // Still inactive here, so the opening is counted as one from the
    // notification, as on a phone.
    app->didReceiveRemoteNotification(payload);
    if (TBXWindow *window = app->window()) {
        window->show();
        window->raise();
        window->activateWindow();
    }
}
