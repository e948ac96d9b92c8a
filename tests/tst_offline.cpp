// The member's lists without a network: the last good reply of each list is
// kept on the device, shown with the line "Offline — last updated …" when
// the school's server cannot be reached, and removed at log out.
#include "TBXAlertController.h"
#include "TBXAppContext.h"
#include "TBXAppDelegate.h"
#include "TBXBarcodeViewController.h"
#include "TBXBook.h"
#include "TBXBookListViewController.h"
#include "TBXBooksRootViewController.h"
#include "TBXBorrowedItem.h"
#include "TBXBorrowedList.h"
#include "TBXDemoSchool.h"
#include "TBXDemoServer.h"
#include "TBXExtendAction.h"
#include "TBXFeaturedLists.h"
#include "TBXFeaturedRootViewController.h"
#include "TBXFixtureServer.h"
#include "TBXHistoryList.h"
#include "TBXImageLoader.h"
#include "TBXImageTableViewCell.h"
#include "TBXImageView.h"
#include "TBXInboxRootViewController.h"
#include "TBXIndexPath.h"
#include "TBXInterfaceIdiom.h"
#include "TBXItem.h"
#include "TBXItemViewController.h"
#include "TBXLoginAction.h"
#include "TBXMemberImage.h"
#include "TBXMessageList.h"
#include "TBXNavAppearance.h"
#include "TBXNavigationController.h"
#include "TBXOfflineLine.h"
#include "TBXReplyCache.h"
#include "TBXReservationList.h"
#include "TBXReservedItem.h"
#include "TBXSchool.h"
#include "TBXSession.h"
#include "TBXStorage.h"
#include "TBXTabBarController.h"
#include "TBXUser.h"
#include "TBXUserFee.h"
#include "TBXUserRootViewController.h"
#include "TBXWindow.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A list fetched through its record type: how many entries, whether it came
// from the kept copy, when that was received; `failed` when it did not come.
struct Fetched
{
    // Turns true once the completion has run, with a record or with an error. After a timeout it
    // is still false, and count is still -1.
    bool done = false;
    bool failed = false;
    // -1 means that no record was counted, which keeps it apart from an empty list, whose count is
    // 0.
    int count = -1;
    bool fromCache = false;
    QDateTime cachedAt;
    TBXError::Code error = TBXError::Code::None;
};

// T needs a static getWithCompletion() and the members isFromCache() and cachedAt(). The count
// callable gets the record and returns its number of entries, since each list names its entries
// differently.
template<class T, class Count>
Fetched fetch(Count count)
{
    // Shared, because an answer can arrive after the wait below has given up. The completion holds
    // its own reference, so a late write still lands in live memory.
    auto result = std::make_shared<Fetched>();
    T::getWithCompletion([result, count](std::shared_ptr<T> record, const TBXError &error) {
        result->done = true;
        // Stored before the record is checked, so a failed fetch also carries its code.
        result->error = error.code();
        if (!record) {
            result->failed = true;
            return;
        }
        result->count = count(*record);
        result->fromCache = record->isFromCache();
        result->cachedAt = record->cachedAt();
    });
    // The wait runs the event loop, so the completion can be delivered while the caller blocks for
    // up to ten seconds.
    if (!QTest::qWaitFor([result] { return result->done; }, 10000))
        qWarning("no answer");
    return *result;
}

using Fetcher = std::function<Fetched()>;

// Maps a list's name to a call that fetches it once. Building the map sends no request, so the
// data function can use its keys. QMap sorts by key, so loops and test rows run from "featured"
// and "fees" style names in alphabetical order, not in the order written here.
QMap<QString, Fetcher> fetchers()
{
    return {
        {"loans",
         [] {
             return fetch<TBXBorrowedList>([](auto &l) { return int(l.items().size()); });
         }},
        {"reservations",
         [] {
             return fetch<TBXReservationList>([](auto &l) { return int(l.items().size()); });
         }},
        {"history",
         [] {
             return fetch<TBXHistoryList>([](auto &l) { return int(l.items().size()); });
         }},
        {"messages",
         [] {
             return fetch<TBXMessageList>([](auto &l) { return int(l.messages().size()); });
         }},
        {"fees",
         [] {
             // Fees come as one record without entries to count. The constant 1 satisfies the
             // checks on the count, so for this list the weight lies on failed and fromCache.
             return fetch<TBXUserFee>([](auto &) { return 1; });
         }},
        {"featured",
         [] {
             return fetch<TBXFeaturedLists>([](auto &l) { return int(l.lists().size()); });
         }},
    };
}

