// Signing in with the keyboard alone, from the organisation picker to the
// main area, against the stand-in servers; and what a screen reader gets of
// the sign-in screens and the five tabs.
#include "TBXAccessibilityEvents.h"
#include "TBXAccessibilityWalk.h"
#include "TBXAlertController.h"
#include "TBXAppContext.h"
#include "TBXAppDelegate.h"
#include "TBXDemoServer.h"
#include "TBXFullScreenPadNavigationController.h"
#include "TBXInterfaceIdiom.h"
#include "TBXLeftValueCell.h"
#include "TBXLoginViewController.h"
#include "TBXNavAppearance.h"
#include "TBXNavigationController.h"
#include "TBXSchool.h"
#include "TBXSchoolSelectViewController.h"
#include "TBXSession.h"
#include "TBXSignUpInViewController.h"
#include "TBXStorage.h"
#include "TBXTabBar.h"
#include "TBXTabBarButton.h"
#include "TBXTabBarController.h"
#include "TBXTabBarItem.h"
#include "TBXTableView.h"
#include "TBXTextFieldCell.h"
#include "TBXUser.h"
#include "TBXWheelPicker.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

class TestSignInKeyboard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void signInWithKeysOnly();
    void keyboardLandsAfterSignInAndLogOut_data();
    void keyboardLandsAfterSignInAndLogOut();

private:
    QWidget *window() const { return TBXAppDelegate::shared()->window(); }
    TBXNavigationController *signInStack() const
    {
        // Null once the root is no longer a navigation controller, so this is of use until sign-in
        // has put the tab bar in its place.
        return qobject_cast<TBXNavigationController *>(TBXAppDelegate::shared()->root());
    }
    // Presses Tab (only Tab) until `target` has focus; false after `limit` presses.
    bool tabTo(QWidget *target, int limit = 30);
    void key(Qt::Key key, int times = 1);

    // Members are destroyed in reverse order, so the server goes before the directory it was
    // started on.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_serverData;
    std::unique_ptr<TBXDemoServer> m_demo;
};

void TestSignInKeyboard::initTestCase()
{
    // The test reads topViewController() straight after pressing Return, so no transition may
    // still be running at that point.
    TBXNavAppearance::setAnimationDuration(0);
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);
}

void TestSignInKeyboard::init()
{
    TBXAppContext::shared().reset();
    m_dir = std::make_unique<QTemporaryDir>();
    TBXStorage::setDocumentsDirectory(m_dir->path());
    m_serverData = std::make_unique<QTemporaryDir>();
    m_demo = std::make_unique<TBXDemoServer>();
    QString error;
    QVERIFY2(m_demo->start(m_serverData->path(), 0, &error), qPrintable(error));
    // The order matters: the server has to be running before its address is known, and the address
    // has to be in the environment before the sign-in area is shown below.
    qputenv("TBX_DIRECTORY_URL", m_demo->directoryUrl().toString().toUtf8());
    auto *app = TBXAppDelegate::shared();
    // The application object outlives a single test. A window left from an earlier run is used
    // again, and start() is for the first time.
    if (app->window())
        app->showLogin();
    else
        app->start();
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    QApplication::setActiveWindow(window());
    // hasFocus() is true only for a widget in the active window, so the focus checks of the test
    // depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(window()));
}

void TestSignInKeyboard::cleanup()
{
    for (TBXAlertController *alert : TBXAlertController::visibleAlerts())
        alert->dismiss();
    // Takes the screens down while the server they talk to still exists; the wait after it gives
    // posted events a turn before the server goes.
    TBXAppDelegate::shared()->window()->setRootViewController(nullptr);
    QTest::qWait(0);
    m_demo.reset();
    TBXAppContext::shared().reset();
    // Storage stops pointing at the temporary directory before that directory is deleted with
    // m_dir.
    TBXStorage::setDocumentsDirectory({});
    m_dir.reset();
}

bool TestSignInKeyboard::tabTo(QWidget *target, int limit)
{
    // Focus is checked before each press, so a target that already has it costs no Tab. The check
    // after the loop is for the last press: a limit of 30 means 30 presses and up to 31 checks.
    for (int i = 0; i < limit; ++i) {
        if (window()->focusWidget() == target)
            return true;
        key(Qt::Key_Tab);
    }
    return window()->focusWidget() == target;
}

void TestSignInKeyboard::key(Qt::Key k, int times)
{
    for (int i = 0; i < times; ++i) {
        // Looked up again for each press, since the press before may have moved the focus. Without
        // a focus widget the window itself gets the key.
        QWidget *target = window()->focusWidget() ? window()->focusWidget() : window();
        QTest::keyClick(target, k);
    }
}

