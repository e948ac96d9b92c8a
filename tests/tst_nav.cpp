// Navigation containers: the phone stack, tab bars, the tablet's stacked
// pages, modal presentation, popovers and saved screen state.
#include "TBXAppearance.h"
#include "TBXBarButton.h"
#include "TBXBarButtonItem.h"
#include "TBXFormTableView.h"
#include "TBXInterfaceIdiom.h"
#include "TBXModalHost.h"
#include "TBXNavAppearance.h"
#include "TBXNavigationBar.h"
#include "TBXNavigationController.h"
#include "TBXNavigationItem.h"
#include "TBXPopover.h"
#include "TBXRestoration.h"
#include "TBXScreen.h"
#include "TBXSideTabBarController.h"
#include "TBXStackedPagesController.h"
#include "TBXTabBar.h"
#include "TBXTabBarButton.h"
#include "TBXTabBarController.h"
#include "TBXTabBarItem.h"
#include "TBXTableView.h"
#include "TBXTextScale.h"
#include "TBXWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {
// Runs Qt Test cases against a set of screen containers, checking which screens show, where they
// lie, who owns them and in what order their lifecycle hooks fire. Test screens append "name:hook"
// strings to this one shared list, so a test clears it just before the action it studies and then
// compares the whole list. Each case puts its container into a fresh phone-sized window, acts
// through the container's methods or simulated input, and reads back the stack, the geometry and
// the list. Transitions take no time unless a case sets a duration, so most checks can follow the
// call directly; the others wait with QTRY_VERIFY.
QStringList g_log;

// Records its hooks as "name:hook".
class Probe : public TBXScreen
{
public:
    // One name serves as title, object name and restoration identifier, so a screen can be
    // recognised in bar titles, in the log and in saved state alike. The size defaults to a half
    // page; a test that needs a full-width first page has to ask for it.
    explicit Probe(const QString &name, QWidget *parent = nullptr, PageSize size = HalfPage)
        : TBXScreen(parent)
        , m_size(size)
    {
        setTitle(name);
        setObjectName(name);
        setRestorationIdentifier(name);
    }
    // Read by the stacked pages to choose a width; the navigation stack and tab tests leave it at
    // the default.
    PageSize stackedPageSize() const override { return m_size; }

protected:
    // The hooks log the object name rather than the title, so a test can call setTitle later, as
    // with "Renamed" or "Loans", without changing what the log entries look like.
    void viewDidLoad() override { g_log << objectName() + ":didLoad"; }
    void viewWillAppear(bool) override { g_log << objectName() + ":willAppear"; }
    void viewDidAppear(bool) override { g_log << objectName() + ":didAppear"; }
    void viewWillDisappear(bool) override { g_log << objectName() + ":willDisappear"; }
    void viewDidDisappear(bool) override { g_log << objectName() + ":didDisappear"; }

private:
    PageSize m_size;
};

// A page of rows whose text starts at the left, as the lists' rows; each
// row opens the next page beside this one.
class RowsPage : public Probe
{
public:
    // Builds three full-width rows, so a row's rectangle shows directly whether its page is cut
    // off or covered. The page size is passed on to Probe with no parent, which leaves ownership
    // to the container the page is pushed on.
    RowsPage(const QString &name, PageSize size)
        : Probe(name, nullptr, size)
    {
        auto *layout = new QVBoxLayout(this);
        for (int i = 0; i < 3; ++i) {
            auto *row = new QPushButton(name + " row " + QString::number(i), this);
            // The object name, such as "Items-row1", is what a failed focus check prints, so the
            // offending row can be told from the output.
            row->setObjectName(name + "-row" + QString::number(i));
            row->setStyleSheet("text-align: left");
            layout->addWidget(row);
            rows << row;
        }
        // The stretch takes the spare height and keeps the rows together at the top of the page.
        layout->addStretch();
    }
    // Public so that tests can click a row or measure it by index. The rows are children of the
    // page, so these pointers are valid only as long as the page lives.
    QList<QPushButton *> rows;
};

// Returns an empty string when the variable is unset, which grab() takes as the signal to save
// nothing.
QString grabDir()
{
    return qEnvironmentVariable("TBX_GRAB_DIR");
}

// Writes a picture of the widget for looking at by eye; no test reads it back. In a normal run the
// environment variable is unset and this does nothing, so calls to it can't change a result.
void grab(QWidget *w, const QString &name)
{
    if (!grabDir().isEmpty())
        w->grab().save(grabDir() + "/" + name + ".png");
}
} // namespace

// Qt Test runs the private slots in declaration order and wraps each run, including each data row,
// in init() and cleanup(). A slot ending in _data supplies the rows for the slot of the same name
// without that ending, so the two must be renamed together. Helpers must stay out of the slots
// section, or they would be run as tests.
class TestNav : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pushAndPopCallHooksInOrder();
    void animatedPushEndsWithDidAppear();
    void pushWhileSlidingIsIgnored_data();
    void pushWhileSlidingIsIgnored();
    void backButtonTitle_data();
    void backButtonTitle();
    void backButtonPops();
    void barButtonsShowAndTrigger();
    void largeTextKeepsBarsApart();
    void screenBehindAModalTakesNothing();
    void leftButtonsReplaceBackButton();
    void poppedScreenGoesBackToItsOwner();
    void popToRootAndSetViewControllers();
    void translucentBarExtendsContentUnderIt();

    void tabsSwitchAndForwardHooks();
    void tabBadgesAndItemsFromStackRoots();
    void badgeStaysInsideItsButton_data();
    void badgeStaysInsideItsButton();
    void tappingSelectedTabPopsToRoot();
    void hiddenStackGetsNoHooksUntilShown();
    void hiddenTabBuildsItsBarWhenShown();
    void replacingTheWindowRootDiscardsTheOldOne();
    void sideTabBarExtraItemIsNotATab();

    void stackedPagesPushFromLowerPageRemovesPagesAbove();
    void stackedPagesPushOfAPageFurtherRightMovesIt_data();
    void stackedPagesPushOfAPageFurtherRightMovesIt();
    void stackedPagesWidthsAndOverflowScroll();
    void stackedPagesFindPageHoldingAScreen();
    void stackedPagesRootTitleAndReadableWidth();
    void stackedPagesShowAndGoBack_data();
    void stackedPagesShowAndGoBack();

    void presentFullScreenAndDismiss();
    void formSheetIsCentredOnTablets();
    void presentedScreenOwnership();

    void popoverPlacementAndOutsideTouch();

    void restorationRule_data();
    void restorationRule();
    void restorationRoundTrip();
    void restorationRefusedLeavesScreensAlone();
    void restorationOfStackedPages();

    void groupedTablesAndFormsShareOneGrey();

private:
    // Holds the window of the running test only: init() makes it and cleanup() destroys it,
    // together with the container that was set as its root.
    std::unique_ptr<TBXWindow> m_window;
};

void TestNav::init()
{
    // Duration and idiom are static settings that outlive a test, and several tests change them.
    // Setting both here keeps a slide time of 60 or the Pad idiom from leaking into the next test.
    // With duration 0 even an animated push has ended when the call returns, so the log can be
    // compared at once.
    TBXNavAppearance::setAnimationDuration(0);
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);
    // Closing the previous window can log disappear hooks as well, so the list is emptied here,
    // before the new test begins.
    g_log.clear();
    m_window = std::make_unique<TBXWindow>();
    // The phone size used unless a test resizes the window; positions such as "width minus one"
    // are worked out from it.
    m_window->resize(375, 667);
}