// The line of a screen, once it shows.
TBXOfflineLine *offlineLine(QWidget *screen)
{
    // Found by object name at any depth below the screen. isHidden() is asked instead of
    // isVisible(), because a line on a tab that is not in front is not visible and still has to
    // count here.
    auto *line = screen->findChild<TBXOfflineLine *>(QStringLiteral("offlineLine"));
    return line && !line->isHidden() ? line : nullptr;
}

TBXScreen *tabRoot(TBXTabBarController *tabs, int tab)
{
    // An index outside the list gives a null pointer, which the cast passes on, so callers get
    // null and not a crash.
    auto *stack = qobject_cast<TBXNavigationController *>(tabs->viewControllers().value(tab));
    return stack ? stack->rootViewController() : nullptr;
}

} // namespace

// Qt Test calls init() before and cleanup() after each data row, so every row has its own storage
// directory, server and signed-in member. The _data functions run before init() and must not use
// any of these.
class TestOffline : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyListFallsBackToItsLastGoodReply_data();
    void everyListFallsBackToItsLastGoodReply();
    void onlyAnUnreachableServerFallsBack_data();
    void onlyAnUnreachableServerFallsBack();
    void actionsNeverRunOnTheKeptCopy();
    void theCacheIsTheMembersOwn();
    void startWithTheServerDownShowsEveryTabOffline();
    void logOutLeavesNoCacheFile();
    void loansOpenOfflineAndTheLineGoesWhenTheServerAnswers();
    void theMembersPicturesAreKeptWithTheirCopies_data();
    void theMembersPicturesAreKeptWithTheirCopies();

private:
    void signInAtDemoSchool();
    // Destroys the server but leaves the school's address as it was, so later requests go to a
    // port where it no longer listens.
    void stopServer() { m_demo.reset(); }

    // Holds the device, server and image directories of all rounds and is removed together with
    // the test object.
    QTemporaryDir m_dir;
    // Set by init() and empty after stopServer(). signInAtDemoSchool() reads its address, so the
    // server must be running by then.
    std::unique_ptr<TBXDemoServer> m_demo;
    // Raised once in each init(): the first case uses device1 and server1, the next device2 and
    // server2, so nothing on disk carries over.
    int m_round = 0;
};

void TestOffline::initTestCase()
{
    TBXNavAppearance::setAnimationDuration(0);
    // The default for all cases. The tablet row of the pictures test changes it and has to put it
    // back.
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);
}

void TestOffline::init()
{
    TBXAppContext::shared().reset();
    // A new device for every case.
    TBXStorage::setDocumentsDirectory(m_dir.filePath(QStringLiteral("device%1").arg(++m_round)));
    QDir().mkpath(TBXStorage::documentsDirectory());
    m_demo = std::make_unique<TBXDemoServer>();
    // Set before start(), so the server's log lines do not mix with the test output.
    m_demo->setLogHandler([](const QString &) {});
    QString error;
    QVERIFY2(m_demo->start(m_dir.filePath(QStringLiteral("server%1").arg(m_round)), 0, &error),
             qPrintable(error));
    // Comes after start(), because the school's address is read from the running server.
    signInAtDemoSchool();
}

void TestOffline::cleanup()
{
    // An alert left open would be counted by a later case that expects visibleAlerts() to be
    // empty.
    for (TBXAlertController *alert : TBXAlertController::visibleAlerts())
        alert->dismiss();
    // Does nothing when the case has already stopped the server itself.
    m_demo.reset();
    TBXReplyCache::destroy();
    TBXAppContext::shared().reset();
}

