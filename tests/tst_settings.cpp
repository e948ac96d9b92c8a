// The settings, push settings and about screens as a member with a keyboard
// and assistive technology meets them, on phone and tablet, with the plain
// web view (the web engine itself is tst_about_web's). With
// TBX_SCREENSHOT_DIR set, each screen is saved there.
#include "TBXAboutViewController.h"
#include "TBXAccessibilityWalk.h"
#include "TBXAlertController.h"
#include "TBXAppContext.h"
#include "TBXAppDelegate.h"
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
#include "TBXUser.h"
#include "TBXWebView.h"
#include "TBXWindow.h"

#include <QAccessible>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace TBXAccessibilityWalk;

namespace {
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
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void screensAreNamedAndReachable_data();
    void screensAreNamedAndReachable();
    void pushSwitchByKeyboard();
    void aboutPagesWithThePlainView_data();
    void aboutPagesWithThePlainView();

private:
    void activate();
    TBXSettingsViewController *showSettings(bool pad);
    void saveScreenshot(const QString &name);

    QTemporaryDir m_data;
    std::unique_ptr<TBXWindow> m_window;
    QPointer<TBXNavigationController> m_navigation;
    bool m_pad = false;
};

void TestSettings::initTestCase()
{
    TBXNavAppearance::setAnimationDuration(0);
    QAccessible::setActive(true);
    // No push service answers here: the client registers in vain, quietly.
    qputenv("TBX_PUSH_ENDPOINT", "http://127.0.0.1:1/push");
    QVERIFY(m_data.isValid());
    TBXStorage::setDocumentsDirectory(m_data.path());
    TBXAppDelegate::shared()->pushController()->setUp();
    QVERIFY(TBXAppDelegate::shared()->pushController()->installation());
}

void TestSettings::init()
{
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
    user->setName("Jansen");
    user->setEmail("jan@example.org");
    TBXSession::currentSession()->setSchool(school);
    TBXSession::currentSession()->setUser(user);
    // Signed in with push on.
    TBXAppDelegate::shared()->pushController()->installation()->setObject(true, "pushEnabled");
}

void TestSettings::cleanup()
{
    for (TBXAlertController *alert : TBXAlertController::visibleAlerts())
        alert->dismiss();
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);
}

void TestSettings::activate()
{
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
    TBXInterfaceIdiom::setCurrent(pad ? TBXInterfaceIdiom::Pad : TBXInterfaceIdiom::Phone);
    m_window = std::make_unique<TBXWindow>();
    m_window->resize(pad ? QSize(320, 360) : QSize(375, 667));
    auto *settings = new TBXSettingsViewController;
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
    QTest::qWait(50);
    QVERIFY(m_window->grab().save(
        dir + QStringLiteral("/%1-%2.png").arg(m_pad ? "tablet" : "phone", name)));
}

void TestSettings::screensAreNamedAndReachable_data()
{
    QTest::addColumn<bool>("pad");
    QTest::addColumn<int>("submenu"); // -1: the settings screen itself
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QStringList>("names");
    const QStringList settings{"Push Notifications", "About", "Add account", "Log Out Jansen"};
    for (bool pad : {false, true}) {
        const char *kind = pad ? "tablet" : "phone";
        QTest::addRow("%s settings", kind) << pad << -1 << QAccessible::ListItem << settings;
        QTest::addRow("%s push settings", kind)
            << pad << 0 << QAccessible::CheckBox
            << QStringList{"Push Notifications", "Due-date Reminders"};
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
        name = submenu == 0 ? QStringLiteral("push-settings") : QStringLiteral("about");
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
    QVERIFY2(cycle.contains(control), qPrintable(dump(m_window.get())));
    control->setFocus(Qt::TabFocusReason);
    TBXPushInstallation *installation = TBXAppDelegate::shared()->pushController()->installation();

    // Space flips it off and back on; assistive technology reads the new
    // state, and each flip reaches the installation.
    for (bool expected : {false, true}) {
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
    QCOMPARE(int(host->effectiveStyle()), style);
    QPointer<TBXWebView> web = about->presentedWebView();
    QVERIFY(web);
    if (!shows.isEmpty()) {
        QString text;
        web->toPlainText([&](const QString &t) { text = t; });
        QVERIFY2(text.contains(shows), qPrintable(text.left(200)));
    }
    QTRY_VERIFY(web->isVisible());
    TBX_VERIFY_ACCESSIBLE(m_window.get());
    saveScreenshot(row == 0 ? QStringLiteral("about-manual") : QStringLiteral("about-licenses"));

    // "Cancel" closes it.
    about->closeModal();
    QTRY_VERIFY(!about->presentedViewController());
    QTRY_VERIFY(!web || !web->isVisible());
}

int main(int argc, char *argv[])
{
    TBXAppDelegate app(argc, argv);
    TestSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings.moc"
