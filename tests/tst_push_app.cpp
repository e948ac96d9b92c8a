// Push end to end: the application object against the stand-in school and
// push servers, with a fake desktop notification service on a private
// session bus.
#include "TBXAlertController.h"
#include "TBXAppContext.h"
#include "TBXAppDelegate.h"
#include "TBXBooksRootViewController.h"
#include "TBXBorrowedList.h"
#include "TBXDate.h"
#include "TBXDemoMessenger.h"
#include "TBXDemoSchool.h"
#include "TBXDemoServer.h"
#include "TBXDesktopNotifications.h"
#include "TBXDeviceNotices.h"
#include "TBXInboxRootViewController.h"
#include "TBXInterfaceIdiom.h"
#include "TBXLoanReminders.h"
#include "TBXLoginAction.h"
#include "TBXMessage.h"
#include "TBXMessageViewController.h"
#include "TBXNavigationController.h"
#include "TBXPushClient.h"
#include "TBXPushController.h"
#include "TBXPushInstallation.h"
#include "TBXPushService.h"
#include "TBXPushSettingsViewController.h"
#include "TBXSchool.h"
#include "TBXSession.h"
#include "TBXSettingsViewController.h"
#include "TBXStorage.h"
#include "TBXSwitch.h"
#include "TBXTabBarController.h"
#include "TBXTabBarItem.h"
#include "TBXTableView.h"
#include "TBXTableViewCell.h"
#include "TBXUser.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {
// initTestCase hands this pair to both the push service and the client, so a change here reaches
// both ends together.
const QString kAppId = QStringLiteral("app-test-id");
const QString kClientKey = QStringLiteral("app-test-key");
} // namespace

// Stands in for the desktop's notification service.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One recorded Notify call. The application name, replaced id, icon and timeout are not kept,
    // since no test looks at them.
    struct Shown
    {
        uint id;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };
    // Grows through the whole run and is not cleared between tests, so a test notes the size first
    // and looks only at what comes after it.
    QList<Shown> shown;

public slots:
    uint Notify(const QString &,
                uint,
                const QString &,
                const QString &summary,
                const QString &body,
                const QStringList &actions,
                const QVariantMap &hints,
                int)
    {
        const uint id = uint(shown.size() + 1);
        shown.append({id, summary, body, actions, hints});
        return id;
    }
    QStringList GetCapabilities() { return {QStringLiteral("body"), QStringLiteral("actions")}; }
    void CloseNotification(uint id) { closed.append(id); }

public:
    QList<uint> closed;
};

class TestPushApp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void signInInstallsAndSwitchFlipsOnce();
    void logOutRemovesIdentityAndCancelKeepsTheMember();
    void pushWhileActiveShowsOneAlertAndLeavesTheInbox();
    void pushWhileInactiveGoesToTheDesktop();
    void pushAlertShowOpensTheMessage();
    void unreadBadgeWithoutOpeningTheInbox();
    void logOutWithdrawsTheMembersNotifications();
    void badgeIsResetWhenActive_data();
    void badgeIsResetWhenActive();
    void dueDateRemindersOnceThenOpenAndRenew();
    void desktopPushForAKeptAccountOpensIt();

private:
    // Signs a demo member in at the school at `position` (by default demo at
    // the first).
    void signIn(const QString &userid = QStringLiteral("demo"),
                const QString &password = QStringLiteral("demo"),
                int position = 0);
    // Activates a shown notification's action, as the desktop reports it.
    void invokeAction(uint id, const QString &key);
    // A settings screen on the User tab's stack, as a phone shows it.
    TBXSettingsViewController *openSettings();
    // Its "Push Notifications" screen, once shown; null when it did not show.
    TBXPushSettingsViewController *openPushSettings(TBXSettingsViewController *settings);
    TBXPushInstallation *installation() const;
    // Saves a unique probe and waits until the service has it: every save
    // asked for before has then arrived.
    void waitForSentinelSave();
    QList<QJsonObject> savesSince(qsizetype mark) const;

    QProcess m_bus;
    std::unique_ptr<FakeNotifications> m_notifications;
    // Members are destroyed in reverse order: the messenger goes before the push service and the
    // demo server whose store it was given, and both servers go before the directories they were
    // started in. Keep this order when adding members.
    QTemporaryDir m_serverData;
    QTemporaryDir m_clientData;
    TBXDemoServer m_demo;
    std::unique_ptr<TBXPushService> m_push;
    std::unique_ptr<TBXDemoMessenger> m_messenger;
    // What the push controller is told when it asks whether the application is active. Tests set
    // it directly, and init puts it back to true.
    bool m_active = true;
};

