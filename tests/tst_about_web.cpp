// The about screen with the real web view: the manual from the stand-in
// server, full screen; the licences from the build's resources, as a form
// sheet. The engine is the module the application loads when a page is
// first shown: nothing of it before, a plain page saying why when it cannot
// load or run.
#include "TBXAboutViewController.h"
#include "TBXAppDelegate.h"
#include "TBXAppearance.h"
#include "TBXDemoServer.h"
#include "TBXInterfaceIdiom.h"
#include "TBXModalHost.h"
#include "TBXNavigationController.h"
#include "TBXWebView.h"
#include "TBXWindow.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <unistd.h>

class TestAboutWeb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void engineLoadsWithTheFirstPageOnly();
    void rows();
    void pages_data();
    void pages();

private:
    QTemporaryDir m_data;
    TBXDemoServer m_demo;
    TBXWindow *m_window = nullptr;
};

void TestAboutWeb::initTestCase()
{
#if defined(__SANITIZE_ADDRESS__)
    // A skip in initTestCase() leaves out every test function. No window exists by then, and
    // cleanupTestCase() deletes a null pointer, which does nothing.
    QSKIP("The web engine's bundled Chromium is not built for AddressSanitizer and aborts under "
          "it; the about screen's rows and the plain web view are covered by tst_push_app.");
#endif
    QString error;
    QVERIFY2(m_demo.start(m_data.path(), 0, &error), qPrintable(error));
    // Built from the running server's address, so it has to come after start(), and before pages()
    // opens the manual.
    qputenv("TBX_MANUAL_URL",
            (m_demo.directoryUrl().toString() + QStringLiteral("/manual.html")).toUtf8());
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Pad);
    m_window = new TBXWindow;
    m_window->resize(1024, 768);
    m_window->show();
}

void TestAboutWeb::cleanupTestCase()
{
    delete m_window;
}

namespace {

bool engineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

QStringList engineModule()
{
    return {QCoreApplication::applicationDirPath()
            + QStringLiteral("/../bin/" TBX_WEBENGINE_MODULE)};
}

QString problemShown(TBXWebView *web)
{
    const auto *line = web->findChild<QLabel *>(QStringLiteral("webEngineProblem"));
    return line ? line->text() : QString();
}

} // namespace

void TestAboutWeb::engineLoadsWithTheFirstPageOnly()
{
    // Started, with the module named: nothing of the engine is loaded.
    QVERIFY(!engineMapped());
    QVERIFY(!TBXWebView::hasEngine());

    // A module that is not there: a plain page that says so.
    TBXWebView::setEngineModule({QStringLiteral("/nonexistent/" TBX_WEBENGINE_MODULE)});
    std::unique_ptr<TBXWebView> missing(TBXWebView::create());
    QVERIFY(!missing->inherits("TBXWebEngineView"));
    QVERIFY(problemShown(missing.get()).contains(QStringLiteral("could not be loaded")));
    QVERIFY(!engineMapped());

    // As root with Chromium's sandbox on, the engine would end the process:
    // a plain page instead.
    if (::geteuid() == 0) {
        const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        TBXWebView::setEngineModule(engineModule());
        std::unique_ptr<TBXWebView> root(TBXWebView::create());
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", sandbox);
        QVERIFY(!root->inherits("TBXWebEngineView"));
        QVERIFY(problemShown(root.get()).contains(QStringLiteral("system administrator")));
        QVERIFY(!TBXWebView::hasEngine());
    }

    // The module there and able to run: the first page loads it.
    TBXWebView::setEngineModule(engineModule());
    std::unique_ptr<TBXWebView> web(TBXWebView::create());
    QVERIFY(web->inherits("TBXWebEngineView"));
    QVERIFY(problemShown(web.get()).isEmpty());
    QVERIFY(TBXWebView::engineProblem().isEmpty());
    QVERIFY(engineMapped());
}

void TestAboutWeb::rows()
{
    // Asks the controller directly for its rows, with no window or web page involved.
    TBXAboutViewController about;
    about.resize(400, 600);
    QCOMPARE(about.title(), QStringLiteral("About"));
    TBXTableView *table = about.tableView();
    QCOMPARE(about.numberOfSections(table), 2);
    TBXTableViewCell *version = about.cellForRowAtIndexPath(table, TBXIndexPath(0, 0));
    QCOMPARE(version->textLabel()->text(), QStringLiteral("Version"));
    QCOMPARE(version->detailTextLabel()->text(), QStringLiteral("2.2.1"));
    QVERIFY(!about.shouldHighlightRowAtIndexPath(table, TBXIndexPath(0, 0)));
    QCOMPARE(about.cellForRowAtIndexPath(table, TBXIndexPath(1, 0))->textLabel()->text(),
             QStringLiteral("Show Manual"));
    QCOMPARE(about.cellForRowAtIndexPath(table, TBXIndexPath(1, 1))->textLabel()->text(),
             QStringLiteral("Show Licenses"));
}

