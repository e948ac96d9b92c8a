// The Items tab, the book list and the three action flows, against the
// stand-in school server (the demo member) and a replaying fixture server
// (exact replies, failures, dates around midnight).
#include "TBXAccessibilityEvents.h"
#include "TBXActionButton.h"
#include "TBXActionFlow.h"
#include "TBXAlertController.h"
#include "TBXAppContext.h"
#include "TBXApplicationHooks.h"
#include "TBXBarButton.h"
#include "TBXBarButtonItem.h"
#include "TBXBookDetailHeader.h"
#include "TBXBookListViewController.h"
#include "TBXBooksRootViewController.h"
#include "TBXBorrowedList.h"
#include "TBXCirculation.h"
#include "TBXDate.h"
#include "TBXDateFormatter.h"
#include "TBXDemoSchool.h"
#include "TBXDemoServer.h"
#include "TBXDeviceNotices.h"
#include "TBXError.h"
#include "TBXFixtureServer.h"
#include "TBXFormatting.h"
#include "TBXGenericListBook.h"
#include "TBXItemViewController.h"
#include "TBXJSONMapper.h"
#include "TBXListItemCell.h"
#include "TBXLoanCalendar.h"
#include "TBXLoanReminders.h"
#include "TBXLocalization.h"
#include "TBXLoginAction.h"
#include "TBXNavAppearance.h"
#include "TBXNavigationBar.h"
#include "TBXNavigationController.h"
#include "TBXNavigationItem.h"
#include "TBXPalette.h"
#include "TBXRenewalBatch.h"
#include "TBXReservationList.h"
#include "TBXReservedItem.h"
#include "TBXSchool.h"
#include "TBXSession.h"
#include "TBXSettings.h"
#include "TBXStorage.h"
#include "TBXTitledEmptyView.h"
#include "TBXUser.h"
#include "TBXWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QTranslator>

namespace {

// Drives the Items tab, the history list, the renew, cancel and reserve flows, batch renewal,
// calendar files and due reminders, mostly through real screens with scripted server replies
// behind them. init prepares a context, a fixture server with default replies, a signed-in session
// and a window; showItemsTab then loads the tab, and openRow or openFlowDetail opens a detail
// screen whose button press() triggers. A test sets a reply before the request that needs it, then
// waits for reloadFinished and counts the requests the fixture recorded. Where nothing should
// happen, a test starts a reload itself as a marker and counts again.
void useSchool(const QUrl &url)
{
    auto school = std::make_shared<TBXSchool>();
    school->setSchoolid(QStringLiteral("demo"));
    school->setName(QStringLiteral("Demo school"));
    school->setUrl(url);
    TBXSession::currentSession()->setSchool(school);
}

// Puts a user straight into the session without asking a server. init uses it with a fixed token,
// which later tests search for in texts and files where it must not appear; signInAsDemoMember
// uses it with the token that a real login returned.
void signIn(const QString &userid, const QString &auth)
{
    auto user = std::make_shared<TBXUser>();
    user->setUserid(userid);
    user->setAuth(auth);
    TBXSession::currentSession()->setUser(user);
}

// The action button as the keyboard presses it (the header may not be laid
// out in an offscreen test).
void press(TBXItemViewController *detail)
{
    // keyClick delivers the press and the release before it returns, so the button's handler has
    // already run. flowButtonStates relies on this when it reads the progress title on the next
    // line.
    QTest::keyClick(detail->actionButton(), Qt::Key_Space);
}

QColor textColor(QLabel *label)
{
    // Reads the Text role of the label's own palette. The comparisons with red and grey depend on
    // the cells setting their status colour through that role, so a change of role in a cell has
    // to be followed here.
    return label->palette().color(QPalette::Text);
}

// The application object's part that the flows use: the Items tab.
class TestHooks : public TBXApplicationHooks
{
public:
    // Index 1 stands for the Items tab and other indexes give null.
    // TBXActionFlow::itemsTabOfApplication is expected to find the tab through this, which is how
    // a flow on a screen elsewhere can reload it.
    TBXScreen *rootViewControllerForTabAtIndex(unsigned index) const override
    {
        return index == 1 ? itemsTab.data() : nullptr;
    }
    TBXScreen *createSettingsViewController() override { return nullptr; }
    void logOut() override {}
    bool isPushEnabled() const override { return true; }
    void setPushEnabled(bool) override {}

    // A guarded pointer, because the hooks do not own the tab: it turns null when the screen is
    // destroyed. showItemsTab sets it and cleanup clears it, so a tab from one test is not found
    // by the next.
    QPointer<TBXScreen> itemsTab;
};

// A loans reply is a bare array, while reservations come in an object under "items". The copy I7
// and its due date of 10 March 2026 are what the clock settings in the tests are chosen around.
const QByteArray kOneLoan
    = R"([{"title":"Max Havelaar","author":"Multatuli","cover_url":"","itemid":"I7","duedate":"2026-03-10"}])";
// The order matters: row 0 is Kaas, ready for pick-up, and row 1 is Lijmen, still waiting. The
// flow tests open row 0, which is why their failure alerts name Kaas.
const QByteArray kTwoReservations
    = R"({"items":[{"title":"Kaas","author":"Elsschot, Willem","cover_url":"","bookid":"B3","resdate":"2026-02-01","available":true,"status":"klaar","resid":"R1"},
{"title":"Lijmen","author":"Elsschot, Willem","cover_url":"","bookid":"B4","resdate":"2026-02-02","available":false,"status":"wachtend","resid":"R2"}]})";
// What the detail screens that the rows open load: a title without copies,
// a copy without an e-book, no reviews. (A screen whose load fails closes
// itself, and a test would then read a screen that is gone.)
const QByteArray kBook
    = R"({"title":"Kaas","author":"Elsschot, Willem","category":"Roman","sisocode":"853","material":"boek","level":"","genre":"","firstyear":"1933","summary":"","cover":"","cover_url":"","stars":0,"num_ratings":0,"bookid":"B3","country":"NL","availability":[]})";
const QByteArray kItem
    = R"({"title":"Max Havelaar","author":"Multatuli","category":"Roman","sisocode":"853","material":"boek","level":"","genre":"","firstyear":"1860","summary":"","cover":"","cover_url":"","stars":0,"num_ratings":0,"itemid":"I7","bookid":"B7","publisher":"","place":"","series":"","part":"","edition":"","collation":"","yearofissue":"","isbn":"","pdf":"","location":"","residence":""})";
const QByteArray kNoReviews = R"({"bookid":"B3","reviews":[]})";
// The due date is two weeks after the loan's 10 March. A renewal shows it as the new status; the
// cancel and reserve tests use the same reply for its success flag.
const QByteArray kAccepted
    = R"({"msg":"Gelukt","msg_en":"Done","success":true,"duedate":"2026-03-24"})";
// A refusal arrives with HTTP status 200 and success false, so it takes another path than a failed
// request, which the tests make with status 500 or 503. The two texts let an alert be recognised
// in either language.
const QByteArray kRefused = R"({"msg":"Niet gelukt","msg_en":"Not possible","success":false})";
// Copies I7, I8 and I9 stand in rows 0, 1 and 2 of the loans section. Ticking rows 0 and 2
// therefore has to select I7 and I9.
const QByteArray kThreeLoans
    = R"([{"title":"Max Havelaar","author":"Multatuli","cover_url":"","itemid":"I7","duedate":"2026-03-10"},
{"title":"Kaas","author":"Elsschot, Willem","cover_url":"","itemid":"I8","duedate":"2026-03-11"},
{"title":"Lijmen","author":"Elsschot, Willem","cover_url":"","itemid":"I9","duedate":"2026-03-12"}])";

// Builds a loan through the JSON mapper, as a server reply would, so the due date passes through
// the same conversion. Text that is no date, such as "soon", still gives a loan, one without a due
// date. The mapping error is dropped, so a caller that wants to notice a failure checks the
// returned pointer.
std::shared_ptr<TBXBorrowedItem> loanNamed(const QString &title,
                                           const QString &itemid,
                                           const QString &duedate = QStringLiteral("2026-03-10"),
                                           const QString &author = QStringLiteral("A"))
{
    TBXError error;
    return TBXJSONMapper::modelOfClass<TBXBorrowedItem>(QJsonObject{{"title", title},
                                                                    {"author", author},
                                                                    {"cover_url", ""},
                                                                    {"itemid", itemid},
                                                                    {"duedate", duedate}},
                                                        error);
}

// Builds the server's answer to an action through the mapper. The message goes into both language
// fields, so the text a test expects does not depend on the language in use.
std::shared_ptr<TBXActionResponse> actionReply(bool success, const QString &message)
{
    TBXError error;
    return TBXJSONMapper::modelOfClass<TBXActionResponse>(
        QJsonObject{{"success", success}, {"msg", message}, {"msg_en", message}}, error);
}

} // namespace

// Qt Test runs the private slots in the order declared: initTestCase once, init and cleanup around
// each test and each data row, cleanupTestCase at the end. The helpers stand under plain private
// so that they are not run as tests. The shared members mean that tests cannot run side by side in
// one object.
class TestCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void demoMemberItemsTab();
    void hugeLoansListIsCutWithANote();
    void overdueAroundMidnight_data();
    void overdueAroundMidnight();
    void failedListKeepsItsSection();
    void itemsTabSaysWhatIsHappening_data();
    void itemsTabSaysWhatIsHappening();
    void deviceNoticesReloadWhileVisible();
    void rowsOpenTheDetailScreenConfigured();
    void flowButtonStates_data();
    void flowButtonStates();
    void renewedReturnsToRenewAndRenewsAgain();
    void aDoubleTapActsOnce_data();
    void aDoubleTapActsOnce();
    void renewedTimerLeavesASecondRenewalRunning();
    void flowOutlivesItsScreen();
    void historyList_data();
    void historyList();
    void reservationElsewhereReloadsItemsTab();
    void everyActionableElementIsNamed();
    void historyRowByKeyboard();
    void pickUpTextInBothTables();
    void renewalBatch_data();
    void renewalBatch();
    void renewSelectedLoansByTicking();
    void reusedRowsCarryNoTick();
    void renewAllAgainstTheDemoMember();
    void renewAllWhenTheServerFails();
    void calendarTextEscaping_data();
    void calendarTextEscaping();
    void calendarFileIsValidICalendar();
    void addToCalendarFromTabAndDetail();
    void barButtonsKeepTheKeyboard_data();
    void barButtonsKeepTheKeyboard();
    void dueReminders_data();
    void dueReminders();
    void reminderMarksStaySmall();

private:
    TBXBooksRootViewController *showItemsTab();
    // Logs the stand-in school's demo member in and makes it the session's.
    void signInAsDemoMember(const TBXDemoServer &server);
    TBXItemViewController *openRow(const TBXIndexPath &indexPath);
    // The detail screen of the flow's action: a loan (extend), a
    // reservation (cancelReservation) or a title from a book list
    // (reservation), its flow handed itemsTab.
    TBXItemViewController *openFlowDetail(const QString &flow,
                                          TBXBooksRootViewController *itemsTab);

    QTemporaryDir m_data;
    // Started once and shared by the whole run, so changes made to its data would be seen by later
    // tests. A test that renews loans on such a server starts its own, as
    // renewAllAgainstTheDemoMember does.
    std::unique_ptr<TBXDemoServer> m_demo;
    // Replaced for each test and data row, so replies set and requests counted in one do not reach
    // the next.
    std::unique_ptr<TBXFixtureServer> m_fixture;
    std::unique_ptr<TBXWindow> m_window;
    // A plain pointer to the controller handed to m_window. showItemsTab sets it, openRow needs
    // it, and it must not be used after the window is reset; cleanup therefore sets it to null.
    TBXNavigationController *m_navigation = nullptr;
    TestHooks m_hooks;
};

