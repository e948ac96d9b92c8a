/*
 * Runs the application object against a local fixture server and a temporary documents directory,
 * and checks what a start shows, requests, saves and reopens. Stored state on disk decides between
 * the sign-in area and the main area, so a test writes that state, if it needs it, before it asks
 * for the root screen. The reopening tests run the client twice in one process: they open a
 * screen, save the open screens, drop the window, change the saved file or the server's replies,
 * and build the area again. The helpers find the navigation stack of a tab on a phone or a tablet.
 * The application's context, the documents directory, the interface idiom and the visible alerts
 * are shared by the whole process, so they are reset between cases.
 */
#include "TBXAlertController.h"
#include "TBXAppContext.h"
#include "TBXAppDelegate.h"
#include "TBXBook.h"
#include "TBXBookListViewController.h"
#include "TBXBooksRootViewController.h"
#include "TBXFeaturedRootViewController.h"
#include "TBXFixtureServer.h"
#include "TBXGenericListItem.h"
#include "TBXInboxRootViewController.h"
#include "TBXInboxStorage.h"
#include "TBXIndexPath.h"
#include "TBXInterfaceIdiom.h"
#include "TBXItemViewController.h"
#include "TBXMessageViewController.h"
#include "TBXNavAppearance.h"
#include "TBXNavigationController.h"
#include "TBXNotificationCenter.h"
#include "TBXSchool.h"
#include "TBXScreen.h"
#include "TBXSearchBar.h"
#include "TBXSearchResults.h"
#include "TBXSearchRootViewController.h"
#include "TBXSentinel.h"
#include "TBXSession.h"
#include "TBXSettings.h"
#include "TBXStackedPagesController.h"
#include "TBXStorage.h"
#include "TBXTabBarController.h"
#include "TBXTableView.h"
#include "TBXUser.h"
#include "TBXWindow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reply set for getSettings in every test; its libraryname is the value that shows the settings
// were read.
const char settingsJSON[]
    = R"({"allow_writereviews":true,"allow_showreviewer":true,"allow_extend":true,
"allow_extendifoverdue":false,"allow_reservation":true,"reserve_onlyborroweditems":false,
"libraryname":"Bibliotheek","allow_publiclibrary":true})";

// One loan whose itemid I7 returns in the detail screen's restoration identifier, "loan:I7". Its
// title matches the item reply below, so the reopened screen can be checked by title.
const char oneLoan[]
    = R"([{"title":"Max Havelaar","author":"Multatuli","cover_url":"","itemid":"I7","duedate":"2026-03-10"}])";
// The detail reply for the same loan: itemid I7 ties it to the loan list, bookid B7 to the reviews
// reply.
const char item[]
    = R"({"title":"Max Havelaar","author":"Multatuli","category":"Roman","sisocode":"853","material":"boek","level":"","genre":"","firstyear":"1860","summary":"","cover":"","cover_url":"","stars":0,"num_ratings":0,"itemid":"I7","bookid":"B7","publisher":"","place":"","series":"","part":"","edition":"","collation":"","yearofissue":"","isbn":"","pdf":"","location":"","residence":""})";

const char book[]
    = R"({"title":"Max Havelaar","author":"Multatuli","category":"Roman","sisocode":"853","material":"boek","level":"","genre":"","firstyear":"1860","summary":"","cover":"","cover_url":"","stars":0,"num_ratings":0,"bookid":"B7","country":"NL","availability":[]})";
// One shelf holding one title, so section 0, row 0 is the title B7. The shelf test replaces the
// quoted name "Nieuw" in this text, so the name has to stay in that form.
const char featured[]
    = R"({"lists":[{"title":"Nieuw","items":[{"title":"Max Havelaar","author":"Multatuli","cover_url":"","bookid":"B7"}]}]})";
const char hits[]
    = R"({"items":[{"title":"Max Havelaar","author":"Multatuli","cover_url":"","bookid":"B7","category":"Roman","material":"Boek","stars":0,"num_ratings":0}]})";

// The area the application object builds at start, in a phone-sized window
// or a tablet-sized one.
TBXScreen *showStartArea(std::unique_ptr<TBXWindow> &window, bool tablet = false)
{
    // Assigning drops a window still held from an earlier run, so the same variable can serve both
    // starts of a test.
    window = std::make_unique<TBXWindow>();
    if (tablet)
        window->resize(1024, 768);
    else
        window->resize(375, 667);
    // The root screen is chosen from the stored state here, so writeStoredState and the server's
    // replies must come first. The saved screens are read in this step too, which is why a test
    // changes that file before it calls this helper.
    TBXScreen *area = TBXAppDelegate::shared()->rootViewController();
    window->setRootViewController(area);
    window->show();
    return area;
}

// The navigation stack of tab 1, or null when the area has no tab bar, as with the sign-in area,
// or when the tab holds something else. value(1) gives null for a missing index, and qobject_cast
// passes null through.
TBXNavigationController *itemsStack(TBXScreen *area)
{
    auto *tabs = qobject_cast<TBXTabBarController *>(area);
    return tabs ? qobject_cast<TBXNavigationController *>(tabs->viewControllers().value(1))
                : nullptr;
}