void TestNav::cleanup()
{
    // Destroying the window takes its screens along. Objects that were released with deleteLater
    // are still waiting at that point, because no event loop has returned to handle them, so they
    // are flushed on the next line instead of surviving into the following test.
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestNav::pushAndPopCallHooksInOrder()
{
    auto *a = new Probe("A");
    auto *nav = new TBXNavigationController(a);
    m_window->setRootViewController(nav);
    m_window->show();
    // The first screen loads when the window shows it, not when it is constructed, which is why
    // the log starts with didLoad.
    QCOMPARE(g_log, QStringList({"A:didLoad", "A:willAppear", "A:didAppear"}));

    g_log.clear();
    auto *b = new Probe("B");
    nav->pushViewController(b, true);
    // The leaving screen is told first and B loads only once it is pushed. The two "did" hooks
    // come after both "will" hooks, again with the leaving screen first.
    QCOMPARE(
        g_log,
        QStringList(
            {"A:willDisappear", "B:didLoad", "B:willAppear", "A:didDisappear", "B:didAppear"}));
    QCOMPARE(nav->viewControllers(), QList<TBXScreen *>({a, b}));
    QCOMPARE(nav->topViewController(), b);
    QCOMPARE(b->navigationController(), nav);
    QCOMPARE(b->parentViewController(), nav);
    QVERIFY(b->isVisible());
    QVERIFY(!a->isVisible());
    QCOMPARE(nav->navigationBar()->titleText(), QString("B"));

    g_log.clear();
    QCOMPARE(nav->popViewController(true), b);
    // B:didLoad has no counterpart here: A was loaded before and keeps its view, so coming back
    // runs only the appear hooks.
    QCOMPARE(g_log,
             QStringList({"B:willDisappear", "A:willAppear", "B:didDisappear", "A:didAppear"}));
    QCOMPARE(nav->viewControllers(), QList<TBXScreen *>({a}));
    QCOMPARE(nav->popViewController(true), nullptr); // the root stays
    QCOMPARE(nav->navigationBar()->titleText(), QString("A"));
    // With one screen left there is nothing to go back to, so the bar drops its back button.
    QVERIFY(!nav->navigationBar()->backButton());
}

void TestNav::animatedPushEndsWithDidAppear()
{
    // A non-zero duration makes the intermediate state observable: the call returns while B is
    // still sliding.
    TBXNavAppearance::setAnimationDuration(60);
    auto *nav = new TBXNavigationController(new Probe("A"));
    m_window->setRootViewController(nav);
    m_window->show();
    g_log.clear();
    auto *b = new Probe("B");
    QVERIFY(nav->pushViewController(b, true));
    QVERIFY(nav->isTransitioning());
    // The hooks split around the slide. These three run inside the push call; the two "did" hooks
    // wait for the slide to end.
    QCOMPARE(g_log, QStringList({"A:willDisappear", "B:didLoad", "B:willAppear"}));
    QVERIFY(b->x() > 0); // starts off to the right
    QTRY_VERIFY(!nav->isTransitioning());
    // Three entries were logged before the slide ended, so mid(3) picks out what the end of the
    // slide added.
    QCOMPARE(g_log.mid(3), QStringList({"A:didDisappear", "B:didAppear"}));
    QCOMPARE(b->pos(), QPoint(0, 0));
    // A pop while a push slides finishes the push first.
    auto *c = new Probe("C");
    // C starts to slide and the pop comes straight after, with no event loop in between, so the
    // push is certain to be unfinished at that moment.
    QVERIFY(nav->pushViewController(c, true));
    QCOMPARE(nav->popViewController(true), c);
    // Entries 0 to 4 belong to the push of B. The five from index 5 are the complete push of C,
    // ending in C:didAppear although it was interrupted. The length limit leaves out the hooks of
    // the pop itself, which follow.
    QCOMPARE(
        g_log.mid(5, 5),
        QStringList(
            {"B:willDisappear", "C:didLoad", "C:willAppear", "B:didDisappear", "C:didAppear"}));
    QTRY_VERIFY(!nav->isTransitioning());
    QCOMPARE(nav->viewControllers(), QList<TBXScreen *>({nav->rootViewController(), b}));
}

void TestNav::pushWhileSlidingIsIgnored_data()
{
    // One test body serves two containers; the flag chooses which of them is built.
    QTest::addColumn<bool>("pages");
    QTest::newRow("navigation stack") << false;
    QTest::newRow("stacked pages") << true;
}

// A quick double tap pushes once: the second push comes while the first
// screen still slides in.
void TestNav::pushWhileSlidingIsIgnored()
{
    QFETCH(bool, pages);
    TBXNavAppearance::setAnimationDuration(60);
    m_window->resize(1024, 768);
    // A full page as root makes the stacked pages wider than the window once a second page is
    // added, so the position of that page can be told from the root's.
    auto *root = new Probe("Root", nullptr, TBXScreen::FullPage);
    auto *nav = pages ? nullptr : new TBXNavigationController(root);
    auto *stacked = pages ? new TBXStackedPagesController(root) : nullptr;
    m_window->setRootViewController(pages ? static_cast<TBXScreen *>(stacked) : nav);
    m_window->show();
    // Hides the difference between the two push signatures: the stacked pages need to know the
    // page pushed from, the navigation stack has no use for it. Both return whether the push was
    // accepted.
    auto push = [&](TBXScreen *screen, TBXScreen *from) {
        return pages ? stacked->pushViewController(screen, from, true)
                     : nav->pushViewController(screen, true);
    };
    auto count = [&] {
        return pages ? stacked->viewControllers().size() : nav->viewControllers().size();
    };
    auto *first = new Probe("First");
    QVERIFY(push(first, root));
    QVERIFY(pages ? stacked->isPushing() : nav->isPushing());
    // A QPointer turns null when its object is deleted, so the test can see the refused screen go
    // without touching freed memory.
    QPointer<Probe> second = new Probe("Second");
    QVERIFY(!push(second, root));
    QCOMPARE(count(), 2);
    // A screen kept by its owner is left to the owner.
    auto *kept = new Probe("Kept", m_window.get());
    // An explicit hide() keeps this child of the window from appearing by itself, since Qt shows
    // children along with their parent unless they were hidden explicitly.
    kept->hide();
    QVERIFY(!push(kept, root));
    // The wait runs the event loop, which both carries out the deferred deletion of the refused
    // screen and lets the first push finish.
    QTRY_VERIFY(second.isNull()); // nobody owned it: it goes
    QTRY_VERIFY(!(pages ? stacked->isPushing() : nav->isPushing()));
    QCOMPARE(count(), 2);
    QCOMPARE(kept->parentWidget(), m_window.get());
    // Pages are placed one after another, so the first pushed page starts where the 1024 wide root
    // ends. In the navigation stack the screen covers the content area and ends at the origin.
    QCOMPARE(first->pos(), pages ? QPoint(1024, 0) : QPoint(0, 0));
    QVERIFY(first->isAppeared());
    // Once in place, the next push goes through.
    QVERIFY(push(kept, first));
    // Three screens: root, first and kept. The refused pushes left nothing behind that blocks a
    // later one.
    QCOMPARE(count(), 3);
}

void TestNav::backButtonTitle_data()
{
    QTest::addColumn<QString>("previousTitle");
    QTest::addColumn<QString>("backTitle");
    QTest::addColumn<QString>("expected");
    QTest::newRow("previous screen's title") << "Items"
                                             << ""
                                             << "Items";
    QTest::newRow("no title") << ""
                              << ""
                              << "Back";
    QTest::newRow("own back title") << "Items"
                                    << "Lists"
                                    << "Lists";
}

void TestNav::backButtonTitle()
{
    QFETCH(QString, previousTitle);
    QFETCH(QString, backTitle);
    QFETCH(QString, expected);
    auto *a = new Probe("A");
    a->setTitle(previousTitle);
    // The text belongs to the screen that is returned to, not to the one that shows the button.
    // Leaving it empty falls back to that screen's title, and an empty title falls back to "Back".
    a->navigationItem()->setBackButtonTitle(backTitle);
    auto *nav = new TBXNavigationController(a);
    m_window->setRootViewController(nav);
    m_window->show();
    nav->pushViewController(new Probe("B"), false);
    QVERIFY(nav->navigationBar()->backButton());
    QCOMPARE(nav->navigationBar()->backButton()->text(), expected);
}

void TestNav::backButtonPops()
{
    auto *nav = new TBXNavigationController(new Probe("A"));
    m_window->setRootViewController(nav);
    m_window->show();
    nav->pushViewController(new Probe("B"), false);
    nav->pushViewController(new Probe("C"), false);
    QCOMPARE(nav->navigationBar()->backButton()->text(), QString("B"));
    // A real click covers the path from the button to the pop, which calling popViewController
    // directly would miss. The button is fetched afresh afterwards because its text now names A.
    QTest::mouseClick(nav->navigationBar()->backButton(), Qt::LeftButton);
    QCOMPARE(nav->viewControllers().size(), 2);
    QCOMPARE(nav->topViewController()->title(), QString("B"));
    QCOMPARE(nav->navigationBar()->backButton()->text(), QString("A"));
    // The title follows changes of the top screen.
    nav->topViewController()->setTitle("Renamed");
    QCOMPARE(nav->navigationBar()->titleText(), QString("Renamed"));
}

// At 200 % text the bar buttons of the two sides never overlap (they end
// in an ellipsis), and a tab's icon and label both fit in the tab bar.
void TestNav::largeTextKeepsBarsApart()
{
    // The guard has to be a named local: an unnamed temporary would be destroyed at the end of
    // this statement, before anything is laid out.
    const TBXScopedTextScale textScale(2);
    auto *a = new Probe("Items");
    a->navigationItem()->setLeftBarButtonItem(new TBXBarButtonItem("Add to calendar"));
    a->navigationItem()->setRightBarButtonItem(new TBXBarButtonItem("Select"));
    auto *nav = new TBXNavigationController(a);
    m_window->setRootViewController(nav);
    m_window->resize(375, 667);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    TBXNavigationBar *bar = nav->navigationBar();
    // The bar makes its buttons when it shows, so the geometry is read only after both sides have
    // some; first() on an empty list isn't allowed.
    QTRY_VERIFY(!bar->leftButtons().isEmpty() && !bar->rightButtons().isEmpty());
    const QRect left = bar->leftButtons().first()->geometry();
    const QRect right = bar->rightButtons().first()->geometry();
    // QRect::right() is the last column inside the rectangle, so a strict comparison means that
    // not even one column is shared. The two positions are printed on failure.
    QVERIFY2(left.right() < right.left(),
             qPrintable(QStringLiteral("%1 .. %2").arg(left.right()).arg(right.left())));
    QVERIFY(right.right() <= bar->width());

    TBXTabBarItem item(QStringLiteral("Featured"), QIcon(), QIcon());
    TBXTabBarButton tab(&item);
    // 75 by 49 is one fifth of the 375 wide phone window by the height of the tab bar, the space a
    // tab gets when there are five.
    tab.resize(75, 49);
    const QRect icon = tab.iconRect();
    QVERIFY(icon.top() >= 0 && icon.width() >= 12);
    QFont label = TBXNavAppearance::font(10);
    // The base size is 10, and 10 times 1.5 is 15. The test measures with that size because at 200
    // % the label has stopped growing, where a plain doubling would give 20.
    label.setPixelSize(15); // the label stops growing at 150 %
    // The icon's bottom row, a gap of 2 and the label's line height must together stay within the
    // button's 49.
    QVERIFY(icon.bottom() + 2 + QFontMetrics(label).height() <= tab.height());
    // Leaves 71 of the 75 for the word, so it doesn't run up against the neighbouring tabs.
    QVERIFY(QFontMetrics(label).horizontalAdvance(QStringLiteral("Featured")) <= tab.width() - 4);
}

void TestNav::barButtonsShowAndTrigger()
{
    auto *a = new Probe("A");
    auto *edit = new TBXBarButtonItem("Edit");
    auto *gear = new TBXBarButtonItem(QIcon());
    a->navigationItem()->setRightBarButtonItems({edit, gear});
    auto *nav = new TBXNavigationController(a);
    m_window->setRootViewController(nav);
    m_window->show();
    // Looked up by item rather than by position, so the checks on order below don't depend on how
    // the bar lists its buttons.
    TBXBarButton *editButton = nav->navigationBar()->buttonForItem(edit);
    TBXBarButton *gearButton = nav->navigationBar()->buttonForItem(gear);
    QVERIFY(editButton && gearButton);
    QCOMPARE(edit->parent(), a->navigationItem()); // adopted
    // Right items are laid from the right edge inwards; the title stays centred.
    QCOMPARE(editButton->geometry().right(), m_window->width() - 1);
    QVERIFY(gearButton->geometry().right() < editButton->geometry().left());
    QSignalSpy spy(edit, &TBXBarButtonItem::triggered);
    QTest::mouseClick(editButton, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    // Changing the item must reach a button that already exists. The click that follows then emits
    // nothing, so the count stays at 1.
    edit->setEnabled(false);
    QTest::mouseClick(editButton, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    edit->setTitle("Done");
    // The button is asked for again after each change to its item, so the check holds whether the
    // bar updates the button or replaces it.
    QCOMPARE(nav->navigationBar()->buttonForItem(edit)->text(), QString("Done"));
    QCOMPARE(nav->navigationBar()->buttonForItem(edit)->accessibleName(), QString("Done"));
    // An icon-only item is named by its label, and shows no text.
    gear->setAccessibilityLabel("Settings");
    QCOMPARE(nav->navigationBar()->buttonForItem(gear)->accessibleName(), QString("Settings"));
    QVERIFY(nav->navigationBar()->buttonForItem(gear)->text().isEmpty());
    grab(m_window.get(), "nav-bar-buttons");
}

void TestNav::leftButtonsReplaceBackButton()
{
    auto *nav = new TBXNavigationController(new Probe("A"));
    m_window->setRootViewController(nav);
    m_window->show();
    auto *b = new Probe("B");
    auto *cancel = new TBXBarButtonItem("Cancel");
    // The left item is set before the push, so the bar is first filled with it in place of a back
    // button.
    b->navigationItem()->setLeftBarButtonItem(cancel);
    nav->pushViewController(b, false);
    QVERIFY(!nav->navigationBar()->backButton());
    QVERIFY(nav->navigationBar()->buttonForItem(cancel));
    // Changing this flag on a screen that is already showing updates the bar at once; both buttons
    // are then present, the back button outermost.
    b->navigationItem()->setLeftItemsSupplementBackButton(true);
    QVERIFY(nav->navigationBar()->backButton());
    QVERIFY(nav->navigationBar()->buttonForItem(cancel)->x()
            >= nav->navigationBar()->backButton()->geometry().right());
    // Without left items the back button would return on its own. Clearing them first means that
    // its absence can come only from the flag set next.
    b->navigationItem()->setLeftBarButtonItem(nullptr);
    b->navigationItem()->setHidesBackButton(true);
    QVERIFY(!nav->navigationBar()->backButton());
}

void TestNav::poppedScreenGoesBackToItsOwner()
{
    auto *root = new Probe("Root");
    auto *nav = new TBXNavigationController(root);
    m_window->setRootViewController(nav);
    m_window->show();
    // A screen kept by another (as settings keeps its sub-screens) survives
    // the pop and can be pushed again; a screen nobody kept is deleted.
    auto *kept = new Probe("Kept", root);
    // Explicitly hidden so that it doesn't show inside the root when the root is hidden by a push
    // and shown again by a pop.
    kept->hide();
    QPointer<TBXScreen> loose = new Probe("Loose");
    nav->pushViewController(kept, false);
    nav->pushViewController(loose, false);
    nav->popViewController(false);
    nav->popViewController(false);
    // The deletion is deferred, so the wait has to run the event loop before the pointer turns
    // null.
    QTRY_VERIFY(loose.isNull());
    QCOMPARE(kept->parentWidget(), root);
    QVERIFY(!kept->isVisible());
    g_log.clear();
    nav->pushViewController(kept, false);
    QCOMPARE(nav->topViewController(), kept);
    // There is no Kept:didLoad: the screen was loaded at its first push and keeps its content from
    // one push to the next.
    QCOMPARE(g_log,
             QStringList(
                 {"Root:willDisappear", "Kept:willAppear", "Root:didDisappear", "Kept:didAppear"}));
    // Deleted while on the stack by its owner: the stack forgets it and the
    // screen below shows again.
    delete kept;
    QCOMPARE(nav->viewControllers(), QList<TBXScreen *>({root}));
    QVERIFY(root->isVisible());
    QCOMPARE(nav->navigationBar()->titleText(), QString("Root"));
}

void TestNav::popToRootAndSetViewControllers()
{
    auto *root = new Probe("A");
    auto *nav = new TBXNavigationController(root);
    m_window->setRootViewController(nav);
    m_window->show();
    auto *b = new Probe("B");
    auto *c = new Probe("C");
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    g_log.clear();
    const QList<TBXScreen *> popped = nav->popToRootViewController(false);
    // The popped screens come back from the bottom of the stack upwards. They are compared only as
    // addresses, since screens with no owner are about to be deleted.
    QCOMPARE(popped, QList<TBXScreen *>({b, c}));
    // B was never showing during the pop: only C and A are told.
    QCOMPARE(g_log,
             QStringList({"C:willDisappear", "A:willAppear", "C:didDisappear", "A:didAppear"}));

    auto *x = new Probe("X");
    auto *y = new Probe("Y");
    g_log.clear();
    // Replaces the whole stack: the last entry becomes the visible screen and A leaves. X goes in
    // below without being loaded, so it has no entry in the log, yet its title already names the
    // back button.
    nav->setViewControllers({x, y}, false);
    QCOMPARE(nav->viewControllers(), QList<TBXScreen *>({x, y}));
    QCOMPARE(
        g_log,
        QStringList(
            {"A:willDisappear", "Y:didLoad", "Y:willAppear", "A:didDisappear", "Y:didAppear"}));
    QVERIFY(y->isVisible());
    QVERIFY(!x->isVisible());
    QCOMPARE(nav->navigationBar()->backButton()->text(), QString("X"));
}

void TestNav::translucentBarExtendsContentUnderIt()
{
    auto *a = new Probe("A");
    auto *nav = new TBXNavigationController(a);
    m_window->setRootViewController(nav);
    m_window->show();
    // With an opaque bar the screen starts below it and is shorter by its height. Nothing
    // overlaps, so the guide that tells a screen how much of its top is covered is 0.
    QCOMPARE(a->mapTo(nav, QPoint(0, 0)).y(), TBXNavigationBar::kHeight);
    QCOMPARE(a->height(), m_window->height() - TBXNavigationBar::kHeight);
    QCOMPARE(a->topLayoutGuide(), 0);
    // The change applies to a screen that is already showing: it moves to the top and takes the
    // full height, and the covered strip is now reported through the guide.
    nav->setTranslucent(true);
    QCOMPARE(a->mapTo(nav, QPoint(0, 0)).y(), 0);
    QCOMPARE(a->height(), m_window->height());
    QCOMPARE(a->topLayoutGuide(), TBXNavigationBar::kHeight);
    nav->setNavigationBarHidden(true);
    QVERIFY(!nav->navigationBar()->isVisible());
    // The bar stays translucent but is hidden, so it covers nothing and the guide returns to 0.
    QCOMPARE(a->topLayoutGuide(), 0);
}

void TestNav::tabsSwitchAndForwardHooks()
{
    auto *tabs = new TBXTabBarController;
    QList<TBXScreen *> stacks;
    for (const char *name : {"Featured", "Items", "Search", "Inbox", "User"})
        stacks << new TBXNavigationController(new Probe(name));
    tabs->setViewControllers(stacks);
    m_window->setRootViewController(tabs);
    m_window->show();
    QCOMPARE(tabs->selectedIndex(), 0);
    // Of the five tabs just the selected one is loaded and told that it appears; the others stay
    // unloaded until chosen.
    QCOMPARE(g_log, QStringList({"Featured:didLoad", "Featured:willAppear", "Featured:didAppear"}));
    g_log.clear();
    QSignalSpy spy(tabs, &TBXTabBarController::didSelectViewController);
    QTest::mouseClick(tabs->tabBar()->buttonAt(3), Qt::LeftButton);
    QCOMPARE(tabs->selectedIndex(), 3);
    QCOMPARE(spy.count(), 1);
    // A tab switch uses the same order as a push. Inbox loads only at this moment, between the
    // "will" and "did" hooks of the screen it replaces.
    QCOMPARE(g_log,
             QStringList({"Featured:willDisappear",
                          "Inbox:didLoad",
                          "Inbox:willAppear",
                          "Featured:didDisappear",
                          "Inbox:didAppear"}));
    QVERIFY(stacks.at(3)->isVisible());
    QVERIFY(!stacks.at(0)->isVisible());
    QVERIFY(tabs->tabBar()->buttonAt(3)->isSelected());
    QVERIFY(!tabs->tabBar()->buttonAt(0)->isSelected());
    // The tab bar is 49 points at the bottom; the stacks fill the rest.
    QCOMPARE(
        tabs->tabBar()->geometry(),
        QRect(0, m_window->height() - TBXTabBar::kHeight, m_window->width(), TBXTabBar::kHeight));
    QCOMPARE(stacks.at(3)->height(), m_window->height() - TBXTabBar::kHeight);
    // Asked of the stack itself, this must find the tab controller, so that screens in a tab can
    // reach their container.
    QCOMPARE(stacks.at(3)->tabBarController(), tabs);
}

void TestNav::tabBadgesAndItemsFromStackRoots()
{
    auto *tabs = new TBXTabBarController;
    QList<TBXScreen *> stacks;
    for (const char *name : {"Featured", "Items", "Search", "Inbox", "User"}) {
        auto *root = new Probe(name);
        root->tabBarItem()->setImage(QIcon());
        stacks << new TBXNavigationController(root);
    }
    tabs->setViewControllers(stacks);
    m_window->setRootViewController(tabs);
    m_window->show();
    QStringList titles;
    // Each tab was handed a navigation stack, not a titled screen, so the titles must be taken
    // from the first screen inside each stack.
    for (TBXTabBarItem *item : tabs->tabBar()->items())
        titles << item->title();
    QCOMPARE(titles, QStringList({"Featured", "Items", "Search", "Inbox", "User"}));
    // The stack's root owns the item the tab shows, so the root sets the badge.
    TBXScreen *inboxRoot
        = static_cast<TBXNavigationController *>(stacks.at(3))->rootViewController();
    inboxRoot->tabBarItem()->setBadgeValue("3");
    QCOMPARE(tabs->tabBar()->buttonAt(3)->badgeText(), QString("3"));
    // The neighbouring tab is checked as well, so a badge put on the wrong button would be
    // noticed.
    QCOMPARE(tabs->tabBar()->buttonAt(2)->badgeText(), QString());
    tabs->setSelectedIndex(1);
    grab(m_window.get(), "tab-bar-badge");
    // A null string is how a badge is removed; the button's text must then be empty again.
    inboxRoot->tabBarItem()->setBadgeValue(QString());
    QCOMPARE(tabs->tabBar()->buttonAt(3)->badgeText(), QString());
}

void TestNav::badgeStaysInsideItsButton_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QString>("badge");
    QTest::newRow("100 %") << 1.0 << "5";
    QTest::newRow("100 %, three digits") << 1.0 << "120";
    QTest::newRow("150 %") << 1.5 << "5";
    QTest::newRow("200 %") << 2.0 << "5";
    QTest::newRow("200 %, three digits") << 2.0 << "120";
}

void TestNav::badgeStaysInsideItsButton()
{
    QFETCH(qreal, scale);
    QFETCH(QString, badge);
    // Starts at scale 1 whatever the row asks for, because the height measured at normal size is
    // the baseline for the larger scales. The guard stays alive until the end, beyond the direct
    // call that changes the scale.
    const TBXScopedTextScale textScale(1);
    auto *tabs = new TBXTabBarController;
    QList<TBXScreen *> stacks;
    for (const char *name : {"Featured", "Items", "Search", "Inbox", "User"})
        stacks << new TBXNavigationController(new Probe(name));
    tabs->setViewControllers(stacks);
    m_window->resize(375, 667);
    m_window->setRootViewController(tabs);
    m_window->show();
    TBXTabBarButton *inbox = tabs->tabBar()->buttonAt(3);
    // Without a badge value there is no pill, and its rectangle is empty rather than merely
    // unpainted.
    QVERIFY(inbox->badgeRect().isEmpty());
    // The badge is set on the item of the stack's root screen, found here by type because the list
    // holds plain screens.
    stacks.at(3)->findChild<Probe *>()->tabBarItem()->setBadgeValue(badge);
    const int heightAtNormalSize = inbox->badgeRect().height();
    // Scaled after the badge is in place, so the button must work out the pill again for the new
    // size instead of keeping the old one.
    TBXAppearance::setTextScale(scale);
    const QRect pill = inbox->badgeRect();
    // Nothing of the pill is cut by the button's edges, and its number has
    // room: it grows with the text.
    QVERIFY2(inbox->rect().contains(pill),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(pill.x())
                            .arg(pill.y())
                            .arg(pill.width())
                            .arg(pill.height())));
    // At least as wide as it is high: "5" gives a round pill at the smallest, while "120" may
    // stretch it sideways.
    QVERIFY(pill.height() >= 18 && pill.width() >= pill.height());
    // At 100 % both measurements are taken at the same scale and are equal, so growth is demanded
    // only above it.
    if (scale > 1)
        QVERIFY(pill.height() > heightAtNormalSize);
    grab(m_window.get(), "tab-bar-badge-large-text");
}

void TestNav::tappingSelectedTabPopsToRoot()
{
    auto *tabs = new TBXTabBarController;
    auto *nav = new TBXNavigationController(new Probe("Featured"));
    tabs->setViewControllers({nav, new TBXNavigationController(new Probe("Items"))});
    m_window->setRootViewController(tabs);
    m_window->show();
    // The stack is two deep before the click, which makes the pop to one screen visible. The click
    // lands on the tab that is already selected.
    nav->pushViewController(new Probe("Detail"), false);
    QTest::mouseClick(tabs->tabBar()->buttonAt(0), Qt::LeftButton);
    QCOMPARE(nav->viewControllers().size(), 1);
    QCOMPARE(tabs->selectedIndex(), 0);
}

void TestNav::hiddenStackGetsNoHooksUntilShown()
{
    auto *tabs = new TBXTabBarController;
    auto *items = new TBXNavigationController(new Probe("Items"));
    tabs->setViewControllers({new TBXNavigationController(new Probe("Featured")), items});
    m_window->setRootViewController(tabs);
    m_window->show();
    g_log.clear();
    // A reload of the items tab pushes while another tab shows.
    items->pushViewController(new Probe("Detail"), true);
    // Not even didLoad runs: a push on a hidden stack changes the list of screens and nothing
    // more. Animation is asked for, but there is nothing to animate while the stack is out of
    // sight.
    QVERIFY(g_log.isEmpty());
    tabs->setSelectedIndex(1);
    // When the tab is chosen, only the top screen is loaded and told. Items, which is covered, has
    // no entry.
    QCOMPARE(g_log,
             QStringList({"Featured:willDisappear",
                          "Detail:didLoad",
                          "Detail:willAppear",
                          "Featured:didDisappear",
                          "Detail:didAppear"}));
}

void TestNav::hiddenTabBuildsItsBarWhenShown()
{
    auto *items = new Probe("Items");
    auto *select = new TBXBarButtonItem("Select");
    items->navigationItem()->setRightBarButtonItems({select});
    auto *itemsStack = new TBXNavigationController(items);
    auto *featured = new Probe("Featured");
    featured->navigationItem()->setRightBarButtonItems({new TBXBarButtonItem("Edit")});
    auto *tabs = new TBXTabBarController;
    tabs->setViewControllers({new TBXNavigationController(featured), itemsStack});
    m_window->setRootViewController(tabs);
    m_window->show();
    // The start makes no buttons for the tab behind.
    QVERIFY(itemsStack->navigationBar()->findChildren<TBXBarButton *>().isEmpty());
    QCOMPARE(tabs->viewControllers()
                 .at(0)
                 ->findChild<TBXNavigationBar *>()
                 ->findChildren<TBXBarButton *>()
                 .size(),
             1);
    // A change while hidden, then the tab shows: the bar has what is current.
    select->setTitle("Choose");
    items->setTitle("Loans");
    QVERIFY(itemsStack->navigationBar()->findChildren<TBXBarButton *>().isEmpty());
    // Selecting the tab shows the bar, which is when its buttons are made and laid out.
    tabs->setSelectedIndex(1);
    TBXBarButton *button = itemsStack->navigationBar()->buttonForItem(select);
    QVERIFY(button && button->isVisible());
    QCOMPARE(button->text(), QString("Choose"));
    QCOMPARE(itemsStack->navigationBar()->titleText(), QString("Loans"));
    QCOMPARE(button->geometry().right(), m_window->width() - 1);
    // Asking a bar that never showed makes its buttons at once.
    TBXNavigationItem item;
    auto *compose = new TBXBarButtonItem("Compose");
    item.setRightBarButtonItems({compose});
    // Declared after the item, so it is destroyed before it: locals go in reverse order, and the
    // bar never outlives the item it was given.
    TBXNavigationBar bar;
    bar.setContent(&item, "Inbox", "Back");
    // Setting the content only stores it. The next two calls ask for buttons, and the answer must
    // be the same as if the bar had been shown.
    QVERIFY(bar.findChildren<TBXBarButton *>().isEmpty());
    QVERIFY(bar.buttonForItem(compose));
    QVERIFY(bar.backButton());
    QCOMPARE(bar.titleText(), QString("Inbox"));
}

void TestNav::replacingTheWindowRootDiscardsTheOldOne()
{
    // The stack itself is watched, not the screen in it: what must go is everything that was the
    // window's root.
    QPointer<TBXScreen> signIn = new TBXNavigationController(new Probe("SignIn"));
    m_window->setRootViewController(signIn);
    m_window->show();
    g_log.clear();
    auto *main = new TBXNavigationController(new Probe("Main"));
    m_window->setRootViewController(main);
    // Unlike a push, the old root finishes both of its disappear hooks before the new one is even
    // loaded. The two never overlap.
    QCOMPARE(g_log,
             QStringList({"SignIn:willDisappear",
                          "SignIn:didDisappear",
                          "Main:didLoad",
                          "Main:willAppear",
                          "Main:didAppear"}));
    QCOMPARE(m_window->rootViewController(), main);
    QCOMPARE(main->geometry(), m_window->rect());
    QTRY_VERIFY(signIn.isNull());
    g_log.clear();
    // Hiding the window counts as leaving the screen, so the root gets its disappear hooks
    // although it stays the root.
    m_window->hide();
    QCOMPARE(g_log, QStringList({"Main:willDisappear", "Main:didDisappear"}));
}

void TestNav::sideTabBarExtraItemIsNotATab()
{
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Pad);
    m_window->resize(1024, 768);
    auto *side = new TBXSideTabBarController;
    QList<TBXScreen *> stacks;
    for (const char *name : {"Featured", "Items", "Search", "Inbox", "User"})
        stacks << new TBXStackedPagesController(new Probe(name, nullptr, TBXScreen::FullPage));
    side->setViewControllers(stacks);
    // Extra items are numbered apart from the tabs: with five tabs present, the first extra item
    // still gets 0. That number is what the signal reports and what buttonForExtraItem() takes.
    const int settings = side->addExtraItem(new TBXTabBarItem("Settings", QIcon(), QIcon()));
    QCOMPARE(settings, 0);
    m_window->setRootViewController(side);
    m_window->show();
    QSignalSpy spy(side, &TBXSideTabBarController::extraItemSelected);
    // Selects a tab other than the first, so that an accidental reset to 0 by the click on the
    // extra item would show.
    side->setSelectedIndex(2);
    QTest::mouseClick(side->buttonForExtraItem(0), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 0);
    // The signal carries the button as well as the index, so a receiver knows which button was
    // pressed.
    QCOMPARE(spy.at(0).at(1).value<TBXTabBarButton *>(), side->buttonForExtraItem(0));
    QCOMPARE(side->selectedIndex(), 2);
    // The column is at the left; the tabs' pages fill the rest.
    QCOMPARE(side->tabBar()->geometry().left(), 0);
    QCOMPARE(stacks.at(2)->mapTo(side, QPoint(0, 0)).x(), TBXTabBar::kSideWidth);
    QCOMPARE(stacks.at(2)->width(), 1024 - TBXTabBar::kSideWidth);
    // The extra item's button sits below the five tabs.
    QVERIFY(side->buttonForExtraItem(0)->y() > side->tabBar()->buttonAt(4)->y());
    // Room for a status bar above the first tab, unless the frame asks for none.
    QCOMPARE(side->tabBar()->buttonAt(0)->y(), TBXTabBar::kStatusBarHeight);
    // Takes effect on a column that is already laid out: the buttons move up by the height that
    // was reserved.
    side->setReservesStatusBarRoom(false);
    QCOMPARE(side->tabBar()->buttonAt(0)->y(), 0);
    // With no room reserved the column starts at 0, so after five buttons of equal height the
    // extra one begins at five times that height.
    QCOMPARE(side->buttonForExtraItem(0)->y(), 5 * side->tabBar()->buttonAt(0)->height());
    grab(m_window.get(), "side-tab-bar");
}