// Leaves the session with the demo school and a member who carries the auth value from a real
// login reply. Its QVERIFY checks return from this function only, but a failure in init() still
// keeps the test body from running.
void TestOffline::signInAtDemoSchool()
{
    auto school = std::make_shared<TBXSchool>();
    school->setSchoolid(QStringLiteral("demo"));
    school->setName(QStringLiteral("Demo school"));
    school->setPlace(QStringLiteral("Almere"));
    school->setResidence(QStringLiteral("Almere"));
    school->setCountry(QStringLiteral("NL"));
    school->setUrl(QUrl(m_demo->schools().first()->baseUrl()));
    // The login call below takes only the credentials, so the session must know the school first.
    TBXSession::currentSession()->setSchool(school);
    std::shared_ptr<TBXLoginAction> login;
    TBXLoginAction::performWithUserId("demo", "demo", [&](auto record, const TBXError &) {
        // A failed request brings no record. An empty action takes its place, so the wait ends at
        // once and the isSuccess() check decides.
        login = record ? record : std::make_shared<TBXLoginAction>();
    });
    QTRY_VERIFY(login);
    QVERIFY(login->isSuccess());
    auto user = std::make_shared<TBXUser>();
    user->setUserid(QStringLiteral("demo"));
    user->setAuth(login->auth());
    user->setName(QStringLiteral("Demo"));
    user->setEmail(QStringLiteral("demo@example.org"));
    TBXSession::currentSession()->setUser(user);
}

void TestOffline::everyListFallsBackToItsLastGoodReply_data()
{
    QTest::addColumn<QString>("list");
    // Only the name goes into the row. The test looks the fetcher up again by that name.
    for (const QString &name : fetchers().keys())
        QTest::newRow(qPrintable(name)) << name;
}

void TestOffline::everyListFallsBackToItsLastGoodReply()
{
    QFETCH(QString, list);
    const Fetcher get = fetchers().value(list);
    // Nothing kept yet: the failure is reported as it is.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const Fetched online = get();
    QVERIFY(!online.failed);
    QVERIFY(!online.fromCache);
    QVERIFY(online.count > 0);
    // There is no wait here: the file has to exist by the time the completion has run.
    QVERIFY(QFile::exists(TBXReplyCache::path()));
    // Readable by its owner only.
    QCOMPARE(QFile::permissions(TBXReplyCache::path())
                 & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                    | QFileDevice::WriteOther),
             QFileDevice::Permissions());

    stopServer();
    const Fetched offline = get();
    QVERIFY(!offline.failed);
    QVERIFY(offline.fromCache);
    // Equal counts show that the whole list was kept, not just a part of it.
    QCOMPARE(offline.count, online.count);
    // The lower bound was taken one second early, which leaves room for a time kept in whole
    // seconds: a reply at 12:00:00.900 kept as 12:00:00 is still later than 11:59:59.900.
    QVERIFY(offline.cachedAt >= before);
    QVERIFY(offline.cachedAt <= QDateTime::currentDateTimeUtc());
}

// A refusal or a reply that does not map is the server's answer: it is
// reported, never covered up with the kept copy.
void TestOffline::onlyAnUnreachableServerFallsBack_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // None in this column means that the code is not compared. Such a row only checks that the
    // fetch failed and did not come from the copy.
    QTest::addColumn<TBXError::Code>("error");
    QTest::newRow("server error") << 500 << QByteArray("oops") << TBXError::Code::BadResponse;
    QTest::newRow("not JSON") << 200 << QByteArray("<html>") << TBXError::Code::JSONSyntax;
    // Well-formed JSON with status 200, so neither the status nor the parser refuses it and the
    // mapping has to.
    QTest::newRow("wrong shape") << 200 << QByteArray(R"({"items":[{"title":1}]})")
                                 << TBXError::Code::None;
}