// The screens of a tab: its navigation stack, or a tablet's pages.
QList<TBXScreen *> screensOfTab(TBXScreen *area, int tab)
{
    // An unknown kind of area or tab ends in an empty list, not a crash, so a size check in the
    // test fails with a readable count.
    auto *tabs = qobject_cast<TBXTabBarController *>(area);
    TBXScreen *stack = tabs ? tabs->viewControllers().value(tab) : nullptr;
    if (auto *navigation = qobject_cast<TBXNavigationController *>(stack))
        return navigation->viewControllers();
    if (auto *pages = qobject_cast<TBXStackedPagesController *>(stack))
        return pages->viewControllers();
    return {};
}

// A sentinel for the book requests sent so far: a request for the title,
// sent now, has its answer after theirs.
bool laterBookRequestAnswered()
{
    // Only the arrival of an answer counts, not its content: a title that is gone is answered with
    // 404, and that error must end the wait as well. The result is false when nothing comes within
    // the default time of qWaitFor.
    bool answered = false;
    TBXBook::getForBookid("B7",
                          [&](std::shared_ptr<TBXBook>, const TBXError &) { answered = true; });
    return QTest::qWaitFor([&] { return answered; });
}

// Runs the test as a tablet or a phone; back to the phone at its end.
[[nodiscard]] auto useIdiom(bool tablet)
{
    // The idiom is global, so it is put back by a scope guard, which also runs when a failed
    // QVERIFY returns early. The caller must keep the guard in a named variable; a dropped one
    // would switch back to the phone at once.
    TBXInterfaceIdiom::setCurrent(tablet ? TBXInterfaceIdiom::Pad : TBXInterfaceIdiom::Phone);
    return qScopeGuard([] { TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone); });
}

} // namespace

// Qt Test runs the private slots as tests, with init and cleanup around each of them and around
// each data row. A slot ending in _data supplies the rows for the slot of the same name.
// writeStoredState is not a slot, so it is not run as a test.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void withoutStoredStateShowsSignIn();
    void withStoredStateRestoresSessionAndLoadsSettings();
    void invalidStoredStateIsRemoved();
    void savesOnResignAndBackgroundOnlyWhenNeeded_data();
    void savesOnResignAndBackgroundOnlyWhenNeeded();
    void startShowsWindowWithArea();
    void hostileSavedScreensDoNotHoldUpTheStart_data();
    void hostileSavedScreensDoNotHoldUpTheStart();
    void restorationRule_data();
    void restorationRule();
    void reopensWhereTheMemberWas_data();
    void reopensWhereTheMemberWas();
    void reopensTheOpenMessage_data();
    void reopensTheOpenMessage();
    void reopensATitleOfFeaturedOrSearch_data();
    void reopensATitleOfFeaturedOrSearch();
    void reopensAShelfListAndItsTitle_data();
    void reopensAShelfListAndItsTitle();

private:
    void writeStoredState(const QUrl &schoolURL);

    // Documents directory of the current case; the files in it go when the object is destroyed, so
    // no state reaches the next case through the disk.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Created in init and deleted in cleanup, so the recorded requests and set replies belong to
    // one data row.
    TBXFixtureServer *m_server = nullptr;
};

// A fresh context and an empty directory make each case begin as a first start. Tests that need a
// signed-in member add the state themselves.
void TestStartup::init()
{
    TBXAppContext::shared().reset();
    m_dir = std::make_unique<QTemporaryDir>();
    TBXStorage::setDocumentsDirectory(m_dir->path());
    m_server = new TBXFixtureServer(this);
    QVERIFY(m_server->start());
    m_server->setReply("getSettings", 200, settingsJSON);
}

void TestStartup::cleanup()
{
    // Alerts are listed for the whole process, so one left open here would still be listed when a
    // later case looks for messages over its own window.
    for (TBXAlertController *alert : TBXAlertController::visibleAlerts())
        alert->dismiss();
    delete m_server;
    TBXAppContext::shared().reset();
    // The path is withdrawn before the directory behind it is deleted, so the storage does not
    // keep pointing at a removed place.
    TBXStorage::setDocumentsDirectory({});
    m_dir.reset();
}