void TestNav::stackedPagesPushFromLowerPageRemovesPagesAbove()
{
    m_window->resize(1024, 768);
    auto *p0 = new Probe("P0", nullptr, TBXScreen::FullPage);
    auto *pages = new TBXStackedPagesController(p0);
    m_window->setRootViewController(pages);
    m_window->show();
    // Watched through QPointer because these two have no owner and are expected to be destroyed
    // when the stack drops them.
    QPointer<Probe> p1 = new Probe("P1");
    QPointer<Probe> p2 = new Probe("P2");
    pages->pushViewController(p1, p0, true);
    pages->pushViewController(p2, p1, true);
    QCOMPARE(pages->viewControllers().size(), 3);
    g_log.clear();
    auto *n = new Probe("N");
    // Pushing from P0 says that what lies to its right no longer belongs there, so P1 and P2 go
    // before N is added.
    pages->pushViewController(n, p0, true);
    QCOMPARE(pages->viewControllers(), QList<TBXScreen *>({p0, n}));
    // The removed pages leave together, all "will" hooks before all "did" hooks and from left to
    // right, and only then does N load. P0 gets no hook, since it stays where it is.
    QCOMPARE(g_log,
             QStringList({"P1:willDisappear",
                          "P2:willDisappear",
                          "P1:didDisappear",
                          "P2:didDisappear",
                          "N:didLoad",
                          "N:willAppear",
                          "N:didAppear"}));
    QTRY_VERIFY(p1.isNull() && p2.isNull());
    // Pushing from the top page adds after it.
    auto *m = new Probe("M");
    // The page pushed from is already the last one, so nothing is removed and the stack grows to
    // three.
    pages->pushViewController(m, n, false);
    QCOMPARE(pages->viewControllers(), QList<TBXScreen *>({p0, n, m}));
    QCOMPARE(m->stackedPagesController(), pages);
}