void TestSignInKeyboard::signInWithKeysOnly()
{
    auto *picker
        = qobject_cast<TBXSchoolSelectViewController *>(signInStack()->rootViewController());
    QVERIFY(picker);
    if (!picker->hasSchools()) {
        QSignalSpy loaded(picker, &TBXSchoolSelectViewController::schoolsLoaded);
        QVERIFY(loaded.wait(5000));
    }
    const int utrecht = int(picker->places().indexOf("Utrecht"));
    QVERIFY(utrecht >= 0);
    TBX_VERIFY_ACCESSIBLE(window());
    TBX_VERIFY_TAB_REACHES_ALL(window());

    // The place wheel shows: Tab to it and turn it with the arrows.
    QVERIFY(tabTo(picker->findChild<TBXWheelPicker *>(QStringLiteral("placePicker"))));
    key(Qt::Key_Home);
    key(Qt::Key_Down, utrecht);
    QTRY_COMPARE(picker->selectedPlace(), QStringLiteral("Utrecht"));
    QCOMPARE(picker->findChild<TBXLeftValueCell *>(QStringLiteral("placeRow"))
                 ->detailTextLabel()
                 ->text(),
             QStringLiteral("Utrecht"));
    // Tab from the wheel goes on down the list, to "Select organization"
    // (not back to the place row, between which and the wheel Tab would
    // go round and round).
    key(Qt::Key_Tab);
    QCOMPARE(window()->focusWidget(), picker->tableView());
    QCOMPARE(picker->tableView()->indexPathForFocusedRow(),
             TBXIndexPath(0, TBXSchoolSelectViewController::SchoolRow));

    // In the list: down past the wheel (the wheel's row is no stop of the
    // arrows, the wheel has Tab) to "Select organization"; Return shows its
    // wheel.
    QVERIFY(tabTo(picker->tableView()));
    key(Qt::Key_Home);
    key(Qt::Key_Down);
    QCOMPARE(picker->tableView()->indexPathForFocusedRow(),
             TBXIndexPath(0, TBXSchoolSelectViewController::SchoolRow));
    key(Qt::Key_Return);
    QTRY_VERIFY(picker->findChild<TBXWheelPicker *>(QStringLiteral("schoolPicker"))->isVisible());
    QVERIFY(tabTo(picker->findChild<TBXWheelPicker *>(QStringLiteral("schoolPicker"))));
    key(Qt::Key_Down);
    QTRY_COMPARE(picker->findChild<TBXWheelPicker *>(QStringLiteral("schoolPicker"))->selectedRow(),
                 1);
    const QString school = picker->findChild<TBXLeftValueCell *>(QStringLiteral("schoolRow"))
                               ->detailTextLabel()
                               ->text();
    QCOMPARE(
        school,
        picker->findChild<TBXWheelPicker *>(QStringLiteral("schoolPicker"))->rowTitles().at(1));
    TBX_VERIFY_ACCESSIBLE(window());

    // "Next" is the last row.
    QVERIFY(tabTo(picker->tableView()));
    key(Qt::Key_End);
    key(Qt::Key_Return);
    auto *method = qobject_cast<TBXSignUpInViewController *>(signInStack()->topViewController());
    QVERIFY(method);
    QCOMPARE(TBXAppContext::shared().session()->school()->name(), school);
    TBX_VERIFY_ACCESSIBLE(window());
    TBX_VERIFY_TAB_REACHES_ALL(window());

    // The keyboard came along to the method list: Home, Return opens "Log In".
    QTRY_VERIFY(method->isAncestorOf(window()->focusWidget()));
    key(Qt::Key_Home);
    key(Qt::Key_Return);
    auto *login = qobject_cast<TBXLoginViewController *>(signInStack()->topViewController());
    QVERIFY(login);
    QTRY_VERIFY(
        login->findChild<TBXTextFieldCell *>(QStringLiteral("userName"))->textField()->hasFocus());
    TBX_VERIFY_ACCESSIBLE(window());

    // Type, Tab, type, Return in the last field: the form is sent. A screen
    // reader hears the password field named as one as it is entered, and
    // nothing of what is typed into it.
    QTest::keyClicks(window()->focusWidget(), "demo");
    QLineEdit *password
        = login->findChild<TBXTextFieldCell *>(QStringLiteral("password"))->textField();
    std::optional<TBXAccessibilityRecorder> events(std::in_place);
    key(Qt::Key_Tab);
    QVERIFY(password->hasFocus());
    QTest::keyClicks(window()->focusWidget(), "demo");
    const int focus = events->indexOf(QAccessible::Focus, password);
    QVERIFY2(focus >= 0 && events->events().at(focus).state.passwordEdit,
             qPrintable(events->dump()));
    QVERIFY(events->indexOf(QAccessible::TextInserted, password) > focus);
    QVERIFY2(events->contentTold(password).isEmpty(), qPrintable(events->dump()));
    events.reset();
    key(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TBXTabBarController *>(TBXAppDelegate::shared()->root()),
                             10000);
    QCOMPARE(TBXAppContext::shared().session()->user()->userid(), QStringLiteral("demo"));
    QVERIFY(TBXStorage::isOnDisk());

    // The five tabs, each reached by Tab and opened by Return.
    auto *tabs = qobject_cast<TBXTabBarController *>(TBXAppDelegate::shared()->root());
    for (int i = 0; i < 5; ++i) {
        TBXTabBarButton *button = tabs->tabBar()->buttonAt(i);
        QVERIFY2(tabTo(button, 60), qPrintable(button->text()));
        key(Qt::Key_Return);
        QTRY_COMPARE(tabs->selectedIndex(), i);
        TBX_VERIFY_ACCESSIBLE(window());
    }
}