// Writes the state of a signed-in member: school, user and inbox. The school's url is the fixture
// server's address, which sends the client's requests there. Message 5 is stored as read, a mark
// the tests look for after restoring and after saving.
void TestStartup::writeStoredState(const QUrl &schoolURL)
{
    const QJsonObject object{{"school",
                              QJsonObject{{"schoolid", "3"},
                                          {"name", "Het Baken"},
                                          {"place", "Almere"},
                                          {"residence", "Almere"},
                                          {"country", "NL"},
                                          {"url", schoolURL.toString()}}},
                             {"user",
                              QJsonObject{{"userid", "jan"},
                                          {"auth", "TOKEN"},
                                          {"name", "Jan"},
                                          {"email", "jan@example.org"},
                                          {"retrievedFee", false}}},
                             {"inbox", QJsonObject{{"readMessages", QJsonObject{{"5", true}}}}}};
    // The QFile closes at the end of this function, which flushes the text before the client reads
    // it.
    QFile file(TBXStorage::storagePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void TestStartup::withoutStoredStateShowsSignIn()
{
    std::unique_ptr<TBXScreen> root(TBXAppDelegate::shared()->rootViewController());
    QCOMPARE(root->objectName(), QStringLiteral("loginArea"));
    QVERIFY(!TBXAppContext::shared().storage());
    // That nothing was requested can only be said after a known point in time. Waiting for the
    // sentinel gives that point; looking at once could find an empty list merely because a request
    // was still on its way.
    QVERIFY(TestSupport::sentinelArrived(*m_server));
    QVERIFY(TestSupport::requestsBesideSentinels(*m_server).isEmpty()); // no settings requested
}

void TestStartup::withStoredStateRestoresSessionAndLoadsSettings()
{
    writeStoredState(m_server->url());
    // The spy is connected before the start, because the notification may be posted as soon as the
    // settings arrive and a later spy would miss it.
    QSignalSpy changed(&TBXNotificationCenter::defaultCenter(), &TBXNotificationCenter::posted);
    std::unique_ptr<TBXScreen> root(TBXAppDelegate::shared()->rootViewController());
    QCOMPARE(root->objectName(), QStringLiteral("mainArea"));

    auto app = TBXAppDelegate::shared();
    QVERIFY(app->storage());
    QCOMPARE(app->session()->user()->userid(), QStringLiteral("jan"));
    QCOMPARE(app->session()->school()->name(), QStringLiteral("Het Baken"));
    // Comes from the "5": true entry of the stored inbox, so the read marks are restored along
    // with the session.
    QVERIFY(app->storage()->inbox()->isRead("5"));

    // The request goes out after the root screen exists, so the test has to run the event loop to
    // see it. Exactly one is expected.
    QTRY_COMPARE(m_server->requestsFor("getSettings").size(), 1);
    const auto request = m_server->requestsFor("getSettings").first();
    QVERIFY(!request.hasQuery);
    // The notification is the signal that the reply was handled; app->settings() is looked at only
    // after it.
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), QStringLiteral("SettingsChanged"));
    QVERIFY(app->settings());
    QCOMPARE(app->settings()->libraryname(), QStringLiteral("Bibliotheek"));
}

void TestStartup::invalidStoredStateIsRemoved()
{
    QFile file(TBXStorage::storagePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The school is empty and the user has nothing but an id, so no session can be built. The
    // start must fall back to the sign-in area and delete the file, not keep it for the next
    // start.
    file.write(R"({"school":{},"user":{"userid":"x"}})");
    // Closed here because the file object lives on to the end of the test, and unflushed text
    // would leave the client an empty file.
    file.close();
    std::unique_ptr<TBXScreen> root(TBXAppDelegate::shared()->rootViewController());
    QCOMPARE(root->objectName(), QStringLiteral("loginArea"));
    QVERIFY(!TBXStorage::isOnDisk());
    QVERIFY(TestSupport::sentinelArrived(*m_server));
    QVERIFY(TestSupport::requestsBesideSentinels(*m_server).isEmpty());
}

void TestStartup::savesOnResignAndBackgroundOnlyWhenNeeded_data()
{
    // The event travels as an int, since a plain int needs no metatype registration, and is cast
    // back to the enum where it is sent.
    QTest::addColumn<int>("event");
    QTest::addColumn<bool>("needsSave");
    QTest::addColumn<bool>("saved");
    using E = TBXAppDelegate::Event;
    QTest::newRow("resign active, changed") << int(E::WillResignActive) << true << true;
    QTest::newRow("background, changed") << int(E::DidEnterBackground) << true << true;
    // Together with the two rows above it shows both conditions: the event must be one of leaving
    // the foreground, and the storage must be marked as changed. The remaining rows have the mark
    // but an event that does not save.
    QTest::newRow("resign active, unchanged") << int(E::WillResignActive) << false << false;
    QTest::newRow("become active, changed") << int(E::DidBecomeActive) << true << false;
    QTest::newRow("foreground, changed") << int(E::WillEnterForeground) << true << false;
    QTest::newRow("memory warning, changed") << int(E::MemoryWarning) << true << false;
}

void TestStartup::savesOnResignAndBackgroundOnlyWhenNeeded()
{
    QFETCH(int, event);
    QFETCH(bool, needsSave);
    QFETCH(bool, saved);
    writeStoredState(m_server->url());
    std::unique_ptr<TBXScreen> root(TBXAppDelegate::shared()->rootViewController());
    auto storage = TBXAppDelegate::shared()->storage();
    // Changes only the inbox in memory. The "unchanged" row does this too and still expects no
    // write, so marking a message as read does not by itself request a save; setNeedsSave does.
    storage->inbox()->setRead("1043", true);
    if (needsSave)
        storage->setNeedsSave();
    TBXAppDelegate::shared()->applicationEvent(TBXAppDelegate::Event(event));

    // The file is read directly, not through the storage object, whose memory holds message 1043
    // in any case.
    QFile file(TBXStorage::storagePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject read = QJsonDocument::fromJson(file.readAll())
                                 .object()["inbox"]
                                 .toObject()["readMessages"]
                                 .toObject();
    QCOMPARE(read.contains("1043"), saved);
    // Message 5 was in the file from the beginning. It must survive whether the file was left
    // alone or written anew, so a save may not drop earlier marks.
    QVERIFY(read.contains("5"));
}

void TestStartup::startShowsWindowWithArea()
{
    auto app = TBXAppDelegate::shared();
    // Here the application object keeps the window and the root itself, so the test does not
    // delete them, unlike the roots it gets from rootViewController.
    app->start();
    QVERIFY(app->window());
    QVERIFY(app->window()->isVisible());
    QCOMPARE(app->root()->objectName(), QStringLiteral("loginArea"));
    // A QPointer becomes null when its object is destroyed, which lets the test watch the sign-in
    // area go without owning it. The check further down retries, as the deletion need not have
    // happened when showApp returns.
    QPointer<TBXScreen> login = app->root();
    app->showApp();
    QCOMPARE(app->root()->objectName(), QStringLiteral("mainArea"));
    QTRY_VERIFY(!login); // the previous root is discarded
    app->showLogin();
    QCOMPARE(app->root()->objectName(), QStringLiteral("loginArea"));
}

void TestStartup::hostileSavedScreensDoNotHoldUpTheStart_data()
{
    QTest::addColumn<QString>("kind");
    // Each row would catch a different careless read or write: opening a pipe for reading blocks
    // until a writer comes, /dev/zero never reaches an end, and a link leads a write to a file
    // outside the documents directory.
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("link to /dev/zero") << "zero";
    QTest::newRow("link to a file elsewhere") << "link";
}

// What is at the open screens' name is never waited for, read without end
// or written through: the start shows the main area at once, and the next
// save replaces it by a file of the client's own.
void TestStartup::hostileSavedScreensDoNotHoldUpTheStart()
{
    QFETCH(QString, kind);
    writeStoredState(m_server->url());
    // mkfifo, symlink and lstat take bytes in the file system's encoding, hence encodeName and not
    // a UTF-8 or Latin-1 conversion.
    const QByteArray name = QFile::encodeName(TBXAppDelegate::savedScreensPath());
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("screens.json");
    if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == QLatin1String("zero")) {
        QCOMPARE(::symlink("/dev/zero", name.constData()), 0);
    } else {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A known text in the link's target; finding the same bytes after the save shows that
        // nothing was written through the link.
        file.write(R"({"bundleVersion":"0","idiom":0,"root":{}})");
        file.close();
        QCOMPARE(::symlink(QFile::encodeName(target).constData(), name.constData()), 0);
    }
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<TBXWindow> window;
    TBXScreen *area = showStartArea(window);
    QCOMPARE(area->objectName(), QStringLiteral("mainArea"));
    // Covers the time from building the window to having the area shown, including the look at the
    // saved screens.
    QVERIFY2(clock.elapsed() < 2000, QByteArray::number(clock.elapsed()));
    TBXAppDelegate::saveScreens(area);
    struct stat info;
    // lstat describes the entry itself. With stat a link left in place would be followed, and the
    // "link" row would pass because its target is a regular file.
    QCOMPARE(::lstat(name.constData(), &info), 0);
    QVERIFY(S_ISREG(info.st_mode));
    if (kind == QLatin1String("link")) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray(R"({"bundleVersion":"0","idiom":0,"root":{}})"));
    }
}