void TestNav::stackedPagesPushOfAPageFurtherRightMovesIt_data()
{
    QTest::addColumn<bool>("ownedByScreen");
    QTest::addColumn<int>("pagesBetween");
    QTest::newRow("next page, no owner") << false << 0;
    QTest::newRow("two pages right, no owner") << false << 1;
    QTest::newRow("next page, owned") << true << 0;
    QTest::newRow("two pages right, owned") << true << 1;
}

// A screen created once and reused (such as a member's reviews) is pushed
// again from a page left of where it shows: it moves, it is not destroyed.
void TestNav::stackedPagesPushOfAPageFurtherRightMovesIt()
{
    QFETCH(bool, ownedByScreen);
    QFETCH(int, pagesBetween);
    m_window->resize(1024, 768);
    auto *p0 = new Probe("P0", nullptr, TBXScreen::FullPage);
    auto *pages = new TBXStackedPagesController(p0);
    m_window->setRootViewController(pages);
    m_window->show();
    // The rows cover both kinds of ownership because they fail differently: a page without an
    // owner would be deleted on removal, one with an owner would be handed back to it and hidden.
    QPointer<Probe> reused = new Probe("Reused", ownedByScreen ? p0 : nullptr);
    QPointer<Probe> between;
    TBXScreen *from = p0;
    if (pagesBetween > 0) {
        between = new Probe("Between");
        // This page stands between the root and the reused one, so that the second push really has
        // to move it. Without it the reused page is already next to the root.
        pages->pushViewController(between, p0, false);
        from = between;
    }
    pages->pushViewController(reused, from, false);
    QCOMPARE(pages->viewControllers().size(), 2 + pagesBetween);
    g_log.clear();

    // In place already: nothing to do; from further right: it moves.
    QCOMPARE(pages->pushViewController(reused, p0, false), pagesBetween > 0);
    QCOMPARE(pages->viewControllers(), QList<TBXScreen *>({p0, reused}));
    // Carries out pending deletions now. If the move had released the reused page for deletion
    // before adding it again, it would vanish here and the checks below would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(reused);
    QCOMPARE(pages->viewControllers(), QList<TBXScreen *>({p0, reused}));
    QVERIFY(between.isNull());
    QVERIFY(reused->isVisible());
    QVERIFY(reused->isAppeared());
    // In both cases it ends directly after the 1024 wide root page.
    QCOMPARE(reused->geometry().left(), 1024);
    if (pagesBetween > 0)
        QCOMPARE(g_log.filter("Reused").last(), QString("Reused:didAppear"));
    else
        QVERIFY(g_log.filter("Reused").isEmpty());
    // Pushing it again where it already is changes nothing.
    QVERIFY(!pages->pushViewController(reused, p0, false));
    QCOMPARE(pages->viewControllers().size(), 2);
    // In place already with a page beyond it: only that page goes.
    QPointer<Probe> beyond = new Probe("Beyond");
    pages->pushViewController(beyond, reused, false);
    // True this time although the page itself stays put, because the page beyond it was removed.
    QVERIFY(pages->pushViewController(reused, p0, false));
    QCOMPARE(pages->viewControllers(), QList<TBXScreen *>({p0, reused}));
    QTRY_VERIFY(beyond.isNull());
    QVERIFY(reused && reused->isVisible() && reused->isAppeared());
}

