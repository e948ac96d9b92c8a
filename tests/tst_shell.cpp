/*
 * Drives the one application object through start and then showApp or showLogin, as a run of the
 * program would, and inspects the tree of screens that results. The device kind, application
 * context, documents directory and window outlive a single test, so tests that depend on the kind
 * set it before building an area, and init and cleanup restore the shared state around every data
 * row. Pushes go through a static call that ends in a navigation stack on a phone and in pages
 * side by side on a tablet. What may need the event loop is awaited with the QTRY macros; the rest
 * is read at once.
 */
#include "TBXAlertController.h"
#include "TBXAppContext.h"
#include "TBXAppDelegate.h"
#include "TBXBooksRootViewController.h"
#include "TBXEmptyViewController.h"
#include "TBXFeaturedRootViewController.h"
#include "TBXFixtureServer.h"
#include "TBXFullScreenPadNavigationController.h"
#include "TBXImages.h"
#include "TBXInboxRootViewController.h"
#include "TBXIndexPath.h"
#include "TBXInterfaceIdiom.h"
#include "TBXLocalization.h"
#include "TBXLoginViewController.h"
#include "TBXModalHost.h"
#include "TBXNavAppearance.h"
#include "TBXNavigationBar.h"
#include "TBXNavigationController.h"
#include "TBXPopover.h"
#include "TBXRegisterViewController.h"
#include "TBXSchoolSelectViewController.h"
#include "TBXSearchRootViewController.h"
#include "TBXSettingsViewController.h"
#include "TBXSideTabBarController.h"
#include "TBXSideTabBarDelegate.h"
#include "TBXStackedPagesController.h"
#include "TBXStorage.h"
#include "TBXTabBar.h"
#include "TBXTabBarButton.h"
#include "TBXTabBarController.h"
#include "TBXTabBarItem.h"
#include "TBXTableView.h"
#include "TBXTextFieldCell.h"
#include "TBXTitledEmptyView.h"
#include "TBXUserRootViewController.h"
#include "TBXViewController.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

// The navigation frame: the two areas on both device kinds, pushing, the
// tablet's settings popover, pictures and text tables.
class TestShell : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mainAreaTabs_data();
    void mainAreaTabs();
    void loginArea_data();
    void loginArea();
    void pushOnPhoneUsesTheStack();
    void pushOnTabletReplacesPagesAbove();
    void pushWrapsInOwnStack();
    void settingsPopoverIsReused();
    void itemsListPagesCarryTheirTitle_data();
    void itemsListPagesCarryTheirTitle();
    void emptyViewControllerShowsTitle();
    void lowerLayersAlertsShowInTheWindow();
    void nibNamesFollowDeviceKind();
    void bundledImagesExist_data();
    void bundledImagesExist();
    void dutchTableAndMissingKeys();

private:
    // Documents directory of the current data row. It outlives cleanup, which only points the
    // storage away from it, and is deleted when the next init replaces it or the test object goes.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestShell::initTestCase()
{
    // Set once for the whole run, since pushes and the popover are checked straight after the
    // call, with no wait for a transition.
    TBXNavAppearance::setAnimationDuration(0);
    // No directory answers here: the sign-in area's request fails quietly
    // into an alert that the tests dismiss.
    qputenv("TBX_DIRECTORY_URL", "http://127.0.0.1:9");
}

// Runs before every data row, not just every function, so the phone and tablet rows of one test
// share neither context nor stored files.
void TestShell::init()
{
    TBXAppContext::shared().reset();
    m_dir = std::make_unique<QTemporaryDir>();
    TBXStorage::setDocumentsDirectory(m_dir->path());
}

// The order matters: alerts and screens are taken down while the row's device kind, context and
// documents directory still stand, and only then are those put back.
void TestShell::cleanup()
{
    for (TBXAlertController *alert : TBXAlertController::visibleAlerts())
        alert->dismiss();
    // Tests such as the picture and text table ones never call start, so there may be no window to
    // empty.
    if (auto *window = TBXAppDelegate::shared()->window())
        window->setRootViewController(nullptr);
    // One pass of the event loop, which in QTest also carries out pending deleteLater calls, so
    // what the lines above released does not linger into the next row.
    QTest::qWait(0);
    // Phone is the resting state between tests; a tablet row would otherwise decide the kind for a
    // later test that sets none.
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);
    TBXAppContext::shared().reset();
    TBXStorage::setDocumentsDirectory({});
}

