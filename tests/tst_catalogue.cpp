// The Items tab, the book list and the three action flows, against the
// stand-in school server (the demo member) and a replaying fixture server
// (exact replies, failures, dates around midnight).
#include "TBXActionButton.h"
#include "TBXAlertController.h"
#include "TBXAppContext.h"
#include "TBXApplicationHooks.h"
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
#include "TBXListItemCell.h"
#include "TBXLocalization.h"
#include "TBXLoginAction.h"
#include "TBXNavAppearance.h"
#include "TBXNavigationController.h"
#include "TBXPalette.h"
#include "TBXRenewalFlow.h"
#include "TBXReservationFlow.h"
#include "TBXReservationList.h"
#include "TBXReservedItem.h"
#include "TBXSchool.h"
#include "TBXSession.h"
#include "TBXStorage.h"
#include "TBXTitledEmptyView.h"
#include "TBXUser.h"
#include "TBXWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTranslator>
#include <QtTest>

namespace {

void useSchool(const QUrl &url)
{
    auto school = std::make_shared<TBXSchool>();
    school->setSchoolid(QStringLiteral("demo"));
    school->setName(QStringLiteral("Demo school"));
    school->setUrl(url);
    TBXSession::currentSession()->setSchool(school);
}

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
    QTest::keyClick(detail->actionButton(), Qt::Key_Space);
}

QColor textColor(QLabel *label)
{
    return label->palette().color(QPalette::Text);
}

// The application object's part that the flows use: the Items tab.
class TestHooks : public TBXApplicationHooks
{
public:
    TBXScreen *rootViewControllerForTabAtIndex(unsigned index) const override
    {
        return index == 1 ? itemsTab.data() : nullptr;
    }
    TBXScreen *createSettingsViewController() override { return nullptr; }
    void logOut() override {}
    bool isPushEnabled() const override { return true; }
    void setPushEnabled(bool) override {}

    QPointer<TBXScreen> itemsTab;
};

const QByteArray kOneLoan
    = R"([{"title":"Max Havelaar","author":"Multatuli","cover_url":"","itemid":"I7","duedate":"2026-03-10"}])";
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
const QByteArray kAccepted
    = R"({"msg":"Gelukt","msg_en":"Done","success":true,"duedate":"2026-03-24"})";
const QByteArray kRefused = R"({"msg":"Niet gelukt","msg_en":"Not possible","success":false})";

} // namespace

class TestCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void demoMemberItemsTab();
    void overdueAroundMidnight_data();
    void overdueAroundMidnight();
    void failedListKeepsItsSection();
    void deviceNoticesReloadWhileVisible();
    void rowsOpenTheDetailScreenConfigured();
    void flowButtonStates_data();
    void flowButtonStates();
    void renewedReturnsToRenewAndRenewsAgain();
    void flowOutlivesItsScreen();
    void historyList_data();
    void historyList();
    void reservationElsewhereReloadsItemsTab();
    void everyActionableElementIsNamed();
    void historyRowByKeyboard();
    void pickUpTextInBothTables();

private:
    TBXBooksRootViewController *showItemsTab();
    TBXItemViewController *openRow(const TBXIndexPath &indexPath);

    QTemporaryDir m_data;
    std::unique_ptr<TBXDemoServer> m_demo;
    std::unique_ptr<TBXFixtureServer> m_fixture;
    std::unique_ptr<TBXWindow> m_window;
    TBXNavigationController *m_navigation = nullptr;
    TestHooks m_hooks;
};

void TestCatalogue::initTestCase()
{
    TBXNavAppearance::setAnimationDuration(0);
    QVERIFY(m_data.isValid());
    TBXStorage::setDocumentsDirectory(m_data.filePath("documents"));
    m_demo = std::make_unique<TBXDemoServer>();
    m_demo->setLogHandler([](const QString &) {});
    QString error;
    QVERIFY2(m_demo->start(m_data.filePath("server"), 0, &error), qPrintable(error));
    TBXApplicationHooks::setInstance(&m_hooks);
}

