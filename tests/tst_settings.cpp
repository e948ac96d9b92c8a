// The settings, push settings and about screens as a member with a keyboard
// and assistive technology meets them, on phone and tablet, with the plain
// web view (the web engine itself is tst_about_web's); and the appearance,
// which follows a stand-in desktop portal on a private bus unless the member
// chose one. With TBX_SCREENSHOT_DIR set, each screen is saved there.
#include "TBXAboutViewController.h"
#include "TBXAccessibilityWalk.h"
#include "TBXAlertController.h"
#include "TBXAppContext.h"
#include "TBXAppDelegate.h"
#include "TBXAppearance.h"
#include "TBXAppearanceSettingsViewController.h"
#include "TBXColorSchemePortal.h"
#include "TBXIndexPath.h"
#include "TBXInterfaceIdiom.h"
#include "TBXModalHost.h"
#include "TBXNavAppearance.h"
#include "TBXNavigationController.h"
#include "TBXPushController.h"
#include "TBXPushInstallation.h"
#include "TBXPushSettingsViewController.h"
#include "TBXSchool.h"
#include "TBXSession.h"
#include "TBXSettingsViewController.h"
#include "TBXStorage.h"
#include "TBXSwitch.h"
#include "TBXTableView.h"
#include "TBXTableViewCell.h"
#include "TBXUser.h"
#include "TBXWebView.h"
#include "TBXWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace TBXAccessibilityWalk;

namespace {
// Gives null where Qt knows no interface for the object. The callers dereference the result at
// once, so they must pass a live widget.
QAccessibleInterface *iface(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The names of the elements of `role` under `root`, in tree order.
QStringList namesOf(QWidget *root, QAccessible::Role role)
{
    QStringList names;
    for (const Element &e : elements(root)) {
        if (e.role == role)
            names << e.name;
    }
    return names;
}
// The desktop portal's settings as a desktop serves them: the colour scheme
// through ReadOne (or, as an older portal, through Read only, wrapping the
// value in one variant more), and SettingChanged when it changes.
class FakeSettingsPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = 0;
    bool knowsReadOne = true;
    bool hasScheme = true;
    int reads = 0;

    void change(const QString &key, uint value)
    {
        if (key == QLatin1String("color-scheme"))
            scheme = value;
        emit SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                            key,
                            QDBusVariant(QVariant::fromValue(value)));
    }

public slots:
    QDBusVariant ReadOne(const QString &ns, const QString &key)
    {
        if (!knowsReadOne) {
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method"));
            return {};
        }
        return answer(ns, key);
    }
    QDBusVariant Read(const QString &ns, const QString &key)
    {
        const QDBusVariant value = answer(ns, key);
        return QDBusVariant(QVariant::fromValue(value));
    }

signals:
    void SettingChanged(const QString &ns, const QString &key, const QDBusVariant &value);

private:
    QDBusVariant answer(const QString &ns, const QString &key)
    {
        ++reads;
        if (!hasScheme || ns != QLatin1String("org.freedesktop.appearance")
            || key != QLatin1String("color-scheme")) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("Requested setting not found"));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(scheme));
    }
};
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void screensAreNamedAndReachable_data();
    void screensAreNamedAndReachable();
    void pushSwitchByKeyboard();
    void aboutPagesWithThePlainView_data();
    void aboutPagesWithThePlainView();

    // Appearance.
    void desktopSchemeAtStart_data();
    void desktopSchemeAtStart();
    void desktopSchemeChangesWhileRunning();
    void choiceOverridesDesktop();

private:
    // A private message bus with the stand-in portal on it (none when
    // `withPortal` is false), laid out by `setUp`; the client follows it.
    void followPortal(bool withPortal, const std::function<void(FakeSettingsPortal &)> &setUp = {});
    void stopPortal();
    void activate();
    TBXSettingsViewController *showSettings(bool pad);
    void saveScreenshot(const QString &name);

    QTemporaryDir m_data;
    QProcess m_bus;
    QString m_busAddress;
    std::unique_ptr<FakeSettingsPortal> m_portal;
    int m_busConnections = 0;
    std::unique_ptr<TBXWindow> m_window;
    // A watching pointer, not an owner: it turns null by itself if the stack is destroyed along
    // with the window.
    QPointer<TBXNavigationController> m_navigation;
    // Set by showSettings and read by saveScreenshot, which needs it for the file name.
    bool m_pad = false;
};