void TestStartup::restorationRule_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("savedIdiom");
    QTest::addColumn<bool>("accepted");
    // Empty when no warning is expected.
    QTest::addColumn<QString>("log");
    const int phone = TBXInterfaceIdiom::Phone;
    const int pad = TBXInterfaceIdiom::Pad;
    // The rows fix the limit between 19 and 20: 19 is refused, 20 accepted. A version that is not
    // a number is refused like an old one and quoted as it stands in the warning. A matching
    // version is not enough when the idiom differs.
    QTest::newRow("19 refused") << "19" << phone << false
                                << "Ignoring restoration data for bundle version: 19";
    QTest::newRow("20 accepted") << "20" << phone << true << QString();
    QTest::newRow("20 other idiom")
        << "20" << pad << false << "Ignoring restoration data for interface idiom: 1";
    QTest::newRow("not a number") << "abc" << phone << false
                                  << "Ignoring restoration data for bundle version: abc";
}

void TestStartup::restorationRule()
{
    QFETCH(QString, version);
    QFETCH(int, savedIdiom);
    QFETCH(bool, accepted);
    QFETCH(QString, log);
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);
    // An announced message that does not appear fails the test, so this checks the warning as well
    // as keeping it out of the output. It has to be announced before the call that logs it.
    if (!log.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(log));
    QCOMPARE(TBXAppDelegate::shared()->shouldRestoreApplicationState(version, savedIdiom),
             accepted);
    // Saving does not depend on the row: refusing old data on reading does not stop new data from
    // being written.
    QVERIFY(TBXAppDelegate::shared()->shouldSaveApplicationState());
}

// Items → a loan's detail screen, quit, start again: the same detail screen,
// working (its action is the loan's). Saved by another build or on another
// kind of device, or with the loan returned meanwhile: the tab roots, no
// message.
void TestStartup::reopensWhereTheMemberWas_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("idiom");
    // Only the server's second answer changes in this case; the saved file stays acceptable. That
    // separates a refused file from a file whose target no longer exists.
    QTest::addColumn<bool>("loanReturned");
    QTest::addColumn<bool>("reopened");
    const int phone = TBXInterfaceIdiom::Phone;
    QTest::newRow("same build") << "20" << phone << false << true;
    QTest::newRow("loan returned meanwhile") << "20" << phone << true << false;
    QTest::newRow("older build") << "19" << phone << false << false;
    QTest::newRow("saved on a tablet") << "20" << int(TBXInterfaceIdiom::Pad) << false << false;
}