void TestCatalogue::initTestCase()
{
    // With no animation time a pushed or popped screen is in place at once. openRow reads the top
    // screen directly after activating a row and depends on that.
    TBXNavAppearance::setAnimationDuration(0);
    QVERIFY(m_data.isValid());
    // Set before init creates the first TBXStorage, so that what the tests store goes to the
    // temporary directory and not to the documents of the person running them.
    TBXStorage::setDocumentsDirectory(m_data.filePath("documents"));
    m_demo = std::make_unique<TBXDemoServer>();
    m_demo->setLogHandler([](const QString &) {});
    QString error;
    QVERIFY2(m_demo->start(m_data.filePath("server"), 0, &error), qPrintable(error));
    TBXApplicationHooks::setInstance(&m_hooks);
}

void TestCatalogue::init()
{
    // The context is reset before anything is put into it. Storage, school and user follow, so a
    // test starts signed in, whatever the one before it left behind.
    TBXAppContext::shared().reset();
    TBXAppContext::shared().setStorage(std::make_shared<TBXStorage>());
    m_fixture = std::make_unique<TBXFixtureServer>();
    QVERIFY(m_fixture->start());
    m_fixture->setReply("getBorrowed", 200, kOneLoan);
    m_fixture->setReply("getReservations", 200, kTwoReservations);
    m_fixture->setReply("getBook", 200, kBook);
    m_fixture->setReply("getItem", 200, kItem);
    m_fixture->setReply("getReviews", 200, kNoReviews);
    // The server's address is asked for after start() has succeeded, and the session is pointed at
    // it before a screen exists that could send a request.
    useSchool(m_fixture->url());
    signIn("demo", "secret-token");
    m_window = std::make_unique<TBXWindow>();
    // Tall enough to keep the short default lists in view. reusedRowsCarryNoTick makes the window
    // 400 high instead, so that its rows have to scroll.
    m_window->resize(375, 1000);
}

void TestCatalogue::cleanup()
{
    // The order of the teardown counts: open alerts go first, then the window with its screens,
    // then one turn of the event loop for late replies, and at last the server and the context
    // that those replies may still use.
    for (TBXAlertController *alert : TBXAlertController::visibleAlerts())
        alert->dismiss();
    TBXAlertController::clearNextAnswers();
    m_window.reset();
    m_navigation = nullptr;
    m_hooks.itemsTab.clear();
    // Drops a clock time that a test has fixed. Left in place, it would decide what counts as
    // overdue in the tests that follow.
    TBX::setNowForTesting({});
    // Replies still on their way land nowhere.
    QTest::qWait(0);
    m_fixture.reset();
    TBXAppContext::shared().reset();
}

void TestCatalogue::cleanupTestCase()
{
    // The registered hooks are a member of this object, so the global pointer to them is cleared
    // before the object is destroyed.
    TBXApplicationHooks::setInstance(nullptr);
    m_demo.reset();
}

void TestCatalogue::signInAsDemoMember(const TBXDemoServer &server)
{
    useSchool(QUrl(server.schools().first()->baseUrl()));
    std::shared_ptr<TBXLoginAction> login;
    TBXLoginAction::performWithUserId("demo", "demo", [&](auto record, const TBXError &) {
        // On an error the record is null, and an empty one is stored in its place. That ends the
        // wait below at once and leaves the verdict to isSuccess(), instead of letting the wait
        // run into its timeout.
        login = record ? record : std::make_shared<TBXLoginAction>();
    });
    QTRY_VERIFY(login);
    QVERIFY(login->isSuccess());
    signIn("demo", login->auth());
}

// Creates the Items tab in a navigation controller, shows it in the window and waits up to ten
// seconds for its first load. The tab is returned even when that load does not finish; the warning
// then explains the failures that follow in the test. Replies and clock must be set before the
// call, because the rows are built from them.
TBXBooksRootViewController *TestCatalogue::showItemsTab()
{
    auto *root = new TBXBooksRootViewController(TBXBooksRootViewController::defaultAttributes());
    // The spy is connected before the tab is put on screen, so the end of the first load cannot be
    // missed.
    QSignalSpy loaded(root, &TBXBooksRootViewController::reloadFinished);
    m_navigation = new TBXNavigationController(root);
    m_window->setRootViewController(m_navigation);
    m_window->show();
    m_hooks.itemsTab = root;
    if (!loaded.wait(10000))
        qWarning("Items tab did not load");
    return root;
}

// Opens a row as a tap would and returns the detail screen now on top. Section 0 holds the
// reservations and section 1 the loans. The result is null when the row opened something else,
// such as the history list, or nothing. The Items tab has to be the root of m_navigation.
TBXItemViewController *TestCatalogue::openRow(const TBXIndexPath &indexPath)
{
    auto *root = qobject_cast<TBXBooksRootViewController *>(m_navigation->rootViewController());
    root->tableView()->activateRowAtIndexPath(indexPath);
    return qobject_cast<TBXItemViewController *>(m_navigation->topViewController());
}

TBXItemViewController *TestCatalogue::openFlowDetail(const QString &flow,
                                                     TBXBooksRootViewController *itemsTab)
{
    // The flow is named by the server command it sends, so the same text serves to set its reply
    // and to count its requests. "extend" opens the first loan and "cancelReservation" the first
    // reservation; other names, here "addReservation", take the hand-built screen below.
    if (flow == "extend")
        return openRow({1, 0});
    if (flow == "cancelReservation")
        return openRow({0, 0});
    auto *root = qobject_cast<TBXBooksRootViewController *>(m_navigation->rootViewController());
    auto *detail = new TBXItemViewController;
    // The first reservation's record is used as a plain title, so the screen offers to reserve
    // Kaas, with book B3. itemsTab matters in this branch alone: the rows opened above were
    // configured by the tab itself.
    auto book
        = std::dynamic_pointer_cast<TBXGenericListBook>(root->reservationList()->items().at(0));
    detail->setGenericListItem(book);
    TBXActionFlow::installOn(detail, TBXActionFlow::Kind::Reservation, book, itemsTab);
    m_navigation->pushViewController(detail, false);
    return detail;
}

// 5,000 loans, the first with a 10 MB title: the tab shows the first 1,000
// and says how many more there are; the title is cut where it was read.
void TestCatalogue::hugeLoansListIsCutWithANote()
{
    QByteArray loans = R"([{"title":")" + QByteArray(10 * 1024 * 1024, 'T')
                       + R"(","author":"A","cover_url":"","itemid":"I0","duedate":"2026-03-10"})";
    // The loop starts at 1 because loan I0 with the long title is already in the text. It adds
    // 4,999 more, and the closing bracket makes an array of 5,000.
    for (int i = 1; i < 5000; ++i)
        loans += R"(,{"title":"Boek )" + QByteArray::number(i)
                 + R"(","author":"A","cover_url":"","itemid":"I)" + QByteArray::number(i)
                 + R"(","duedate":"2026-03-10"})";
    loans += ']';
    m_fixture->setReply("getBorrowed", 200, loans);

    TBXBooksRootViewController *root = showItemsTab();
    TBXTableView *table = root->tableView();
    // The extra row is History, which stays the last row under a shortened list.
    QCOMPARE(table->numberOfRowsInSection(1), 1000 + 1);
    QCOMPARE(root->titleForFooterInSection(table, 1),
             QStringLiteral("And %1 more, not shown here.").arg(QLocale().toString(4000)));
    QVERIFY(root->titleForFooterInSection(table, 0).isEmpty());
    // The title was sent with 10,485,760 characters; at most 4,001 of them may be kept in the
    // record.
    QVERIFY(root->borrowedList()->items().at(0)->title().size() <= 4001);
}

// The demo member: one overdue loan, one due today, three later; two
// reservations, one ready.
void TestCatalogue::demoMemberItemsTab()
{
    signInAsDemoMember(*m_demo);
    // A check that fails inside the helper returns from the helper and not from this test, so the
    // test has to ask and stop itself.
    if (QTest::currentTestFailed())
        return;

    TBXBooksRootViewController *root = showItemsTab();
    TBXTableView *table = root->tableView();
    QCOMPARE(table->numberOfSections(), 2);
    QCOMPARE(root->titleForHeaderInSection(table, 0), QStringLiteral("Reservations"));
    QCOMPARE(root->titleForHeaderInSection(table, 1), QStringLiteral("Borrowed items"));
    QCOMPARE(table->numberOfRowsInSection(0), 2);
    QCOMPARE(table->numberOfRowsInSection(1), 5 + 1);
    QVERIFY(!table->isRefreshing());

    // The rows are counted by colour instead of being named, because the demo member's dates move
    // with the day on which the test runs. A loan that is not red has to be exactly dark grey.
    int red = 0;
    for (int row = 0; row < 5; ++row) {
        // Asks the controller for the cell, not the table, so a row is checked whether or not it
        // is scrolled into view.
        auto *cell = qobject_cast<TBXListItemCell *>(root->cellForRowAtIndexPath(table, {1, row}));
        QVERIFY(cell);
        QVERIFY(!cell->accessoryLabel()->text().isEmpty());
        QVERIFY(!cell->accessoryLabel()->isHidden());
        if (textColor(cell->accessoryLabel()) == TBXPalette::tbx_lipstickRed())
            ++red;
        else
            QCOMPARE(textColor(cell->accessoryLabel()), TBXCirculation::darkGrey());
        QVERIFY(cell->accessibleName().startsWith(cell->title()));
    }
    // The overdue loan and the one due today.
    QCOMPARE(red, 2);

    int ready = 0;
    for (int row = 0; row < 2; ++row) {
        auto *cell = qobject_cast<TBXListItemCell *>(root->cellForRowAtIndexPath(table, {0, row}));
        // isHidden() tells whether the cell itself hid the label. isVisible() would also be false
        // when a parent is not shown, and would count a ready reservation as waiting.
        if (!cell->accessoryLabel()->isHidden()) {
            QCOMPARE(cell->accessoryLabel()->text(), QStringLiteral("Available"));
            ++ready;
        }
    }
    QCOMPARE(ready, 1);
    QVERIFY(root->isHistoryRow({1, 5}));
    QCOMPARE(root->cellForRowAtIndexPath(table, {1, 5})->textLabel()->text(),
             QStringLiteral("History"));
}

void TestCatalogue::overdueAroundMidnight_data()
{
    QTest::addColumn<QByteArray>("duedate");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("overdue");
    // The state in words (%1 is the due day): red alone does not say it.
    QTest::addColumn<QString>("words");
    // Due dates are the start of the day in the library's zone.
    const QTimeZone cet("CET");
    // Midnight at the start of 10 March in the library's zone, the moment the other rows are
    // counted from. The date lies before the change to summer time, so 23 and 25 hours later are
    // 23:00 that day and 01:00 on 11 March.
    const QDateTime dueDay(QDate(2026, 3, 10), QTime(0, 0), cet);
    QTest::newRow("a second before the due day")
        << QByteArray("2026-03-10") << dueDay.addSecs(-1) << false << "Due %1";
    // From this moment the colour is red although the words are still "Due today". Colour and
    // words are separate columns because they change a day apart.
    QTest::newRow("the first moment of the due day")
        << QByteArray("2026-03-10") << dueDay << true << "Due today";
    QTest::newRow("late on the due day")
        << QByteArray("2026-03-10") << dueDay.addSecs(23 * 3600) << true << "Due today";
    QTest::newRow("the day after")
        << QByteArray("2026-03-10") << dueDay.addSecs(25 * 3600) << true << "Overdue since %1";
    // Text that is no date gives an empty status in grey: without a due date a loan cannot be
    // overdue.
    QTest::newRow("no date") << QByteArray("soon") << dueDay << false << "";
}