void TestShell::mainAreaTabs_data()
{
    QTest::addColumn<bool>("pad");
    QTest::newRow("phone") << false;
    QTest::newRow("tablet") << true;
}

void TestShell::mainAreaTabs()
{
    QFETCH(bool, pad);
    // The kind must be set before the area is built: showApp creates different controllers for
    // each, and nothing here converts an existing area.
    TBXInterfaceIdiom::setCurrent(pad ? TBXInterfaceIdiom::Pad : TBXInterfaceIdiom::Phone);
    auto app = TBXAppDelegate::shared();
    app->start();
    app->showApp();
    auto *tabs = qobject_cast<TBXTabBarController *>(app->root());
    QVERIFY(tabs);
    QCOMPARE(tabs->objectName(), QStringLiteral("mainArea"));
    QCOMPARE(tabs->restorationIdentifier(), QStringLiteral("MainTabBar"));
    // The side bar is a kind of tab bar controller, so the cast above succeeds on both devices;
    // this one must succeed on the tablet and fail on the phone.
    QCOMPARE(bool(qobject_cast<TBXSideTabBarController *>(tabs)), pad);
    QCOMPARE(tabs->viewControllers().size(), 5);

    const QStringList types{"TBXFeaturedRootViewController",
                            "TBXBooksRootViewController",
                            "TBXSearchRootViewController",
                            "TBXInboxRootViewController",
                            "TBXUserRootViewController"};
    const QStringList titles{"Featured", "Items", "Search", "Inbox", "User"};
    for (int i = 0; i < 5; ++i) {
        // This gives the tab's first page, while viewControllers()[i] below gives the stack around
        // it; the two carry different restoration identifiers.
        TBXScreen *root = app->rootViewControllerForTabAtIndex(unsigned(i));
        QVERIFY(root);
        // The meta object names the actual class, so a tab built as a plain base class fails here
        // even with the right title. The same string serves as the page's restoration identifier.
        QCOMPARE(QString::fromLatin1(root->metaObject()->className()), types[i]);
        QCOMPARE(root->restorationIdentifier(), types[i]);
        QCOMPARE(root->title(), titles[i]);
        TBXTabBarItem *item = TBXTabBarController::tabBarItemFor(tabs->viewControllers()[i]);
        QCOMPARE(item->title(), titles[i]);
        QVERIFY(!item->image().isNull());
        // Different cache keys show that a separate icon was set for the selected state; they do
        // not compare the pixels.
        QVERIFY(item->selectedImage().cacheKey() != item->image().cacheKey());
        TBXScreen *stack = tabs->viewControllers()[i];
        // For i = 3 the inbox's stack is "TBXInboxRootViewController_SNC" on a tablet and
        // "TBXInboxRootViewController_NC" on a phone.
        QCOMPARE(stack->restorationIdentifier(), types[i] + (pad ? "_SNC" : "_NC"));
        QCOMPARE(bool(qobject_cast<TBXStackedPagesController *>(stack)), pad);
        // Full pages except the inbox, whose messages open beside it.
        QCOMPARE(TBXViewController::stackedPageSize(root),
                 i == 3 ? TBXScreen::HalfPage : TBXScreen::FullPage);
    }
    QVERIFY(qobject_cast<TBXInboxRootViewController *>(app->rootViewControllerForTabAtIndex(3)));
    // The five tabs have indexes 0 to 4; one past the end must yield null, which callers can test
    // for.
    QVERIFY(!app->rootViewControllerForTabAtIndex(5));
    QCOMPARE(tabs->selectedIndex(), 0);
    if (pad) {
        auto *side = qobject_cast<TBXSideTabBarController *>(tabs);
        QCOMPARE(side->extraItems().size(), 2);
        QCOMPARE(side->extraItems().first()->title(), QStringLiteral("Settings"));
        QCOMPARE(side->extraItems().last()->title(), QStringLiteral("Accounts"));
        QCOMPARE(side->tabBarBackgroundColor().lightnessF() > 0.95, true);
        QVERIFY(side->findChild<TBXSideTabBarDelegate *>());
        // The frame asks for no room for a status bar above the tabs.
        QVERIFY(!side->reservesStatusBarRoom());
        QCOMPARE(side->tabBar()->buttonAt(0)->y(), 0);
        // Every tab's first page is titled, and lists keep a readable width.
        for (TBXScreen *stack : tabs->viewControllers()) {
            auto *pages = qobject_cast<TBXStackedPagesController *>(stack);
            QVERIFY(pages->showsRootTitle());
            // The lower bound matters as much as the upper: a width of 0 would pass a check
            // against 740 alone.
            QVERIFY(pages->readablePageWidth() > 0 && pages->readablePageWidth() <= 740);
        }
    }
    // Each showApp builds anew.
    QPointer<TBXScreen> first = app->rootViewControllerForTabAtIndex(0);
    app->showApp();
    // If the old page is already deleted, the QPointer is null and this asks for a new page that
    // exists; if not, the two must differ. A raw pointer could match by chance when the new page
    // reuses the old address.
    QVERIFY(app->rootViewControllerForTabAtIndex(0) != first.data());
}