void TestPushApp::initTestCase()
{
    // A private session bus with the fake notification service on it,
    // before anything in the process talks to a session bus.
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"),
                 QStringLiteral("--nofork"),
                 QStringLiteral("--print-address=1")});
    QVERIFY2(m_bus.waitForStarted(5000), "dbus-daemon is needed (scripts/install-deps)");
    QVERIFY(m_bus.waitForReadyRead(5000));
    const QByteArray address = m_bus.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    QDBusConnection fake
        = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("fake"));
    QVERIFY(fake.isConnected());
    m_notifications = std::make_unique<FakeNotifications>();
    QVERIFY(fake.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                m_notifications.get(),
                                QDBusConnection::ExportAllSlots));
    QVERIFY(fake.registerService(QStringLiteral("org.freedesktop.Notifications")));

    // Due-date reminders stay off (their notifications would mix with the
    // ones under test) until the test of reminders switches them on.
    auto storage = std::make_shared<TBXStorage>();
    storage->setRemindersEnabled(false);
    TBXAppContext::shared().setStorage(storage);

    QString error;
    QVERIFY2(m_demo.start(m_serverData.path(), 0, &error), qPrintable(error));
    m_push = std::make_unique<TBXPushService>(kAppId, kClientKey);
    // As tbx-server does: a device gets a member's pushes with that member's
    // token only.
    m_push->setMemberCheck(
        [this](const QString &schoolid, const QString &userid, const QString &token) {
            const TBXDemoSchool *school = m_demo.school(schoolid);
            return school && school->isMemberToken(userid, token);
        });
    QVERIFY2(m_push->start(m_serverData.path(), 0, &error), qPrintable(error));
    m_messenger = std::make_unique<TBXDemoMessenger>(m_demo.store(), m_push.get());

    TBXStorage::setDocumentsDirectory(m_clientData.path());
    auto *client = new TBXPushClient(TBXAppDelegate::shared());
    client->initialize(QUrl(m_push->endpoint()), kAppId, kClientKey, m_clientData.path());
    client->setRetryLimits(50, 200);
    TBXPushClient::setShared(client);

    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);
    TBXAppDelegate *app = TBXAppDelegate::shared();
    app->pushController()->setActiveProvider([this] { return m_active; });
    QSignalSpy launchOpening(m_push.get(), &TBXPushService::eventRecorded);
    app->start();
    // Launching registers the device and records the opening.
    QTRY_VERIFY(!installation()->deviceToken().isEmpty());
    QTRY_VERIFY(launchOpening.count() >= 1);
    QCOMPARE(m_push->events().first().source, QStringLiteral("launch"));
    QTRY_VERIFY(client->isConnected());
}

void TestPushApp::cleanupTestCase()
{
    TBXAppDelegate::shared()->window()->setRootViewController(nullptr);
    // Terminated and waited for here, because a QProcess destroyed while its program still runs
    // warns and kills it.
    m_bus.terminate();
    m_bus.waitForFinished(5000);
}

// QtTest calls this before each test and before each data row. A test may leave m_active false or
// alerts open, and a leftover alert would turn up in a later test's list of visible alerts.
void TestPushApp::init()
{
    m_active = true;
    for (TBXAlertController *alert : TBXAlertController::visibleAlerts())
        alert->dismiss();
}

TBXPushInstallation *TestPushApp::installation() const
{
    return TBXPushClient::shared()->currentInstallation();
}

QList<QJsonObject> TestPushApp::savesSince(qsizetype mark) const
{
    // The mark is the number of saves before the action under test. With a mark of 4 and six
    // saves, this gives those at index 4 and 5; when nothing was saved since, the list is empty.
    return m_push->saves().mid(mark);
}

void TestPushApp::waitForSentinelSave()
{
    // A fresh value for each call, so the probe of an earlier call, still present in the record,
    // cannot end the wait too soon.
    const QString probe = QUuid::createUuid().toString();
    installation()->setObject(probe, QStringLiteral("probe"));
    installation()->saveInBackground();
    // The empty check has to come first, because last() must not be called on an empty list.
    QTRY_VERIFY(!m_push->saves().isEmpty()
                && m_push->saves().last().value("probe").toString() == probe);
    // Saves asked for while one is on its way go out together with the
    // record as it is then; wait until the client is idle, so that the next
    // save stands alone.
    QTRY_VERIFY(!installation()->isSaving());
}