void TestCatalogue::overdueAroundMidnight()
{
    QFETCH(QByteArray, duedate);
    QFETCH(QDateTime, now);
    QFETCH(bool, overdue);
    QFETCH(QString, words);
    // Fixed before the tab loads, because the status text and colour of the rows are worked out
    // from this time.
    TBX::setNowForTesting(now);
    m_fixture->setReply(
        "getBorrowed",
        200,
        R"([{"title":"Max Havelaar","author":"Multatuli","cover_url":"","itemid":"I7","duedate":")"
            + duedate + R"("}])");
    TBXBooksRootViewController *root = showItemsTab();
    auto *cell
        = qobject_cast<TBXListItemCell *>(root->cellForRowAtIndexPath(root->tableView(), {1, 0}));
    QVERIFY(cell);
    // The row and the detail screen use the same red but different greys: darkGrey() here and
    // grey() on the detail screen below.
    QCOMPARE(textColor(cell->accessoryLabel()),
             overdue ? TBXPalette::tbx_lipstickRed() : TBXCirculation::darkGrey());
    // The library's day, also on a device west of the library's zone.
    const QString day = TBXFormatting::dutchDateFormatter().stringFromDate(
        QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    // "Due today" and the empty text have no place for a day. They are used as they are, since
    // QString::arg warns when there is no marker to replace.
    const QString expected = words.contains("%1") ? words.arg(day) : words;
    QCOMPARE(cell->accessoryLabel()->text(), expected);
    // Assistive technology hears the same words, and a loan due today is
    // not called overdue.
    if (!expected.isEmpty())
        QVERIFY2(cell->accessibleName().contains(expected), qPrintable(cell->accessibleName()));
    // Compares in both directions: the word has to be in the name of a late loan and must be
    // missing from a loan that is due today, due later or without a date.
    QCOMPARE(cell->accessibleName().contains("Overdue"), words.startsWith("Overdue"));

    TBXItemViewController *detail = openRow({1, 0});
    QVERIFY(detail);
    QCOMPARE(detail->accessoryColor(),
             overdue ? TBXPalette::tbx_lipstickRed() : TBXCirculation::grey());
    QCOMPARE(detail->accessoryText(), expected);
}

// A failing loans request beside a succeeding reservations request: only
// the reservations change, and the spinner stops when both have answered.
void TestCatalogue::failedListKeepsItsSection()
{
    TBXBooksRootViewController *root = showItemsTab();
    TBXTableView *table = root->tableView();
    // One loan and the History row; the reservations section has two rows and no extra one. After
    // the reload the first count has to be the same and the second one lower.
    QCOMPARE(table->numberOfRowsInSection(1), 2);
    QCOMPARE(table->numberOfRowsInSection(0), 2);

    // The loans fail without delay, while the reservations reply, now with one entry, is held back
    // for 300 milliseconds. The two requests therefore end at clearly different times.
    m_fixture->setReply("getBorrowed", 500, "{}");
    m_fixture->setReply(
        "getReservations",
        200,
        R"({"items":[{"title":"Kaas","author":"Elsschot, Willem","cover_url":"","bookid":"B3","resdate":"2026-02-01","available":true,"status":"klaar","resid":"R1"}]})",
        300);
    QSignalSpy finished(root, &TBXBooksRootViewController::reloadFinished);
    root->reloadData();
    QVERIFY(table->isRefreshing());
    // The failure comes first; the spinner waits for the second reply.
    QTRY_COMPARE(m_fixture->requestsFor("getBorrowed").size(), 2);
    QVERIFY(table->isRefreshing() || finished.size() == 1);
    QVERIFY(finished.wait(5000));
    QVERIFY(!table->isRefreshing());
    QCOMPARE(table->numberOfRowsInSection(0), 1);
    QCOMPARE(table->numberOfRowsInSection(1), 2);
    // The loan from the first load is still in the list: a failed reply leaves the old records in
    // place instead of emptying them.
    QCOMPARE(root->borrowedList()->items().size(), 1);
    // No alert for a list load.
    QVERIFY(TBXAlertController::visibleAlerts().isEmpty());
}

// The clock being set or the time zone changing reloads the tab while it
// shows, not while another screen covers it.
void TestCatalogue::deviceNoticesReloadWhileVisible()
{
    TBXBooksRootViewController *root = showItemsTab();
    QSignalSpy reloads(root, &TBXBooksRootViewController::reloadFinished);
    TBXDeviceNotices *notices = TBXDeviceNotices::instance();
    // The notice is simulated, so the device's clock and time zone are not touched. Each of the
    // two is awaited before the next step, so that their reloads are counted separately.
    notices->simulateClockChanged();
    QTRY_COMPARE(reloads.size(), 1);
    notices->simulateTimeZoneChanged();
    QTRY_COMPARE(reloads.size(), 2);

    // A plain screen on top covers the tab while its object lives on, so the tab still exists to
    // receive the notices and has to ignore them.
    m_navigation->pushViewController(new TBXScreen, false);
    notices->simulateClockChanged();
    notices->simulateTimeZoneChanged();
    // Sentinel: a reload of our own is the only one that comes.
    root->reloadData();
    QTRY_COMPARE(reloads.size(), 3);
    // Four loans requests: the first load, one for each of the two notices while the tab showed,
    // and the marker. A notice acted on while the tab was covered would make it more.
    QCOMPARE(m_fixture->requestsFor("getBorrowed").size(), 4);
}

void TestCatalogue::rowsOpenTheDetailScreenConfigured()
{
    // Nine days before the loan is due, so the status is an ordinary due date in grey whatever the
    // real date is.
    TBX::setNowForTesting(QDateTime(QDate(2026, 3, 1), QTime(12, 0), QTimeZone("CET")));
    TBXBooksRootViewController *root = showItemsTab();

    TBXItemViewController *loan = openRow({1, 0});
    QVERIFY(loan);
    QCOMPARE(loan->genericListItem()->title(), QStringLiteral("Max Havelaar"));
    QCOMPARE(loan->actionButtonTitle(), QStringLiteral("Renew"));
    QCOMPARE(loan->actionButtonColor(), TBXPalette::tbx_green());
    QCOMPARE(loan->accessoryText(),
             TBXCirculation::dueStatusText(root->borrowedList()->items().at(0)->duedate()));
    QCOMPARE(loan->accessoryColor(), TBXCirculation::grey());
    QVERIFY(loan->actionBlock());
    // The row must not stay selected once its screen has opened, or it would still look pressed on
    // the way back.
    QVERIFY(!root->tableView()->indexPathForSelectedRow().isValid());
    m_navigation->popViewController(false);

    TBXItemViewController *ready = openRow({0, 0});
    QCOMPARE(ready->actionButtonTitle(), QStringLiteral("Cancel"));
    QCOMPARE(ready->actionButtonColor(), TBXPalette::tbx_lipstickRed());
    QCOMPARE(ready->accessoryText(), TBXTr("catalogue", "AvailableFromReservation"));
    // An invalid colour means that a reservation passes none on to the detail screen, unlike a
    // loan, whose colour tells whether it is late.
    QVERIFY(!ready->accessoryColor().isValid());
    m_navigation->popViewController(false);

    TBXItemViewController *waiting = openRow({0, 1});
    QCOMPARE(waiting->accessoryText(), QStringLiteral("Not available"));
    m_navigation->popViewController(false);

    // With one loan in row 0, row 1 of the loans section is History. It opens a list and not a
    // detail screen, so openRow would return null here.
    root->tableView()->activateRowAtIndexPath({1, 1});
    auto *history = qobject_cast<TBXBookListViewController *>(m_navigation->topViewController());
    QVERIFY(history);
    QCOMPARE(history->title(), QStringLiteral("History"));
    QVERIFY(!root->tableView()->indexPathForSelectedRow().isValid());
}

// One row for each pairing of the three flows with an accepted, a refused and a failed reply.
// Accepted leads to the finished title and a reload of the tab; the other two put the starting
// title and colour back and show an alert.
void TestCatalogue::flowButtonStates_data()
{
    QTest::addColumn<QString>("flow");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("progressTitle");
    QTest::addColumn<QString>("finalTitle");
    QTest::addColumn<QColor>("finalColor");
    // Empty means that no alert may appear, and "-" an alert without a title that carries the
    // server's message. Other text is the alert's exact title, as for a failed request.
    QTest::addColumn<QString>("alertTitle");
    // Whether the button still has something to do afterwards. A renewed loan can be renewed
    // again, but a cancelled or reserved title cannot be acted on twice, so those flows drop their
    // action on success.
    QTest::addColumn<bool>("actionKept");
    QTest::addColumn<bool>("itemsTabReloads");

    const QColor green = TBXPalette::tbx_green();
    const QColor red = TBXPalette::tbx_lipstickRed();
    const QColor magenta = TBXPalette::tbx_magenta();
    const QColor done = TBXCirculation::lightGrey();
    // A failed request returns the button to its start (nothing runs any more).
    QTest::newRow("renew accepted") << "extend" << 200 << kAccepted << "Renewing..."
                                    << "Renewed" << done << "" << true << true;
    QTest::newRow("renew refused") << "extend" << 200 << kRefused << "Renewing..."
                                   << "Renew" << green << "-" << true << false;
    QTest::newRow("renew failed") << "extend" << 500 << QByteArray("{}") << "Renewing..."
                                  << "Renew" << green << "Failed to renew Max Havelaar" << true
                                  << false;
    QTest::newRow("cancel accepted") << "cancelReservation" << 200 << kAccepted << "Cancelling..."
                                     << "Cancelled" << done << "" << false << true;
    QTest::newRow("cancel refused") << "cancelReservation" << 200 << kRefused << "Cancelling..."
                                    << "Cancel" << red << "-" << true << false;
    QTest::newRow("cancel failed")
        << "cancelReservation" << 500 << QByteArray("{}") << "Cancelling..."
        << "Cancel" << red << "Failed to cancel Kaas" << true << false;
    QTest::newRow("reserve accepted") << "addReservation" << 200 << kAccepted << "Reserving..."
                                      << "Reserved" << done << "" << false << true;
    QTest::newRow("reserve refused") << "addReservation" << 200 << kRefused << "Reserving..."
                                     << "Reserve" << magenta << "-" << true << false;
    QTest::newRow("reserve failed")
        << "addReservation" << 500 << QByteArray("{}") << "Reserving..."
        << "Reserve" << magenta << "Failed to reserve Kaas" << true << false;
}