void TestNav::stackedPagesWidthsAndOverflowScroll()
{
    m_window->resize(1000, 700);
    auto *p0 = new Probe("P0", nullptr, TBXScreen::FullPage);
    auto *pages = new TBXStackedPagesController(p0);
    m_window->setRootViewController(pages);
    m_window->show();
    // A full page takes the whole width of the view, so one page alone leaves nothing to scroll.
    QCOMPARE(p0->width(), 1000);
    QCOMPARE(pages->horizontalOffset(), 0);
    auto *half = new Probe("Half");
    pages->pushViewController(half, p0, false);
    QCOMPARE(half->width(), TBXStackedPagesController::kHalfPageWidth);
    QCOMPARE(half->x(), 1000);
    // The content is 1000 for the full page plus 472 for the half page, 1472 in total. The largest
    // offset is what exceeds the view: 1472 minus 1000 is 472.
    QCOMPARE(pages->contentWidth(), 1472);
    // The new page is scrolled into view at the right edge.
    QCOMPARE(pages->horizontalOffset(), 472);
    // Scrolled back by hand, the offset stays at 0: the container doesn't pull the new page into
    // view again by itself.
    pages->setHorizontalOffset(0);
    QCOMPARE(pages->horizontalOffset(), 0);
    pages->popViewController(false);
    QCOMPARE(pages->contentWidth(), 1000);
    QCOMPARE(pages->horizontalOffset(), 0);

    // Two half pages fit side by side without scrolling.
    auto *h0 = new Probe("H0");
    auto *halves = new TBXStackedPagesController(h0);
    m_window->setRootViewController(halves);
    auto *h1 = new Probe("H1");
    halves->pushViewController(h1, h0, false);
    // The second page starts at 472 and the two need 944, less than the view's 1000, so the offset
    // stays 0. The height is that of the view.
    QCOMPARE(h1->geometry(), QRect(472, 0, 472, 700));
    QCOMPARE(halves->horizontalOffset(), 0);
    grab(m_window.get(), "stacked-pages");
}

void TestNav::stackedPagesFindPageHoldingAScreen()
{
    m_window->resize(1024, 768);
    auto *root = new Probe("Root", nullptr, TBXScreen::FullPage);
    auto *pages = new TBXStackedPagesController(root);
    m_window->setRootViewController(pages);
    m_window->show();
    // A page wrapped in its own navigation stack: pushing from the screen
    // inside the wrapper counts from the wrapper's page.
    auto *inner = new Probe("Inner");
    auto *wrapper = new TBXNavigationController(inner);
    pages->pushViewController(wrapper, root, false);
    pages->pushViewController(new Probe("Third"), wrapper, false);
    // The search goes from the inner screen outwards to the page that holds it. Index 1 is the
    // wrapper, which stands after the root.
    QCOMPARE(pages->indexOfPageHolding(inner), 1);
    QCOMPARE(inner->stackedPagesController(), pages);
    auto *next = new Probe("Next");
    // Since the inner screen counts as page 1, the page after it, "Third", is removed before the
    // new one is added.
    pages->pushViewController(next, inner, false);
    QCOMPARE(pages->viewControllers(), QList<TBXScreen *>({root, wrapper, next}));
}

// The first page carries its title; a wide view narrows a page to a
// readable width, centred, unless the page fills wide views.
void TestNav::stackedPagesRootTitleAndReadableWidth()
{
    // 944 is twice the half page of 472, so two half pages fill the view exactly and a third
    // pushes the first fully out.
    m_window->resize(944, 700);
    class Wall : public Probe
    {
    public:
        Wall()
            : Probe("Wall", nullptr, FullPage)
        {}
        bool fillsWideStackedPage() const override { return true; }
    };
    auto *root = new RowsPage("Items", TBXScreen::FullPage);
    auto *pages = new TBXStackedPagesController(root);
    pages->setShowsRootTitle(true);
    pages->setReadablePageWidth(740);
    m_window->setRootViewController(pages);
    m_window->show();
    QVERIFY(pages->titleBar()->isVisible());
    QCOMPARE(pages->titleBar()->titleText(), QString("Items"));
    QCOMPARE(pages->titleBar()->geometry(), QRect(0, 0, 944, TBXNavigationBar::kHeight));
    // Centred, the page starts at 944 minus 740, halved: 102. The title bar spans the full width
    // above it, so the page begins 44 lower and is that much shorter.
    QCOMPARE(root->geometry(), QRect(102, TBXNavigationBar::kHeight, 740, 700 - 44));
    root->setTitle("Loans");
    QCOMPARE(pages->titleBar()->titleText(), QString("Loans"));
    // Beside a detail page the list takes the part that shows, below its title.
    auto *detail = new RowsPage("Detail", TBXScreen::HalfPage);
    pages->pushViewController(detail, root, false);
    // The full page of 944 and the detail of 472 make 1416, so the view scrolls by 472 and that
    // much is left of the first page. The list lies in the remaining part instead of being
    // narrowed to 740, while the detail page has no title bar above it and starts at 0.
    QCOMPARE(pages->visibleFrameOfPage(0), QRect(0, 44, 944 - 472, 700 - 44));
    QCOMPARE(pages->visibleFrameOfPage(1), QRect(944 - 472, 0, 472, 700));
    QCOMPARE(pages->titleBar()->width(), 944 - 472);
    // A third page hides the first, and its title with it.
    pages->pushViewController(new RowsPage("More", TBXScreen::HalfPage), detail, false);
    QVERIFY(!pages->titleBar()->isVisible());
    QVERIFY(pages->backBar()->isVisible());
    // The title names the page it lies over, which is now the leftmost one in view, not the page
    // it leads back to.
    QCOMPARE(pages->backBar()->titleText(), QString("Detail"));
    grab(m_window.get(), "stacked-pages-back-bar");
    // A page that is a stack of its own carries the way back in its bar.
    auto *inner = new RowsPage("Inner", TBXScreen::HalfPage);
    auto *wrapper = new TBXNavigationController(inner);
    // Pushed from the root, this removes Detail and More first, so the stack is the root and the
    // wrapper.
    pages->pushViewController(wrapper, root, false);
    pages->pushViewController(new RowsPage("Beyond", TBXScreen::HalfPage), wrapper, false);
    QCOMPARE(pages->leftmostVisiblePageIndex(), 1);
    QVERIFY(!pages->backBar()->isVisible());
    // The wrapper is the leftmost page in view and has a bar of its own. The way back is shown
    // there, with the title of the page hidden to its left, and the separate back bar stays away
    // so that there aren't two.
    QCOMPARE(wrapper->outerBackTitle(), QString("Loans"));
    TBXBarButton *back = wrapper->navigationBar()->backButton();
    QVERIFY(back && back->isVisible());
    QCOMPARE(back->accessibleName(), QString("Loans"));
    // The wrapper's own stack has one screen, so this back button acts on the pages outside:
    // "Beyond" goes and the wrapper stays, with nothing hidden left of it any more.
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(pages->viewControllers().size(), 2);
    QVERIFY(wrapper->outerBackTitle().isEmpty());
    QVERIFY(!wrapper->navigationBar()->backButton());

    auto *wall = new Wall;
    auto *wide = new TBXStackedPagesController(wall);
    wide->setReadablePageWidth(740);
    m_window->setRootViewController(wide);
    // The same readable width is set as before, but a page that fills wide views ignores it. The
    // root title wasn't asked for on this container, so there is no bar above the page either.
    QCOMPARE(wall->geometry(), QRect(0, 0, 944, 700));
    QVERIFY(!wide->titleBar()->isVisible());
}