void TestShell::loginArea_data()
{
    mainAreaTabs_data();
}

void TestShell::loginArea()
{
    QFETCH(bool, pad);
    TBXInterfaceIdiom::setCurrent(pad ? TBXInterfaceIdiom::Pad : TBXInterfaceIdiom::Phone);
    auto app = TBXAppDelegate::shared();
    app->start();
    // Sized before showLogin because the tablet checks at the end compare the sheet's position
    // with the window's centre.
    app->window()->resize(pad ? QSize(1024, 768) : QSize(375, 667));
    app->showLogin();
    TBXScreen *root = app->root();
    QCOMPARE(root->objectName(), QStringLiteral("loginArea"));
    if (!pad) {
        auto *navigation = qobject_cast<TBXNavigationController *>(root);
        QVERIFY(navigation);
        QVERIFY(qobject_cast<TBXSchoolSelectViewController *>(navigation->rootViewController()));
        // On a phone the sign-in area is the navigation controller itself, with nothing presented
        // over it, so the sheet checks below are for the tablet only.
        return;
    }
    // On the tablet the area is a background screen that holds a navigation controller of its own;
    // root and navigation() are therefore two different screens.
    auto *padArea = qobject_cast<TBXFullScreenPadNavigationController *>(root);
    QVERIFY(padArea);
    QCOMPARE(padArea->preferredStatusBarStyle(),
             TBXFullScreenPadNavigationController::LightContentStatusBarStyle);
    QVERIFY(qobject_cast<TBXSchoolSelectViewController *>(padArea->rootViewController()));
    QVERIFY(!padArea->navigation()->isTranslucent());
    // Shown over the background as a form sheet once the area has appeared,
    // cross-dissolving in.
    QTRY_COMPARE(padArea->presentedViewController(),
                 static_cast<TBXScreen *>(padArea->navigation()));
    auto *host = app->window()->findChild<TBXModalHost *>();
    QVERIFY(host);
    QCOMPARE(host->presentedScreen(), static_cast<TBXScreen *>(padArea->navigation()));
    QCOMPARE(host->transitionStyle(), TBXScreen::CrossDissolve);
    QCOMPARE(host->effectiveStyle(), TBXScreen::FormSheet);
    QCOMPARE(host->presentedFrame().size(), TBXModalHost::formSheetSize());
    // QRect rounds centres down to whole points, for a window of 1024 by 768 to (511, 383), so
    // both sides are computed the same way.
    QCOMPARE(host->presentedFrame().center(), QRect(QPoint(0, 0), app->window()->size()).center());
}

void TestShell::pushOnPhoneUsesTheStack()
{
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);
    auto app = TBXAppDelegate::shared();
    app->start();
    app->showApp();
    TBXScreen *root = app->rootViewControllerForTabAtIndex(1);
    auto *next = new TBXEmptyViewController("next");
    TBXViewController::pushViewController(root, next, false);
    QCOMPARE(root->navigationController()->topViewController(), next);
    // The tab's first page and the pushed one: the push adds to the tab's existing stack.
    QCOMPARE(root->navigationController()->viewControllers().size(), 2);
}