void TestOffline::onlyAnUnreachableServerFallsBack()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(TBXError::Code, error);
    // Puts a copy in the cache first. Without one there would be nothing to fall back on and the
    // test would prove nothing.
    QVERIFY(!fetch<TBXUserFee>([](auto &) { return 1; }).failed);
    TBXFixtureServer fixture;
    QVERIFY(fixture.start());
    fixture.setReply("getFee", status, body);
    // Only the address changes. Member and school stay the same, so the kept fees would still be
    // found if the code looked for them.
    TBXSession::currentSession()->school()->setUrl(fixture.url());
    const Fetched answer = fetch<TBXUserFee>([](auto &) { return 1; });
    QVERIFY(answer.failed);
    QVERIFY(!answer.fromCache);
    if (error != TBXError::Code::None)
        QCOMPARE(answer.error, error);
}

// Renewing (or any action) needs the server: without it the action fails
// and says so, whatever is kept.
void TestOffline::actionsNeverRunOnTheKeptCopy()
{
    // The loans are kept first, so the failure below cannot be explained by an empty cache.
    QVERIFY(!fetch<TBXBorrowedList>([](auto &l) { return int(l.items().size()); }).failed);
    stopServer();
    bool done = false;
    std::shared_ptr<TBXActionResponse> response;
    TBXError error;
    // The item need not exist, because the request never reaches a server that could look it up.
    TBXExtendAction::performWithItemid(QStringLiteral("any"), [&](auto reply, const TBXError &e) {
        response = reply;
        error = e;
        done = true;
    });
    QTRY_VERIFY(done);
    QVERIFY(!response);
    // Transport is the code for a server that was not reached, unlike the BadResponse and
    // JSONSyntax of a server that did answer.
    QCOMPARE(error.code(), TBXError::Code::Transport);
}

// Another member on the same device does not see the copy.
void TestOffline::theCacheIsTheMembersOwn()
{
    QVERIFY(!fetch<TBXBorrowedList>([](auto &l) { return int(l.items().size()); }).failed);
    stopServer();
    // Changing the id on the signed-in user is enough, with no new login. With the server down, a
    // success could only come from the first member's copy.
    TBXSession::currentSession()->user()->setUserid(QStringLiteral("someone-else"));
    QVERIFY(fetch<TBXBorrowedList>([](auto &l) { return int(l.items().size()); }).failed);
}

// A stored session, the lists kept from an earlier run, the server down: the
// main area opens and every tab shows what was kept, with the line.
void TestOffline::startWithTheServerDownShowsEveryTabOffline()
{
    for (const Fetcher &get : fetchers())
        QVERIFY(!get().failed);
    // Must come before the reset below: the main area opens from this stored session.
    TBXSession::currentSession()->store();
    stopServer();
    // Acts like a new start of the program, which has only what is on disk.
    TBXAppContext::shared().reset();

    // Owned by this function, so a failed check that returns early still closes the window before
    // cleanup() resets the shared context.
    auto window = std::make_unique<TBXWindow>();
    window->resize(375, 667);
    TBXScreen *area = TBXAppDelegate::shared()->rootViewController();
    // Shows that the stored session was accepted without the server.
    QCOMPARE(area->objectName(), QStringLiteral("mainArea"));
    window->setRootViewController(area);
    window->show();
    auto *tabs = qobject_cast<TBXTabBarController *>(area);
    QVERIFY(tabs);

    const QString prefix = QStringLiteral("Offline — last updated ");
    for (int tab = 0; tab < 5; ++tab) {
        if (tab == 2)
            continue; // search has no kept list
        tabs->setSelectedIndex(tab);
        TBXScreen *root = tabRoot(tabs, tab);
        QVERIFY(root);
        // The line appears only after the tab's request has failed and the copy has been read, so
        // it is waited for.
        QTRY_VERIFY_WITH_TIMEOUT(offlineLine(root), 10000);
        // Only the fixed start is compared, because the rest depends on when the reply was
        // received.
        QVERIFY2(offlineLine(root)->text().startsWith(prefix),
                 qPrintable(offlineLine(root)->text()));
        // A screen reader has to announce the same words as the screen shows.
        QCOMPARE(offlineLine(root)->accessibleName(), offlineLine(root)->text());
    }
    auto *items = qobject_cast<TBXBooksRootViewController *>(tabRoot(tabs, 1));
    // A filled table alone would not tell where the rows came from, so the list is asked as well.
    QVERIFY(items->borrowedList() && items->borrowedList()->isFromCache());
    QVERIFY(items->tableView()->numberOfRowsInSection(1) > 1);
    auto *inbox = qobject_cast<TBXInboxRootViewController *>(tabRoot(tabs, 3));
    QVERIFY(inbox->tableView()->numberOfRowsInSection(0) > 0);

    // The history, from its row.
    tabs->setSelectedIndex(1);
    items->showHistoryList(false);
    // The history screen is on top as soon as the call returns. Only its content needs the wait
    // below.
    auto *history = qobject_cast<TBXBookListViewController *>(
        items->navigationController()->topViewController());
    QVERIFY(history);
    QTRY_VERIFY_WITH_TIMEOUT(offlineLine(history), 10000);
    QVERIFY(history->tableView()->numberOfRowsInSection(0) > 0);
    window.reset();
}