void TestCatalogue::init()
{
    TBXAppContext::shared().reset();
    TBXAppContext::shared().setStorage(std::make_shared<TBXStorage>());
    m_fixture = std::make_unique<TBXFixtureServer>();
    QVERIFY(m_fixture->start());
    m_fixture->setReply("getBorrowed", 200, kOneLoan);
    m_fixture->setReply("getReservations", 200, kTwoReservations);
    m_fixture->setReply("getBook", 200, kBook);
    m_fixture->setReply("getItem", 200, kItem);
    m_fixture->setReply("getReviews", 200, kNoReviews);
    useSchool(m_fixture->url());
    signIn("demo", "secret-token");
    m_window = std::make_unique<TBXWindow>();
    m_window->resize(375, 1000);
}

void TestCatalogue::cleanup()
{
    for (TBXAlertController *alert : TBXAlertController::visibleAlerts())
        alert->dismiss();
    TBXAlertController::clearNextAnswers();
    m_window.reset();
    m_navigation = nullptr;
    m_hooks.itemsTab.clear();
    TBX::setNowForTesting({});
    // Replies still on their way land nowhere.
    QTest::qWait(0);
    m_fixture.reset();
    TBXAppContext::shared().reset();
}

void TestCatalogue::cleanupTestCase()
{
    TBXApplicationHooks::setInstance(nullptr);
    m_demo.reset();
}

TBXBooksRootViewController *TestCatalogue::showItemsTab()
{
    auto *root = new TBXBooksRootViewController(TBXBooksRootViewController::defaultAttributes());
    QSignalSpy loaded(root, &TBXBooksRootViewController::reloadFinished);
    m_navigation = new TBXNavigationController(root);
    m_window->setRootViewController(m_navigation);
    m_window->show();
    m_hooks.itemsTab = root;
    if (!loaded.wait(10000))
        qWarning("Items tab did not load");
    return root;
}

TBXItemViewController *TestCatalogue::openRow(const TBXIndexPath &indexPath)
{
    auto *root = qobject_cast<TBXBooksRootViewController *>(m_navigation->rootViewController());
    root->tableView()->activateRowAtIndexPath(indexPath);
    return qobject_cast<TBXItemViewController *>(m_navigation->topViewController());
}