void TestShell::pushOnTabletReplacesPagesAbove()
{
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Pad);
    auto app = TBXAppDelegate::shared();
    app->start();
    app->showApp();
    // Tab 3 is the inbox, whose half-width first page leaves room for others beside it.
    TBXScreen *root = app->rootViewControllerForTabAtIndex(3);
    TBXStackedPagesController *pages = root->stackedPagesController();
    QVERIFY(pages);
    auto *second = new TBXEmptyViewController("2");
    TBXViewController::pushViewController(root, second, false);
    auto *third = new TBXEmptyViewController("3");
    TBXViewController::pushViewController(second, third, false);
    auto *fourth = new TBXEmptyViewController("4");
    TBXViewController::pushViewController(third, fourth, false);
    // Each push came from the topmost page, so nothing was replaced yet: root, second, third and
    // fourth.
    QCOMPARE(pages->viewControllers().size(), 4);
    // From the third page: the fourth goes, the new one sits right of the third.
    QPointer<TBXScreen> gone = fourth;
    auto *replacement = new TBXEmptyViewController("4'");
    TBXViewController::pushViewController(third, replacement, false);
    // Pushing from the page at index 2 keeps indexes 0 to 2 and drops what lies above, so the
    // count is 4 again but the last page is new. The whole list is compared because the count
    // alone would not show that.
    QCOMPARE(pages->viewControllers(), (QList<TBXScreen *>{root, second, third, replacement}));
    // The dropped page must be deleted, not just removed from the list. Deletion may wait for the
    // event loop, hence the retry, and fourth must not be used from here on.
    QTRY_VERIFY(!gone);
    // An empty screen asks for a half page, as emptyViewControllerShowsTitle checks, and the stack
    // turns that into this width.
    QCOMPARE(pages->widthForPage(second), TBXStackedPagesController::kHalfPageWidth);
}

void TestShell::pushWrapsInOwnStack()
{
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Pad);
    auto app = TBXAppDelegate::shared();
    app->start();
    app->showApp();
    TBXScreen *root = app->rootViewControllerForTabAtIndex(0);
    auto *detail = new TBXEmptyViewController("detail");
    // The last argument asks for the wrapping: the page added is a navigation controller with
    // detail as its root, where the three-argument pushes in the other tests add the screen
    // itself.
    TBXViewController::pushViewController(root, detail, true, true);
    TBXStackedPagesController *pages = root->stackedPagesController();
    QCOMPARE(pages->viewControllers().size(), 2);
    auto *wrapped = qobject_cast<TBXNavigationController *>(pages->viewControllers().last());
    QVERIFY(wrapped);
    QCOMPARE(wrapped->rootViewController(), detail);
    // A push from inside the wrapped stack finds the pages through its parent.
    auto *more = new TBXEmptyViewController("more");
    TBXViewController::pushViewController(detail, more, false);
    // Root, the wrapping stack and the new page. The push lands beside the wrapping stack, neither
    // inside it nor in its place.
    QCOMPARE(pages->viewControllers().size(), 3);
}

void TestShell::itemsListPagesCarryTheirTitle_data()
{
    QTest::addColumn<bool>("allAccounts");
    QTest::addColumn<QString>("title");
    QTest::newRow("history") << false << "History";
    QTest::newRow("all accounts") << true << "All accounts";
}

// On the tablet a list opened from the Items tab is a page titled in a bar
// of its own, as the pages from Featured are.
void TestShell::itemsListPagesCarryTheirTitle()
{
    QFETCH(bool, allAccounts);
    QFETCH(QString, title);
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Pad);
    auto app = TBXAppDelegate::shared();
    app->start();
    app->showApp();
    TBXBooksRootViewController *items = app->itemsTab();
    QVERIFY(items);
    TBXStackedPagesController *pages = items->stackedPagesController();
    QVERIFY(pages);
    if (allAccounts)
        items->showAllAccounts();
    else
        items->showHistoryList(false);
    // The first page of the Items tab plus the list just opened, which may arrive only after the
    // event loop has run.
    QTRY_COMPARE(pages->viewControllers().size(), 2);
    auto *page = qobject_cast<TBXNavigationController *>(pages->viewControllers().last());
    QVERIFY(page);
    QCOMPARE(page->rootViewController()->title(), title);
    QVERIFY(!page->isNavigationBarHidden());
    // Asks whether the bar would show once its page does; isVisible would also depend on every
    // ancestor up to the window.
    QVERIFY(page->navigationBar()->isVisibleTo(page));
    // The title is checked twice, on the list screen and as the bar's text, since a titled screen
    // alone does not prove that the bar took the title over.
    QCOMPARE(page->navigationBar()->titleText(), title);
}