void TestSignInKeyboard::keyboardLandsAfterSignInAndLogOut_data()
{
    QTest::addColumn<bool>("pad");
    QTest::newRow("phone") << false;
    QTest::newRow("tablet") << true;
}

// Where the keyboard is after the areas change: signed in, on the selected
// tab (its button or the tab's first control); logged out, on the first
// control of the sign-in area. Never nowhere, never on what went.
void TestSignInKeyboard::keyboardLandsAfterSignInAndLogOut()
{
    QFETCH(bool, pad);
    struct Restore
    {
        QSize size;
        ~Restore()
        {
            TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);
            TBXAppDelegate::shared()->window()->resize(size);
        }
    } restore{window()->size()};
    TBXInterfaceIdiom::setCurrent(pad ? TBXInterfaceIdiom::Pad : TBXInterfaceIdiom::Phone);
    window()->resize(pad ? QSize(1024, 768) : QSize(375, 667));
    auto *app = TBXAppDelegate::shared();
    app->showLogin();
    const auto firstStop = [](QWidget *area) -> QWidget * {
        for (QWidget *w = area->nextInFocusChain(); w && w != area; w = w->nextInFocusChain())
            if (area->isAncestorOf(w) && w->isVisible() && w->isEnabled() && !w->focusProxy()
                && (w->focusPolicy() & Qt::TabFocus))
                return w;
        return nullptr;
    };
    TBXNavigationController *stack = nullptr;
    if (auto *full = qobject_cast<TBXFullScreenPadNavigationController *>(app->root()))
        stack = full->navigation();
    else
        stack = qobject_cast<TBXNavigationController *>(app->root());
    QVERIFY(stack);
    auto *picker = qobject_cast<TBXSchoolSelectViewController *>(stack->rootViewController());
    QVERIFY(picker);
    QTRY_VERIFY_WITH_TIMEOUT(picker->hasSchools(), 5000);
    picker->next();
    auto *login = new TBXLoginViewController;
    stack->pushViewController(login, false);
    login->findChild<TBXTextFieldCell *>(QStringLiteral("userName"))->setText("demo");
    auto *password = login->findChild<TBXTextFieldCell *>(QStringLiteral("password"));
    password->setText("demo");
    password->textField()->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TBXTabBarController *>(app->root()), 10000);
    auto *tabs = qobject_cast<TBXTabBarController *>(app->root());
    QWidget *focus = nullptr;
    QTRY_VERIFY((focus = QApplication::focusWidget()) && tabs->isAncestorOf(focus)
                && focus->isVisible());
    QVERIFY2(focus == tabs->tabBar()->buttonAt(tabs->selectedIndex())
                 || tabs->selectedViewController()->isAncestorOf(focus),
             qPrintable(QString::fromLatin1(focus->metaObject()->className()) + u' '
                        + qobject_cast<QAbstractButton *>(focus)->text()));

    app->logOut();
    QTRY_VERIFY(app->root() && !qobject_cast<TBXTabBarController *>(app->root()));
    QWidget *area = app->root();
    // The tablet presents its sign-in screens in a sheet over the area.
    if (auto *full = qobject_cast<TBXFullScreenPadNavigationController *>(area))
        area = full->navigation();
    QTRY_VERIFY((focus = QApplication::focusWidget()) && area->isAncestorOf(focus));
    QCOMPARE(focus, firstStop(area));
}

int main(int argc, char *argv[])
{
    // Qt chooses its platform plugin while the application object is constructed, so the
    // environment has to be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "en_US.UTF-8");
    TBXAppDelegate app(argc, argv);
    TestSignInKeyboard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_signin_keyboard.moc"