void TestCatalogue::flowButtonStates()
{
    QFETCH(QString, flow);
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QString, progressTitle);
    QFETCH(QString, finalTitle);
    QFETCH(QColor, finalColor);
    QFETCH(QString, alertTitle);
    QFETCH(bool, actionKept);
    QFETCH(bool, itemsTabReloads);

    TBXBooksRootViewController *root = showItemsTab();
    // The tab is looked up as the application does it, through the hooks, so this also covers the
    // way from the hooks to the reload.
    TBXItemViewController *detail = openFlowDetail(flow, TBXActionFlow::itemsTabOfApplication());
    QVERIFY(detail);
    // The screen stays open through the flow: read through a guard, so that
    // a screen that closed fails here instead of being read after it is gone.
    const QPointer<TBXItemViewController> open(detail);
    const auto title = [&open] {
        return open ? open->actionButtonTitle() : QStringLiteral("(screen closed)");
    };
    // The 200 milliseconds keep the request running long enough for the progress title to be read
    // before the answer replaces it.
    m_fixture->setReply(flow, status, reply, 200);
    // Taken before the press. The later checks expect exactly one load more than this, whether it
    // is the flow's own or the marker's.
    const int listLoads = m_fixture->requestsFor("getBorrowed").size();
    QSignalSpy reloads(root, &TBXBooksRootViewController::reloadFinished);
    // Created before the press, so that what is announced while the reply is handled is recorded.
    TBXAccessibilityRecorder events;

    press(detail);
    QCOMPARE(detail->actionButtonTitle(), progressTitle);
    // Not disabled while the request runs.
    QVERIFY(detail->actionButton()->isEnabled());
    // title() is evaluated again at each try and goes through the guard, so a screen that closes
    // meanwhile shows up as a wrong title.
    QTRY_COMPARE(title(), finalTitle);
    QVERIFY(open);
    QCOMPARE(detail->actionButtonColor(), finalColor);
    QCOMPARE(detail->actionButton()->title(), finalTitle);
    QCOMPARE(bool(detail->actionBlock()), actionKept);

    // The result is said where the member is, without moving: a reader
    // hears "Renewed" and the new due date (refusals come as alerts).
    if (alertTitle.isEmpty()) {
        QVERIFY2(events.announced(finalTitle), qPrintable(events.announcements().join('|')));
        if (!detail->accessoryText().isEmpty())
            QVERIFY2(events.announced(detail->accessoryText()),
                     qPrintable(events.announcements().join('|')));
    }

    TBXAlertController *alert = TBXAlertController::currentAlert();
    if (alertTitle.isEmpty()) {
        QVERIFY(!alert);
    } else {
        QVERIFY(alert);
        QCOMPARE(alert->actionTitles(), QStringList{"OK"});
        if (alertTitle == "-") {
            // Refused: the server's message, no title.
            QVERIFY(alert->title().isEmpty());
            // Either text is accepted, because which of the two is shown depends on the language
            // in use and not on the flow.
            QVERIFY(alert->message() == "Not possible" || alert->message() == "Niet gelukt");
        } else {
            QCOMPARE(alert->title(), alertTitle);
            QVERIFY(!alert->message().isEmpty());
        }
    }
    if (itemsTabReloads) {
        QTRY_COMPARE(reloads.size(), 1);
        QCOMPARE(m_fixture->requestsFor("getBorrowed").size(), listLoads + 1);
    } else {
        // Sentinel: a reload of our own; the flow added none before it.
        root->reloadData();
        // Had the flow asked for a reload too, the counts below would be higher than the single
        // reload started here.
        QVERIFY(reloads.wait(5000));
        QCOMPARE(reloads.size(), 1);
        QCOMPARE(m_fixture->requestsFor("getBorrowed").size(), listLoads + 1);
    }

    if (!actionKept) {
        // After "Cancelled" or "Reserved" the button does nothing.
        const int actions = m_fixture->requestsFor(flow).size();
        press(detail);
        QCOMPARE(detail->actionButtonTitle(), finalTitle);
        // Gives a request wrongly sent by the second press time to arrive: once this reload has
        // gone to the server and back, the number of actions must be what it was before the press.
        root->reloadData();
        QVERIFY(reloads.wait(5000));
        QCOMPARE(m_fixture->requestsFor(flow).size(), actions);
    }
}

void TestCatalogue::itemsTabSaysWhatIsHappening_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("loans");
    QTest::addColumn<QByteArray>("reservations");
    // Empty means that no note may be visible, and "*" some text other than "Loading..." whose
    // wording is left open. Other text has to match exactly.
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("error");
    QTest::newRow("loans and reservations") << 200 << kOneLoan << kTwoReservations << "" << false;
    QTest::newRow("an empty account") << 200 << QByteArray("[]") << QByteArray(R"({"items":[]})")
                                      << "No loans or reservations" << false;
    // Not "no loans": the error says why nothing shows.
    QTest::newRow("nothing could be loaded")
        << 500 << QByteArray("{}") << QByteArray("{}") << "*" << true;
}

void TestCatalogue::itemsTabSaysWhatIsHappening()
{
    QFETCH(int, status);
    QFETCH(QByteArray, loans);
    QFETCH(QByteArray, reservations);
    QFETCH(QString, note);
    QFETCH(bool, error);
    // Both replies are held back for 300 milliseconds, so that the tab can be read while it is
    // still loading.
    m_fixture->setReply("getBorrowed", status, loans, 300);
    m_fixture->setReply("getReservations", status, reservations, 300);
    // Built by hand, because showItemsTab returns after the load has finished and "Loading..."
    // would be gone by then.
    auto *root = new TBXBooksRootViewController(TBXBooksRootViewController::defaultAttributes());
    QSignalSpy loaded(root, &TBXBooksRootViewController::reloadFinished);
    m_navigation = new TBXNavigationController(root);
    m_window->setRootViewController(m_navigation);
    m_window->show();
    QCOMPARE(root->itemsNote(), QStringLiteral("Loading..."));
    QVERIFY(loaded.wait(10000));
    auto *shown = root->findChild<TBXTitledEmptyView *>(QStringLiteral("itemsNote"));
    if (note.isEmpty()) {
        QCOMPARE(root->itemsNote(), QString());
        // With rows to show, the note's view may not have been created or may be hidden; both are
        // accepted.
        QVERIFY(!shown || !shown->isVisible());
        return;
    }
    QVERIFY(shown);
    QCOMPARE(shown->isError(), error);
    if (note == "*")
        QVERIFY(!root->itemsNote().isEmpty() && root->itemsNote() != QStringLiteral("Loading..."));
    else
        QCOMPARE(root->itemsNote(), note);
    // The view's accessible name has to be the note itself, so that a screen reader says the same
    // as the screen shows.
    QCOMPARE(QAccessible::queryAccessibleInterface(shown)->text(QAccessible::Name),
             root->itemsNote());
}

void TestCatalogue::renewedReturnsToRenewAndRenewsAgain()
{
    // Two days after the due date, so the loan starts out red and the renewal has a visible change
    // to make. With the real clock the new date of 24 March would turn red as well one day.
    TBX::setNowForTesting(QDateTime(QDate(2026, 3, 12), QTime(9, 0), QTimeZone("CET")));
    showItemsTab();
    TBXItemViewController *detail = openRow({1, 0});
    QCOMPARE(detail->accessoryColor(), TBXPalette::tbx_lipstickRed());
    const QPointer<TBXItemViewController> open(detail);
    const auto title = [&open] {
        return open ? open->actionButtonTitle() : QStringLiteral("(screen closed)");
    };
    m_fixture->setReply("extend", 200, kAccepted);
    press(detail);
    QTRY_COMPARE(title(), QStringLiteral("Renewed"));
    // The new due date, no longer overdue.
    const QDateTime newDue(QDate(2026, 3, 24), QTime(0, 0), QTimeZone("CET"));
    // The expected words come from the same helper that the screen uses and are worked out at the
    // same fixed time. This checks that the date in the reply arrived, not how it is worded.
    QCOMPARE(detail->accessoryText(), TBXCirculation::dueStatusText(newDue));
    QCOMPARE(detail->accessoryColor(), TBXCirculation::grey());
    // The title changes back by a timer of the flow. The wait is tied to that timer's length plus
    // three seconds, so changing the length does not break the test.
    QTRY_COMPARE_WITH_TIMEOUT(
        title(), QStringLiteral("Renew"), TBXActionFlow::renewedResetMilliseconds() + 3000);
    QCOMPARE(detail->actionButtonColor(), TBXPalette::tbx_green());

    // Renewed with no date: the status line empties, in grey.
    m_fixture->setReply("extend", 200, R"({"msg":"Gelukt","msg_en":"Done","success":true})");
    press(detail);
    QTRY_COMPARE(title(), QStringLiteral("Renewed"));
    QCOMPARE(detail->accessoryText(), QString());
    QCOMPARE(detail->accessoryColor(), TBXCirculation::grey());
    QCOMPARE(m_fixture->requestsFor("extend").size(), 2);
    const auto request = m_fixture->requestsFor("extend").last();
    // A renewal names the copy on loan by its itemid, not the title by a bookid.
    QCOMPARE(request.value("itemid"), QStringLiteral("I7"));
}

void TestCatalogue::aDoubleTapActsOnce_data()
{
    QTest::addColumn<QString>("flow");
    QTest::addColumn<QString>("finalTitle");
    // As in flowButtonStates: renewing leaves the button ready for another go, while cancelling
    // and reserving take its action away.
    QTest::addColumn<bool>("actionKept");
    QTest::newRow("renew") << "extend"
                           << "Renewed" << true;
    QTest::newRow("cancel") << "cancelReservation"
                            << "Cancelled" << false;
    QTest::newRow("reserve") << "addReservation"
                             << "Reserved" << false;
}

// A second press while the request runs sends nothing: one renewal, not
// two; no refused second reply that puts back a dead button with an alert.
void TestCatalogue::aDoubleTapActsOnce()
{
    QFETCH(QString, flow);
    QFETCH(QString, finalTitle);
    QFETCH(bool, actionKept);
    TBXBooksRootViewController *root = showItemsTab();
    TBXItemViewController *detail = openFlowDetail(flow, root);
    QVERIFY(detail);
    const QPointer<TBXItemViewController> open(detail);
    // The first is accepted; a second would be refused.
    int asked = 0;
    // A direct connection runs the lambda while the signal is being sent, so the reply can be
    // chosen before the server answers. The first request is accepted after 300 milliseconds,
    // which leaves it running during the later presses; a second would be refused and so show up
    // as an alert.
    connect(
        m_fixture.get(),
        &TBXFixtureServer::requestReceived,
        this,
        [this, flow, &asked](const TBXFixtureServer::Request &request) {
            if (request.command == flow && ++asked == 1)
                m_fixture->setReply(flow, 200, kAccepted, 300);
            else if (request.command == flow)
                m_fixture->setReply(flow, 200, kRefused);
        },
        Qt::DirectConnection);
    QSignalSpy reloads(root, &TBXBooksRootViewController::reloadFinished);
    press(detail);
    press(detail);
    press(detail);
    QTRY_COMPARE(open ? open->actionButtonTitle() : QString(), finalTitle);
    QTRY_COMPARE(reloads.size(), 1);
    // Sentinel: a reload of our own, after any second request would have come.
    root->reloadData();
    QVERIFY(reloads.wait(5000));
    // Three presses and one request. The title and the action checked below are those of the
    // accepted reply, which a refusal coming after it would have undone.
    QCOMPARE(m_fixture->requestsFor(flow).size(), 1);
    QVERIFY(!TBXAlertController::currentAlert());
    QCOMPARE(detail->actionButtonTitle(), finalTitle);
    QCOMPARE(bool(detail->actionBlock()), actionKept);
}

// "Renewed" turns back into "Renew" after two seconds, but not over a
// second renewal that is still running.
void TestCatalogue::renewedTimerLeavesASecondRenewalRunning()
{
    showItemsTab();
    TBXItemViewController *detail = openRow({1, 0});
    const QPointer<TBXItemViewController> open(detail);
    const auto title = [&open] {
        return open ? open->actionButtonTitle() : QStringLiteral("(screen closed)");
    };
    m_fixture->setReply("extend", 200, kAccepted);
    press(detail);
    QTRY_COMPARE(title(), QStringLiteral("Renewed"));
    // Fires after the flow's reset timer.
    QTimer after;
    after.setSingleShot(true);
    QSignalSpy passed(&after, &QTimer::timeout);
    // With the two seconds of the reset, this ends at about 2.2 seconds, after the first renewal's
    // timer should have fired. The second renewal's reply comes at about 3.5 seconds, so the title
    // read in between must still be "Renewing...".
    after.start(TBXActionFlow::renewedResetMilliseconds() + 200);
    m_fixture->setReply("extend", 200, kAccepted, TBXActionFlow::renewedResetMilliseconds() + 1500);
    press(detail);
    QCOMPARE(title(), QStringLiteral("Renewing..."));
    QVERIFY(passed.wait(5000));
    QCOMPARE(title(), QStringLiteral("Renewing..."));
    // The second renewal then ends normally, which shows that the old timer neither stopped it nor
    // hid its result.
    QTRY_COMPARE_WITH_TIMEOUT(title(), QStringLiteral("Renewed"), 5000);
    QCOMPARE(m_fixture->requestsFor("extend").size(), 2);
}