void TestStartup::reopensWhereTheMemberWas()
{
    QFETCH(QString, version);
    QFETCH(int, idiom);
    QFETCH(bool, loanReturned);
    QFETCH(bool, reopened);
    // Without animations the test need not wait for transitions between screens.
    TBXNavAppearance::setAnimationDuration(0);
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);
    m_server->setReply("getBorrowed", 200, oneLoan);
    m_server->setReply("getReservations", 200, R"({"items":[]})");
    m_server->setReply("getItem", 200, item);
    m_server->setReply("getReviews", 200, R"({"bookid":"B7","reviews":[]})");
    writeStoredState(m_server->url());

    std::unique_ptr<TBXWindow> window;
    TBXScreen *first = showStartArea(window);
    // The second start is judged by this choice: index 1 means the saved screens were used, index
    // 0 that they were ignored.
    qobject_cast<TBXTabBarController *>(first)->setSelectedIndex(1);
    auto *items = first->findChild<TBXBooksRootViewController *>();
    QVERIFY(items);
    // The loans arrive from the server, and there is no row to activate before that.
    QTRY_VERIFY(items->borrowedList());
    // Section 1, row 0: the section comes first in an index path. It is the single loan, I7.
    items->tableView()->activateRowAtIndexPath({1, 0});
    QCOMPARE(itemsStack(first)->viewControllers().size(), 2);
    TBXAppDelegate::saveScreens(first);
    QVERIFY(QFile::exists(TBXAppDelegate::savedScreensPath()));
    // Ends the first run. From here on the second start knows the open screen only from the saved
    // file.
    window.reset();

    // What another build or device would have left.
    QFile file(TBXAppDelegate::savedScreensPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QCOMPARE(saved.value("bundleVersion").toString(), QStringLiteral("20"));
    // Replaces the value of the existing key, so the rest of the saved data stays as the client
    // wrote it. The check above makes sure that the key is really the one the client uses.
    saved.insert("bundleVersion", version);
    saved.insert("idiom", idiom);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(saved).toJson());
    file.close();
    if (loanReturned)
        m_server->setReply("getBorrowed", 200, "[]");

    // The warning must be announced before the start that logs it. Rows that change the version
    // keep the phone idiom, so at most one of the two warnings is due.
    if (version != QLatin1String("20"))
        QTest::ignoreMessage(
            QtWarningMsg, qPrintable("Ignoring restoration data for bundle version: " + version));
    else if (idiom != TBXInterfaceIdiom::Phone)
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(
                QStringLiteral("Ignoring restoration data for interface idiom: %1").arg(idiom)));
    TBXScreen *second = showStartArea(window);
    auto *tabs = qobject_cast<TBXTabBarController *>(second);
    TBXNavigationController *stack = itemsStack(second);
    auto *secondItems = second->findChild<TBXBooksRootViewController *>();
    if (reopened) {
        QCOMPARE(tabs->selectedIndex(), 1);
        // The tab is selected at once, but the detail screen waits for the loan list, so the stack
        // is given time to grow from one screen to two.
        QTRY_COMPARE(stack->viewControllers().size(), 2);
        auto *detail = qobject_cast<TBXItemViewController *>(stack->topViewController());
        QVERIFY(detail);
        QCOMPARE(detail->restorationIdentifier(), QStringLiteral("loan:I7"));
        QCOMPARE(detail->genericListItem()->title(), QStringLiteral("Max Havelaar"));
        // The loan's own action. A title opened from Featured or a search shows "Reserve" instead,
        // so this tells that the screen was rebuilt from the loan and not just from the title.
        QCOMPARE(detail->actionButtonTitle(), QStringLiteral("Renew"));
    } else if (loanReturned) {
        // The tab that showed, at its list, once the list is in.
        QCOMPARE(tabs->selectedIndex(), 1);
        // The end of the reload is the moment to judge: before it, a stack of one screen could
        // simply mean that the loan was still awaited. Afterwards the pending identifier must be
        // empty, or a later reload could open the screen unexpectedly.
        QSignalSpy loaded(secondItems, &TBXBooksRootViewController::reloadFinished);
        QVERIFY(loaded.wait(10000));
        QVERIFY(secondItems->pendingRestorationIdentifier().isEmpty());
        QCOMPARE(stack->viewControllers().size(), 1);
    } else {
        // A refused file leaves no trace: the first tab is selected, nothing is pending and the
        // stack holds its root alone.
        QCOMPARE(tabs->selectedIndex(), 0);
        QVERIFY(secondItems->pendingRestorationIdentifier().isEmpty());
        QCOMPARE(stack->viewControllers().size(), 1);
    }
    // No message over the reopened area (the sign-in area of an earlier case
    // may still report its own).
    for (TBXAlertController *alert : TBXAlertController::visibleAlerts())
        QVERIFY2(alert->window() != window.get(), qPrintable(alert->title()));
    window.reset();
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);
}