// The Items tab keeps its loans' items and reservations' books: with the
// server out of reach their detail screens open from the copy, under the
// line. F5 tries again; once the server answers the line goes on every
// screen that showed it.
void TestOffline::loansOpenOfflineAndTheLineGoesWhenTheServerAnswers()
{
    for (const Fetcher &get : fetchers())
        QVERIFY(!get().failed);
    TBXSession::currentSession()->store();
    const QUrl live = TBXSession::currentSession()->school()->url();
    QUrl dead = live;
    {
        // Listening without a port number makes the system pick a free one. The probe closes at
        // the end of this block, so connections to that port are refused. If it got 40001, the
        // dead address is the live one with port 40001. The demo server keeps running and can
        // answer again later.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        dead.setPort(probe.serverPort());
    }
    auto window = std::make_unique<TBXWindow>();
    window->resize(375, 667);
    TBXScreen *area = TBXAppDelegate::shared()->rootViewController();
    window->setRootViewController(area);
    window->show();
    auto *tabs = qobject_cast<TBXTabBarController *>(area);
    QVERIFY(tabs);
    // The Inbox is opened once while online, so its screen exists before the Items tab comes to
    // the front.
    tabs->setSelectedIndex(3);
    auto *inbox = qobject_cast<TBXInboxRootViewController *>(tabRoot(tabs, 3));
    tabs->setSelectedIndex(1);
    auto *items = qobject_cast<TBXBooksRootViewController *>(tabRoot(tabs, 1));
    QVERIFY(items && inbox);
    QTRY_VERIFY_WITH_TIMEOUT(items->borrowedList() && items->reservationList(), 10000);
    // Empty lists would let the loops below pass without checking anything and leave no rows to
    // open.
    QVERIFY(!items->borrowedList()->items().isEmpty());
    QVERIFY(!items->reservationList()->items().isEmpty());
    // The items and books are kept some time after the lists arrive. Switching to the dead address
    // before that would leave the detail screens without a copy. Loans are looked up by item id,
    // reservations by book id.
    for (const auto &loan : items->borrowedList()->items().records())
        QTRY_VERIFY_WITH_TIMEOUT(TBXRecord::isKept(TBXItem::keptKey(loan->itemid())), 10000);
    for (const auto &reservation : items->reservationList()->items().records())
        QTRY_VERIFY_WITH_TIMEOUT(TBXRecord::isKept(TBXBook::keptKey(reservation->bookid())), 10000);
    // Shows that the line is absent while online, so its later appearance comes from the dead
    // address.
    QVERIFY(!offlineLine(items));

    // Out of reach: both tabs show their copies under the line.
    TBXSession::currentSession()->school()->setUrl(dead);
    QSignalSpy reloaded(items, &TBXBooksRootViewController::reloadFinished);
    items->reloadData();
    // wait() counts only signals emitted after it is called, so this relies on reloadData()
    // finishing later, from the event loop.
    QVERIFY(reloaded.wait(10000));
    QVERIFY(offlineLine(items));
    inbox->reloadData();
    QTRY_VERIFY_WITH_TIMEOUT(offlineLine(inbox), 10000);

    // A loan and a reservation open, without "Error loading ...".
    TBXNavigationController *stack = items->navigationController();
    // Both kinds of row open the same screen class. Each is popped again, so the next one starts
    // from the list.
    for (const TBXIndexPath &row : {TBXIndexPath(1, 0), TBXIndexPath(0, 0)}) {
        items->tableView()->activateRowAtIndexPath(row);
        auto *detail = qobject_cast<TBXItemViewController *>(stack->topViewController());
        QVERIFY(detail);
        // Becomes null if the screen is deleted during the wait. It is tested before detail is
        // used, so the condition never touches a deleted screen.
        QPointer<TBXItemViewController> open(detail);
        QTRY_VERIFY_WITH_TIMEOUT(open && offlineLine(detail), 10000);
        QVERIFY(open->book() || open->item());
        QVERIFY2(TBXAlertController::visibleAlerts().isEmpty(),
                 TBXAlertController::currentAlert()
                     ? qPrintable(TBXAlertController::currentAlert()->title())
                     : "");
        // The screen has to stay open and not close itself after the failed request.
        QCOMPARE(stack->topViewController(), detail);
        stack->popViewController(false);
    }

    // The server answers again: F5 on the list, and the line goes there and
    // on the Inbox tab.
    TBXSession::currentSession()->school()->setUrl(live);
    items->tableView()->setFocus();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Set again, because activating the window can move the focus, and the key is meant for the
    // table.
    items->tableView()->setFocus();
    QTest::keyClick(items->tableView(), Qt::Key_F5);
    QTRY_VERIFY_WITH_TIMEOUT(!offlineLine(items), 10000);
    // Nothing here reloads the Inbox, so its line has to go as a result of the Items tab reaching
    // the server.
    QTRY_VERIFY_WITH_TIMEOUT(!offlineLine(inbox), 10000);
    window.reset();
}