// The flow holds its record, not the screen: closing the screen while the
// request runs still reloads the Items tab and still shows the alert.
void TestCatalogue::flowOutlivesItsScreen()
{
    QStringList alerts;
    // Collects alerts as text instead of showing them, so an alert can be checked after the screen
    // that caused it has gone. Title and message are joined with a bar.
    TBXAppContext::shared().setAlertPresenter(
        [&alerts](const QString &title, const QString &message) {
            alerts << title + "|" + message;
        });
    TBXBooksRootViewController *root = showItemsTab();
    QSignalSpy reloads(root, &TBXBooksRootViewController::reloadFinished);

    TBXItemViewController *detail = openRow({0, 0});
    QPointer<TBXItemViewController> guard(detail);
    m_fixture->setReply("cancelReservation", 200, kAccepted, 300);
    press(detail);
    m_navigation->popViewController(false);
    // Waits until the screen has really been destroyed. The reply is held back for 300
    // milliseconds, so that it arrives with no screen left to show it on.
    QTRY_VERIFY(!guard);
    QTRY_COMPARE(reloads.size(), 1);
    QCOMPARE(m_fixture->requestsFor("cancelReservation").size(), 1);

    // The fixture still answers with the same two reservations after the accepted cancellation, so
    // row 0 is there to be opened a second time.
    detail = openRow({0, 0});
    m_fixture->setReply("cancelReservation", 200, kRefused, 300);
    press(detail);
    guard = detail;
    m_navigation->popViewController(false);
    QTRY_VERIFY(!guard);
    QTRY_COMPARE(alerts.size(), 1);
    // Nothing stands before the bar: a refusal has no title of its own, just the server's message.
    QVERIFY(alerts.first().startsWith("|"));
}

void TestCatalogue::historyList_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("rows");
    // The text of the list's message view. It is "No Books" even when there are rows, because the
    // view is then not shown; for a failed load it stays empty here and the test asks for some
    // text instead.
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("error");
    QTest::newRow("entries")
        << 200
        << QByteArray(
               R"([{"title":"Kaas","author":"Elsschot, Willem","cover_url":"","bookid":"B3","lenddate":"2025-01-02"},
{"title":"Lijmen","author":"Elsschot, Willem","cover_url":"","bookid":"B4","lenddate":"2025-02-02"}])")
        << 2 << "No Books" << false;
    QTest::newRow("empty") << 200 << QByteArray("[]") << 0 << "No Books" << false;
    QTest::newRow("failed") << 500 << QByteArray("{}") << 0 << "" << true;
}

void TestCatalogue::historyList()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(int, rows);
    QFETCH(QString, message);
    QFETCH(bool, error);
    m_fixture->setReply("getHistory", status, reply);
    TBXBooksRootViewController *root = showItemsTab();
    root->showHistoryList();
    auto *history = qobject_cast<TBXBookListViewController *>(m_navigation->topViewController());
    QVERIFY(history);
    // The spy is connected after the screen has opened. That is in time, because a reply arrives
    // through the event loop, which first runs again in the wait below.
    QSignalSpy loaded(history, &TBXBookListViewController::loadFinished);
    QVERIFY(loaded.wait(5000));
    QCOMPARE(history->tableView()->numberOfRowsInSection(0), rows);
    // Measured rows (they grow with larger text), estimated at the designed height.
    QCOMPARE(history->tableView()->rowHeight(), TBXTableView::automaticDimension);
    // The estimate stands in for rows that have not been measured yet. Together with the automatic
    // row height above, it lets the table scroll without laying out the whole list first.
    QCOMPARE(history->tableView()->estimatedRowHeight(), 98.0);
    QVERIFY(!history->tableView()->isRefreshing());
    QCOMPARE(history->messageView()->isError(), error);
    if (!error)
        QCOMPARE(history->messageView()->text(), message);
    else
        QVERIFY(!history->messageView()->text().isEmpty());
    QCOMPARE(history->tableView()->isEmptyViewVisible(), rows == 0);

    if (rows > 0) {
        // A history entry names a title: it opens with "Reserve".
        history->tableView()->activateRowAtIndexPath({0, 1});
        auto *detail = qobject_cast<TBXItemViewController *>(m_navigation->topViewController());
        QVERIFY(detail);
        QCOMPARE(detail->actionButtonTitle(), QStringLiteral("Reserve"));
        QCOMPARE(detail->actionButtonColor(), TBXPalette::tbx_magenta());
        QCOMPARE(detail->genericListItem()->title(), QStringLiteral("Lijmen"));
    }
}

// A reservation made from any screen (here a detail screen outside the
// Items tab's stack) reloads the Items tab found through the hooks.
void TestCatalogue::reservationElsewhereReloadsItemsTab()
{
    TBXBooksRootViewController *root = showItemsTab();
    QCOMPARE(root->tableView()->numberOfRowsInSection(0), 2);
    // The list now has a third title. The tab has already loaded two, so a count of three further
    // down can come from a new load alone.
    m_fixture->setReply(
        "getReservations",
        200,
        R"({"items":[{"title":"Kaas","author":"Elsschot, Willem","cover_url":"","bookid":"B3","resdate":"2026-02-01","available":true,"status":"klaar","resid":"R1"},
{"title":"Lijmen","author":"Elsschot, Willem","cover_url":"","bookid":"B4","resdate":"2026-02-02","available":false,"status":"wachtend","resid":"R2"},
{"title":"Tsjip","author":"Elsschot, Willem","cover_url":"","bookid":"B5","resdate":"2026-02-03","available":false,"status":"wachtend","resid":"R3"}]})");
    m_fixture->setReply("addReservation", 200, kAccepted);
    QSignalSpy reloads(root, &TBXBooksRootViewController::reloadFinished);

    auto book = std::make_shared<TBXGenericListBook>();
    book->setTitle("Tsjip");
    book->setBookid("B5");
    // This screen is never pushed or shown, so it is connected to the tab through nothing but the
    // pointer given to installOn. It lives until the test ends and so outlasts the reply.
    TBXItemViewController elsewhere;
    elsewhere.setGenericListItem(book);
    TBXActionFlow::installOn(
        &elsewhere, TBXActionFlow::Kind::Reservation, book, TBXActionFlow::itemsTabOfApplication());
    press(&elsewhere);
    QTRY_COMPARE(reloads.size(), 1);
    QCOMPARE(root->tableView()->numberOfRowsInSection(0), 3);
    // A reservation is made for a title, so the request carries the bookid that the record was
    // given above.
    QCOMPARE(m_fixture->requestsFor("addReservation").first().value("bookid"),
             QStringLiteral("B5"));
}

void TestCatalogue::everyActionableElementIsNamed()
{
    // Switches Qt's accessibility on by hand, since no screen reader is there to do it in an
    // offscreen run.
    QAccessible::setActive(true);
    TBXBooksRootViewController *root = showItemsTab();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    int actionable = 0;
    QStringList unnamed;
    // A std::function and not auto, because the lambda has to call itself for the children.
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
        // An invisible node ends the walk for its children too, so hidden buttons are neither
        // counted nor asked for a name.
        if (!node || !node->isValid() || node->state().invisible)
            return;
        const QAccessible::Role role = node->role();
        // An element counts as actionable by its role or because it offers an action by name. The
        // second part catches custom widgets that have another role but can still be pressed.
        const bool acts
            = role == QAccessible::ListItem || role == QAccessible::Button
              || role == QAccessible::PushButton
              || (node->actionInterface() && !node->actionInterface()->actionNames().isEmpty());
        if (acts) {
            ++actionable;
            // A name of nothing but spaces counts as missing. The role number and class name are
            // kept, so that a failure tells which widget to look at.
            if (node->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << QString::number(int(role)) + ":"
                               + (node->object() ? node->object()->metaObject()->className() : "");
        }
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(root));
    // Two reservations, one loan and the History row at least.
    QVERIFY2(actionable >= 4, qPrintable(QString::number(actionable)));
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));

    // A book row says title, author and status.
    QAccessibleInterface *tableNode = QAccessible::queryAccessibleInterface(root->tableView());
    QStringList names;
    std::function<void(QAccessibleInterface *)> collect = [&](QAccessibleInterface *node) {
        if (!node)
            return;
        if (node->role() == QAccessible::ListItem)
            names << node->text(QAccessible::Name);
        for (int i = 0; i < node->childCount(); ++i)
            collect(node->child(i));
    };
    collect(tableNode);
    // Title, author and status are joined by a comma and a space. The author "Elsschot, Willem"
    // has a comma of its own, so the name cannot be split back into its parts.
    QVERIFY2(names.contains("Kaas, Elsschot, Willem, Available"), qPrintable(names.join(" / ")));
    QVERIFY2(names.contains("Lijmen, Elsschot, Willem, Not available"),
             qPrintable(names.join(" / ")));
    QVERIFY2(names.contains("History"), qPrintable(names.join(" / ")));
    // The loan's status follows the real clock in this test, so just the fixed beginning and the
    // year are compared.
    QVERIFY(std::any_of(names.cbegin(), names.cend(), [](const QString &name) {
        return name.startsWith("Max Havelaar, Multatuli, ") && name.contains("2026");
    }));
}

// The last row (History) is reached and opened with the keyboard alone.
void TestCatalogue::historyRowByKeyboard()
{
    TBXBooksRootViewController *root = showItemsTab();
    TBXTableView *table = root->tableView();
    // Keys go to the table itself, which needs the focus to keep a current row. End moves to the
    // last row of the last section: with one loan, that is row 1 of section 1.
    table->setFocus();
    QTest::keyClick(table, Qt::Key_End);
    QCOMPARE(table->indexPathForFocusedRow(), TBXIndexPath(1, 1));
    QTest::keyClick(table, Qt::Key_Return);
    QVERIFY(qobject_cast<TBXBookListViewController *>(m_navigation->topViewController()));
    QVERIFY(!table->indexPathForSelectedRow().isValid());
}

// The one key that is not itself English wording.
void TestCatalogue::pickUpTextInBothTables()
{
    // TBXTr normally gets the English sentence as its key, so a missing entry would still read
    // well. This key is a code word, and a pupil would see it as it stands if a table lacked it.
    for (const auto &[table, expected] :
         {std::pair{":/i18n/tbx_en.qm", "Available for pick-up"},
          std::pair{":/i18n/tbx_nl.qm", "Ligt klaar om op te halen"}}) {
        QTranslator translator;
        QVERIFY(translator.load(QString::fromLatin1(table)));
        QCoreApplication::installTranslator(&translator);
        QCOMPARE(TBXTr("catalogue", "AvailableFromReservation"), QString::fromUtf8(expected));
        // Removed in each round, so that the English table does not stay installed beneath the
        // Dutch one and answer for a text that is missing there.
        QCoreApplication::removeTranslator(&translator);
    }
    // Texts of the detail screens that a Dutch pupil reads in Dutch too.
    QTranslator dutch;
    QVERIFY(dutch.load(QStringLiteral(":/i18n/tbx_nl.qm")));
    QCoreApplication::installTranslator(&dutch);
    // The texts are fetched while Dutch is installed and compared after it has been removed. A
    // failed comparison leaves the test at once and would otherwise do so before the removal.
    const QStringList texts{TBXTr("catalogue", "Items at %1"),
                            TBXTr("catalogue", "E-books"),
                            TBXTr("catalogue", "Available online"),
                            TBXTr("catalogue", "Lent out until %1"),
                            TBXTr("catalogue", "No loans or reservations")};
    QCoreApplication::removeTranslator(&dutch);
    QCOMPARE(texts,
             (QStringList{"Exemplaren in %1",
                          "E-books",
                          "Online beschikbaar",
                          "Uitgeleend tot %1",
                          "Geen leningen of reserveringen"}));
}