// The inbox with a message open, quit, start again: that message again, or
// the list when it was deleted meanwhile.
void TestStartup::reopensTheOpenMessage_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("still there") << false;
    QTest::newRow("deleted meanwhile") << true;
}

void TestStartup::reopensTheOpenMessage()
{
    QFETCH(bool, deleted);
    TBXNavAppearance::setAnimationDuration(0);
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);
    // The two messages differ only in number and subject, the two values checked after reopening.
    const auto message = [](int msgid, const char *subject) {
        return QJsonObject{{"msgid", msgid},
                           {"subject", subject},
                           {"message", "Tekst"},
                           {"msgdate", "2026-12-01"},
                           {"msgtime", "09:15"},
                           {"pushmsg", false}};
    };
    const QJsonObject two{{"messages", QJsonArray{message(7, "Eerste"), message(8, "Tweede")}}};
    // What remains after the deletion: message 8, the one that is opened below, is missing, while
    // message 7 keeps the list from being empty.
    const QJsonObject one{{"messages", QJsonArray{message(7, "Eerste")}}};
    m_server->setReply("getMessages", 200, QJsonDocument(two).toJson());
    writeStoredState(m_server->url());

    std::unique_ptr<TBXWindow> window;
    TBXScreen *first = showStartArea(window);
    auto *tabs = qobject_cast<TBXTabBarController *>(first);
    tabs->setSelectedIndex(3);
    auto *inbox = first->findChild<TBXInboxRootViewController *>();
    QVERIFY(inbox);
    QTRY_COMPARE(inbox->tableView()->numberOfRowsInSection(0), 2);
    // Row 1 is the second message, number 8, so the expected identifier is "message:8". Opening
    // the first row would not reveal a client that simply reopens the top message.
    inbox->tableView()->activateRowAtIndexPath({0, 1});
    auto *stack = qobject_cast<TBXNavigationController *>(tabs->viewControllers().value(3));
    QCOMPARE(stack->viewControllers().size(), 2);
    TBXAppDelegate::saveScreens(first);
    window.reset();

    if (deleted)
        m_server->setReply("getMessages", 200, QJsonDocument(one).toJson());
    TBXScreen *second = showStartArea(window);
    tabs = qobject_cast<TBXTabBarController *>(second);
    QCOMPARE(tabs->selectedIndex(), 3);
    stack = qobject_cast<TBXNavigationController *>(tabs->viewControllers().value(3));
    inbox = second->findChild<TBXInboxRootViewController *>();
    if (!deleted) {
        QTRY_COMPARE(stack->viewControllers().size(), 2);
        auto *open = qobject_cast<TBXMessageViewController *>(stack->topViewController());
        QVERIFY(open);
        QCOMPARE(open->restorationIdentifier(), QStringLiteral("message:8"));
        QCOMPARE(open->title(), QStringLiteral("Tweede"));
    } else {
        // Two waits are needed: one for the shortened list and one for the end of loading. Only
        // then does a stack of one screen mean that the deleted message was given up.
        QTRY_COMPARE(inbox->tableView()->numberOfRowsInSection(0), 1);
        QTRY_VERIFY(!inbox->isLoading());
        QCOMPARE(stack->viewControllers().size(), 1);
    }
    window.reset();
}

// A title opened from Featured or from a search, quit, start again: the same
// title's detail screen over that tab's root, with its reservation action;
// a title gone meanwhile leaves the root, without a message.
void TestStartup::reopensATitleOfFeaturedOrSearch_data()
{
    // Tab 0 is Featured and tab 2 is the search. The saved scope is written into the file only for
    // tab 2; the Featured rows leave it empty.
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("gone");
    // A saved scope that is none of the search buttons' runs no search.
    QTest::addColumn<QString>("savedScope");
    QTest::addColumn<bool>("tablet");
    QTest::newRow("featured") << 0 << false << "" << false;
    QTest::newRow("featured on a tablet") << 0 << false << "" << true;
    QTest::newRow("search, run again") << 2 << false << "title" << false;
    // Percent encoding of "title&x=1". Kept encoded it is one scope value that matches no button;
    // decoded too early it would split into the scope "title" and a second parameter, and the
    // search would run.
    QTest::newRow("search, an unknown scope") << 2 << false << "title%26x%3D1" << false;
    QTest::newRow("featured, the title gone meanwhile") << 0 << true << "" << false;
}