void TestPushApp::signIn(const QString &userid, const QString &password, int position)
{
    TBXDemoSchool *school = m_demo.schools().at(position);
    auto record = std::make_shared<TBXSchool>();
    record->setSchoolid(school->schoolid());
    record->setName(QStringLiteral("Demo"));
    record->setPlace(QStringLiteral("Utrecht"));
    record->setResidence(QStringLiteral("Utrecht"));
    record->setCountry(QStringLiteral("NL"));
    record->setUrl(QUrl(school->baseUrl()));
    TBXSession::currentSession()->setSchool(record);
    std::shared_ptr<TBXLoginAction> reply;
    bool done = false;
    TBXLoginAction::performWithUserId(
        userid, password, [&](std::shared_ptr<TBXLoginAction> r, const TBXError &) {
            reply = r;
            done = true;
        });
    QTRY_VERIFY(done);
    QVERIFY(reply && reply->isSuccess());
    TBXAppDelegate::shared()->signInWithUser(
        TBXUser::initWithLoginResult(*reply, {{"id", userid}}));
}

TBXSettingsViewController *TestPushApp::openSettings()
{
    // The cast gives null when the root is not the tab bar, for example at the login screen;
    // selecting is then skipped and the lookup below decides whether there is a stack to use.
    if (auto *tabs = qobject_cast<TBXTabBarController *>(TBXAppDelegate::shared()->root()))
        tabs->setSelectedIndex(4);
    TBXScreen *userRoot = TBXAppDelegate::shared()->rootViewControllerForTabAtIndex(4);
    if (!userRoot || !userRoot->navigationController())
        return nullptr;
    auto *settings = new TBXSettingsViewController;
    userRoot->navigationController()->pushViewController(settings, false);
    return settings;
}

TBXPushSettingsViewController *TestPushApp::openPushSettings(TBXSettingsViewController *settings)
{
    settings->openSubmenu(0);
    auto *push = qobject_cast<TBXPushSettingsViewController *>(settings->controller(0));
    // QVERIFY returns without a value and so does not fit a function with a result. Failure is
    // reported as null instead, and the caller's own QVERIFY then stops the test.
    if (!push || !QTest::qWaitFor([push] { return push->isAppeared(); }))
        return nullptr;
    return push;
}

void TestPushApp::signInInstallsAndSwitchFlipsOnce()
{
    const qsizetype mark = m_push->saves().size();
    signIn();
    const QString schoolid = m_demo.schools().first()->schoolid();
    // Signing in may lead to more than one save, so this waits for the newest to carry the user
    // instead of taking the first that arrives.
    QTRY_VERIFY(!savesSince(mark).isEmpty() && savesSince(mark).last().value("userid") == "demo");
    QCOMPARE(savesSince(mark).last().value("schoolid").toString(), schoolid);
    QCOMPARE(savesSince(mark).last().value("pushEnabled").toBool(), true);

    // The switch, as the member flips it.
    TBXSettingsViewController *settings = openSettings();
    QVERIFY(settings);
    TBXPushSettingsViewController *pushSettings = openPushSettings(settings);
    QVERIFY(pushSettings);
    // A QPointer turns null when its object is deleted, so the later check of the cell shows that
    // it outlived leaving and reopening the screen.
    QPointer<TBXSwitchTableViewCell> cell = pushSettings->cellForSwitch(0);
    QVERIFY(cell);
    QVERIFY(cell->switchControl()->isChecked());
    QCOMPARE(cell->switchControl()->accessibleName(), QStringLiteral("Push Notifications"));

    // Flushes what the sign-in asked for. A save still under way could otherwise merge with the
    // flip or be counted as part of it.
    waitForSentinelSave();
    const qsizetype before = m_push->saves().size();
    cell->switchControl()->click();
    waitForSentinelSave();
    QList<QJsonObject> saves = savesSince(before);
    QCOMPARE(saves.size(), 2); // the flip, then the sentinel
    // The default is the opposite of what is expected, so a save without the field fails instead
    // of passing by accident. The check after the second click does the same with false.
    QCOMPARE(saves.first().value("pushEnabled").toBool(true), false);
    QCOMPARE(saves.first().value("userid").toString(), QStringLiteral("demo"));

    // The same screen again, with the switch as the member left it.
    settings->navigationController()->popViewController(false);
    QTRY_VERIFY(settings->isAppeared());
    settings->openSubmenu(0);
    // Reopening has to give the same screen object, not a new one, since the cell found earlier is
    // used again below.
    QCOMPARE(settings->controller(0), pushSettings);
    QTRY_VERIFY(pushSettings->isAppeared());
    QVERIFY(cell);
    QVERIFY(!cell->switchControl()->isChecked());

    const qsizetype again = m_push->saves().size();
    cell->switchControl()->click();
    waitForSentinelSave();
    saves = savesSince(again);
    QCOMPARE(saves.size(), 2);
    QCOMPARE(saves.first().value("pushEnabled").toBool(false), true);
}