// The demo member: one overdue loan, one due today, three later; two
// reservations, one ready.
void TestCatalogue::demoMemberItemsTab()
{
    const QUrl school(m_demo->schools().first()->baseUrl());
    useSchool(school);
    std::shared_ptr<TBXLoginAction> login;
    TBXLoginAction::performWithUserId("demo", "demo", [&](auto record, const TBXError &) {
        login = record ? record : std::make_shared<TBXLoginAction>();
    });
    QTRY_VERIFY(login);
    QVERIFY(login->isSuccess());
    signIn("demo", login->auth());

    TBXBooksRootViewController *root = showItemsTab();
    TBXTableView *table = root->tableView();
    QCOMPARE(table->numberOfSections(), 2);
    QCOMPARE(root->titleForHeaderInSection(table, 0), QStringLiteral("Reservations"));
    QCOMPARE(root->titleForHeaderInSection(table, 1), QStringLiteral("Borrowed items"));
    QCOMPARE(table->numberOfRowsInSection(0), 2);
    QCOMPARE(table->numberOfRowsInSection(1), 5 + 1);
    QVERIFY(!table->isRefreshing());

    int red = 0;
    for (int row = 0; row < 5; ++row) {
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
    // Due dates are the start of the day in the library's zone.
    const QTimeZone cet("CET");
    const QDateTime dueDay(QDate(2026, 3, 10), QTime(0, 0), cet);
    QTest::newRow("a second before the due day")
        << QByteArray("2026-03-10") << dueDay.addSecs(-1) << false;
    QTest::newRow("the first moment of the due day") << QByteArray("2026-03-10") << dueDay << true;
    QTest::newRow("late on the due day")
        << QByteArray("2026-03-10") << dueDay.addSecs(23 * 3600) << true;
    QTest::newRow("no date") << QByteArray("soon") << dueDay << false;
}

void TestCatalogue::overdueAroundMidnight()
{
    QFETCH(QByteArray, duedate);
    QFETCH(QDateTime, now);
    QFETCH(bool, overdue);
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
    QCOMPARE(textColor(cell->accessoryLabel()),
             overdue ? TBXPalette::tbx_lipstickRed() : TBXCirculation::darkGrey());
    QCOMPARE(cell->accessoryLabel()->text().isEmpty(), duedate == "soon");
    // The library's day, also on a device west of the library's zone.
    if (duedate != "soon")
        QCOMPARE(cell->accessoryLabel()->text(),
                 TBXFormatting::dutchDateFormatter().stringFromDate(
                     QDateTime(QDate(2026, 3, 10), QTime(12, 0))));

    TBXItemViewController *detail = openRow({1, 0});
    QVERIFY(detail);
    QCOMPARE(detail->accessoryColor(),
             overdue ? TBXPalette::tbx_lipstickRed() : TBXCirculation::grey());
}

// A failing loans request beside a succeeding reservations request: only
// the reservations change, and the spinner stops when both have answered.
void TestCatalogue::failedListKeepsItsSection()
{
    TBXBooksRootViewController *root = showItemsTab();
    TBXTableView *table = root->tableView();
    QCOMPARE(table->numberOfRowsInSection(1), 2);
    QCOMPARE(table->numberOfRowsInSection(0), 2);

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
    notices->simulateClockChanged();
    QTRY_COMPARE(reloads.size(), 1);
    notices->simulateTimeZoneChanged();
    QTRY_COMPARE(reloads.size(), 2);

    m_navigation->pushViewController(new TBXScreen, false);
    notices->simulateClockChanged();
    notices->simulateTimeZoneChanged();
    // Sentinel: a reload of our own is the only one that comes.
    root->reloadData();
    QTRY_COMPARE(reloads.size(), 3);
    QCOMPARE(m_fixture->requestsFor("getBorrowed").size(), 4);
}

void TestCatalogue::rowsOpenTheDetailScreenConfigured()
{
    TBX::setNowForTesting(QDateTime(QDate(2026, 3, 1), QTime(12, 0), QTimeZone("CET")));
    TBXBooksRootViewController *root = showItemsTab();

    TBXItemViewController *loan = openRow({1, 0});
    QVERIFY(loan);
    QCOMPARE(loan->genericListItem()->title(), QStringLiteral("Max Havelaar"));
    QCOMPARE(loan->actionButtonTitle(), QStringLiteral("Renew"));
    QCOMPARE(loan->actionButtonColor(), TBXPalette::tbx_green());
    QCOMPARE(loan->accessoryText(),
             TBXCirculation::dueDateText(root->borrowedList()->items().at(0)->duedate()));
    QCOMPARE(loan->accessoryColor(), TBXCirculation::grey());
    QVERIFY(loan->actionBlock());
    QVERIFY(!root->tableView()->indexPathForSelectedRow().isValid());
    m_navigation->popViewController(false);

    TBXItemViewController *ready = openRow({0, 0});
    QCOMPARE(ready->actionButtonTitle(), QStringLiteral("Cancel"));
    QCOMPARE(ready->actionButtonColor(), TBXPalette::tbx_lipstickRed());
    QCOMPARE(ready->accessoryText(), TBXTr("catalogue", "AvailableFromReservation"));
    QVERIFY(!ready->accessoryColor().isValid());
    m_navigation->popViewController(false);

    TBXItemViewController *waiting = openRow({0, 1});
    QCOMPARE(waiting->accessoryText(), QStringLiteral("Not available"));
    m_navigation->popViewController(false);

    root->tableView()->activateRowAtIndexPath({1, 1});
    auto *history = qobject_cast<TBXBookListViewController *>(m_navigation->topViewController());
    QVERIFY(history);
    QCOMPARE(history->title(), QStringLiteral("History"));
    QVERIFY(!root->tableView()->indexPathForSelectedRow().isValid());
}

void TestCatalogue::flowButtonStates_data()
{
    QTest::addColumn<QString>("flow");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("progressTitle");
    QTest::addColumn<QString>("finalTitle");
    QTest::addColumn<QColor>("finalColor");
    QTest::addColumn<QString>("alertTitle");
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
    TBXItemViewController *detail = nullptr;
    if (flow == "extend") {
        detail = openRow({1, 0});
    } else if (flow == "cancelReservation") {
        detail = openRow({0, 0});
    } else {
        // A title opened from a book list: the reservation flow.
        detail = new TBXItemViewController;
        auto book
            = std::dynamic_pointer_cast<TBXGenericListBook>(root->reservationList()->items().at(0));
        detail->setGenericListItem(book);
        TBXReservationFlow::installOn(detail, book);
        m_navigation->pushViewController(detail, false);
    }
    QVERIFY(detail);
    // The screen stays open through the flow: read through a guard, so that
    // a screen that closed fails here instead of being read after it is gone.
    const QPointer<TBXItemViewController> open(detail);
    const auto title = [&open] {
        return open ? open->actionButtonTitle() : QStringLiteral("(screen closed)");
    };
    m_fixture->setReply(flow, status, reply, 200);
    const int listLoads = m_fixture->requestsFor("getBorrowed").size();
    QSignalSpy reloads(root, &TBXBooksRootViewController::reloadFinished);

    press(detail);
    QCOMPARE(detail->actionButtonTitle(), progressTitle);
    // Not disabled while the request runs.
    QVERIFY(detail->actionButton()->isEnabled());
    QTRY_COMPARE(title(), finalTitle);
    QVERIFY(open);
    QCOMPARE(detail->actionButtonColor(), finalColor);
    QCOMPARE(detail->actionButton()->title(), finalTitle);
    QCOMPARE(bool(detail->actionBlock()), actionKept);

    TBXAlertController *alert = TBXAlertController::currentAlert();
    if (alertTitle.isEmpty()) {
        QVERIFY(!alert);
    } else {
        QVERIFY(alert);
        QCOMPARE(alert->actionTitles(), QStringList{"OK"});
        if (alertTitle == "-") {
            // Refused: the server's message, no title.
            QVERIFY(alert->title().isEmpty());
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
        QVERIFY(reloads.wait(5000));
        QCOMPARE(reloads.size(), 1);
        QCOMPARE(m_fixture->requestsFor("getBorrowed").size(), listLoads + 1);
    }

    if (!actionKept) {
        // After "Cancelled" or "Reserved" the button does nothing.
        const int actions = m_fixture->requestsFor(flow).size();
        press(detail);
        QCOMPARE(detail->actionButtonTitle(), finalTitle);
        root->reloadData();
        QVERIFY(reloads.wait(5000));
        QCOMPARE(m_fixture->requestsFor(flow).size(), actions);
    }
}

void TestCatalogue::renewedReturnsToRenewAndRenewsAgain()
{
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
    QCOMPARE(detail->accessoryText(), TBXCirculation::dueDateText(newDue));
    QCOMPARE(detail->accessoryColor(), TBXCirculation::grey());
    QTRY_COMPARE_WITH_TIMEOUT(
        title(), QStringLiteral("Renew"), TBXRenewalFlow::renewedResetMilliseconds() + 3000);
    QCOMPARE(detail->actionButtonColor(), TBXPalette::tbx_green());

    // Renewed with no date: the status line empties, in grey.
    m_fixture->setReply("extend", 200, R"({"msg":"Gelukt","msg_en":"Done","success":true})");
    press(detail);
    QTRY_COMPARE(title(), QStringLiteral("Renewed"));
    QCOMPARE(detail->accessoryText(), QString());
    QCOMPARE(detail->accessoryColor(), TBXCirculation::grey());
    QCOMPARE(m_fixture->requestsFor("extend").size(), 2);
    const auto request = m_fixture->requestsFor("extend").last();
    QCOMPARE(request.value("itemid"), QStringLiteral("I7"));
}

// The flow holds its record, not the screen: closing the screen while the
// request runs still reloads the Items tab and still shows the alert.
void TestCatalogue::flowOutlivesItsScreen()
{
    QStringList alerts;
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
    QTRY_VERIFY(!guard);
    QTRY_COMPARE(reloads.size(), 1);
    QCOMPARE(m_fixture->requestsFor("cancelReservation").size(), 1);

    detail = openRow({0, 0});
    m_fixture->setReply("cancelReservation", 200, kRefused, 300);
    press(detail);
    guard = detail;
    m_navigation->popViewController(false);
    QTRY_VERIFY(!guard);
    QTRY_COMPARE(alerts.size(), 1);
    QVERIFY(alerts.first().startsWith("|"));
}

void TestCatalogue::historyList_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("rows");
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
    QSignalSpy loaded(history, &TBXBookListViewController::loadFinished);
    QVERIFY(loaded.wait(5000));
    QCOMPARE(history->tableView()->numberOfRowsInSection(0), rows);
    QCOMPARE(history->tableView()->rowHeight(), 98.0);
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
    TBXItemViewController elsewhere;
    elsewhere.setGenericListItem(book);
    TBXReservationFlow::installOn(&elsewhere, book);
    press(&elsewhere);
    QTRY_COMPARE(reloads.size(), 1);
    QCOMPARE(root->tableView()->numberOfRowsInSection(0), 3);
    QCOMPARE(m_fixture->requestsFor("addReservation").first().value("bookid"),
             QStringLiteral("B5"));
}

void TestCatalogue::everyActionableElementIsNamed()
{
    QAccessible::setActive(true);
    TBXBooksRootViewController *root = showItemsTab();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    int actionable = 0;
    QStringList unnamed;
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
        if (!node || !node->isValid() || node->state().invisible)
            return;
        const QAccessible::Role role = node->role();
        const bool acts
            = role == QAccessible::ListItem || role == QAccessible::Button
              || role == QAccessible::PushButton
              || (node->actionInterface() && !node->actionInterface()->actionNames().isEmpty());
        if (acts) {
            ++actionable;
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
    QVERIFY2(names.contains("Kaas, Elsschot, Willem, Available"), qPrintable(names.join(" / ")));
    QVERIFY2(names.contains("Lijmen, Elsschot, Willem, Not available"),
             qPrintable(names.join(" / ")));
    QVERIFY2(names.contains("History"), qPrintable(names.join(" / ")));
    QVERIFY(std::any_of(names.cbegin(), names.cend(), [](const QString &name) {
        return name.startsWith("Max Havelaar, Multatuli, ") && name.contains("2026");
    }));
}

// The last row (History) is reached and opened with the keyboard alone.
void TestCatalogue::historyRowByKeyboard()
{
    TBXBooksRootViewController *root = showItemsTab();
    TBXTableView *table = root->tableView();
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
    for (const auto &[table, expected] :
         {std::pair{":/i18n/tbx_en.qm", "Available for pick-up"},
          std::pair{":/i18n/tbx_nl.qm", "Ligt klaar om op te halen"}}) {
        QTranslator translator;
        QVERIFY(translator.load(QString::fromLatin1(table)));
        QCoreApplication::installTranslator(&translator);
        QCOMPARE(TBXTr("catalogue", "AvailableFromReservation"), QString::fromUtf8(expected));
        QCoreApplication::removeTranslator(&translator);
    }
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestCatalogue test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_catalogue.moc"