void TestNav::stackedPagesShowAndGoBack_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("halfRoot");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("byKeyboard");
    QTest::addColumn<QSize>("screen");
    // A list tab (full-page root) and the inbox (a half-page list with its
    // detail beside it), two to four pages deep, opened by touch or keyboard.
    for (const QSize &screen : {QSize(1024, 768), QSize(1366, 1024)}) {
        for (int tab : {1, 3}) {
            for (int depth = 2; depth <= 4; ++depth) {
                for (bool byKeyboard : {false, true}) {
                    // The four varying values are put into the name so that each row has its own,
                    // which makes a failure traceable and lets one row be run alone.
                    const QString name = QString("%1 tab %2, %3 pages, %4")
                                             .arg(screen.width())
                                             .arg(tab)
                                             .arg(depth)
                                             .arg(byKeyboard ? "keyboard" : "touch");
                    // Tab 3 is the one with a half page as root; the flag follows from the tab
                    // instead of being varied by itself.
                    QTest::newRow(qPrintable(name))
                        << tab << (tab == 3) << depth << byKeyboard << screen;
                }
            }
        }
    }
}

// What a stack shows (every row that shows lies whole in the view, pages out
// of view are hidden), how it is left (Escape, the edge swipe, the back bar,
// the tab chosen again) and where the focus goes.
void TestNav::stackedPagesShowAndGoBack()
{
    QFETCH(int, tab);
    QFETCH(bool, halfRoot);
    QFETCH(int, depth);
    QFETCH(bool, byKeyboard);
    QFETCH(QSize, screen);
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Pad);
    m_window->resize(screen);
    auto *side = new TBXSideTabBarController;
    QList<TBXScreen *> stacks;
    for (int i = 0; i < 5; ++i) {
        const bool half = i == 3 && halfRoot;
        stacks << new TBXStackedPagesController(new RowsPage(
            "Tab" + QString::number(i), half ? TBXScreen::HalfPage : TBXScreen::FullPage));
    }
    side->setViewControllers(stacks);
    m_window->setRootViewController(side);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Keyboard focus is given only inside the active window, and the rest of the test depends on
    // following it.
    QApplication::setActiveWindow(m_window.get());
    side->setSelectedIndex(tab);
    auto *pages = static_cast<TBXStackedPagesController *>(stacks.at(tab));
    // The view in the container's own coordinates; row and focus rectangles are mapped into the
    // same system before they are compared with it.
    const QRect view(QPoint(0, 0), pages->size());

    // The row that opened each page (index: the page it opened).
    QList<QPointer<QPushButton>> openers{nullptr};
    // Pushes pages until the stack has the given number, so it can also refill a stack that was
    // partly popped. Each page is opened by operating a row of the current top page, because the
    // return of the focus to that row is tested later.
    const auto open = [&](int pageCount) {
        while (pages->viewControllers().size() < pageCount) {
            auto *from = static_cast<RowsPage *>(pages->topViewController());
            auto *next = new RowsPage(from->objectName() + "+", TBXScreen::HalfPage);
            QPushButton *row = from->rows.at(1);
            QObject::connect(row, &QPushButton::clicked, from, [pages, next, from] {
                if (!pages->viewControllers().contains(next))
                    pages->pushViewController(next, from, true);
            });
            if (byKeyboard) {
                // The row needs the focus first, since Space presses the button that has it.
                // Giving the Tab reason makes it count as keyboard focus.
                row->setFocus(Qt::TabFocusReason);
                QTest::keyClick(row, Qt::Key_Space);
            } else {
                QTest::mouseClick(row, Qt::LeftButton);
            }
            QCOMPARE(pages->topViewController(), next);
            // Keeps openers in step with the stack: entry i is the row that opened page i. With
            // three pages now, the list is cut to two entries and the row becomes entry 2, which
            // also throws out rows noted for pages popped since.
            openers.resize(pages->viewControllers().size() - 1);
            openers << row;
        }
    };
    // Checks what any state of the stack must satisfy. A failed check inside the lambda leaves
    // only the lambda, so the test has to ask currentTestFailed() afterwards and stop by itself.
    const auto checkShown = [&] {
        const QList<TBXScreen *> stack = pages->viewControllers();
        int shown = 0;
        for (int i = 0; i < stack.size(); ++i) {
            auto *page = static_cast<RowsPage *>(stack.at(i));
            // isHidden() looks at the page's own flag, which the container sets for pages out of
            // view.
            if (page->isHidden())
                continue;
            ++shown;
            QVERIFY2(i >= pages->leftmostVisiblePageIndex(), qPrintable(page->objectName()));
            for (QPushButton *row : std::as_const(page->rows)) {
                const QRect r(row->mapTo(pages, QPoint(0, 0)), row->size());
                QVERIFY2(view.contains(r), qPrintable(row->text()));
                // Stricter than the check against the whole view: pages can overlap, so a row may
                // lie in the view and still be covered by the next page. It must lie in the part
                // of its own page that shows.
                QVERIFY2(pages->visibleFrameOfPage(i).contains(r), qPrintable(row->text()));
                QVERIFY(r.width() >= TBXStackedPagesController::kMinimumVisiblePageWidth / 2);
            }
        }
        // The top page shows, and the page below it beside it; pages are
        // hidden only at the left.
        QVERIFY(!pages->topViewController()->isHidden());
        QVERIFY(shown >= qMin(int(stack.size()), 2));
        // The shown pages are an unbroken run up to the top one. With four pages and the leftmost
        // shown at index 2, exactly two must show; another number would mean a gap.
        QCOMPARE(shown, int(stack.size()) - pages->leftmostVisiblePageIndex());
        // A way back from the leftmost page when pages are hidden left of it.
        const bool hiddenLeft = pages->leftmostVisiblePageIndex() > 0;
        QCOMPARE(pages->backBar()->isVisible(), hiddenLeft);
        // At this width two pages fill the view, so the third hides the first. On the wider screen
        // the number that fits isn't fixed here, and only the general rules are checked.
        if (screen.width() == 1024)
            QCOMPARE(hiddenLeft, stack.size() > 2);
        if (hiddenLeft) {
            // The back bar must begin where the leftmost page's visible part begins, and its
            // button must be announced by the title of the page just left of it, the nearest
            // hidden one.
            const QRect shownPart = pages->visibleFrameOfPage(pages->leftmostVisiblePageIndex());
            QCOMPARE(pages->backBar()->mapTo(pages, QPoint(0, 0)).x(), shownPart.left());
            QCOMPARE(pages->backBar()->backButton()->accessibleName(),
                     stack.at(pages->leftmostVisiblePageIndex() - 1)->title());
        }
        // Focus is never on a page out of view; Tab keeps to what shows.
        const QPointer<QWidget> focusBefore = m_window->focusWidget();
        // Eight steps are more than the six rows of two pages, so Tab has the chance to leave
        // them. Focus outside the container, such as on the tab column, is left unchecked.
        for (int i = 0; i < 8; ++i) {
            QWidget *focus = m_window->focusWidget();
            if (focus && pages->isAncestorOf(focus)) {
                QVERIFY2(focus->isVisible(), qPrintable(focus->objectName()));
                QVERIFY2(view.contains(QRect(focus->mapTo(pages, QPoint(0, 0)), focus->size())),
                         qPrintable(focus->objectName()));
            }
            if (focus)
                QTest::keyClick(focus, Qt::Key_Tab);
        }
        if (focusBefore)
            focusBefore->setFocus(Qt::OtherFocusReason);
    };
    // The inbox shows its list and a detail page side by side, so its lowest state is two pages; a
    // list tab goes back to its single first page.
    const int minimum = halfRoot ? 2 : 1;
    open(qMax(depth, minimum));
    checkShown();
    if (QTest::currentTestFailed())
        return;
    grab(m_window.get(), QString("stacked-%1-%2-%3").arg(screen.width()).arg(tab).arg(depth));

    // Back one page at a time: Escape, the edge swipe, the back bar in turn.
    int way = 0;
    // Three ways back take turns, so a deep stack covers more of them. From four pages down to
    // one, the first pop is by Escape, the second by the swipe and the third by the back bar or,
    // if that isn't showing, Escape again.
    while (pages->viewControllers().size() > minimum) {
        const int before = int(pages->viewControllers().size());
        // Read before the pop. With four pages the top one has index 3, and entry 3 is the row on
        // page 2 that opened it.
        QPointer<QPushButton> opener = openers.value(before - 1);
        QVERIFY(pages->canGoBack());
        if (way % 3 == 0) {
            QTest::keyClick(m_window->focusWidget(), Qt::Key_Escape);
        } else if (way % 3 == 1) {
            QWidget *edge = pages->backSwipeEdge();
            QVERIFY(edge->isVisible());
            QTest::mousePress(edge, Qt::LeftButton, {}, QPoint(4, 300));
            // The pointer moves exactly the distance that counts as a swipe, which must be enough.
            // The release is sent at the starting point again, so what counts is how far the drag
            // has reached and not where it ends.
            QTest::mouseMove(edge, QPoint(4 + TBXStackedPagesController::kBackSwipeDistance, 300));
            QTest::mouseRelease(edge, Qt::LeftButton, {}, QPoint(4, 300));
        } else if (pages->backBar()->isVisible()) {
            QTest::mouseClick(pages->backBar()->backButton(), Qt::LeftButton);
        } else {
            QTest::keyClick(m_window->focusWidget(), Qt::Key_Escape);
        }
        ++way;
        QCOMPARE(pages->viewControllers().size(), before - 1);
        QVERIFY(opener);
        // The focus must be back on the very row that opened the page just closed, so that a
        // keyboard user continues from there.
        QCOMPARE(m_window->focusWidget(), opener.data());
        checkShown();
        if (QTest::currentTestFailed())
            return;
    }
    // No way back past the first page (or past the inbox's detail).
    QVERIFY(!pages->canGoBack());
    QVERIFY(!pages->backSwipeEdge()->isVisible());
    // Escape at the lowest state has to be harmless: the number of pages is compared again to show
    // that nothing was popped.
    QTest::keyClick(m_window->focusWidget(), Qt::Key_Escape);
    QCOMPARE(pages->viewControllers().size(), minimum);

    // The tab chosen again returns to its first page from any depth.
    open(depth + 1);
    // The row that opened the first page to be removed. It lies on the last page that remains,
    // which makes it the place for the focus after several pages close at once.
    QPointer<QPushButton> firstOpener = openers.value(minimum);
    QTest::mouseClick(side->tabBar()->buttonAt(tab), Qt::LeftButton);
    // For the inbox this means two pages and not one: its detail page stays.
    QCOMPARE(pages->viewControllers().size(), minimum);
    QCOMPARE(side->selectedIndex(), tab);
    QCOMPARE(pages->horizontalOffset(), 0);
    QCOMPARE(m_window->focusWidget(), firstOpener.data());
    checkShown();
}