void TestSettings::initTestCase()
{
    TBXNavAppearance::setAnimationDuration(0);
    // Qt does accessibility work only while it counts as active. Switching it on here spares the
    // tests a running screen reader.
    QAccessible::setActive(true);
    // No push service answers here: the client registers in vain, quietly.
    qputenv("TBX_PUSH_ENDPOINT", "http://127.0.0.1:1/push");
    QVERIFY(m_data.isValid());
    // Comes before setUp, so that documents used from there on lie in the temporary directory and
    // not in the member's own.
    TBXStorage::setDocumentsDirectory(m_data.path());
    TBXAppDelegate::shared()->pushController()->setUp();
    // init uses the installation without checking it. A failure here makes Qt Test skip the test
    // functions, so they do not run into a null pointer.
    QVERIFY(TBXAppDelegate::shared()->pushController()->installation());
}

void TestSettings::init()
{
    // The prepared answers are static and would otherwise carry over from one test to the next.
    TBXAlertController::clearNextAnswers();
    auto school = std::make_shared<TBXSchool>();
    school->setSchoolid("7");
    school->setName("School");
    school->setPlace("Utrecht");
    school->setResidence("Utrecht");
    school->setCountry("NL");
    school->setUrl(QUrl("http://127.0.0.1:1/"));
    auto user = std::make_shared<TBXUser>();
    user->setUserid("jan");
    user->setAuth("TOKEN");
    // This name comes back in the expected row "Log Out Jansen", so the two must change together.
    user->setName("Jansen");
    user->setEmail("jan@example.org");
    TBXSession::currentSession()->setSchool(school);
    TBXSession::currentSession()->setUser(user);
    // Signed in with push on.
    TBXAppDelegate::shared()->pushController()->installation()->setObject(true, "pushEnabled");
}

void TestSettings::cleanupTestCase()
{
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.kill();
        m_bus.waitForFinished();
    }
}

void TestSettings::cleanup()
{
    stopPortal();
    for (TBXAlertController *alert : TBXAlertController::visibleAlerts())
        alert->dismiss();
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);
}