void TestPushApp::logOutRemovesIdentityAndCancelKeepsTheMember()
{
    signIn();
    QTRY_VERIFY(TBXStorage::isOnDisk());
    // Push is switched off first, so the end of the test can show that signing in turns it on
    // again and does not merely leave it on.
    TBXAppDelegate::shared()->disablePush();
    QPointer<TBXSettingsViewController> settings = openSettings();
    QVERIFY(settings);
    TBXSession::currentSession()->user()->setName(QStringLiteral("Jansen"));
    QCOMPARE(settings->logoutTitle(), QStringLiteral("Log Out Jansen"));

    // The answer is set before the sheet is shown, since it applies to the next one that appears.
    TBXAlertController::setNextAnswer("Cancel");
    settings->showLogoutSheet();
    QTRY_VERIFY(!settings->logoutSheet() || !settings->logoutSheet()->isShowing());
    QVERIFY(TBXStorage::isOnDisk());
    QCOMPARE(TBXAppDelegate::shared()->root()->objectName(), QStringLiteral("mainArea"));

    waitForSentinelSave();
    const qsizetype mark = m_push->saves().size();
    TBXAlertController::setNextAnswer("Log Out");
    settings->showLogoutSheet();
    QTRY_COMPARE(TBXAppDelegate::shared()->root()->objectName(), QStringLiteral("loginArea"));
    QVERIFY(!TBXStorage::isOnDisk());
    waitForSentinelSave();
    // The saves were flushed before the mark, so the first one after it is the log-out and the
    // probe follows. The identity has to be absent from the record, not just empty.
    const QJsonObject loggedOut = savesSince(mark).first();
    QVERIFY(!loggedOut.contains("userid"));
    QVERIFY(!loggedOut.contains("schoolid"));
    QCOMPARE(loggedOut.value("pushEnabled").toBool(true), false);

    // Switched off before, but a sign-in turns push on again.
    const qsizetype relog = m_push->saves().size();
    signIn();
    waitForSentinelSave();
    QCOMPARE(savesSince(relog).first().value("pushEnabled").toBool(), true);
    QCOMPARE(savesSince(relog).first().value("userid").toString(), QStringLiteral("demo"));
}

void TestPushApp::pushWhileActiveShowsOneAlertAndLeavesTheInbox()
{
    signIn();
    waitForSentinelSave();
    const QString schoolid = m_demo.schools().first()->schoolid();
    const auto result = m_messenger->sendMessage(
        schoolid, "demo", "Your reservation is ready", "Pick it up.", true);
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    QCOMPARE(result.devices, 1);
    QTRY_VERIFY(TBXAppDelegate::shared()->pushController()->lastAlert());
    TBXAlertController *alert = TBXAppDelegate::shared()->pushController()->lastAlert();
    QCOMPARE(alert->title(), QGuiApplication::applicationDisplayName());
    QCOMPARE(alert->message(), QStringLiteral("Your reservation is ready"));
    QCOMPARE(alert->actionTitles(), (QStringList{"OK", "Show"}));
    // The badge of the push went to the installation.
    QVERIFY(installation()->badge() >= 1);

    // A second push as sentinel: exactly two alerts, in order.
    m_messenger->sendMessage(schoolid, "demo", "Sentinel", "", true);
    QTRY_COMPARE(TBXAppDelegate::shared()->pushController()->lastAlert()->message(),
                 QStringLiteral("Sentinel"));
    QStringList messages;
    for (TBXAlertController *shown : TBXAlertController::visibleAlerts())
        messages << shown->message();
    QCOMPARE(messages, QStringList({"Your reservation is ready", "Sentinel"}));
    QVERIFY(m_notifications->shown.isEmpty() || m_notifications->shown.last().body != "Sentinel");
}