void TestShell::settingsPopoverIsReused()
{
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Pad);
    auto app = TBXAppDelegate::shared();
    app->start();
    app->showApp();
    auto *side = qobject_cast<TBXSideTabBarController *>(app->root());
    auto *delegate = side->findChild<TBXSideTabBarDelegate *>();
    TBXTabBarButton *button = side->buttonForExtraItem(0);
    QVERIFY(button);
    // Emits what a choice of the first extra item, Settings, reports. The delegate answers by
    // opening the popover at the button passed along.
    emit side->extraItemSelected(0, button);
    TBXPopover *popover = delegate->popover();
    QVERIFY(popover && popover->isPopoverVisible());
    QVERIFY(button->isSelected());
    QCOMPARE(popover->popoverContentSize().width(), 320);
    QVERIFY(popover->popoverContentSize().height() >= 360);
    // Every row shows, the last ("Log Out …") with a margin above the
    // popover's bottom edge and nothing to scroll.
    auto *settings = qobject_cast<TBXSettingsViewController *>(
        delegate->settingsNavigation()->topViewController());
    QVERIFY(settings);
    TBXTableView *table = settings->tableView();
    QTRY_VERIFY(table->isVisible());
    const int lastSection = table->numberOfSections() - 1;
    const TBXIndexPath last(lastSection, table->numberOfRowsInSection(lastSection) - 1);
    // The row's rectangle is in content coordinates; taking off the scroll offset turns it into
    // viewport coordinates, which mapTo can carry on into the popover.
    const QRect lastRow = table->rectForRowAtIndexPath(last).translated(0, -table->contentOffset());
    const QPoint lastBottom = table->viewport()->mapTo(popover, lastRow.bottomLeft());
    // With the card's bottom at 400, a last row ending at 384 passes and one ending at 385 fails.
    QVERIFY2(lastBottom.y() + 16 <= popover->cardGeometry().bottom(),
             qPrintable(QStringLiteral("last row ends at %1, the popover at %2")
                            .arg(lastBottom.y())
                            .arg(popover->cardGeometry().bottom())));
    QVERIFY(table->contentHeight() <= table->viewport()->height());
    QCOMPARE(popover->arrowDirection(), TBXPopover::ArrowLeft);
    // The arrow points at the item's icon, 15 points further right.
    const QRect icon = button->iconRect().translated(15, 0);
    // Goes by way of the popover's parent, which the button must lie inside for mapTo, and then
    // subtracts the popover's position to get the popover's own coordinates.
    const QRect target(button->mapTo(popover->parentWidget(), icon.topLeft()) - popover->pos(),
                       icon.size());
    // QRect::right() is the last column inside, so the edge is one further: an icon at x = 20 and
    // 30 wide has right() 49 and the tip at 50. Vertically the tip sits at the icon's middle.
    QCOMPARE(popover->arrowTip(), QPoint(target.right() + 1, target.center().y()));
    QVERIFY(popover->cardGeometry().left() > popover->arrowTip().x());
    QCOMPARE(delegate->settingsNavigation()->rootViewController()->title(),
             QStringLiteral("Settings"));
    // Leaves the stack two deep, so that the second opening below can show that it starts again at
    // the first page.
    delegate->settingsNavigation()->pushViewController(new TBXEmptyViewController("deeper"), false);

    QVERIFY(popover->requestDismissFromOutside());
    QVERIFY(!button->isSelected());
    emit side->extraItemSelected(0, button);
    // The same object must come back, so closing may only hide the popover; the pointer taken
    // before the dismissal is still in use here.
    QCOMPARE(delegate->popover(), popover);
    QCOMPARE(delegate->settingsNavigation()->viewControllers().size(), 1);
    QVERIFY(button->isSelected());
}

void TestShell::emptyViewControllerShowsTitle()
{
    TBXEmptyViewController screen("No message selected");
    QCOMPARE(screen.emptyView()->text(), QStringLiteral("No message selected"));
    // The size also decides the width on a tablet: pushOnTabletReplacesPagesAbove relies on it for
    // its page width.
    QCOMPARE(screen.stackedPageSize(), TBXScreen::HalfPage);
}