void TestOffline::logOutLeavesNoCacheFile()
{
    for (const Fetcher &get : fetchers())
        QVERIFY(!get().failed);
    TBXSession::currentSession()->store();
    // Checked before log out, so that the missing file afterwards proves a removal.
    QVERIFY(QFile::exists(TBXReplyCache::path()));
    TBXSession::currentSession()->end();
    QVERIFY(!QFile::exists(TBXReplyCache::path()));
    QVERIFY(!TBXStorage::isOnDisk());
    // Looks for "cache" anywhere in a file name, so a side file left next to the cache would be
    // found too.
    const QStringList left = QDir(TBXStorage::documentsDirectory()).entryList(QDir::Files);
    QVERIFY2(left.filter(QStringLiteral("cache")).isEmpty(), qPrintable(left.join(' ')));
    // Nothing to fall back on afterwards.
    stopServer();
    QVERIFY(fetch<TBXBorrowedList>([](auto &l) { return int(l.items().size()); }).failed);
}

void TestOffline::theMembersPicturesAreKeptWithTheirCopies_data()
{
    QTest::addColumn<bool>("tablet");
    QTest::newRow("phone: photo, barcode screen") << false;
    QTest::newRow("tablet: photo, barcode row") << true;
}

// The photo and the library card, seen once online, still show with the
// server down; they never reach the shared disk cache of images, and log out
// takes them along with the other copies.
void TestOffline::theMembersPicturesAreKeptWithTheirCopies()
{
    QFETCH(bool, tablet);
    TBXInterfaceIdiom::setCurrent(tablet ? TBXInterfaceIdiom::Pad : TBXInterfaceIdiom::Phone);
    // Runs on every way out, including a failed check. initTestCase() sets the idiom only once, so
    // a forgotten Pad would stay for later cases.
    const auto restoreIdiom
        = qScopeGuard([] { TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone); });
    TBXImageLoader *loader = TBXImageLoader::instance();
    // A directory for this round alone, so the check that it holds no files concerns this row
    // only.
    const QString images = m_dir.filePath(QStringLiteral("images%1").arg(m_round));
    loader->setDiskCacheDirectory(images);
    loader->clearMemoryCache();

    // The User tab shows both pictures; returns them as shown.
    const auto showUserTab = [tablet](TBXWindow &window) -> std::pair<QImage, QImage> {
        window.resize(tablet ? QSize(1024, 768) : QSize(375, 667));
        auto *user = new TBXUserRootViewController(TBXUserRootViewController::defaultAttributes());
        window.setRootViewController(new TBXNavigationController(user));
        window.show();
        // QVERIFY cannot be used in a lambda that returns a value, so a failure is reported as
        // null images, which the caller checks.
        if (!QTest::qWaitForWindowExposed(&window))
            return {};
        TBXImageView *photoView = user->photoCell()->fullImageView();
        if (!QTest::qWaitFor([photoView] { return !photoView->image().isNull(); }, 10000))
            return {};
        const QImage shownPhoto = user->photoCell()->fullImageView()->image();
        if (tablet) {
            // On a tablet the barcode is shown in the table itself. On a phone its row has to be
            // activated, which opens a separate screen.
            auto *row = qobject_cast<TBXImageTableViewCell *>(user->barcodeCell());
            if (!row
                || !QTest::qWaitFor([row] { return !row->fullImageView()->image().isNull(); },
                                    10000))
                return {shownPhoto, {}};
            return {shownPhoto, row->fullImageView()->image()};
        }
        user->tableView()->activateRowAtIndexPath(TBXIndexPath(4, 0));
        TBXBarcodeViewController *barcode = user->barcodeViewController();
        if (!barcode
            || !QTest::qWaitFor([barcode] { return !barcode->barcodeView()->image().isNull(); },
                                10000))
            return {shownPhoto, {}};
        return {shownPhoto, barcode->barcodeView()->image()};
    };

    auto online = std::make_unique<TBXWindow>();
    const auto [photo, barcode] = showUserTab(*online);
    QVERIFY(!photo.isNull());
    QVERIFY(!barcode.isNull());
    // Kept once encoded (on the thread pool).
    QTRY_VERIFY(!TBXMemberImage::kept(QStringLiteral("photo")).isNull());
    QTRY_VERIFY(!TBXMemberImage::kept(QStringLiteral("barcode")).isNull());
    // Checked once both pictures are kept, when they have gone through the loader. A directory
    // that was never created also gives an empty list.
    QVERIFY(QDir(images).entryList(QDir::Files).isEmpty());
    online.reset();

    stopServer();
    // Otherwise the pictures could come from memory and would say nothing about the copies on
    // disk.
    loader->clearMemoryCache();
    auto offline = std::make_unique<TBXWindow>();
    const auto [keptPhoto, keptBarcode] = showUserTab(*offline);
    // For the photo only the size is compared, while the barcode below must match pixel for pixel.
    // Both barcodes are brought to one format first, because QImage treats images of different
    // formats as unequal.
    QCOMPARE(keptPhoto.size(), photo.size());
    QCOMPARE(keptBarcode.size(), barcode.size());
    QCOMPARE(keptBarcode.convertToFormat(QImage::Format_ARGB32),
             barcode.convertToFormat(QImage::Format_ARGB32));
    offline.reset();

    // Another member has none; log out leaves none.
    TBXSession::currentSession()->user()->setUserid(QStringLiteral("someone-else"));
    QVERIFY(TBXMemberImage::kept(QStringLiteral("photo")).isNull());
    // Back to the member who owns the pictures, so that log out is tested with copies that exist
    // for the current user.
    TBXSession::currentSession()->user()->setUserid(QStringLiteral("demo"));
    TBXSession::currentSession()->end();
    QVERIFY(TBXMemberImage::kept(QStringLiteral("barcode")).isNull());
}

int main(int argc, char *argv[])
{
    // Created before the test object and destroyed after it. The cases reach it through
    // TBXAppDelegate::shared().
    TBXAppDelegate app(argc, argv);
    TestOffline test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_offline.moc"