// "Show" in the alert of a push opens the pushed message on the Inbox tab.
void TestPushApp::pushAlertShowOpensTheMessage()
{
    signIn();
    waitForSentinelSave();
    auto *tabs = qobject_cast<TBXTabBarController *>(TBXAppDelegate::shared()->root());
    QVERIFY(tabs);
    tabs->setSelectedIndex(0);
    const QString schoolid = m_demo.schools().first()->schoolid();
    const auto result
        = m_messenger->sendMessage(schoolid, "demo", "Come and see", "At the desk.", true);
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    QTRY_VERIFY(TBXAppDelegate::shared()->pushController()->lastAlert());
    TBXAlertController *alert = TBXAppDelegate::shared()->pushController()->lastAlert();
    QCOMPARE(alert->message(), QStringLiteral("Come and see"));
    QVERIFY(alert->triggerAction("Show"));
    QCOMPARE(tabs->selectedIndex(), 3);
    TBXInboxRootViewController *inbox = TBXAppDelegate::shared()->inboxTab();
    QVERIFY(inbox);
    TBXNavigationController *stack = inbox->navigationController();
    QVERIFY(stack);
    QTRY_VERIFY(qobject_cast<TBXMessageViewController *>(stack->topViewController()));
    auto *shown = qobject_cast<TBXMessageViewController *>(stack->topViewController());
    QCOMPARE(shown->message()->msgid(), result.msgid);
    stack->popToRootViewController(false);
    tabs->setSelectedIndex(0);
}

// The Inbox tab's badge counts unread messages from the sign-in on, and
// after each push, without the tab having been opened.
void TestPushApp::unreadBadgeWithoutOpeningTheInbox()
{
    signIn();
    auto *tabs = qobject_cast<TBXTabBarController *>(TBXAppDelegate::shared()->root());
    QVERIFY(tabs);
    QCOMPARE(tabs->selectedIndex(), 0);
    TBXInboxRootViewController *inbox = TBXAppDelegate::shared()->inboxTab();
    QVERIFY(inbox);
    QTRY_VERIFY(!inbox->tabBarItem()->badgeValue().isEmpty());
    const int before = inbox->tabBarItem()->badgeValue().toInt();
    QVERIFY(before > 0);
    waitForSentinelSave();
    const QString schoolid = m_demo.schools().first()->schoolid();
    m_messenger->sendMessage(schoolid, "demo", "One more", "", true);
    QTRY_COMPARE(inbox->tabBarItem()->badgeValue().toInt(), before + 1);
    QCOMPARE(tabs->selectedIndex(), 0);
    // Opened afterwards, the tab draws every row that fits, not only the
    // first (as a list filled while hidden did).
    tabs->setSelectedIndex(3);
    QTRY_VERIFY(inbox->messageList().size() >= 3);
    QTRY_VERIFY(inbox->tableView()->visibleCells().size() >= 3);
    for (TBXTableViewCell *row : inbox->tableView()->visibleCells())
        QVERIFY(row->isVisible() && row->height() > 0);
    tabs->setSelectedIndex(0);
}