void TestNav::presentFullScreenAndDismiss()
{
    auto *root = new Probe("Root");
    m_window->setRootViewController(root);
    m_window->show();
    g_log.clear();
    auto *modal = new Probe("Modal");
    bool presented = false;
    root->presentViewController(
        modal, true, TBXScreen::FullScreen, TBXScreen::CoverVertical, [&] { presented = true; });
    // With duration 0 the completion callback has run before the call returns, so the captured
    // local can be read directly.
    QVERIFY(presented);
    QCOMPARE(root->presentedViewController(), modal);
    QCOMPARE(modal->presentingViewController(), root);
    QCOMPARE(modal->mapTo(m_window.get(), QPoint(0, 0)), QPoint(0, 0));
    QCOMPARE(modal->size(), m_window->size());
    // The order differs from a push: the modal loads and announces itself before the presenter is
    // told that it will go.
    QCOMPARE(g_log,
             QStringList({"Modal:didLoad",
                          "Modal:willAppear",
                          "Root:willDisappear",
                          "Root:didDisappear",
                          "Modal:didAppear"}));
    g_log.clear();
    // Nobody owns the modal, so dismissing it releases it; the raw pointer must not be used after
    // that.
    QPointer<Probe> watch = modal;
    modal->dismissViewController(true); // a presented screen dismisses itself
    QCOMPARE(
        g_log,
        QStringList(
            {"Modal:willDisappear", "Root:willAppear", "Modal:didDisappear", "Root:didAppear"}));
    QVERIFY(!root->presentedViewController());
    QTRY_VERIFY(watch.isNull());
}

void TestNav::formSheetIsCentredOnTablets()
{
    m_window->resize(1024, 768);
    auto *root = new Probe("Root");
    m_window->setRootViewController(root);
    m_window->show();
    TBXNavAppearance::setAnimationDuration(60);
    auto *sheet = new TBXNavigationController(new Probe("Sheet"));
    g_log.clear();
    root->presentViewController(sheet, true, TBXScreen::FormSheet, TBXScreen::CrossDissolve);
    // The dissolve takes time, so the test waits for the hook that marks its end before it
    // measures the sheet.
    QTRY_VERIFY(g_log.contains("Sheet:didAppear"));
    // A form sheet leaves the presenter showing behind its dimmed backdrop.
    QVERIFY(!g_log.contains("Root:willDisappear"));
    const QRect frame(sheet->mapTo(m_window.get(), QPoint(0, 0)), sheet->size());
    QCOMPARE(frame.size(), TBXModalHost::formSheetSize());
    // Compared by centre, which doesn't depend on the size of the sheet. The size is checked
    // against the host's own value just before.
    QCOMPARE(frame.center(), QRect(0, 0, 1024, 768).center());
    grab(m_window.get(), "form-sheet");
    // On a phone-sized window the same request covers the whole window.
    root->dismissViewController(false);
    m_window->resize(375, 667);
    // The idiom is Phone throughout this test, even while the window is 1024 wide, so it is the
    // size of the window that decides between a centred sheet and full cover.
    auto *small = new Probe("Small");
    root->presentViewController(small, false, TBXScreen::FormSheet, TBXScreen::CoverVertical);
    QCOMPARE(small->size(), QSize(375, 667));
}

// A form sheet leaves the screen behind it showing, but that screen takes
// no keys, shortcuts or actions of assistive technology until the sheet
// goes; then the keyboard is back on the control that had it.
void TestNav::screenBehindAModalTakesNothing()
{
    m_window->resize(1024, 768);
    auto *root = new Probe("Root");
    auto *behind = new QPushButton(QStringLiteral("Behind"), root);
    int pressed = 0;
    connect(behind, &QPushButton::clicked, root, [&] { ++pressed; });
    int shortcuts = 0;
    // By default a shortcut works while its whole window is active, not just while its parent has
    // the focus. F5 pressed in the sheet would therefore reach it if the screen behind weren't
    // shut off.
    auto *refresh = new QShortcut(QKeySequence(Qt::Key_F5), root);
    connect(refresh, &QShortcut::activated, root, [&] { ++shortcuts; });
    m_window->setRootViewController(root);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    behind->setFocus(Qt::OtherFocusReason);
    // A first press without a sheet proves that the shortcut works at all; otherwise the later
    // check that it stays silent would prove nothing.
    QTest::keyClick(behind, Qt::Key_F5);
    QCOMPARE(shortcuts, 1);

    auto *sheetScreen = new Probe("Sheet");
    auto *field = new QLineEdit(sheetScreen);
    root->presentViewController(sheetScreen, false, TBXScreen::FormSheet);
    QVERIFY(sheetScreen->isVisible());
    // The button was never disabled itself. A disabled ancestor makes isEnabled() false for its
    // children, so one switch shuts off the whole screen behind.
    QVERIFY(!behind->isEnabled());
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(field, Qt::Key_F5);
    QCOMPARE(shortcuts, 1);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(behind);
    QVERIFY(iface && iface->state().disabled);
    // The action interface may be absent, hence the test for null. If it is there, pressing
    // through it must have no effect, as the count of presses shows.
    if (QAccessibleActionInterface *actions = iface->actionInterface())
        actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(pressed, 0);
    QVERIFY(field->isEnabled());

    root->dismissViewController(false);
    QVERIFY(behind->isEnabled());
    // The test doesn't set the focus after the dismissal; it has to come back by itself to the
    // control that had it before the sheet.
    QCOMPARE(QApplication::focusWidget(), behind);
    QTest::keyClick(behind, Qt::Key_F5);
    QCOMPARE(shortcuts, 2);
}

void TestNav::presentedScreenOwnership()
{
    auto *root = new Probe("Root");
    m_window->setRootViewController(root);
    m_window->show();
    // Presented again and again (like the tablet's sign-in sheet): the screen
    // must survive each dismissal.
    auto *kept = new Probe("Kept", root);
    // Hidden explicitly, so that it isn't shown as an ordinary child when the root is shown again
    // after a dismissal.
    kept->hide();
    // The second round is the real check: it works only if the first dismissal gave the screen
    // back to its owner undeleted.
    for (int i = 0; i < 2; ++i) {
        root->presentViewController(kept, false);
        QCOMPARE(root->presentedViewController(), kept);
        root->dismissViewController(false);
        // Carries out pending deletions inside the loop, so a screen wrongly released would be
        // gone before the next line reads it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(kept->parentWidget(), root);
    }
    // Presenting on top of a presented screen stacks; dismissing the lower one
    // takes both away.
    auto *first = new Probe("First");
    auto *second = new Probe("Second");
    root->presentViewController(first, false);
    // The same presenter is asked twice while "First" is still up. The request passes to the top
    // of the chain, so "First" becomes the presenter of "Second" instead of being replaced.
    root->presentViewController(second, false);
    QCOMPARE(first->presentedViewController(), second);
    root->dismissViewController(false);
    QVERIFY(!root->presentedViewController());
    QVERIFY(!first->presentedViewController());
}

void TestNav::popoverPlacementAndOutsideTouch()
{
    m_window->resize(1024, 768);
    auto *root = new Probe("Root");
    m_window->setRootViewController(root);
    m_window->show();
    auto *content = new Probe("Settings");
    auto *nav = new TBXNavigationController(content);
    // Set on the navigation stack, not on the screen inside it, because the stack is what the
    // popover shows. The card takes exactly this size.
    nav->setPreferredContentSize(QSize(320, 360));
    auto *popover = new TBXPopover(nav, root);
    bool allow = false;
    int asked = 0;
    // Asked on a touch outside the card; the popover closes only if it returns true. It captures
    // locals by reference, so the test can switch the answer and count the questions.
    popover->setShouldDismissHandler([&] {
        ++asked;
        return allow;
    });
    QSignalSpy dismissed(popover, &TBXPopover::didDismiss);
    auto *anchor = new QWidget(root);
    anchor->setGeometry(0, 400, 80, 72);
    anchor->show();
    g_log.clear();
    // The rectangle is in the anchor's coordinates. The anchor lies at (0, 400), so (40, 10)
    // becomes (40, 410) in the window.
    popover->presentFromRect(QRect(40, 10, 28, 28), anchor, TBXPopover::ArrowLeft, true);
    QVERIFY(popover->isPopoverVisible());
    QCOMPARE(TBXPopover::visiblePopovers(), QList<TBXPopover *>({popover}));
    // An arrow pointing left has its tip on the right edge of the rectangle: 40 plus 28 is 68. The
    // height is the rectangle's middle, 423, as rows 410 to 437 are averaged and rounded down. The
    // card begins one arrow length further right.
    QCOMPARE(popover->arrowTip(), QPoint(68, QRect(40, 410, 28, 28).center().y()));
    QCOMPARE(popover->cardGeometry().left(), 68 + TBXPopover::kArrowLength);
    QCOMPARE(popover->cardGeometry().size(), QSize(320, 360));
    // Makes sure that the point clicked below as "inside" really lies on the card.
    QVERIFY(popover->cardGeometry().contains(QPoint(100, 424)));
    QCOMPARE(nav->geometry(), popover->cardGeometry());
    QVERIFY(g_log.contains("Settings:didAppear"));
    grab(m_window.get(), "popover");

    // Far right of the card and below it. The click goes to the popover itself, which must tell
    // outside from inside by position. The first answer is no, so it stays open.
    QTest::mouseClick(popover, Qt::LeftButton, {}, QPoint(900, 700));
    QCOMPARE(asked, 1);
    QVERIFY(popover->isPopoverVisible());
    QTest::mouseClick(popover, Qt::LeftButton, {}, QPoint(100, 424)); // inside: nothing
    QCOMPARE(asked, 1);
    allow = true;
    QTest::mouseClick(popover, Qt::LeftButton, {}, QPoint(900, 700));
    // Only the two touches outside have asked; the one inside didn't add to the count. The signal
    // is emitted once, for the touch that closed it.
    QCOMPARE(asked, 2);
    QVERIFY(!popover->isPopoverVisible());
    QCOMPARE(dismissed.count(), 1);
    QVERIFY(g_log.contains("Settings:didDisappear"));
    // Shown again, it is the same popover with the same content.
    popover->presentFromRect(QRect(40, 10, 28, 28), anchor, TBXPopover::ArrowLeft, false);
    QCOMPARE(popover->contentViewController(), nav);
    QVERIFY(nav->isVisible());
}