void TestStartup::reopensATitleOfFeaturedOrSearch()
{
    QFETCH(int, tab);
    QFETCH(bool, gone);
    QFETCH(QString, savedScope);
    QFETCH(bool, tablet);
    TBXNavAppearance::setAnimationDuration(0);
    // The guard must live to the end of the test, as both starts and the saved file depend on the
    // same idiom.
    const auto idiom = useIdiom(tablet);
    m_server->setReply("getFeatured", 200, featured);
    m_server->setReply("search", 200, hits);
    m_server->setReply("getBook", 200, book);
    m_server->setReply("getReviews", 200, R"({"bookid":"B7","reviews":[]})");
    writeStoredState(m_server->url());
    const auto screensOf = [tab](TBXScreen *area) {
        return screensOfTab(area, tab);
    };

    std::unique_ptr<TBXWindow> window;
    TBXScreen *first = showStartArea(window, tablet);
    qobject_cast<TBXTabBarController *>(first)->setSelectedIndex(tab);
    if (tab == 0) {
        auto *root = first->findChild<TBXFeaturedRootViewController *>();
        QTRY_VERIFY(root->lists());
        // Selects the first title of the first shelf by calling the handler directly, so the test
        // does not depend on where the cell is laid out.
        root->didSelectItemAtIndexPath(root->collectionTableView(), TBXIndexPath(0, 0));
    } else {
        auto *root = first->findChild<TBXSearchRootViewController *>();
        root->searchController()->setText(QStringLiteral("havelaar"));
        // Setting the text alone does not stand for a submitted search; the Return key in the
        // field does.
        QTest::keyClick(root->searchController()->searchField(), Qt::Key_Return);
        // The hit is the last row (under the public library's row).
        QTRY_VERIFY(root->searchResults() && root->searchResults()->items().size() == 1);
        root->tableView()->activateRowAtIndexPath(
            TBXIndexPath(0, root->tableView()->numberOfRowsInSection(0) - 1));
    }
    QCOMPARE(screensOf(first).size(), 2);
    QVERIFY(qobject_cast<TBXItemViewController *>(screensOf(first).last()));
    TBXAppDelegate::saveScreens(first);
    window.reset();
    if (tab == 2) {
        QFile file(TBXAppDelegate::savedScreensPath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray saved = file.readAll();
        // Checked before replacing, since replace does nothing when the text is not found and the
        // unknown-scope row would then test the ordinary scope.
        QVERIFY(saved.contains("search-book:B7?scope=title&text=havelaar"));
        saved.replace("scope=title", "scope=" + savedScope.toUtf8());
        // Reading left the position at the end of the file. Cutting the file to nothing brings it
        // back to the start and leaves no old bytes behind the new text.
        file.resize(0);
        file.write(saved);
    }

    if (gone)
        m_server->setReply("getBook", 404, "");
    // The first run may have asked for the title already, so only a count above this one proves
    // that the second start asked.
    const qsizetype booksAsked = m_server->requestsFor("getBook").size();
    TBXScreen *second = showStartArea(window, tablet);
    QCOMPARE(qobject_cast<TBXTabBarController *>(second)->selectedIndex(), tab);
    if (!gone) {
        QTRY_COMPARE(screensOf(second).size(), 2);
        auto *detail = qobject_cast<TBXItemViewController *>(screensOf(second).last());
        QVERIFY(detail);
        // The reopened screen must carry the identifier it was saved under, with the scope still
        // encoded, so that saving again gives the same entry. For the unknown scope this is
        // "search-book:B7?scope=title%26x%3D1&text=havelaar".
        QCOMPARE(detail->restorationIdentifier(),
                 tab == 0 ? QString("featured-book:B7")
                          : "search-book:B7?scope=" + savedScope + "&text=havelaar");
        QCOMPARE(detail->genericListItem()->title(), QStringLiteral("Max Havelaar"));
        QCOMPARE(detail->genericListItem()->author(), QStringLiteral("Multatuli"));
        QCOMPARE(detail->actionButtonTitle(), QStringLiteral("Reserve"));
        if (tab == 2) {
            // Behind it, the search as it was, or none for a scope that is
            // not one of the buttons.
            auto *root = second->findChild<TBXSearchRootViewController *>();
            // The title reopens in both search rows, because it is found by its bookid. Only the
            // search behind it depends on a known scope.
            const bool runAgain = savedScope == QLatin1String("title");
            QCOMPARE(root->searchController()->text(),
                     runAgain ? QStringLiteral("havelaar") : QString());
            if (runAgain)
                QTRY_VERIFY(root->searchResults() && root->searchResults()->items().size() == 1);
            else
                QVERIFY(!root->searchResults());
        }
    } else {
        // The title was asked for and answered.
        QTRY_VERIFY(m_server->requestsFor("getBook").size() > booksAsked);
        QVERIFY(laterBookRequestAnswered());
        QCOMPARE(screensOf(second).size(), 1);
    }
    for (TBXAlertController *alert : TBXAlertController::visibleAlerts())
        QVERIFY2(alert->window() != window.get(), qPrintable(alert->title()));
    window.reset();
}

void TestStartup::reopensAShelfListAndItsTitle_data()
{
    QTest::addColumn<bool>("tablet");
    QTest::addColumn<QString>("gone"); // "", "shelf" or "title"
    QTest::newRow("phone") << false << "";
    QTest::newRow("tablet") << true << "";
    QTest::newRow("the shelf gone meanwhile") << false << "shelf";
    QTest::newRow("the title gone meanwhile") << false << "title";
    QTest::newRow("the shelf gone meanwhile, on a tablet") << true << "shelf";
}

void TestStartup::reopensAShelfListAndItsTitle()
{
    QFETCH(bool, tablet);
    QFETCH(QString, gone);
    TBXNavAppearance::setAnimationDuration(0);
    // Held to the end of the test for the same reason as any scope guard: the idiom applies to the
    // saving and to the reopening start.
    const auto idiom = useIdiom(tablet);
    // A shelf title that needs encoding in the saved identifier, ending like
    // the identifier of a tablet's page stack.
    QByteArray shelves = QByteArray(featured).replace("\"Nieuw\"", "\"Nieuw / 100% leuk_NC\"");
    m_server->setReply("getFeatured", 200, shelves);
    m_server->setReply("getBook", 200, book);
    m_server->setReply("getReviews", 200, R"({"bookid":"B7","reviews":[]})");
    writeStoredState(m_server->url());
    const auto screensOf = [](TBXScreen *area) {
        return screensOfTab(area, 0);
    };

    std::unique_ptr<TBXWindow> window;
    TBXScreen *first = showStartArea(window, tablet);
    auto *root = first->findChild<TBXFeaturedRootViewController *>();
    QTRY_VERIFY(root->lists());
    // Selecting the section, not a title in it, opens the whole shelf as a list.
    root->didSelectSection(root->collectionTableView(), 0);
    // A tablet shows the list as a page in a stack of its own.
    const auto listIn = [](TBXScreen *screen) {
        // Unwraps that extra stack, so the checks below are the same for both idioms. On a phone
        // the screen is the list itself and the cast here gives null.
        if (auto *wrapper = qobject_cast<TBXNavigationController *>(screen))
            screen = wrapper->topViewController();
        return qobject_cast<TBXBookListViewController *>(screen);
    };
    QCOMPARE(screensOf(first).size(), 2);
    auto *list = listIn(screensOf(first).last());
    QVERIFY(list);
    QTRY_COMPARE(list->itemList().size(), 1);
    list->tableView()->activateRowAtIndexPath(TBXIndexPath(0, 0));
    // Shelves, list and detail screen: three levels that must come back in this order.
    QCOMPARE(screensOf(first).size(), 3);
    TBXAppDelegate::saveScreens(first);
    window.reset();

    // The shelf name encoded: a space becomes %20, the slash %2F, the percent sign %25 and the
    // underscore %5F. The underscore, which percent encoding normally leaves alone, is included so
    // that the identifier does not end in "_NC".
    const QString listIdentifier = QStringLiteral("featured-list:Nieuw%20%2F%20100%25%20leuk%5FNC");
    // The plain reply has a shelf named "Nieuw" only, so the saved name matches none of its
    // shelves.
    if (gone == QLatin1String("shelf"))
        m_server->setReply("getFeatured", 200, featured);
    if (gone == QLatin1String("title"))
        m_server->setReply("getBook", 404, "");
    const qsizetype booksAsked = m_server->requestsFor("getBook").size();
    // Counted for the same purpose as the books: the first run has already fetched the shelves.
    const qsizetype shelvesAsked = m_server->requestsFor("getFeatured").size();
    TBXScreen *second = showStartArea(window, tablet);
    if (gone.isEmpty()) {
        QTRY_COMPARE(screensOf(second).size(), 3);
        // Position 1 is the list between the shelves and the title.
        auto *reopened = listIn(screensOf(second).at(1));
        QVERIFY(reopened);
        QCOMPARE(reopened->restorationIdentifier(), listIdentifier);
        QCOMPARE(reopened->title(), QStringLiteral("Nieuw / 100% leuk_NC"));
        QTRY_COMPARE(reopened->itemList().size(), 1);
        auto *detail = qobject_cast<TBXItemViewController *>(screensOf(second).last());
        QVERIFY(detail);
        // The title's identifier is the list's with "/book:B7" added. As a slash in the shelf name
        // is encoded, the one before "book" cannot be confused with it.
        QCOMPARE(detail->restorationIdentifier(), listIdentifier + QStringLiteral("/book:B7"));
        QCOMPARE(detail->genericListItem()->title(), QStringLiteral("Max Havelaar"));
        QCOMPARE(detail->actionButtonTitle(), QStringLiteral("Reserve"));
    } else if (gone == QLatin1String("shelf")) {
        // Back at the shelves once the list found its shelf missing; the
        // title behind it is not opened.
        QTRY_VERIFY(m_server->requestsFor("getFeatured").size() > shelvesAsked);
        QTRY_COMPARE(screensOf(second).size(), 1);
        // Gives a title request that might have followed the list's removal time to be answered;
        // the size is then checked a second time, so a detail screen pushed late would be noticed.
        QVERIFY(laterBookRequestAnswered());
        QCOMPARE(screensOf(second).size(), 1);
    } else {
        // The list is back; the title, asked for and gone, is not.
        QTRY_VERIFY(m_server->requestsFor("getBook").size() > booksAsked);
        QVERIFY(laterBookRequestAnswered());
        // The shelves and the list remain; a missing title takes away its own level only.
        QCOMPARE(screensOf(second).size(), 2);
        QCOMPARE(listIn(screensOf(second).last())->restorationIdentifier(), listIdentifier);
    }
    for (TBXAlertController *alert : TBXAlertController::visibleAlerts())
        QVERIFY2(alert->window() != window.get(), qPrintable(alert->title()));
    window.reset();
}

int main(int argc, char *argv[])
{
    // The client's application object takes the place of the plain QApplication that Qt Test's own
    // main macro would create. It must exist before the tests, which reach it through shared() and
    // use windows and the event loop.
    TBXAppDelegate app(argc, argv);
    TestStartup test;
    // The number of failed tests becomes the exit code, so zero means that all passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