void TestPushApp::pushWhileInactiveGoesToTheDesktop()
{
    signIn();
    waitForSentinelSave();
    m_active = false;
    const qsizetype shownBefore = m_notifications->shown.size();
    const qsizetype eventsBefore = m_push->events().size();
    const QString schoolid = m_demo.schools().first()->schoolid();
    // Listens before the message is sent, because the push id in the signal is needed later to
    // match the opening event.
    QSignalSpy sent(m_push.get(), &TBXPushService::notificationSent);
    m_messenger->sendMessage(schoolid, "demo", "Overdue <b>book</b>", "", true);
    QTRY_COMPARE(m_notifications->shown.size(), shownBefore + 1);
    const FakeNotifications::Shown shown = m_notifications->shown.last();
    // Notification bodies may contain markup, so the text has to arrive escaped and show its angle
    // brackets literally.
    QCOMPARE(shown.body, QStringLiteral("Overdue &lt;b&gt;book&lt;/b&gt;"));
    // The key "default" is what a desktop reports when the notification itself is clicked rather
    // than a button.
    QVERIFY(shown.actions.contains("default"));
    QCOMPARE(shown.hints.value("sound-name").toString(), QStringLiteral("message-new-instant"));
    // The last alert may stem from an earlier test, so it may exist as long as it does not show
    // this message.
    QVERIFY(!TBXAppDelegate::shared()->pushController()->lastAlert()
            || TBXAppDelegate::shared()->pushController()->lastAlert()->message()
                   != "Overdue <b>book</b>");

    // The member activates it: one opening from that notification.
    const QString pushId = sent.last().at(1).toJsonObject().value("pushId").toString();
    QDBusMessage signal = QDBusMessage::createSignal(
        "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "ActionInvoked");
    signal << shown.id << QStringLiteral("default");
    // Sent over the connection that owns the service name, so a listener that matches on the
    // sender accepts it.
    QVERIFY(QDBusConnection(QStringLiteral("fake")).send(signal));
    QTRY_COMPARE(m_push->events().size(), eventsBefore + 1);
    QCOMPARE(m_push->events().last().source, QStringLiteral("notification"));
    QCOMPARE(m_push->events().last().pushId, pushId);
    QVERIFY(TBXAppDelegate::shared()->window()->isVisible());
}

// A push shown on the desktop for one member is withdrawn at log out, and
// its action no longer runs: the next pupil neither reads it nor opens it.
void TestPushApp::logOutWithdrawsTheMembersNotifications()
{
    signIn();
    waitForSentinelSave();
    m_active = false;
    const auto restoreActive = qScopeGuard([this] { m_active = true; });
    const qsizetype shownBefore = m_notifications->shown.size();
    const qsizetype eventsBefore = m_push->events().size();
    m_messenger->sendMessage(
        m_demo.schools().first()->schoolid(), "demo", "Your reservation is ready", "", true);
    QTRY_COMPARE(m_notifications->shown.size(), shownBefore + 1);
    const uint id = m_notifications->shown.last().id;
    TBXDesktopNotifications *desktop
        = TBXAppDelegate::shared()->pushController()->desktopNotifications();
    QTRY_VERIFY(desktop->isPending(id));
    installation()->setBadge(2);

    TBXAppDelegate::shared()->logOut();
    QTRY_VERIFY(m_notifications->closed.contains(id));
    QVERIFY(!desktop->isPending(id));
    QCOMPARE(installation()->badge(), 0);
    // Activated anyway (a desktop that kept it): nothing is opened.
    QDBusMessage signal = QDBusMessage::createSignal(
        "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "ActionInvoked");
    signal << id << QStringLiteral("default");
    QVERIFY(QDBusConnection(QStringLiteral("fake")).send(signal));
    waitForSentinelSave();
    m_push->events(); // the opening would have been recorded before the sentinel
    QCOMPARE(m_push->events().size(), eventsBefore);
}

void TestPushApp::badgeIsResetWhenActive_data()
{
    QTest::addColumn<int>("badge");
    QTest::newRow("3 is reset to 0 and saved") << 3;
    QTest::newRow("0 saves nothing") << 0;
}

void TestPushApp::badgeIsResetWhenActive()
{
    QFETCH(int, badge);
    installation()->setBadge(badge);
    // Brings the starting badge to the service before the mark, so that it is not counted as a
    // save of the reset.
    waitForSentinelSave();
    const qsizetype mark = m_push->saves().size();
    TBXAppDelegate::shared()->applicationEvent(TBXAppDelegate::Event::DidBecomeActive);
    QCOMPARE(installation()->badge(), 0);
    waitForSentinelSave();
    const QList<QJsonObject> saves = savesSince(mark);
    // From 3, the reset is saved first and the probe second. From 0 there is only the probe, whose
    // record holds badge 0 as well, so the next check holds for both rows; its default of -1 makes
    // a missing badge fail.
    QCOMPARE(saves.size(), badge > 0 ? 2 : 1);
    QCOMPARE(saves.first().value("badge").toInt(-1), 0);
    QVERIFY(!installation()->hasPendingSave());
}

void TestPushApp::invokeAction(uint id, const QString &key)
{
    QDBusMessage signal = QDBusMessage::createSignal(
        "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "ActionInvoked");
    signal << id << key;
    QVERIFY(QDBusConnection(QStringLiteral("fake")).send(signal));
}

// The demo member's loans are due three days ago, today, in a week, in two
// and in three weeks. Six days on, the first two are overdue and the third is
// due tomorrow: three reminders, each once, with "Open" and "Renew".
void TestPushApp::dueDateRemindersOnceThenOpenAndRenew()
{
    signIn();
    TBXAppDelegate *app = TBXAppDelegate::shared();
    TBXLoanReminders *reminders = app->reminders();
    QVERIFY(reminders->isRunning());
    QVERIFY(!TBXLoanReminders::isEnabled());
    // Seen from the moved clock, the loans are nine and six days late, one day ahead, and eight
    // and fifteen days ahead. The last two are too far off for a reminder.
    TBX::setNowForTesting(QDateTime::currentDateTime().addDays(6));
    // A failed check returns from the test at once; the guard still gives the clock back on that
    // path, so later code does not run six days ahead.
    const auto restoreClock = qScopeGuard([] { TBX::setNowForTesting({}); });

    QList<std::shared_ptr<TBXBorrowedItem>> loans;
    bool loaded = false;
    TBXBorrowedList::getWithCompletion(
        [&](std::shared_ptr<TBXBorrowedList> list, const TBXError &) {
            if (list)
                loans = list->items().records();
            // Set on an error too, so the wait ends and the count below fails with an empty list.
            loaded = true;
        });
    QTRY_VERIFY(loaded);
    QCOMPARE(loans.size(), 5);

    // The member switches them on in push settings.
    TBXSettingsViewController *settings = openSettings();
    QVERIFY(settings);
    TBXPushSettingsViewController *pushSettings = openPushSettings(settings);
    QVERIFY(pushSettings);
    QPointer<TBXSwitchTableViewCell> cell = pushSettings->cellForSwitch(1);
    QVERIFY(cell);
    QCOMPARE(cell->switchControl()->accessibleName(), QStringLiteral("Due-date Reminders"));
    QVERIFY(!cell->switchControl()->isChecked());
    // The signal's argument is the number of reminders that the check showed. The spy stays for
    // the whole test, so its count also numbers the checks: 1 here, 4 at the end.
    QSignalSpy checked(reminders, &TBXLoanReminders::checked);
    const qsizetype mark = m_notifications->shown.size();
    cell->switchControl()->click();
    QTRY_COMPARE(checked.count(), 1);
    QCOMPARE(checked.first().first().toInt(), 3);
    QTRY_COMPARE(m_notifications->shown.size(), mark + 3);
    const QList<FakeNotifications::Shown> shown = m_notifications->shown.mid(mark);
    const QStringList summaries{shown.at(0).summary, shown.at(1).summary, shown.at(2).summary};
    QCOMPARE(summaries, QStringList({"Overdue", "Overdue", "Due tomorrow"}));
    // The protocol lists actions as alternating keys and labels, so these four strings are two
    // buttons.
    for (const auto &notification : shown)
        QCOMPARE(notification.actions, QStringList({"default", "Open", "renew", "Renew"}));
    QVERIFY2(shown.at(2).body.startsWith(loans.at(2)->title().toHtmlEscaped() + " is due back on "),
             qPrintable(shown.at(2).body));

    // Remembered in the stored state, so neither another check nor a new
    // start shows them again.
    const auto stored = TBXStorage::loadStorage();
    QVERIFY(stored);
    QVERIFY(stored->remindersEnabled());
    QCOMPARE(stored->remindersShown().size(), 3);
    QVERIFY(stored->remindersShown().value(
        TBXLoanReminders::keyFor(*loans.at(2), TBXLoanReminders::Kind::DueTomorrow)));
    // A clock change sets off another check. It finds the same three loans due but already marked,
    // and reports 0.
    TBXDeviceNotices::instance()->simulateClockChanged();
    QTRY_COMPARE(checked.count(), 2);
    QCOMPARE(checked.last().first().toInt(), 0);
    QCOMPARE(m_notifications->shown.size(), mark + 3);

    // "Open" on an overdue one: the Items tab at that loan.
    invokeAction(shown.at(0).id, QStringLiteral("default"));
    auto *tabs = qobject_cast<TBXTabBarController *>(app->root());
    QVERIFY(tabs);
    QTRY_COMPARE(tabs->selectedIndex(), 1);
    TBXNavigationController *itemsStack = app->itemsTab()->navigationController();
    QTRY_COMPARE(itemsStack->topViewController()->restorationIdentifier(),
                 QStringLiteral("loan:") + loans.at(0)->itemid());

    // "Renew" on the one due tomorrow renews it and says so.
    QSignalSpy renewed(reminders, &TBXLoanReminders::renewalFinished);
    invokeAction(shown.at(2).id, QStringLiteral("renew"));
    QTRY_COMPARE(renewed.count(), 1);
    QCOMPARE(renewed.first().first().toBool(), true);
    // The confirmation is the fourth notification since the mark, after the three reminders.
    QTRY_COMPARE(m_notifications->shown.size(), mark + 4);
    QCOMPARE(m_notifications->shown.last().summary, QStringLiteral("Renewed"));
    QVERIFY(m_notifications->shown.last().body.startsWith(loans.at(2)->title().toHtmlEscaped()));
    // A notification acts once; one not acted on keeps its actions.
    TBXDesktopNotifications *desktop = app->pushController()->desktopNotifications();
    QVERIFY(!desktop->isPending(shown.at(2).id));
    QVERIFY(!desktop->isPending(shown.at(0).id));
    QVERIFY(desktop->isPending(shown.at(1).id));
    // Once the reminders stopped (log out), a button does nothing.
    reminders->stop();
    invokeAction(shown.at(1).id, QStringLiteral("default"));
    // The click is still used up after the stop, which tells that the signal has arrived. Only
    // then does an unchanged top screen prove that nothing was opened.
    QTRY_VERIFY(!desktop->isPending(shown.at(1).id));
    QCOMPARE(itemsStack->topViewController()->restorationIdentifier(),
             QStringLiteral("loan:") + loans.at(0)->itemid());

    // Started again (the next sign-in) it checks at once: the renewed loan
    // has a new due date, so its marks go.
    reminders->start();
    QTRY_COMPARE(checked.count(), 3);
    QCOMPARE(checked.last().first().toInt(), 0);
    // Of the three marks, the two for the overdue loans remain, which is also why this check shows
    // nothing again.
    QCOMPARE(TBXStorage::loadStorage()->remindersShown().size(), 2);

    // Switched off, a check shows nothing and the choice is stored.
    cell->switchControl()->click();
    QVERIFY(!TBXLoanReminders::isEnabled());
    QVERIFY(!TBXStorage::loadStorage()->remindersEnabled());
    const qsizetype before = m_notifications->shown.size();
    // While switched off, a check still ends with its signal, carrying 0, so the test can wait for
    // it instead of for a fixed time.
    reminders->check();
    QTRY_COMPARE(checked.count(), 4);
    QCOMPARE(checked.last().first().toInt(), 0);
    QCOMPARE(m_notifications->shown.size(), before);
}

// With two accounts on the device, a push for the one not active shows on
// the desktop with its member's name, and activating it opens that account.
void TestPushApp::desktopPushForAKeptAccountOpensIt()
{
    TBXAppDelegate *app = TBXAppDelegate::shared();
    signIn();
    app->addAccount();
    signIn(QStringLiteral("anna"), QStringLiteral("anna2024"), 1);
    QCOMPARE(TBXSession::currentSession()->user()->userid(), QStringLiteral("anna"));
    waitForSentinelSave();
    m_active = false;
    const qsizetype shownBefore = m_notifications->shown.size();
    const QString schoolid = m_demo.schools().first()->schoolid();
    m_messenger->sendMessage(schoolid, "demo", "Your reservation is ready", "", true);
    QTRY_COMPARE(m_notifications->shown.size(), shownBefore + 1);
    const FakeNotifications::Shown shown = m_notifications->shown.last();
    QCOMPARE(shown.body, QStringLiteral("For Demi Lezer: Your reservation is ready"));
    QDBusMessage signal = QDBusMessage::createSignal(
        "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "ActionInvoked");
    signal << shown.id << QStringLiteral("default");
    QVERIFY(QDBusConnection(QStringLiteral("fake")).send(signal));
    QTRY_COMPARE(TBXSession::currentSession()->user()->userid(), QStringLiteral("demo"));
    QCOMPARE(app->root()->objectName(), QStringLiteral("mainArea"));
    m_active = true;
    app->logOutOfAllAccounts();
}

int main(int argc, char *argv[])
{
    // The application object has to exist before the test object and the windows, and being
    // declared first it is also destroyed last.
    TBXAppDelegate app(argc, argv);
    TestPushApp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_push_app.moc"