void TestShell::lowerLayersAlertsShowInTheWindow()
{
    auto app = TBXAppDelegate::shared();
    app->start();
    app->showApp();
    // Raised through the context instead of a screen, as code that knows no window would do it;
    // the application has to find a place for it.
    TBXAppContext::shared().showAlert("Failed to load", "The server did not answer.");
    TBXAlertController *alert = TBXAlertController::currentAlert();
    QVERIFY(alert);
    QCOMPARE(alert->title(), QStringLiteral("Failed to load"));
    QCOMPARE(alert->message(), QStringLiteral("The server did not answer."));
    QCOMPARE(alert->actionTitles(), QStringList{"OK"});
    // The alert's top-level window is the application's own, so it is shown inside it and not as a
    // separate window.
    QCOMPARE(alert->window(), app->window());
    QVERIFY(alert->triggerAction("OK"));
}

void TestShell::nibNamesFollowDeviceKind()
{
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Pad);
    QVERIFY(TBXViewController::isOnPad());
    QCOMPARE(TBXViewController::nibNameForDevice("Cell"), QStringLiteral("Cell_iPad"));
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);
    QVERIFY(!TBXViewController::isOnPad());
    QCOMPARE(TBXViewController::nibNameForDevice("Cell"), QStringLiteral("Cell_iPhone"));
    // An empty name gets no suffix: the result stays empty instead of becoming "_iPhone".
    QCOMPARE(TBXViewController::nibNameForDevice(QString()), QString());
    // Built and read while the kind is Phone, so the "User" in its settings comes back with the
    // phone suffix.
    TBXUserRootViewController user({{"title", "User"}, {"tabBarImage", "user"}, {"nib", "User"}});
    QCOMPARE(user.nibName(), QStringLiteral("User_iPhone"));
}

void TestShell::bundledImagesExist_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name :
         {"star", "book-32", "search", "inbox", "user", "gear", "clock", "bell", "info"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
        // Nine names, each with a selected variant, and the start picture below make 19 rows.
        // newRow copies its tag, so the temporary string may go.
        QTest::newRow(qPrintable(QString::fromLatin1(name) + "-selected"))
            << QString::fromLatin1(name) + "-selected";
    }
    QTest::newRow("startup_bg_rep") << QStringLiteral("startup_bg_rep");
}

void TestShell::bundledImagesExist()
{
    QFETCH(QString, name);
    const QIcon icon = TBXImages::imageNamed(name);
    QVERIFY(!icon.isNull());
    // A QIcon made from a file name is not null even when the file is missing; only asking for a
    // pixmap shows that there is a picture.
    QVERIFY(!icon.pixmap(30, 30).isNull());
    QVERIFY(QFile::exists(":/licences/ASSETS.md"));
}

void TestShell::dutchTableAndMissingKeys()
{
    // Lives on the stack: if a check below fails and returns early, its destructor still takes the
    // table out of the application.
    QTranslator dutch;
    QVERIFY(dutch.load(":/i18n/tbx_nl.qm"));
    QCoreApplication::installTranslator(&dutch);
    QCOMPARE(TBXTr("shell", "Next"), QStringLiteral("Volgende"));
    QCOMPARE(TBXTr("shell", "Error during login"), QStringLiteral("Fout bij het inloggen"));
    // The table-screen base's placeholder and the tab titles come from the
    // lower layers' part of the table.
    QCOMPARE(TBXTr("ui", "Loading..."), QStringLiteral("Laden..."));
    QCOMPARE(TBXTr("ui", "Items"), QStringLiteral("Boeken"));
    // A key without a translation comes back unchanged, so a gap in the table shows English text,
    // not an empty label.
    QCOMPARE(TBXTr("shell", "No such key here"), QStringLiteral("No such key here"));
    QCoreApplication::removeTranslator(&dutch);
    QCOMPARE(TBXTr("shell", "Next"), QStringLiteral("Next"));
    QTranslator english;
    // Loaded but not installed: this checks only that the bundled table exists and can be read.
    QVERIFY(english.load(":/i18n/tbx_en.qm"));
}

int main(int argc, char *argv[])
{
    // Must come before the application object, whose construction picks the platform plugin. It
    // replaces any value from the environment, so the tests need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TBXAppDelegate app(argc, argv);
    // Declared after the application, so it is destroyed first, along with its temporary
    // directory.
    TestShell test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shell.moc"