void TestNav::restorationRule_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("savedIdiom");
    QTest::addColumn<int>("currentIdiom");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("logLine");
    // 19 and 20 stand on the two sides of the limit. The idiom is the same in both rows, so the
    // version alone decides.
    QTest::newRow("19 refused") << "19" << 0 << 0 << false
                                << "Ignoring restoration data for bundle version: 19";
    QTest::newRow("20 same kind") << "20" << 0 << 0 << true << "";
    QTest::newRow("20 tablet on tablet") << "20" << 1 << 1 << true << "";
    // Only the whole number before the point counts, so a version with a fraction isn't taken for
    // something that isn't a number.
    QTest::newRow("21.3 reads as 21") << "21.3" << 0 << 0 << true << "";
    QTest::newRow("tablet data on phone")
        << "20" << 1 << 0 << false << "Ignoring restoration data for interface idiom: 1";
    QTest::newRow("not a number") << "abc" << 0 << 0 << false
                                  << "Ignoring restoration data for bundle version: abc";
    QTest::newRow("missing version")
        << "" << 0 << 0 << false << "Ignoring restoration data for bundle version: ";
    // Both the version and the idiom are wrong here. The version is examined first and only its
    // message is logged.
    QTest::newRow("version first")
        << "3" << 1 << 0 << false << "Ignoring restoration data for bundle version: 3";
}

void TestNav::restorationRule()
{
    QFETCH(QString, version);
    QFETCH(int, savedIdiom);
    QFETCH(int, currentIdiom);
    QFETCH(bool, accepted);
    QFETCH(QString, logLine);
    // Must come before the call. An expected message that doesn't arrive fails the test, so this
    // checks the wording too; for accepted rows any such message is turned into a failure.
    if (!logLine.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(logLine));
    else
        QTest::failOnWarning(QRegularExpression("Ignoring restoration data"));
    QCOMPARE(TBXRestoration::shouldRestore(version, savedIdiom, currentIdiom), accepted);
}

namespace {
// Called twice per test, to save from one tree and restore into another. Both have the same
// identifiers, such as "Items_NC" for a stack, so the saved state can find its counterpart. Just
// the root screens exist at first; the pushed ones have to come from the saved file.
TBXTabBarController *buildMainArea()
{
    auto *tabs = new TBXTabBarController;
    tabs->setRestorationIdentifier("MainTabBar");
    QList<TBXScreen *> stacks;
    for (const char *name : {"Featured", "Items", "Search"}) {
        auto *nav = new TBXNavigationController(new Probe(name));
        nav->setRestorationIdentifier(QString(name) + "_NC");
        stacks << nav;
    }
    tabs->setViewControllers(stacks);
    return tabs;
}

// Lists a container's direct children by identifier, which lets screens of two separately built
// trees be compared although their addresses differ.
QStringList stackIds(TBXScreen *container)
{
    QStringList ids;
    for (TBXScreen *s : container->childViewControllers())
        ids << s->restorationIdentifier();
    return ids;
}
} // namespace

void TestNav::restorationRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("screens.json");
    TBXTabBarController *tabs = buildMainArea();
    m_window->setRootViewController(tabs);
    m_window->show();
    auto *items = static_cast<TBXNavigationController *>(tabs->viewControllers().at(1));
    items->pushViewController(new Probe("History"), false);
    items->pushViewController(new Probe("Detail"), false);
    auto *search = static_cast<TBXNavigationController *>(tabs->viewControllers().at(2));
    search->pushViewController(new Probe("Results"), false);
    // A screen without an identifier ends what can be saved of its stack.
    auto *anonymous = new Probe("Anon");
    // An empty identifier leaves the screen with nothing to be recreated from. "Lost", pushed
    // above it, has a name but is left out too, because restoring it would put it on the wrong
    // screen.
    anonymous->setRestorationIdentifier(QString());
    search->pushViewController(anonymous, false);
    search->pushViewController(new Probe("Lost"), false);
    tabs->setSelectedIndex(1);
    QVERIFY(TBXRestoration::save(tabs, path, "20", TBXInterfaceIdiom::Phone));

    // Built anew and made the root, which discards the saved tree. What is found afterwards can
    // come only from the file.
    TBXTabBarController *fresh = buildMainArea();
    m_window->setRootViewController(fresh);
    QStringList made;
    // The callback makes a screen for an identifier that isn't in the tree yet. Noting the
    // identifiers shows what was asked for and in which order.
    const bool restored = TBXRestoration::restore(
        path, fresh, TBXInterfaceIdiom::Phone, [&](const QString &id) -> TBXScreen * {
            made << id;
            return new Probe(id);
        });
    QVERIFY(restored);
    // Tabs are gone through in order and each stack from the bottom up. The root screens aren't
    // asked for, since the fresh tree already has them.
    QCOMPARE(made, QStringList({"History", "Detail", "Results"}));
    QCOMPARE(fresh->selectedIndex(), 1);
    QCOMPARE(stackIds(fresh->viewControllers().at(1)), QStringList({"Items", "History", "Detail"}));
    QCOMPARE(stackIds(fresh->viewControllers().at(2)), QStringList({"Search", "Results"}));
    QCOMPARE(stackIds(fresh->viewControllers().at(0)), QStringList({"Featured"}));
    // The top screen of the restored tab is really showing, so the tree was updated on screen as
    // well as in its lists.
    QCOMPARE(fresh->viewControllers().at(1)->childViewControllers().last()->isVisible(), true);
}

void TestNav::restorationRefusedLeavesScreensAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("screens.json");
    TBXTabBarController *tabs = buildMainArea();
    static_cast<TBXNavigationController *>(tabs->viewControllers().at(0))
        ->pushViewController(new Probe("Detail"), false);
    QVERIFY(TBXRestoration::save(tabs, path, "19", TBXInterfaceIdiom::Phone));
    // This tree was never given to a window, so nobody else deletes it. Saving works on it all the
    // same, without its having been shown.
    delete tabs;
    TBXTabBarController *fresh = buildMainArea();
    m_window->setRootViewController(fresh);
    int made = 0;
    QTest::ignoreMessage(QtWarningMsg, "Ignoring restoration data for bundle version: 19");
    QVERIFY(!TBXRestoration::restore(
        path, fresh, TBXInterfaceIdiom::Phone, [&](const QString &id) -> TBXScreen * {
            ++made;
            return new Probe(id);
        }));
    // The refusal comes before any screen is made, so no half-restored stack can remain.
    QCOMPARE(made, 0);
    QCOMPARE(stackIds(fresh->viewControllers().at(0)), QStringList({"Featured"}));
    // A missing or broken file restores nothing and logs nothing.
    QTest::failOnWarning(QRegularExpression("Ignoring"));
    // The empty callback is fine because without a file there is no identifier to make a screen
    // for. The pattern set just above fails the test if this call warns.
    QVERIFY(!TBXRestoration::restore(dir.filePath("none.json"), fresh, 0, {}));
}

void TestNav::restorationOfStackedPages()
{
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Pad);
    m_window->resize(1024, 768);
    QTemporaryDir dir;
    const QString path = dir.filePath("screens.json");
    // Plays the part of buildMainArea() for the tablet: the same top identifier, but a side column
    // of tabs whose pages are stacked containers named "Featured_SNC" and "Inbox_SNC".
    auto build = [] {
        auto *side = new TBXSideTabBarController;
        side->setRestorationIdentifier("MainTabBar");
        QList<TBXScreen *> stacks;
        for (const char *name : {"Featured", "Inbox"}) {
            auto *pages
                = new TBXStackedPagesController(new Probe(name, nullptr, TBXScreen::FullPage));
            pages->setRestorationIdentifier(QString(name) + "_SNC");
            stacks << pages;
        }
        side->setViewControllers(stacks);
        return side;
    };
    TBXSideTabBarController *side = build();
    m_window->setRootViewController(side);
    m_window->show();
    auto *inbox = static_cast<TBXStackedPagesController *>(side->viewControllers().at(1));
    // A page wrapped in its own navigation stack keeps the stack's contents.
    auto *wrapper = new TBXNavigationController(new Probe("List"));
    wrapper->setRestorationIdentifier("List_NC");
    wrapper->pushViewController(new Probe("Message"), false);
    inbox->pushViewController(wrapper, inbox->rootViewController(), false);
    side->setSelectedIndex(1);
    QVERIFY(TBXRestoration::save(side, path, "20", TBXInterfaceIdiom::Pad));

    TBXSideTabBarController *fresh = build();
    m_window->setRootViewController(fresh);
    QVERIFY(TBXRestoration::restore(
        path, fresh, TBXInterfaceIdiom::Pad, [](const QString &id) -> TBXScreen * {
            // For the wrapper the callback must return a stack that already has its root, as the
            // fresh tabs do. It doesn't add "Message" and sets no identifier on the stack; both
            // are expected from the restoration.
            if (id == "List_NC")
                return new TBXNavigationController(new Probe("List"));
            return new Probe(id);
        }));
    QCOMPARE(fresh->selectedIndex(), 1);
    TBXScreen *restoredInbox = fresh->viewControllers().at(1);
    QCOMPARE(stackIds(restoredInbox), QStringList({"Inbox", "List_NC"}));
    // The inner stack is complete again: "List" came with the new stack, "Message" was asked for
    // by identifier and pushed on it.
    QCOMPARE(stackIds(restoredInbox->childViewControllers().at(1)),
             QStringList({"List", "Message"}));
    // Saved from a tablet, refused on a phone.
    QTest::ignoreMessage(QtWarningMsg, "Ignoring restoration data for interface idiom: 1");
    // Not handed to a window, so the smart pointer deletes it at the end. The file is valid and
    // its version accepted; the different idiom alone leads to the refusal, before the empty
    // callback could be needed.
    std::unique_ptr<TBXSideTabBarController> phoneArea(build());
    QVERIFY(!TBXRestoration::restore(path, phoneArea.get(), TBXInterfaceIdiom::Phone, {}));
}

// Defines main(), which creates the application object and runs the slots of the class. It needs
// the class declaration only, so a slot may still be defined below it.
QTEST_MAIN(TestNav)
// The organisation picker (a grouped table) and the login form after it
// once drew two different greys.
void TestNav::groupedTablesAndFormsShareOneGrey()
{
    // The colour role is the single source; each widget is compared with it, not with the others,
    // so a failure names the one that strays.
    const QColor grouped = TBXAppearance::color(TBXAppearance::ColorRole::GroupedBackground);
    TBXTableView table(TBXTableView::Style::Grouped);
    TBXFormTableView form;
    QCOMPARE(table.backgroundColor(), grouped);
    QCOMPARE(form.palette().color(QPalette::Window), grouped);
    // A scroll area paints its content on the viewport, a widget with a palette of its own, so a
    // correct colour on the form alone could still show a different grey.
    QCOMPARE(form.viewport()->palette().color(QPalette::Window), grouped);
    QCOMPARE(TBXNavAppearance::groupedBackgroundColor(), grouped);
    TBXTableView plain(TBXTableView::Style::Plain);
    // The plain style must take another role, which shows that the table chooses by style and
    // doesn't use the grouped colour throughout.
    QCOMPARE(plain.backgroundColor(),
             TBXAppearance::color(TBXAppearance::ColorRole::PlainBackground));
}

#include "tst_nav.moc"