void TestSettings::activate()
{
    // Focus and key handling need an active window, and a window can become active only once it is
    // on screen. Hence the two waits, in this order.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// The settings screen as its stack shows it: the User tab's stack on a
// phone, the popover's (320 by 360 points) on a tablet.
TBXSettingsViewController *TestSettings::showSettings(bool pad)
{
    m_pad = pad;
    // The device kind is global and has to be set before the controllers are created, so that they
    // are built for the right one.
    TBXInterfaceIdiom::setCurrent(pad ? TBXInterfaceIdiom::Pad : TBXInterfaceIdiom::Phone);
    m_window = std::make_unique<TBXWindow>();
    m_window->resize(pad ? QSize(320, 360) : QSize(375, 667));
    auto *settings = new TBXSettingsViewController;
    // The settings screen is the root of the stack, so an opened submenu makes the stack two
    // screens deep.
    m_navigation = new TBXNavigationController(settings);
    m_window->setRootViewController(m_navigation);
    return settings;
}

void TestSettings::saveScreenshot(const QString &name)
{
    const QString dir = qEnvironmentVariable("TBX_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    // Runs the event loop for 50 ms, so that outstanding layout and painting are done before the
    // picture is taken.
    QTest::qWait(50);
    // Only the literal goes through arg, so a percent sign in the directory does no harm. The
    // about screen on a tablet is saved as "tablet-about.png".
    QVERIFY(m_window->grab().save(
        dir + QStringLiteral("/%1-%2.png").arg(m_pad ? "tablet" : "phone", name)));
}

void TestSettings::screensAreNamedAndReachable_data()
{
    QTest::addColumn<bool>("pad");
    QTest::addColumn<int>("submenu"); // -1: the settings screen itself
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QStringList>("names");
    const QStringList settings{
        "Push Notifications", "About", "Appearance", "Add account", "Log Out Jansen"};
    for (bool pad : {false, true}) {
        const char *kind = pad ? "tablet" : "phone";
        QTest::addRow("%s settings", kind) << pad << -1 << QAccessible::ListItem << settings;
        QTest::addRow("%s push settings", kind)
            << pad << 0 << QAccessible::CheckBox
            << QStringList{"Push Notifications", "Due-date Reminders"};
        QTest::addRow("%s appearance", kind)
            << pad << 2 << QAccessible::ListItem << QStringList{"Automatic", "Light", "Dark"};
        QTest::addRow("%s about", kind)
            << pad << 1 << QAccessible::ListItem
            << QStringList{"Version, 2.2.1", "Show Manual", "Show Licenses"};
    }
}

void TestSettings::screensAreNamedAndReachable()
{
    QFETCH(bool, pad);
    QFETCH(int, submenu);
    QFETCH(QAccessible::Role, role);
    QFETCH(QStringList, names);
    TBXSettingsViewController *settings = showSettings(pad);
    activate();
    QString name = QStringLiteral("settings");
    if (submenu >= 0) {
        settings->openSubmenu(submenu);
        QTRY_COMPARE(m_navigation->viewControllers().size(), 2);
        QTRY_VERIFY(m_navigation->topViewController()->isAppeared());
        name = submenu == 0   ? QStringLiteral("push-settings")
               : submenu == 1 ? QStringLiteral("about")
                              : QStringLiteral("appearance");
    }
    QTRY_COMPARE(namesOf(m_window.get(), role), names);
    TBX_VERIFY_ACCESSIBLE(m_window.get());
    TBX_VERIFY_TAB_REACHES_ALL(m_window.get());
    if (submenu == 0) {
        // The switch says what it switches and where it stands.
        auto *push = qobject_cast<TBXPushSettingsViewController *>(settings->controller(0));
        QVERIFY(push);
        QAccessible::State state = iface(push->cellForSwitch(0)->switchControl())->state();
        QVERIFY(state.checkable);
        QVERIFY(state.checked);
    }
    saveScreenshot(name);
}

void TestSettings::pushSwitchByKeyboard()
{
    TBXSettingsViewController *settings = showSettings(false);
    activate();
    settings->openSubmenu(0);
    auto *push = qobject_cast<TBXPushSettingsViewController *>(settings->controller(0));
    QVERIFY(push);
    QTRY_VERIFY(push->isAppeared());
    TBXSwitch *control = push->cellForSwitch(0)->switchControl();
    const QList<QWidget *> cycle = tabCycle(m_window.get());
    // Checked before setFocus, because setFocus also works on a widget that Tab never reaches.
    // Without this the test could pass for a switch no keyboard user can get to.
    QVERIFY2(cycle.contains(control), qPrintable(dump(m_window.get())));
    control->setFocus(Qt::TabFocusReason);
    TBXPushInstallation *installation = TBXAppDelegate::shared()->pushController()->installation();

    // Space flips it off and back on; assistive technology reads the new
    // state, and each flip reaches the installation.
    for (bool expected : {false, true}) {
        // The switch starts on, so the first press must give false and the second true, in the
        // control, the installation, the screen's own list and the accessible state alike.
        QTest::keyClick(control, Qt::Key_Space);
        QCOMPARE(control->isChecked(), expected);
        QCOMPARE(installation->objectForKey("pushEnabled").toBool(), expected);
        QCOMPARE(push->switches().first().value("value").toBool(), expected);
        QCOMPARE(iface(control)->state().checked, expected);
    }
}

void TestSettings::aboutPagesWithThePlainView_data()
{
    QTest::addColumn<bool>("pad");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("shows");
    for (bool pad : {false, true}) {
        const char *kind = pad ? "tablet" : "phone";
        QTest::addRow("%s manual, full screen", kind)
            << pad << 0 << int(TBXScreen::FullScreen) << QString();
        // A phone has no room for a sheet: it covers the screen there.
        QTest::addRow("%s licences, form sheet", kind)
            << pad << 1 << int(pad ? TBXScreen::FormSheet : TBXScreen::FullScreen)
            << QStringLiteral("Baskervald ADF Std");
    }
}

void TestSettings::aboutPagesWithThePlainView()
{
    QFETCH(bool, pad);
    QFETCH(int, row);
    QFETCH(int, style);
    QFETCH(QString, shows);
    // The text check below needs the plain view, so a build with the web engine stops here.
    QVERIFY(!TBXWebView::hasEngine());
    TBXSettingsViewController *settings = showSettings(pad);
    // The pages are shown over the whole window.
    m_window->resize(pad ? QSize(1024, 768) : QSize(375, 667));
    activate();
    settings->openSubmenu(1);
    auto *about = qobject_cast<TBXAboutViewController *>(settings->controller(1));
    QVERIFY(about);
    QTRY_VERIFY(about->isAppeared());
    about->showPage(row);
    QTRY_VERIFY(about->presentedViewController());
    auto *host = m_window->findChild<TBXModalHost *>();
    QVERIFY(host);
    // The effective style is the one really used after adapting to the device: on a phone the
    // licences row expects full screen. The test data holds it as an int, hence the cast.
    QCOMPARE(int(host->effectiveStyle()), style);
    // Closing the page may delete the view, so it is watched rather than held by a bare pointer.
    QPointer<TBXWebView> web = about->presentedWebView();
    QVERIFY(web);
    if (!shows.isEmpty()) {
        QString text;
        // The text is checked on the very next line, which relies on the callback having run
        // before this call returns.
        web->toPlainText([&](const QString &t) { text = t; });
        QVERIFY2(text.contains(shows), qPrintable(text.left(200)));
    }
    QTRY_VERIFY(web->isVisible());
    TBX_VERIFY_ACCESSIBLE(m_window.get());
    saveScreenshot(row == 0 ? QStringLiteral("about-manual") : QStringLiteral("about-licenses"));

    // "Cancel" closes it.
    about->closeModal();
    QTRY_VERIFY(!about->presentedViewController());
    // Either outcome counts as closed: the view has been deleted, or it still exists but is
    // hidden.
    QTRY_VERIFY(!web || !web->isVisible());
}

void TestSettings::followPortal(bool withPortal,
                                const std::function<void(FakeSettingsPortal &)> &setUp)
{
    if (m_busAddress.isEmpty()) {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        QVERIFY2(!daemon.isEmpty(), "dbus-daemon is needed (scripts/install-deps)");
        m_bus.start(daemon,
                    {QStringLiteral("--session"),
                     QStringLiteral("--nofork"),
                     QStringLiteral("--print-address")});
        QVERIFY(m_bus.waitForStarted(5000));
        QVERIFY(m_bus.waitForReadyRead(5000));
        m_busAddress = QString::fromUtf8(m_bus.readLine().trimmed());
        QVERIFY(!m_busAddress.isEmpty());
    }
    // New connections each time: the previous case's are gone with its
    // names and matches.
    const int n = ++m_busConnections;
    if (withPortal) {
        QDBusConnection desktop
            = QDBusConnection::connectToBus(m_busAddress, QStringLiteral("desktop%1").arg(n));
        QVERIFY(desktop.isConnected());
        m_portal = std::make_unique<FakeSettingsPortal>();
        if (setUp)
            setUp(*m_portal);
        QVERIFY(desktop.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"),
                                       m_portal.get(),
                                       QDBusConnection::ExportAllSlots
                                           | QDBusConnection::ExportAllSignals));
        QVERIFY(desktop.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }
    QDBusConnection client
        = QDBusConnection::connectToBus(m_busAddress, QStringLiteral("client%1").arg(n));
    QVERIFY(client.isConnected());
    TBXAppDelegate::shared()->followDesktopAppearance(client);
}

void TestSettings::stopPortal()
{
    TBXAppDelegate *app = TBXAppDelegate::shared();
    app->setAppearanceChoice(TBXAppDelegate::AppearanceChoice::Automatic);
    // No bus: no preference, light.
    app->followDesktopAppearance(QDBusConnection(QStringLiteral("no bus")));
    QCOMPARE(TBXAppearance::scheme(), TBXAppearance::Scheme::Light);
    const int n = m_busConnections;
    m_portal.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("desktop%1").arg(n));
    QDBusConnection::disconnectFromBus(QStringLiteral("client%1").arg(n));
}

void TestSettings::desktopSchemeAtStart_data()
{
    QTest::addColumn<bool>("withPortal");
    QTest::addColumn<bool>("knowsReadOne");
    QTest::addColumn<bool>("hasScheme");
    QTest::addColumn<uint>("scheme");
    QTest::addColumn<bool>("dark");
    QTest::newRow("prefers dark") << true << true << true << 1u << true;
    QTest::newRow("prefers light") << true << true << true << 2u << false;
    QTest::newRow("no preference") << true << true << true << 0u << false;
    QTest::newRow("unknown value") << true << true << true << 7u << false;
    QTest::newRow("older portal, Read only") << true << false << true << 1u << true;
    QTest::newRow("portal without the setting") << true << true << false << 1u << false;
    QTest::newRow("no portal") << false << true << true << 1u << false;
}

// The scheme the desktop prefers when the client starts; light where
// nothing says dark. The first frame does not wait for the answer.
void TestSettings::desktopSchemeAtStart()
{
    QFETCH(bool, withPortal);
    QFETCH(bool, knowsReadOne);
    QFETCH(bool, hasScheme);
    QFETCH(uint, scheme);
    QFETCH(bool, dark);
    followPortal(withPortal, [&](FakeSettingsPortal &portal) {
        portal.knowsReadOne = knowsReadOne;
        portal.hasScheme = hasScheme;
        portal.scheme = scheme;
    });
    TBXColorSchemePortal *reader = TBXAppDelegate::shared()->colorSchemePortal();
    QVERIFY(reader);
    // Asked, not yet answered: the client is light meanwhile.
    QVERIFY(!reader->hasAnswered());
    QCOMPARE(TBXAppearance::scheme(), TBXAppearance::Scheme::Light);
    QTRY_VERIFY_WITH_TIMEOUT(reader->hasAnswered(), 1000);
    QCOMPARE(TBXAppearance::scheme(),
             dark ? TBXAppearance::Scheme::Dark : TBXAppearance::Scheme::Light);
    if (m_portal)
        QCOMPARE(m_portal->reads, 1); // ReadOne, or Read once ReadOne is unknown
}

// A change of the desktop's scheme while the client runs turns the shown
// screen dark within a second, and back; other settings are not taken for
// it.
void TestSettings::desktopSchemeChangesWhileRunning()
{
    TBXSettingsViewController *settings = showSettings(false);
    activate();
    QTRY_VERIFY(settings->isAppeared());
    followPortal(true, [](FakeSettingsPortal &portal) { portal.scheme = 2; });
    TBXColorSchemePortal *reader = TBXAppDelegate::shared()->colorSchemePortal();
    QTRY_VERIFY_WITH_TIMEOUT(reader->hasAnswered(), 1000);
    QCOMPARE(reader->preference(), TBXColorSchemePortal::Preference::Light);
    const auto groundOf = [&] {
        return settings->tableView()->viewport()->palette().color(QPalette::Base);
    };
    QCOMPARE(groundOf(),
             TBXAppearance::color(TBXAppearance::ColorRole::GroupedBackground,
                                  TBXAppearance::Scheme::Light));

    m_portal->change(QStringLiteral("color-scheme"), 1);
    QTRY_COMPARE_WITH_TIMEOUT(TBXAppearance::scheme(), TBXAppearance::Scheme::Dark, 1000);
    QCOMPARE(groundOf(),
             TBXAppearance::color(TBXAppearance::ColorRole::GroupedBackground,
                                  TBXAppearance::Scheme::Dark));
    const QImage shot = m_window->grab().toImage();
    QCOMPARE(QColor(shot.pixel(2, shot.height() - 80)),
             TBXAppearance::color(TBXAppearance::ColorRole::GroupedBackground,
                                  TBXAppearance::Scheme::Dark));

    // Another setting of the same namespace, then "no preference": only the
    // second is a change of scheme (light again).
    QSignalSpy heard(reader, &TBXColorSchemePortal::preferenceChanged);
    m_portal->change(QStringLiteral("contrast"), 2);
    m_portal->change(QStringLiteral("color-scheme"), 0);
    QTRY_COMPARE_WITH_TIMEOUT(TBXAppearance::scheme(), TBXAppearance::Scheme::Light, 1000);
    QCOMPARE(heard.count(), 1);
    QCOMPARE(reader->preference(), TBXColorSchemePortal::Preference::None);
}

// Light and Dark in Settings hold whatever the desktop says; Automatic
// follows it again. The choice is kept with the device's other choices.
void TestSettings::choiceOverridesDesktop()
{
    auto stored = std::make_shared<TBXStorage>();
    stored->setUser(TBXSession::currentSession()->user());
    TBXAppContext::shared().setStorage(stored);
    TBXSettingsViewController *settings = showSettings(true);
    activate();
    QTRY_VERIFY(settings->isAppeared());
    followPortal(true, [](FakeSettingsPortal &portal) { portal.scheme = 1; });
    TBXColorSchemePortal *reader = TBXAppDelegate::shared()->colorSchemePortal();
    QTRY_VERIFY_WITH_TIMEOUT(reader->hasAnswered(), 1000);
    QCOMPARE(TBXAppearance::scheme(), TBXAppearance::Scheme::Dark);
    settings->openSubmenu(2);
    auto *choice = qobject_cast<TBXAppearanceSettingsViewController *>(settings->controller(2));
    QVERIFY(choice);
    QTRY_VERIFY(choice->isAppeared());
    // The row of a choice, and which rows are checked.
    const auto row = [choice](int index) {
        return choice->tableView()->cellForRowAtIndexPath(TBXIndexPath(0, index));
    };
    const auto checkedRows = [&] {
        QList<int> checked;
        for (int i = 0; i < 3; ++i) {
            if (row(i) && row(i)->isChecked())
                checked << i;
        }
        return checked;
    };
    QCOMPARE(checkedRows(), QList<int>{0});

    struct Step
    {
        int choice;  // the row chosen in Settings (-1: none)
        int desktop; // the desktop's scheme then (-1: unchanged)
        TBXAppearance::Scheme shown;
        const char *stored;
    };
    using S = TBXAppearance::Scheme;
    const Step steps[] = {
        {1, -1, S::Light, "light"},     // Light over a dark desktop
        {-1, 2, S::Light, "light"},     // the desktop turns light
        {-1, 1, S::Light, "light"},     // and dark again: Light holds
        {2, -1, S::Dark, "dark"},       // Dark
        {-1, 2, S::Dark, "dark"},       // over a light desktop
        {0, -1, S::Light, "automatic"}, // Automatic: the desktop's light
        {-1, 1, S::Dark, "automatic"},  // and its dark
    };
    for (const Step &step : steps) {
        if (step.choice >= 0) {
            TBXTableViewCell *cell = row(step.choice);
            QVERIFY(cell && cell->isVisible());
            QTest::mouseClick(cell, Qt::LeftButton);
            QTRY_COMPARE(checkedRows(), QList<int>{step.choice});
        }
        if (step.desktop >= 0) {
            QSignalSpy heard(reader, &TBXColorSchemePortal::preferenceChanged);
            m_portal->change(QStringLiteral("color-scheme"), uint(step.desktop));
            QVERIFY(heard.wait(1000));
        }
        QCOMPARE(TBXAppearance::scheme(), step.shown);
        QCOMPARE(stored->appearance(), QString::fromLatin1(step.stored));
    }
    // Log out keeps it for the next member.
    TBXStorage next;
    next.keepDeviceChoicesOf(*stored);
    QCOMPARE(next.appearance(), QStringLiteral("automatic"));
    stored->setAppearance(QStringLiteral("dark"));
    next.keepDeviceChoicesOf(*stored);
    QCOMPARE(next.appearance(), QStringLiteral("dark"));
    TBXAppContext::shared().setStorage(nullptr);
}

int main(int argc, char *argv[])
{
    // The application object must exist before any widget. Being declared before the test, it also
    // outlives the window the test holds.
    TBXAppDelegate app(argc, argv);
    TestSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings.moc"