// Written out instead of using a QTEST macro, so that the platform can be chosen first. The tests
// defined further down belong to the same class and are run from here as well.
int main(int argc, char *argv[])
{
    // Has to come before QApplication is constructed, which reads it to choose the platform
    // plugin. The tests then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestCatalogue test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_catalogue.moc"

// The batch on its own: loans answered in any order, refusals and transport
// errors among them. Never more than four requests at once, every loan sent
// once, one completion with the outcomes in the loans' order.
void TestCatalogue::renewalBatch_data()
{
    // The position in the text is the loan's number: in "rrxrfr" loan 2 is refused and loan 4
    // fails, which leaves four renewed.
    QTest::addColumn<QString>("answers");  // per loan: r renewed, x refused, f failed
    QTest::addColumn<QList<int>>("order"); // in which order pending requests answer
    QTest::addColumn<QString>("summary");

    QTest::newRow("none") << QString() << QList<int>{} << QStringLiteral("0 renewed");
    QTest::newRow("one renewed") << "r" << QList<int>{0} << QStringLiteral("1 renewed");
    QTest::newRow("six, first in first out")
        << "rrxrfr" << QList<int>{0, 1, 2, 3, 4, 5}
        << QStringLiteral("4 renewed, 1 refused, 1 failed:\nL2: no 2\nL4: no 4");
    // Loans 0 to 3 are sent at first. The answer to 3 makes room for 4 and the answer to 2 makes
    // room for 5, so 5 can answer next. The summary has to equal that of the row above, although
    // the answers came in another order.
    QTest::newRow("six, last sent answers first")
        << "rrxrfr" << QList<int>{3, 2, 5, 4, 1, 0}
        << QStringLiteral("4 renewed, 1 refused, 1 failed:\nL2: no 2\nL4: no 4");
    // Loan 8 is wanted first but not sent yet, so the test answers the first loan in this order
    // that is waiting: 3, then 4, and so on up to 8, then 2, 1 and 0.
    QTest::newRow("all refused") << "xxxxxxxxx" << QList<int>{8, 7, 6, 5, 4, 3, 2, 1, 0}
                                 << QStringLiteral("9 refused:\nL0: no 0\nL1: no 1\nL2: no 2\n"
                                                   "L3: no 3\nL4: no 4\nL5: no 5\nL6: no 6\n"
                                                   "L7: no 7\nL8: no 8");
}

void TestCatalogue::renewalBatch()
{
    QFETCH(QString, answers);
    QFETCH(QList<int>, order);
    QFETCH(QString, summary);

    QList<std::shared_ptr<TBXBorrowedItem>> loans;
    for (int i = 0; i < answers.size(); ++i)
        loans.append(loanNamed(QStringLiteral("L%1").arg(i), QStringLiteral("I%1").arg(i)));

    // The requests that have been sent and not yet answered, by copy. Holding the completions here
    // lets the test decide when each one is answered, without a server or a timer.
    QHash<QString, TBXActionResponse::Completion> pending;
    QStringList sent;
    int mostAtOnce = 0;
    int completions = 0;
    QList<TBXRenewalBatch::Outcome> outcomes;
    // The third argument takes the place of the network: the batch calls it to send a renewal and
    // gets the answer through the completion it passed along.
    auto batch = TBXRenewalBatch::run(
        loans,
        [&](const QList<TBXRenewalBatch::Outcome> &result) {
            ++completions;
            outcomes = result;
        },
        [&](const QString &itemid, TBXActionResponse::Completion completion) {
            sent.append(itemid);
            pending.insert(itemid, std::move(completion));
            // Measured right after a request is added, when the number waiting is at its highest.
            mostAtOnce = std::max(mostAtOnce, int(pending.size()));
        });

    // Answer in the given order, as far as each request has been sent.
    QList<int> toAnswer = order;
    while (!toAnswer.isEmpty()) {
        // Looks for the earliest loan in the wanted order that has been sent. If none is waiting
        // while answers are left over, the batch has stopped sending too soon.
        int pick = -1;
        for (int i = 0; i < toAnswer.size() && pick < 0; ++i)
            if (pending.contains(QStringLiteral("I%1").arg(toAnswer.at(i))))
                pick = i;
        QVERIFY2(pick >= 0, "a loan was never sent");
        const int loan = toAnswer.takeAt(pick);
        // Taken out of the map before it is called. The batch may send its next loan from inside
        // the completion, and an entry left behind would be counted as one request too many.
        const auto completion = pending.take(QStringLiteral("I%1").arg(loan));
        const QChar answer = answers.at(loan);
        const QString message = QStringLiteral("no %1").arg(loan);
        // A failed request has no reply and an error, while a refusal has a reply with success
        // false. The summary counts the two separately.
        if (answer == QLatin1Char('f'))
            completion(nullptr, TBXError(TBXError::Code::Transport, message));
        else
            completion(actionReply(answer == QLatin1Char('r'), message), TBXError());
    }

    // This also holds for the row without loans: the batch then has to report its empty result by
    // itself, as there is no answer to wait for.
    QCOMPARE(completions, 1);
    QVERIFY(batch->isFinished());
    QCOMPARE(batch->inFlight(), 0);
    QVERIFY(mostAtOnce <= TBXRenewalBatch::maximumInFlight);
    // With enough loans the limit has to be reached as well as kept. Sending them one after
    // another would pass the check above but be needlessly slow.
    if (answers.size() >= TBXRenewalBatch::maximumInFlight)
        QCOMPARE(mostAtOnce, TBXRenewalBatch::maximumInFlight);
    QCOMPARE(sent.size(), answers.size());
    // The number sent equals the number of loans, and the set without duplicates is just as large,
    // so no loan was sent twice in place of another.
    QCOMPARE(QSet<QString>(sent.begin(), sent.end()).size(), answers.size());
    QCOMPARE(outcomes.size(), answers.size());
    for (int i = 0; i < outcomes.size(); ++i)
        QCOMPARE(outcomes.at(i).loan, loans.at(i));
    QCOMPARE(TBXRenewalBatch::summary(outcomes), summary);
}

// Select, tick two of three loans (reservations cannot be ticked), renew:
// exactly those two are sent, one alert sums up, the lists load once more.
// Rows handed from a ticked loan to a reservation (scrolling) or kept
// after "Select" ends carry no tick and do not read as checkable.
void TestCatalogue::reusedRowsCarryNoTick()
{
    QAccessible::setActive(true);
    QByteArray loans("[");
    // Copies L0 to L11. The first arg() fills in the comma before each loan but the first, the
    // second puts the number into both the title and the itemid.
    for (int i = 0; i < 12; ++i)
        loans
            += QStringLiteral(
                   R"(%1{"title":"Boek %2","author":"A","cover_url":"","itemid":"L%2","duedate":"2026-03-10"})")
                   .arg(i ? "," : "")
                   .arg(i)
                   .toUtf8();
    loans += "]";
    m_fixture->setReply("getBorrowed", 200, loans);
    // Too low for thirteen loan rows and the reservations, so scrolling takes rows out of view and
    // lets their cells be used again for others.
    m_window->resize(375, 400);
    TBXBooksRootViewController *root = showItemsTab();
    TBXTableView *table = root->tableView();
    QCOMPARE(table->numberOfRowsInSection(1), 13);
    root->setSelectingLoans(true);
    for (int i = 0; i < 12; ++i)
        root->setLoanSelected(QStringLiteral("L%1").arg(i), true);
    // Goes to the bottom and back three times, because which cell is handed to which row may
    // differ from one pass to the next.
    for (int round = 0; round < 3; ++round) {
        table->scrollToRowAtIndexPath({1, 11}, TBXTableView::ScrollPosition::Bottom);
        QVERIFY(table->cellForRowAtIndexPath({1, 11})->isChecked());
        table->scrollToRowAtIndexPath({0, 0}, TBXTableView::ScrollPosition::Top);
        for (const TBXIndexPath &path : table->indexPathsForVisibleRows()) {
            // Loan rows that are in view beside the reservations are rightly ticked and are passed
            // over.
            if (path.section() != 0)
                continue;
            TBXTableViewCell *cell = table->cellForRowAtIndexPath(path);
            QVERIFY(cell);
            QCOMPARE(cell->accessoryType(), TBXTableViewCell::AccessoryType::None);
            QVERIFY(!cell->isCheckable());
            QAccessibleInterface *node = QAccessible::queryAccessibleInterface(cell);
            QVERIFY(!node->state().checked);
            QVERIFY(!node->state().checkable);
        }
    }
    // The ticks belong to the tab's set of itemids and not to the cells, so scrolling the rows
    // away has not cleared the selection.
    QVERIFY(!root->selectedItemids().isEmpty());
    // After "Select" no row reads as ticked, wherever it shows.
    root->setSelectingLoans(false);
    // The bottom, the top and the middle of the list, so that cells which were out of view when
    // selecting ended are looked at too.
    for (const TBXIndexPath &to : {TBXIndexPath(1, 11), TBXIndexPath(0, 0), TBXIndexPath(1, 6)}) {
        table->scrollToRowAtIndexPath(to, TBXTableView::ScrollPosition::Middle);
        for (const TBXIndexPath &path : table->indexPathsForVisibleRows()) {
            TBXTableViewCell *cell = table->cellForRowAtIndexPath(path);
            QVERIFY(!cell->isChecked());
            QVERIFY(!QAccessible::queryAccessibleInterface(cell)->state().checked);
        }
    }
}

void TestCatalogue::renewSelectedLoansByTicking()
{
    QAccessible::setActive(true);
    m_fixture->setReply("getBorrowed", 200, kThreeLoans);
    m_fixture->setReply("extend", 200, kAccepted);
    TBXBooksRootViewController *root = showItemsTab();
    TBXTableView *table = root->tableView();
    // The bar items are found by object name, because their titles change while loans are being
    // chosen.
    auto *select = root->findChild<TBXBarButtonItem *>("selectLoans");
    auto *renew = root->findChild<TBXBarButtonItem *>("renewLoans");
    QVERIFY(select && renew);
    QCOMPARE(select->title(), QStringLiteral("Select"));
    // The left place of the bar is shared: the calendar button stands there normally and the renew
    // button while loans are chosen.
    auto *calendar = root->findChild<TBXBarButtonItem *>("addToCalendar");
    QCOMPARE(root->navigationItem()->leftBarButtonItem(), calendar);

    // Pressed with the keyboard, "Select" keeps the keyboard (as "Cancel")
    // and says what to do now.
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_navigation->navigationBar()->buttonForItem(select)->setFocus(Qt::TabFocusReason);
    TBXAccessibilityRecorder events;
    select->trigger();
    // The button is looked up again after the trigger: the bar may have built a new one for the
    // item, and the focus has to be on the one now shown.
    QVERIFY(m_navigation->navigationBar()->buttonForItem(select));
    QVERIFY(m_navigation->navigationBar()->buttonForItem(select)->hasFocus());
    QVERIFY2(events.announced(QStringLiteral("Choose the loans to renew")),
             qPrintable(events.announcements().join('|')));
    QVERIFY(root->isSelectingLoans());
    QCOMPARE(select->title(), QStringLiteral("Cancel"));
    QCOMPARE(root->navigationItem()->leftBarButtonItem(), renew);
    QCOMPARE(renew->title(), QStringLiteral("Renew all"));

    // A reservation row opens nothing while choosing.
    table->activateRowAtIndexPath({0, 0});
    QCOMPARE(m_navigation->topViewController(), root);
    table->activateRowAtIndexPath({1, 0});
    table->activateRowAtIndexPath({1, 2});
    QCOMPARE(m_navigation->topViewController(), root);
    // The ids come in the order of the list. The title of the renew button changes with the first
    // tick; with none it offers to renew the whole list.
    QCOMPARE(root->selectedItemids(), (QStringList{"I7", "I9"}));
    QCOMPARE(renew->title(), QStringLiteral("Renew selected"));

    // Assistive technology reads the ticks.
    for (int row = 0; row < 3; ++row) {
        TBXTableViewCell *cell = table->cellForRowAtIndexPath({1, row});
        QVERIFY(cell);
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(cell);
        QVERIFY(node->state().checkable);
        // Rows 0 and 2 were ticked, so row 1 is the one that has to read as unticked while still
        // being checkable.
        QCOMPARE(bool(node->state().checked), row != 1);
    }
    // Unticking and ticking again.
    table->activateRowAtIndexPath({1, 2});
    QCOMPARE(root->selectedItemids(), QStringList{"I7"});
    root->setLoanSelected("I9", true);
    QCOMPARE(root->selectedItemids(), (QStringList{"I7", "I9"}));

    // Forgets the tab's first load, so the counts below start at zero and the one loans request
    // found there is the reload after the renewals.
    m_fixture->clearRequests();
    QSignalSpy finished(root, &TBXBooksRootViewController::renewalsFinished);
    QSignalSpy reloaded(root, &TBXBooksRootViewController::reloadFinished);
    renew->trigger();
    QVERIFY(root->isRenewing());
    // Both buttons are off while the renewals run, so a second batch cannot be started and the
    // choice cannot be changed under the first.
    QVERIFY(!renew->isEnabled() && !select->isEnabled());
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().toString(), QStringLiteral("2 renewed"));
    QStringList sent;
    for (const auto &request : m_fixture->requestsFor("extend"))
        sent.append(request.value("itemid"));
    // Both renewals may be under way together, so the order in which they reach the server is left
    // open.
    sent.sort();
    QCOMPARE(sent, (QStringList{"I7", "I9"}));
    QTRY_COMPARE(TBXAlertController::visibleAlerts().size(), 1);
    QCOMPARE(TBXAlertController::visibleAlerts().first()->title(),
             QStringLiteral("Renew selected"));
    QVERIFY(!root->isSelectingLoans());
    QCOMPARE(root->navigationItem()->leftBarButtonItem(), calendar);
    QVERIFY(reloaded.wait(10000));
    QCOMPARE(m_fixture->requestsFor("getBorrowed").size(), 1);
    // Not checkable any more once the choosing is over.
    QVERIFY(!QAccessible::queryAccessibleInterface(table->cellForRowAtIndexPath({1, 0}))
                 ->state()
                 .checkable);
}