void TestAboutWeb::pages_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<bool>("dark");
    for (const bool dark : {false, true}) {
        const char *scheme = dark ? "dark" : "light";
        QTest::addRow("%s: manual, full screen, from the server", scheme)
            << 0 << int(TBXScreen::FullScreen) << QStringLiteral("School library app") << dark;
        QTest::addRow("%s: licences, form sheet, from the resources", scheme)
            << 1 << int(TBXScreen::FormSheet) << QStringLiteral("Baskervald ADF Std") << dark;
    }
}

void TestAboutWeb::pages()
{
    QFETCH(int, row);
    QFETCH(int, style);
    QFETCH(QString, expectedText);
    QFETCH(bool, dark);
    struct Back
    {
        ~Back() { TBXAppearance::setScheme(TBXAppearance::Scheme::Light); }
    } back;
    TBXAppearance::setScheme(dark ? TBXAppearance::Scheme::Dark : TBXAppearance::Scheme::Light);
    auto *navigation = new TBXNavigationController(new TBXAboutViewController);
    m_window->setRootViewController(navigation);
    auto *about = qobject_cast<TBXAboutViewController *>(navigation->rootViewController());
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    about->tableView()->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(about->tableView()->hasFocus());
    about->showPage(row);
    QTRY_VERIFY(about->presentedViewController());
    TBXWebView *web = about->presentedWebView();
    QVERIFY(web);
    QVERIFY(web->inherits("TBXWebEngineView"));
    auto *host = m_window->findChild<TBXModalHost *>();
    QVERIFY(host);
    QCOMPARE(int(host->effectiveStyle()), style);

    QString text;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            web->toPlainText([&](const QString &t) { text = t; });
            return text.contains(expectedText);
        }(),
        15000);

    // Tab and Shift+Tab go through the page's links and then out of the
    // page to the sheet's Cancel: the page never keeps the keyboard.
    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
        web->setFocus(Qt::OtherFocusReason);
        QWidget *page = QApplication::focusWidget();
        QVERIFY(page && web->isAncestorOf(page));
        // A few presses go through the page's links first; the engine moves
        // the keyboard out of its view a moment after the press past them.
        const auto outside = [web] {
            QWidget *focus = QApplication::focusWidget();
            return focus && !web->isAncestorOf(focus) && focus != web;
        };
        for (int i = 0; i < 40 && !outside(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            if (QTest::qWaitFor(outside, 100))
                break;
        }
        QWidget *left = QApplication::focusWidget();
        QVERIFY(left && host->isAncestorOf(left) && !web->isAncestorOf(left) && left != web);
    }

    // The page is drawn in the appearance's scheme, and follows a change
    // while it shows.
    const auto schemeShown = [&] {
        // Shared with the callback, which may come after a time-out.
        auto shown = std::make_shared<QString>();
        web->runScript(QStringLiteral("document.documentElement.classList.contains('tbx-dark')"
                                      " + ' ' + getComputedStyle(document.body).color"),
                       [shown](const QVariant &value) { *shown = value.toString(); });
        if (!QTest::qWaitFor([&] { return !shown->isEmpty(); }, 5000))
            return QStringLiteral("no answer");
        return *shown;
    };
    const QString darkPage = QStringLiteral("true rgb(242, 242, 247)");
    const QString lightPage = QStringLiteral("false rgb(0, 0, 0)");
    QTRY_COMPARE_WITH_TIMEOUT(schemeShown(), dark ? darkPage : lightPage, 5000);
    TBXAppearance::setScheme(dark ? TBXAppearance::Scheme::Light : TBXAppearance::Scheme::Dark);
    QTRY_COMPARE_WITH_TIMEOUT(schemeShown(), dark ? lightPage : darkPage, 1000);

    // Escape from inside the page closes it, and the keyboard is back on
    // the About screen's list that opened it.
    web->setFocus(Qt::OtherFocusReason);
    QWidget *inside = QApplication::focusWidget();
    QVERIFY(inside && host->isAncestorOf(inside));
    QTest::keyClick(inside, Qt::Key_Escape);
    QTRY_VERIFY(!about->presentedViewController());
    QTRY_VERIFY(QApplication::focusWidget() == about->tableView());
    m_window->setRootViewController(nullptr);
}

int main(int argc, char *argv[])
{
    TBXAppDelegate app(argc, argv);
    TestAboutWeb test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_about_web.moc"