// The stand-in school's own rules: the demo member's loans that another
// reader waits for, or that were renewed too often, are refused with the
// server's reason; the rest move to a later due date.
void TestCatalogue::renewAllAgainstTheDemoMember()
{
    QTemporaryDir dir;
    // A server of its own with its own directory, because the renewals change due dates and
    // demoMemberItemsTab expects the shared server's loans untouched.
    TBXDemoServer demo;
    demo.setLogHandler([](const QString &) {});
    QString error;
    QVERIFY2(demo.start(dir.path(), 0, &error), qPrintable(error));
    signInAsDemoMember(demo);
    if (QTest::currentTestFailed())
        return;

    TBXBooksRootViewController *root = showItemsTab();
    const auto before = root->borrowedList();
    QVERIFY(before);
    const int loans = int(root->borrowedList()->items().records().size());
    QVERIFY(loans > 0);
    QSignalSpy finished(root, &TBXBooksRootViewController::renewalsFinished);
    QSignalSpy reloaded(root, &TBXBooksRootViewController::reloadFinished);
    root->setSelectingLoans(true);
    // Nothing has been ticked, so the button stands for the whole list.
    root->findChild<TBXBarButtonItem *>("renewLoans")->trigger();
    QVERIFY(finished.wait(10000));
    const QString summary = finished.first().first().toString();
    qInfo("%s", qPrintable(summary));
    const QStringList lines = summary.split('\n');
    // Counts that add up to the loans, then one line per refusal with a title
    // and the server's words.
    static const QRegularExpression countsLine(
        QStringLiteral("^(\\d+) renewed(?:, (\\d+) refused)?(?:, (\\d+) failed)?:?$"));
    // In "3 renewed, 2 refused:" the groups give 3, 2 and nothing. A group that did not take part
    // is empty text and toInt() makes it 0, so the counts can be used without further tests.
    const auto counts = countsLine.match(lines.first());
    QVERIFY2(counts.hasMatch(), qPrintable(lines.first()));
    const int renewed = counts.captured(1).toInt();
    const int refused = counts.captured(2).toInt();
    QCOMPARE(counts.captured(3).toInt(), 0);
    QCOMPARE(renewed + refused, loans);
    QCOMPARE(lines.size(), 1 + refused);
    for (const QString &line : lines.mid(1))
        QVERIFY2(line.contains(QStringLiteral(": ")) && line.size() > 10, qPrintable(line));
    QVERIFY(reloaded.wait(10000));
    // The lists were fetched again after the renewals: the tab holds a new loans record and not
    // the one from before with changed dates.
    QVERIFY(root->borrowedList() != before);
    for (TBXAlertController *alert : TBXAlertController::visibleAlerts())
        alert->dismiss();
    // This test's server is a local variable and stops when the function returns. The screens that
    // talk to it are taken down first, before cleanup would do it.
    m_window.reset();
}

// When the server fails every loan is reported as failed, with its reason, and
// none of them stopped the others.
void TestCatalogue::renewAllWhenTheServerFails()
{
    m_fixture->setReply("getBorrowed", 200, kThreeLoans);
    m_fixture->setReply("extend", 503, "busy");
    TBXBooksRootViewController *root = showItemsTab();
    QSignalSpy finished(root, &TBXBooksRootViewController::renewalsFinished);
    root->setSelectingLoans(true);
    // Called directly instead of through the button. With no loan ticked it renews the whole list,
    // as "Renew all" does.
    root->renewSelectedLoans();
    QVERIFY(finished.wait(10000));
    const QStringList lines = finished.first().first().toString().split('\n');
    QCOMPARE(lines.first(), QStringLiteral("3 failed:"));
    // The line with the count and one for each of the three loans, in the order of the list and
    // not of the failures.
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.at(1).startsWith(QStringLiteral("Max Havelaar: ")));
    QVERIFY(lines.at(3).startsWith(QStringLiteral("Lijmen: ")));
    QCOMPARE(m_fixture->requestsFor("extend").size(), 3);
    // The reasons come from failed requests, and those carried the token. It must not end up in a
    // text that is shown to the user.
    QVERIFY(!lines.join(' ').contains(QStringLiteral("secret-token")));
}

void TestCatalogue::calendarTextEscaping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << "Max Havelaar"
                           << "Max Havelaar";
    // In the C++ text two backslashes stand for one, so the comma and the semicolon are each
    // expected with a single backslash before them.
    QTest::newRow("comma and semicolon") << "Elsschot, Willem; Kaas"
                                         << "Elsschot\\, Willem\\; Kaas";
    QTest::newRow("backslash") << "a\\b"
                               << "a\\\\b";
    // A carriage return with its line feed is one line end and not two. The result holds a
    // backslash and the letter n, so the text stays on one content line.
    QTest::newRow("line ends") << "one\r\ntwo\nthree"
                               << "one\\ntwo\\nthree";
    // The tab and the control character each become a space, also at the end, where it is not
    // trimmed.
    QTest::newRow("control characters") << QString("a\tb\x01") << "a b ";
}

void TestCatalogue::calendarTextEscaping()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(TBXLoanCalendar::escapeText(text), escaped);
}

// The file as a strict reader sees it: two loans with a due date (the third
// has none) give two all-day events with their reminder two days before;
// long titles with accented letters and emoji fold without breaking a
// character; UIDs stay the same for the same loans.
void TestCatalogue::calendarFileIsValidICalendar()
{
    // Each é takes two octets in UTF-8 and each book emoji four, so a fold that counted octets
    // without minding characters could cut one in two. The comma and semicolon test the escaping
    // in the same line.
    const QString longTitle = QStringLiteral("Een héél lange titel, met komma's; en puntkomma's — ")
                              + QString(40, QChar(0xE9)) + QStringLiteral(" 📚📚📚 einde");
    const QString author = QStringLiteral("Elsschot, Willem");
    const QList<std::shared_ptr<TBXBorrowedItem>> loans{
        loanNamed(longTitle, "I1", "2026-03-10", author),
        loanNamed("Kaas", "I2", "2026-12-31", author),
        loanNamed("Geen datum", "I3", "soon", author)};
    for (const auto &loan : loans)
        QVERIFY(loan);
    const TBXLoanCalendar::Owner owner{"demo", "jan", "Het Baken"};
    const QDateTime stamp(QDate(2026, 3, 1), QTime(8, 30), Qt::UTC);
    const QByteArray ics = TBXLoanCalendar::calendar(loans, owner, stamp);
    // The same loans, owner and time have to give the same bytes, so nothing in the file may
    // depend on chance or on the real clock.
    QCOMPARE(TBXLoanCalendar::calendar(loans, owner, stamp), ics);

    // Content lines: CRLF only, at most 75 octets, folded lines start with a
    // space, each folded piece valid UTF-8.
    QVERIFY(ics.endsWith("\r\n"));
    // Equal counts mean that each line feed has its carriage return before it.
    QCOMPARE(ics.count("\n"), ics.count("\r\n"));
    const QList<QByteArray> lines = ics.split('\n');
    QVERIFY(lines.last().isEmpty());
    for (int i = 0; i + 1 < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        QVERIFY(line.endsWith('\r'));
        // The split took the line feed and this takes the carriage return, since the limit of 75
        // octets leaves the line end out.
        line.chop(1);
        QVERIFY2(line.size() <= 75, line.constData());
        // A piece with half a character would decode to a replacement character and give other
        // bytes when encoded again, so this comparison finds a fold in a wrong place.
        QVERIFY2(QString::fromUtf8(line).toUtf8() == line, line.constData());
    }

    QProcess reader;
    // Debian's own interpreter, which has the package scripts/install-deps adds.
    reader.start(QFile::exists(QStringLiteral("/usr/bin/python3"))
                     ? QStringLiteral("/usr/bin/python3")
                     : QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral(
                      "import sys, icalendar\n"
                      "cal = icalendar.Calendar.from_ical(sys.stdin.buffer.read())\n"
                      "assert cal['VERSION'] == '2.0' and cal.get('PRODID')\n"
                      "for e in cal.walk('VEVENT'):\n"
                      "    alarms = e.walk('VALARM')\n"
                      "    assert len(alarms) == 1 and alarms[0]['ACTION'] == 'DISPLAY'\n"
                      "    print('|'.join([str(e['UID']), e['DTSTART'].dt.isoformat(),\n"
                      "        e['DTEND'].dt.isoformat(), str(e['SUMMARY']), str(e['LOCATION']),\n"
                      "        str(alarms[0]['TRIGGER'].dt), e['DTSTAMP'].dt.isoformat(),\n"
                      "        str(e['SEQUENCE']), str(e['DESCRIPTION'])]))\n")});
    QVERIFY(reader.waitForStarted());
    reader.write(ics);
    // The script reads its input to the end, so it would wait for ever if this side were left
    // open.
    reader.closeWriteChannel();
    QVERIFY(reader.waitForFinished(20000));
    QVERIFY2(reader.exitCode() == 0,
             qPrintable("python3-icalendar (scripts/install-deps) rejected the file: "
                        + QString::fromUtf8(reader.readAllStandardError())));
    const QStringList events
        = QString::fromUtf8(reader.readAllStandardOutput()).trimmed().split('\n');
    QCOMPARE(events.size(), 2);
    const QStringList first = events.at(0).split('|');
    // The UID is made of the school, the user and the copy, with no date or time in it. A renewed
    // loan therefore replaces its event in a calendar instead of adding a second one.
    QCOMPARE(first.at(0), QStringLiteral("loan-demo-jan-I1@tbx"));
    QCOMPARE(first.at(1), QStringLiteral("2026-03-10"));
    // The end of an all-day event is the first day after it, so a loan due on 10 March ends on the
    // 11th.
    QCOMPARE(first.at(2), QStringLiteral("2026-03-11"));
    QVERIFY2(first.at(3).contains(longTitle), qPrintable(first.at(3)));
    // The author in reading order, as the rows show it.
    QVERIFY2(first.at(3).contains(QStringLiteral("Willem Elsschot")), qPrintable(first.at(3)));
    QVERIFY(!first.at(3).contains(QStringLiteral("Elsschot, Willem")));
    // The school is the place a school loan goes back to.
    QCOMPARE(first.at(4), QStringLiteral("Het Baken"));
    QVERIFY(first.at(8).contains(QStringLiteral("Het Baken")));
    // Python's way of writing two days before the start.
    QCOMPARE(first.at(5), QStringLiteral("-2 days, 0:00:00"));
    QCOMPARE(first.at(6), QStringLiteral("2026-03-01T08:30:00+00:00"));
    // A later export of the same loan has a higher SEQUENCE, so calendar
    // programs update the event.
    const qint64 sequence = first.at(7).toLongLong();
    QVERIFY(sequence > 0);
    const QByteArray later = TBXLoanCalendar::calendar(loans, owner, stamp.addSecs(3600));
    // The number grows by one a minute: 3,600 seconds later it is 60 higher.
    QVERIFY(later.contains("SEQUENCE:" + QByteArray::number(sequence + 60) + "\r\n"));
    // The session's owner: the school's name, not the public library's.
    TBXError error;
    TBXAppContext::shared().setSettings(TBXJSONMapper::modelOfClass<TBXSettings>(
        QJsonObject{{"libraryname", "Bibliotheek Utrecht"}}, error));
    // The settings now name a library and the session a school, "Demo school" from useSchool. Both
    // are set, so the result shows which of the two is taken.
    QCOMPARE(TBXLoanCalendar::currentOwner().schoolName, QStringLiteral("Demo school"));
    const QStringList second = events.at(1).split('|');
    QCOMPARE(second.at(0), QStringLiteral("loan-demo-jan-I2@tbx"));
    QCOMPARE(second.at(1), QStringLiteral("2026-12-31"));
    // The day after 31 December, which checks that the end date is worked out as a date and
    // carries over into the new year.
    QCOMPARE(second.at(2), QStringLiteral("2027-01-01"));
}

// The Items tab's button and a loan's detail screen both write a file that
// only its owner can read, and offer it to the desktop.
void TestCatalogue::addToCalendarFromTabAndDetail()
{
    QAccessible::setActive(true);
    m_fixture->setReply("getBorrowed", 200, kThreeLoans);
    TBXBooksRootViewController *root = showItemsTab();
    auto *calendar = root->findChild<TBXBarButtonItem *>("addToCalendar");
    QVERIFY(calendar && calendar->isEnabled());
    QCOMPARE(calendar->accessibilityLabel(), QStringLiteral("Add due dates to calendar"));
    const QString path = root->addLoansToCalendar();
    QVERIFY(QFile::exists(path));
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("due-dates.ics"));
    // Masks the three permissions that others must not have and expects none of them to be left.
    // The owner's own bits are not looked at.
    QCOMPARE(QFile::permissions(path)
                 & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray ics = file.readAll();
    QCOMPARE(ics.count("BEGIN:VEVENT"), 3);
    QVERIFY(!ics.contains("secret-token"));
    // Either the "Open with" sheet or, without a calendar program, a message.
    QTRY_COMPARE(TBXAlertController::visibleAlerts().size(), 1);
    TBXAlertController::visibleAlerts().first()->dismiss();
    // The file has a directory to itself, which is removed with it so that no loans are left on
    // the disk after the test.
    QDir(QFileInfo(path).absolutePath()).removeRecursively();

    TBXItemViewController *detail = openRow({1, 0});
    QVERIFY(detail);
    auto *button = detail->header()->secondaryButton();
    QVERIFY(button && !button->isHidden());
    QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
             QStringLiteral("Add to calendar"));
    QTest::keyClick(button, Qt::Key_Space);
    QTRY_COMPARE(TBXAlertController::visibleAlerts().size(), 1);
}

void TestCatalogue::barButtonsKeepTheKeyboard_data()
{
    QTest::addColumn<QString>("item");
    // "Select" turns into "Cancel" in the same bar item, so two presses start choosing and end it
    // again. An odd number leaves the tab choosing loans.
    QTest::addColumn<int>("presses");
    // The calendar's message (or its "Open with" sheet) closed with Return.
    QTest::newRow("calendar alert") << "addToCalendar" << 1;
    QTest::newRow("Select") << "selectLoans" << 1;
    QTest::newRow("Select, then Cancel") << "selectLoans" << 2;
    // A loan's own "Add to calendar" on its detail screen.
    QTest::newRow("loan's calendar alert") << "detail" << 1;
}

// Pressed by keyboard, the Items tab's bar buttons keep the keyboard: after
// the alert they open closes, and after "Select" and "Cancel" change the
// bar, focus is on the button pressed, not on the tab bar or nowhere.
void TestCatalogue::barButtonsKeepTheKeyboard()
{
    QFETCH(QString, item);
    QFETCH(int, presses);
    m_fixture->setReply("getBorrowed", 200, kThreeLoans);
    TBXBooksRootViewController *root = showItemsTab();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    if (item == QLatin1String("detail")) {
        TBXItemViewController *detail = openRow({1, 0});
        QVERIFY(detail);
        QAbstractButton *button = detail->header()->secondaryButton();
        QVERIFY(button && !button->isHidden());
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        QTRY_COMPARE(TBXAlertController::visibleAlerts().size(), 1);
        // The key goes to whatever has the focus, so this also needs the alert to have taken the
        // keyboard when it opened.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(TBXAlertController::visibleAlerts().isEmpty());
        QTRY_COMPARE(QApplication::focusWidget(), button);
        // A limit one day ahead makes the file just written count as old, so it is removed here
        // too.
        TBXLoanCalendar::removeFilesOlderThan(QDateTime::currentDateTimeUtc().addDays(1));
        return;
    }
    auto *barItem = root->findChild<TBXBarButtonItem *>(item);
    QVERIFY(barItem && barItem->isEnabled());
    TBXNavigationBar *bar = m_navigation->navigationBar();
    for (int i = 0; i < presses; ++i) {
        // Fetched anew in each round, because a change of the bar may have replaced the button
        // that was pressed before.
        TBXBarButton *button = bar->buttonForItem(barItem);
        QVERIFY(button);
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        if (item == QLatin1String("addToCalendar")) {
            QTRY_COMPARE(TBXAlertController::visibleAlerts().size(), 1);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTRY_VERIFY(TBXAlertController::visibleAlerts().isEmpty());
        }
        // Focus may come back a moment after the alert closes or the bar changes, hence the wait.
        // The button is looked up at each try, so the one now in the bar is compared.
        QTRY_COMPARE(QApplication::focusWidget(), bar->buttonForItem(barItem));
    }
    QCOMPARE(root->isSelectingLoans(), item == QLatin1String("selectLoans") && presses == 1);
    TBXLoanCalendar::removeFilesOlderThan(QDateTime::currentDateTimeUtc().addDays(1));
}

// A server's long copy identifiers make marks of a bounded size, still one
// per copy.
void TestCatalogue::reminderMarksStaySmall()
{
    // The two ids are 4,000 characters long and differ in the last one alone. A mark that just cut
    // the id short would be the same for both, and a reminder for one would silence the other.
    const auto one = loanNamed(QStringLiteral("A"), QString(4000, QLatin1Char('x')), "2026-03-10");
    const auto other
        = loanNamed(QStringLiteral("B"), QString(3999, QLatin1Char('x')) + 'y', "2026-03-10");
    QVERIFY(one && other);
    const QString key = TBXLoanReminders::keyFor(*one, TBXLoanReminders::Kind::Overdue);
    QVERIFY2(key.size() <= 100, QByteArray::number(key.size()));
    // The due date and the kind stay readable at the end however long the id is, so a renewed loan
    // still gets a new mark.
    QVERIFY(key.endsWith(QStringLiteral("@2026-03-10/overdue")));
    QVERIFY(key != TBXLoanReminders::keyFor(*other, TBXLoanReminders::Kind::Overdue));
}

// Which reminders a loan due on 10 March has on a given day, with some
// already shown: "Due tomorrow" the day before, "Overdue" from the due day
// on, each once per due date.
void TestCatalogue::dueReminders_data()
{
    QTest::addColumn<QString>("duedate");
    QTest::addColumn<QString>("today");
    // Marks of reminders already given, written as the itemid, "@", the due date, a slash and the
    // kind.
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("expected");
    const QString tomorrow = QStringLiteral("I1@2026-03-10/tomorrow");
    const QString overdue = QStringLiteral("I1@2026-03-10/overdue");
    QTest::newRow("two days before") << "2026-03-10"
                                     << "2026-03-08" << QStringList() << "";
    QTest::newRow("the day before") << "2026-03-10"
                                    << "2026-03-09" << QStringList() << tomorrow;
    QTest::newRow("the due day") << "2026-03-10"
                                 << "2026-03-10" << QStringList() << overdue;
    QTest::newRow("a week late") << "2026-03-10"
                                 << "2026-03-17" << QStringList() << overdue;
    QTest::newRow("the day before, shown") << "2026-03-10"
                                           << "2026-03-09" << QStringList{tomorrow} << "";
    // The two kinds have separate marks, so having been told "tomorrow" does not keep the overdue
    // reminder back on the day itself.
    QTest::newRow("the due day after the day before")
        << "2026-03-10"
        << "2026-03-10" << QStringList{tomorrow} << overdue;
    QTest::newRow("late, shown") << "2026-03-10"
                                 << "2026-03-17" << QStringList{overdue} << "";
    // The mark holds the earlier date of 20 February. Because the date is part of it, the new due
    // date starts with no reminders shown.
    QTest::newRow("renewed: the old due date's mark does not count")
        << "2026-03-10"
        << "2026-03-09" << QStringList{"I1@2026-02-20/overdue"} << tomorrow;
    QTest::newRow("no due date") << ""
                                 << "2026-03-09" << QStringList() << "";
}

void TestCatalogue::dueReminders()
{
    QFETCH(QString, duedate);
    QFETCH(QString, today);
    QFETCH(QStringList, shown);
    QFETCH(QString, expected);
    const auto loan = loanNamed(QStringLiteral("Kaas"), QStringLiteral("I1"), duedate);
    QVERIFY(loan);
    // The marks are looked up by key, in the same form that keyFor() gives.
    QHash<QString, bool> shownMarks;
    for (const QString &key : std::as_const(shown))
        shownMarks.insert(key, true);
    // A later loan and a list element that did not map change nothing.
    const auto later = loanNamed(QStringLiteral("Later"), QStringLiteral("I2"), "2026-04-30");
    // The null stands first, so a missing loan must be passed over and not end the search. The
    // loan due on 30 April is more than a day away on the dates in the table and has to stay
    // silent.
    const QList<TBXLoanReminders::Reminder> due = TBXLoanReminders::dueReminders(
        {nullptr, loan, later}, QDate::fromString(today, Qt::ISODate), shownMarks);
    QStringList keys;
    for (const auto &reminder : due)
        keys << reminder.key;
    // Compares the whole list, so a second reminder for the same loan would fail as well, for
    // example "tomorrow" beside "overdue".
    QCOMPARE(keys, expected.isEmpty() ? QStringList() : QStringList{expected});
    if (due.isEmpty())
        return;
    QCOMPARE(due.first().loan, loan);
    QCOMPARE(due.first().kind,
             expected.endsWith("tomorrow") ? TBXLoanReminders::Kind::DueTomorrow
                                           : TBXLoanReminders::Kind::Overdue);
    // The key in the reminder has to be the one keyFor() makes. If they differed, a mark stored
    // under one would not be found under the other and the reminder would come again.
    QCOMPARE(TBXLoanReminders::keyFor(*loan, due.first().kind), expected);
}
