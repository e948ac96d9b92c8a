// The Search tab (school and public library) and the Featured tab against a
// stand-in server that records what it is asked.
#include "TBXAccessibilityEvents.h"
#include "TBXAccessibilityWalk.h"
#include "TBXAlertController.h"
#include "TBXAppContext.h"
#include "TBXBarButton.h"
#include "TBXBarButtonItem.h"
#include "TBXBookListViewController.h"
#include "TBXCollectionTableView.h"
#include "TBXCollectionTableViewRow.h"
#include "TBXCollectionView.h"
#include "TBXDefaultCell.h"
#include "TBXFeaturedItemCell.h"
#include "TBXFeaturedRootViewController.h"
#include "TBXFixtureServer.h"
#include "TBXHttpListener.h"
#include "TBXInterfaceIdiom.h"
#include "TBXItemViewController.h"
#include "TBXJSONMapper.h"
#include "TBXListItemCell.h"
#include "TBXNavAppearance.h"
#include "TBXNavigationBar.h"
#include "TBXNavigationController.h"
#include "TBXNotificationCenter.h"
#include "TBXOBSearchResults.h"
#include "TBXPLSearchViewController.h"
#include "TBXPalette.h"
#include "TBXSchool.h"
#include "TBXSearchBar.h"
#include "TBXSearchResults.h"
#include "TBXSearchRootViewController.h"
#include "TBXSession.h"
#include "TBXSettings.h"
#include "TBXStackedPagesController.h"
#include "TBXStarRatingView.h"
#include "TBXTitledEmptyView.h"
#include "TBXURLOpener.h"
#include "TBXUser.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds the fields shared by all fixture books. Title and id both carry i, so book("Kat", 1)
// gives "Kat 1" with id "b1"; tests use either to tell which item they hold and whether a page
// arrived twice or out of order. The author is written surname first on purpose: the cells are
// expected to show it as "Jan van der Berg".
QJsonObject book(const QString &title, int i)
{
    return QJsonObject{{"title", QStringLiteral("%1 %2").arg(title).arg(i)},
                       {"author", QStringLiteral("Berg, Jan van der")},
                       {"cover_url", ""},
                       {"bookid", QStringLiteral("b%1").arg(i)}};
}

// Makes the school's answer to a search, with ids b0 up to b(hits - 1) in order. stars is the sum
// of the ratings, not their average: 7 stars over 2 ratings is 3.5 and is expected on the row as
// 4, and 9 over 4 is 2.25 and is expected as 2. With hits at 0 the items array is empty, which is
// how tests say "nothing found".
QByteArray searchReply(const QString &title, int hits, quint32 stars = 0, quint32 ratings = 0)
{
    QJsonArray items;
    for (int i = 0; i < hits; ++i) {
        QJsonObject hit = book(title, i);
        hit.insert("category", "Roman");
        hit.insert("material", "Boek");
        hit.insert("stars", int(stars));
        hit.insert("num_ratings", int(ratings));
        items.append(hit);
    }
    return QJsonDocument(QJsonObject{{"items", items}}).toJson(QJsonDocument::Compact);
}

// Cuts one page out of a result of total hits, from offset up to offset + max or the end,
// whichever comes first. Offset 14 with max 7 and total 20 gives hits 14 to 19, so six of them.
// The total travels inside the hits as "count"; a page without hits therefore carries no total at
// all, which the empty-page test depends on.
QByteArray obPage(const QString &term, int offset, int max, int total)
{
    QJsonArray items;
    for (int i = offset; i < std::min(offset + max, total); ++i) {
        QJsonObject hit = book(term, i);
        hit.insert("category", "Roman");
        hit.insert("material", "Boek");
        hit.insert("genre", "Spanning");
        hit.insert("isbn", "9789000000000");
        // The blanks in front and the newline behind are deliberate:
        // initialTermsAreSearchedAndShown expects "101 p." on the row for hit 1, so the text has
        // to be trimmed somewhere between the reply and the label.
        hit.insert("collation", QStringLiteral("  %1 p.\n").arg(100 + i));
        hit.insert("summary", "");
        hit.insert("ob_url", QStringLiteral("https://bibliotheek.example/boek/%1").arg(i));
        hit.insert("count", total);
        items.append(hit);
    }
    return QJsonDocument(QJsonObject{{"items", items}}).toJson(QJsonDocument::Compact);
}

// Puts new settings in the shared app context and announces them, so it works both before a screen
// exists and while one is showing. Tests that never call it run with the null settings from
// init(), and then the school search has no public library row and its hits begin at row 0.
void setSettings(bool allowPublicLibrary, const QString &libraryName = QStringLiteral("Bieb"))
{
    TBXError error;
    auto settings = TBXJSONMapper::modelOfClass<TBXSettings>(
        QJsonObject{{"allow_writereviews", true},
                    {"allow_showreviewer", true},
                    {"allow_extend", true},
                    {"allow_extendifoverdue", false},
                    {"allow_reservation", true},
                    {"reserve_onlyborroweditems", false},
                    {"libraryname", libraryName},
                    {"allow_publiclibrary", allowPublicLibrary}},
        error);
    // A failed QVERIFY returns from this helper and not from the test that called it; the test is
    // marked as failed but runs on with the settings it had.
    QVERIFY(settings);
    TBXAppContext::shared().setSettings(settings);
    // Storing the settings comes first, because a listener that reacts to this notification reads
    // them from the shared context. publicLibraryRowFollowsTheSetting needs the notification: it
    // expects the row to vanish and return on a screen that is already open.
    TBXNotificationCenter::defaultCenter().post(QStringLiteral("SettingsChanged"));
}

} // namespace

namespace {

// The public library's search screen on its own, phone-sized and shown,
// searching for terms (none: an empty field).
std::unique_ptr<TBXPLSearchViewController> showPublicLibrarySearch(const QString &terms)
{
    // The caller owns the screen and no navigation controller is involved, so this suits tests
    // that read the list but open no hit. A test that opens a detail screen uses
    // showInNavigation() instead.
    auto screen = std::make_unique<TBXPLSearchViewController>();
    // The terms go in before the screen is shown. With an empty string the setter is not called at
    // all, so the screen starts without a search and the test's own first request is number one.
    if (!terms.isEmpty())
        screen->setSearchTerms(terms);
    // The height decides the page size: 548 points give pages of 7, a number that the paging tests
    // below use in their offsets and row indexes. Change it and those expectations change with it.
    screen->resize(375, 548);
    screen->show();
    // QVERIFY cannot be used here because it returns without a value, so a window that does not
    // appear is reported as a warning and the test's own checks have to catch the consequences.
    if (!QTest::qWaitForWindowExposed(screen.get()))
        qWarning("the public library's search screen was not shown");
    return screen;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() before and cleanup()
// after every test and every data row. Each run therefore has its own server with an empty request
// log, which is why tests can compare absolute request counts. Most tests follow one path: set the
// replies, show a screen, trigger it, wait with QTRY_ until the result is there, then read the
// log.
class TestDiscover : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // School search.
    void noRequestForEmptyText();
    // A slot ending in _data fills a table for the slot of the same name without that ending,
    // which then runs once per row of the table. Renaming one of the two without the other breaks
    // the pair.
    void oneRequestPerTrigger_data();
    void oneRequestPerTrigger();
    void publicLibraryRowFollowsTheSetting();
    void publicLibraryPageBesideTheHitsBringsTheOnlyField();
    void hitsSeparatorsAndStars();
    void staleSearchRepliesAreDropped();
    void returnInTheFieldSearchesAndOpensNoRow();
    void searchTabIsAccessible();

    // Public library.
    void loadSizeFromHeight_data();
    void loadSizeFromHeight();
    void initialTermsAreSearchedAndShown();
    void pagesAreAskedOnceEachUntilTheTotal();
    void fewerThanTwoHitsAskNoFurtherPage();
    void aPageOnTheWayIsNotAskedAgain();
    void pagesOfAnEarlierTextAreDropped();
    void aFailedOrEmptyPageIsAskedOnceAndOffersRetry_data();
    void aFailedOrEmptyPageIsAskedOnceAndOffersRetry();
    void aHitPressedWhileTheFieldHasFocusOpens();
    void publicLibrarySaysLoadingNothingFoundAndFailure();
    void openHandsTheLinkToTheDesktop();

    // Featured.
    void featuredShowsNoLists();
    void featuredShowsErrorInRed();
    void featuredShowsEveryListIncludingAnEmptyOne();
    void seeAllShowsTheWholeListWithoutRequest();
    void backFromSeeAllReturnsToItsButton_data();
    void backFromSeeAllReturnsToItsButton();
    void featuredItemOpensDetailWithReserve();
    void reservationFromAHitOrAShelf_data();
    void reservationFromAHitOrAShelf();

private:
    // Gives the screen a navigation controller, so that rows can push a further screen which the
    // test then finds as topViewController(). Callers create root with new and do not delete it
    // themselves.
    void showInNavigation(TBXScreen *root, QSize size = QSize(375, 667));
    // Sends a request of our own and waits until the server has it: every
    // request the client made before has arrived by then.
    void waitForSentinel();
    // A request whose reply comes after delayMs; the flag turns true when
    // the client has handled it.
    std::shared_ptr<bool> sendSentinel(int delayMs);
    TBXSearchRootViewController *searchRoot();

    // Declared before m_navigation, so that even without cleanup() the screens would be destroyed
    // before the server, as members go in reverse order of declaration.
    std::unique_ptr<TBXFixtureServer> m_server;
    std::unique_ptr<TBXNavigationController> m_navigation;
    // Links passed to the URL opener since the last init(), oldest first.
    QList<QUrl> m_opened;
};

void TestDiscover::initTestCase()
{
    // With no animation time, a pushed or popped screen is in place when the call returns. Many
    // tests read topViewController() on the very next line and would be too early otherwise. The
    // setting is global, so once for the whole run is enough.
    TBXNavAppearance::setAnimationDuration(0);
    // Keeps the tests from starting a real browser: links end up in m_opened and the return value
    // plays the desktop's answer. The handler captures this, which is fine because the test object
    // lives as long as the run does.
    TBXURLOpener::setHandler([this](const QUrl &url) {
        m_opened.append(url);
        return url.host() != QLatin1String("broken.example");
    });
}

void TestDiscover::init()
{
    // A new server rather than a cleared one: replies, delays and recorded requests of the
    // previous test go with the old object, including replies that were still waiting for their
    // delay.
    m_server.reset(new TBXFixtureServer);
    QVERIFY(m_server->start());
    auto school = std::make_shared<TBXSchool>();
    // The session's school leads the client to the local server, so this has to be set before a
    // test creates a screen that asks for anything.
    school->setUrl(m_server->url());
    TBXSession::currentSession()->setSchool(school);
    auto user = std::make_shared<TBXUser>();
    // The user's id and auth come back as the "id" and "auth" parameters that featuredShowsNoLists
    // checks, so the two places have to stay equal.
    user->setUserid(QStringLiteral("jan"));
    user->setAuth(QStringLiteral("geheim"));
    TBXSession::currentSession()->setUser(user);
    // Settings are shared by the whole process. Without this reset a test that ran after
    // setSettings(true) would find an extra library row on top and every row index in it would be
    // off by one.
    TBXAppContext::shared().setSettings(nullptr);
    m_opened.clear();
}

void TestDiscover::cleanup()
{
    // The alerts are copied into a local list first, because dismissing one may change the set of
    // visible alerts while the loop is still going over it.
    const auto alerts = TBXAlertController::visibleAlerts();
    for (TBXAlertController *alert : alerts)
        alert->dismiss();
    // Screens go before the server they talk to, so no screen is left to react to a connection
    // that closes under it.
    m_navigation.reset();
    m_server.reset();
}

// Replaces an earlier navigation controller, if there was one. The size is set before show(), so
// the first layout already has the size the test asked for. As in setSettings(), a failing QVERIFY
// leaves this helper and not the test.
void TestDiscover::showInNavigation(TBXScreen *root, QSize size)
{
    m_navigation.reset(new TBXNavigationController(root));
    m_navigation->resize(size);
    m_navigation->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_navigation.get()));
}

// Sets the delay for the "sentinel" command and then sends it through the same client code as the
// real requests. The answer is an empty but well-formed result, and the flag is set on an error
// too, so waiting on it cannot hang on the outcome.
std::shared_ptr<bool> TestDiscover::sendSentinel(int delayMs)
{
    m_server->setReply(QStringLiteral("sentinel"), 200, QByteArray("{\"items\":[]}"), delayMs);
    // The flag is shared between the test and the callback. If the test stops early on a failed
    // check, a late reply still writes to living memory instead of to a local variable that is
    // gone.
    auto done = std::make_shared<bool>(false);
    TBXRecord::getModelFromURLWithCommand<TBXSearchResults>(
        QStringLiteral("sentinel"), {}, [done](auto, const TBXError &) { *done = true; });
    return done;
}

// Turns "no request was sent" into something that can be checked: without it a count read too
// early would pass although a surplus request was still on its way. The wait also runs the event
// loop, so pending layout and painting get their turn. Sentinels are logged like any other
// command, which matters to tests that count all requests.
void TestDiscover::waitForSentinel()
{
    const auto done = sendSentinel(0);
    QTRY_VERIFY(*done);
}

TBXSearchRootViewController *TestDiscover::searchRoot()
{
    return qobject_cast<TBXSearchRootViewController *>(m_navigation->viewControllers().value(0));
}

// --- school search -------------------------------------------------------

void TestDiscover::noRequestForEmptyText()
{
    m_server->setReply(QStringLiteral("search"), 200, searchReply("Kat", 2));
    auto *root = new TBXSearchRootViewController(TBXSearchRootViewController::defaultAttributes());
    showInNavigation(root);
    TBXSearchBar *bar = root->searchController();
    QVERIFY(bar);
    bar->searchField()->setFocus();
    QTest::keyClick(bar->searchField(), Qt::Key_Return);
    // Button 3 is Author. Switching scope normally searches at once, but with an empty field there
    // is nothing to search for.
    static_cast<QAbstractButton *>(bar->scopeButtons().at(3))->click();
    // The sentinel: a real search after the empty ones; it is the only one.
    bar->setText(QStringLiteral("kat"));
    QTest::keyClick(bar->searchField(), Qt::Key_Return);
    QTRY_COMPARE(m_server->requestsFor(QStringLiteral("search")).size(), 1);
    // The count alone would not be enough, since one request for the empty text would also make it
    // 1. The first request having the text "kat" rules that out, and its key "author" shows that
    // the scope change was remembered although it sent nothing.
    QCOMPARE(m_server->requestsFor(QStringLiteral("search")).first().query,
             (QList<QPair<QString, QString>>{{QStringLiteral("author"), QStringLiteral("kat")}}));
}

void TestDiscover::oneRequestPerTrigger_data()
{
    // Scope 0, Title, has no row of its own: it is the one selected at the start, and the first
    // two requests of every row already check it.
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("key");
    QTest::newRow("Keywords") << 1 << "keyword";
    QTest::newRow("Abstract") << 2 << "abstract";
    QTest::newRow("Author") << 3 << "author";
}

// Counts requests step by step: Return, Return again with the same text, and a change of scope
// each send one, which makes 3. Clicking the selected scope sends none, so the last Return brings
// the count to 4.
void TestDiscover::oneRequestPerTrigger()
{
    QFETCH(int, scope);
    QFETCH(QString, key);
    m_server->setReply(QStringLiteral("search"), 200, searchReply("Kat", 1));
    auto *root = new TBXSearchRootViewController(TBXSearchRootViewController::defaultAttributes());
    showInNavigation(root);
    TBXSearchBar *bar = root->searchController();
    QCOMPARE(bar->scopeButtonTitles(), (QStringList{"Title", "Keywords", "Abstract", "Author"}));
    QCOMPARE(bar->placeholder(), QStringLiteral("Search Library"));
    bar->setText(QStringLiteral("de kat"));
    QTest::keyClick(bar->searchField(), Qt::Key_Return);
    // An unchanged text is not skipped on Return, so a member can repeat a search, for instance
    // after a failure.
    QTest::keyClick(bar->searchField(), Qt::Key_Return); // the same text again
    QTRY_COMPARE(m_server->requestsFor(QStringLiteral("search")).size(), 2);
    // A change of scope searches again at once, with its key.
    static_cast<QAbstractButton *>(bar->scopeButtons().at(scope))->click();
    // Waiting for each count before the next step keeps the order in the log certain, so that
    // at(2) below is surely the request made by the click.
    QTRY_COMPARE(m_server->requestsFor(QStringLiteral("search")).size(), 3);
    const auto requests = m_server->requestsFor(QStringLiteral("search"));
    QCOMPARE(requests.at(0).query,
             (QList<QPair<QString, QString>>{{QStringLiteral("title"), QStringLiteral("de kat")}}));
    QCOMPARE(requests.at(1).query, requests.at(0).query);
    QCOMPARE(requests.at(2).query,
             (QList<QPair<QString, QString>>{{key, QStringLiteral("de kat")}}));
    // Clicking the selected button again is no change.
    static_cast<QAbstractButton *>(bar->scopeButtons().at(scope))->click();
    QTest::keyClick(bar->searchField(), Qt::Key_Return);
    QTRY_COMPARE(m_server->requestsFor(QStringLiteral("search")).size(), 4);
    // Counts all commands, not just "search": showing the tab and searching in it ask the server
    // for nothing else.
    QCOMPARE(m_server->requests().size(), 4);
}

// Row 0 belongs to the public library while the setting is on, and the hits come after it: no
// search gives 1 row, two hits give 3. Switching the setting while the tab is open takes the row
// away and brings it back, and the hits stay without a new search.
void TestDiscover::publicLibraryRowFollowsTheSetting()
{
    setSettings(true, QStringLiteral("Bibliotheek Utrecht"));
    m_server->setReply(QStringLiteral("search"), 200, searchReply("Kat", 2));
    auto *root = new TBXSearchRootViewController(TBXSearchRootViewController::defaultAttributes());
    showInNavigation(root);
    TBXTableView *table = root->tableView();
    // No search yet: exactly the one row.
    QCOMPARE(table->numberOfRowsInSection(0), 1);
    QVERIFY(root->obCell());
    QCOMPARE(root->obCell()->textLabel()->text(), QStringLiteral("Search in Bibliotheek Utrecht"));
    QCOMPARE(root->obCell()->height(), 40);
    root->searchController()->setText(QStringLiteral("kat"));
    QTest::keyClick(root->searchController()->searchField(), Qt::Key_Return);
    // A plain QCOMPARE, because the row takes over the search text at once and does not wait for
    // the server's reply.
    QCOMPARE(root->obCell()->textLabel()->text(),
             QStringLiteral("Search 'kat' in Bibliotheek Utrecht"));
    QTRY_COMPARE(table->numberOfRowsInSection(0), 3);

    // Choosing the row opens the public library's search for the text.
    m_server->setReply(QStringLiteral("searchOB"), 200, obPage("kat", 0, 7, 3));
    table->activateRowAtIndexPath(TBXIndexPath(0, 0));
    auto *pl = qobject_cast<TBXPLSearchViewController *>(m_navigation->topViewController());
    QVERIFY(pl);
    QCOMPARE(pl->title(), QStringLiteral("Bibliotheek Utrecht"));
    // The offered page has room for 7 hits but the total is 3, so three are expected and the list
    // is complete after one page.
    QTRY_COMPARE(pl->searchResults().size(), 3);
    m_navigation->popViewController(false);

    setSettings(false);
    // Checked straight after the notification, with no waiting: the row has to be gone by the time
    // setSettings() returns.
    QVERIFY(!root->obCell());
    QCOMPARE(table->numberOfRowsInSection(0), 2);
    setSettings(true);
    QVERIFY(root->obCell());
    QCOMPARE(table->numberOfRowsInSection(0), 3);
}

// On a tablet the library's page opens beside the hits: its field stands in
// for the tab's, and the row keeps the library's whole name.
void TestDiscover::publicLibraryPageBesideTheHitsBringsTheOnlyField()
{
    // The idiom is global. It is switched before the screens are created, because they are to be
    // built for a tablet from the start.
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Pad);
    // Restores the phone idiom on every way out, including the early return of a failed QVERIFY;
    // otherwise all later tests would run as on a tablet. It is declared before owner and thus
    // runs after the pages have been destroyed.
    const auto phoneAgain
        = qScopeGuard([] { TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone); });
    setSettings(true, QStringLiteral("Openbare Bibliotheek Utrecht Centrum"));
    m_server->setReply(QStringLiteral("search"), 200, searchReply("Kat", 2));
    auto *root = new TBXSearchRootViewController(TBXSearchRootViewController::defaultAttributes());
    auto *pages = new TBXStackedPagesController(root);
    // This test has no m_navigation, so cleanup() would not delete these pages; the local owner
    // does.
    std::unique_ptr<TBXStackedPagesController> owner(pages);
    pages->resize(944, 768);
    pages->show();
    QVERIFY(QTest::qWaitForWindowExposed(pages));
    root->searchController()->setText(QStringLiteral("kat"));
    QTest::keyClick(root->searchController()->searchField(), Qt::Key_Return);
    TBXTableView *table = root->tableView();
    QTRY_COMPARE(table->numberOfRowsInSection(0), 3);
    // Counts the search bars a member could see anywhere in the pages. A bar with no height counts
    // as hidden, since collapsing a bar to zero is as good as hiding it, and isVisible() would
    // still be true for it.
    const auto shownFields = [pages] {
        int shown = 0;
        for (TBXSearchBar *bar : pages->findChildren<TBXSearchBar *>())
            shown += bar->isVisible() && bar->height() > 0 ? 1 : 0;
        return shown;
    };
    QCOMPARE(shownFields(), 1);

    m_server->setReply(QStringLiteral("searchOB"), 200, obPage("kat", 0, 7, 3));
    table->activateRowAtIndexPath(TBXIndexPath(0, 0));
    // A QPointer turns null when the page is deleted, so the check after goBack() can wait for
    // that moment without touching a dead object.
    QPointer<TBXPLSearchViewController> pl
        = qobject_cast<TBXPLSearchViewController *>(pages->topViewController());
    QVERIFY(pl);
    QTRY_COMPARE(pl->searchResults().size(), 3);
    QCOMPARE(shownFields(), 1);
    QVERIFY(pl->searchController()->isVisible());
    QVERIFY(!root->searchController()->isVisible() || root->searchController()->height() == 0);
    // Hidden is not enough: a disabled field cannot take the keyboard either, so typing cannot
    // land in a field nobody sees.
    QVERIFY(!root->searchController()->searchField()->isEnabled());
    // The rows move up into the field's room.
    QTRY_VERIFY(root->obCell()->mapTo(root, QPoint(0, 0)).y()
                < root->searchController()->sizeHint().height());
    // The row beside the page: the whole name, on two lines if need be.
    QLabel *label = root->obCell()->textLabel();
    QVERIFY(label->wordWrap());
    // For wrapped text heightForWidth() is the height all its lines need at the present width. If
    // that is more than the label has, the name would be cut off at the bottom.
    QVERIFY(label->heightForWidth(label->width()) <= label->height());
    // The part of the first page that the second leaves uncovered. The label is mapped to the same
    // coordinates, so the check also fails when the name is complete but partly lies under the
    // library's page.
    const QRect shown = pages->visibleFrameOfPage(0);
    QVERIFY(shown.contains(QRect(label->mapTo(pages, QPoint(0, 0)), label->size())));

    // Closed: the tab's own field is back.
    QVERIFY(pages->goBack(false));
    QTRY_VERIFY(!pl);
    QTRY_VERIFY(root->searchController()->isVisible() && root->searchController()->height() > 0);
    QVERIFY(root->searchController()->searchField()->isEnabled());
    QCOMPARE(shownFields(), 1);
    // Compared with the size hint and not with the present height, because the bar's own height
    // can be zero while it is collapsed. The same measure serves both directions: above it while
    // the page is open, at or below it once the page is closed.
    QTRY_VERIFY(root->obCell()->mapTo(root, QPoint(0, 0)).y()
                >= root->searchController()->sizeHint().height());
}

// Walks one screen through four outcomes: three hits, none, two hits, and a failure. The order
// matters, as each step checks that what the previous one left on screen has been replaced.
void TestDiscover::hitsSeparatorsAndStars()
{
    m_server->setReply(QStringLiteral("search"), 200, searchReply("Kat", 3, 7, 2));
    auto *root = new TBXSearchRootViewController(TBXSearchRootViewController::defaultAttributes());
    showInNavigation(root);
    TBXTableView *table = root->tableView();
    QCOMPARE(table->separatorStyle(), TBXTableView::SeparatorStyle::None);
    // Created before the search, so it hears the announcement for the first hits too. It goes on
    // collecting to the end of the test, and the later checks look for their own text among all
    // announcements.
    TBXAccessibilityRecorder events;
    root->searchController()->setText(QStringLiteral("kat"));
    QTest::keyClick(root->searchController()->searchField(), Qt::Key_Return);
    QTRY_COMPARE(table->numberOfRowsInSection(0), 3);
    // The count is said as the hits arrive; the focus stays in the field.
    QVERIFY2(events.announced(QStringLiteral("3 results")),
             qPrintable(events.announcements().join('|')));
    QCOMPARE(table->separatorStyle(), TBXTableView::SeparatorStyle::SingleLine);
    // There is no library row here, so row 1 is the second hit, "Kat 1".
    auto *row = qobject_cast<TBXListItemCell *>(table->cellForRowAtIndexPath(TBXIndexPath(0, 1)));
    QVERIFY(row);
    QCOMPARE(row->title(), QStringLiteral("Kat 1"));
    QCOMPARE(row->author(), QStringLiteral("Jan van der Berg"));
    // A sum of 7 over 2 ratings: 4 stars and (2).
    QCOMPARE(row->starRating(), 4.0f);
    QCOMPARE(row->numRatings(), 2u);
    QVERIFY(row->starView()->isVisible());
    QCOMPARE(row->numRatingsLabel()->text(), QStringLiteral("(2)"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(row);
    QCOMPARE(iface->text(QAccessible::Name),
             QStringLiteral("Kat 1, Jan van der Berg, 4 of 5 stars, 2 ratings"));

    // No hits: no separator lines.
    m_server->setReply(QStringLiteral("search"), 200, searchReply("Kat", 0));
    QTest::keyClick(root->searchController()->searchField(), Qt::Key_Return);
    // The message about nothing being found is a separate view and not a row, so the table really
    // has to be at 0.
    QTRY_COMPARE(table->numberOfRowsInSection(0), 0);
    QCOMPARE(table->separatorStyle(), TBXTableView::SeparatorStyle::None);
    // ... and a line that says nothing was found, for the eye and the ear.
    auto *outcome = qobject_cast<TBXTitledEmptyView *>(root->outcomeView());
    QVERIFY(outcome);
    QVERIFY(outcome->isVisible());
    QVERIFY(!outcome->isError());
    QCOMPARE(outcome->text(), QStringLiteral("Nothing found for \u201Ckat\u201D"));
    QCOMPARE(QAccessible::queryAccessibleInterface(outcome)->text(QAccessible::Name),
             outcome->text());
    QVERIFY2(events.announced(outcome->text()), qPrintable(events.announcements().join('|')));

    // A failed search shows no hits and no alert.
    m_server->setReply(QStringLiteral("search"), 200, searchReply("Kat", 2));
    QTest::keyClick(root->searchController()->searchField(), Qt::Key_Return);
    // Hits are brought back before the failure is tried. The table was at 0 after the empty
    // result, so going straight on to the failure would let the next wait for 0 rows pass before
    // the reply had arrived.
    QTRY_COMPARE(table->numberOfRowsInSection(0), 2);
    QVERIFY(!root->outcomeView()); // hits: no line under them
    m_server->setReply(QStringLiteral("search"), 500, QByteArray());
    QTest::keyClick(root->searchController()->searchField(), Qt::Key_Return);
    QTRY_COMPARE(table->numberOfRowsInSection(0), 0);
    // A failure leaves no result object, whereas a search without hits leaves an empty list on
    // screen and a different text. That keeps the two cases apart.
    QVERIFY(!root->searchResults());
    QVERIFY(TBXAlertController::visibleAlerts().isEmpty());
    // Fetched again, since there was no outcome view while hits were showing and the earlier
    // pointer may be stale.
    outcome = qobject_cast<TBXTitledEmptyView *>(root->outcomeView());
    QVERIFY(outcome);
    QVERIFY(outcome->isError());
    QCOMPARE(outcome->text(), QStringLiteral("The search could not be done. Please try again."));
    QVERIFY2(events.announced(outcome->text()), qPrintable(events.announcements().join('|')));
}

void TestDiscover::returnInTheFieldSearchesAndOpensNoRow()
{
    // The list had the keyboard on the public library's row; then the member
    // types in the field and presses Return: a search, not that row.
    setSettings(true);
    m_server->setReply(QStringLiteral("search"), 200, searchReply("Kat", 2));
    auto *root = new TBXSearchRootViewController(TBXSearchRootViewController::defaultAttributes());
    showInNavigation(root);
    // Keyboard focus in Qt needs an active window; without these two lines setFocus() would be
    // remembered but hasFocus() stay false.
    QApplication::setActiveWindow(m_navigation.get());
    QVERIFY(QTest::qWaitForWindowActive(m_navigation.get()));
    TBXTableView *table = root->tableView();
    table->setFocus(Qt::TabFocusReason);
    // Home puts the table's focused row on the library's row, the one that would open a page if
    // Return went to the table.
    QTest::keyClick(table, Qt::Key_Home);
    QCOMPARE(table->indexPathForFocusedRow(), TBXIndexPath(0, 0));
    QLineEdit *field = root->searchController()->searchField();
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(field, QStringLiteral("kat"));
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_COMPARE(table->numberOfRowsInSection(0), 3);
    // Had Return also reached the row, the library's screen would be on top now. The request count
    // below rules out the opposite mistake, one key press that searches twice.
    QCOMPARE(m_navigation->topViewController(), root);
    QCOMPARE(m_server->requestsFor(QStringLiteral("search")).size(), 1);
}

void TestDiscover::staleSearchRepliesAreDropped()
{
    // The first search is answered only after the second.
    m_server->setReply(QStringLiteral("search"), 200, searchReply("Oud", 5), 400);
    auto *root = new TBXSearchRootViewController(TBXSearchRootViewController::defaultAttributes());
    showInNavigation(root);
    TBXSearchBar *bar = root->searchController();
    bar->setText(QStringLiteral("oud"));
    QTest::keyClick(bar->searchField(), Qt::Key_Return);
    // The first request has to have reached the server before its reply is replaced below;
    // otherwise both searches could get the quick answer and nothing would be stale.
    QTRY_COMPARE(m_server->requestsFor(QStringLiteral("search")).size(), 1);
    // Answered after the slow reply: once it is handled, so is the slow one.
    const auto sentinel = sendSentinel(600);
    m_server->setReply(QStringLiteral("search"), 200, searchReply("Nieuw", 2));
    bar->setText(QStringLiteral("nieuw"));
    QTest::keyClick(bar->searchField(), Qt::Key_Return);
    // This shows the quick reply being used. The same check after the sentinel is the real test:
    // the slow reply, due after 400 ms, has come in by then, and using it would make the count 5.
    QTRY_COMPARE(root->tableView()->numberOfRowsInSection(0), 2);
    QTRY_VERIFY(*sentinel);
    QCOMPARE(root->tableView()->numberOfRowsInSection(0), 2);
    auto *row = qobject_cast<TBXListItemCell *>(
        root->tableView()->cellForRowAtIndexPath(TBXIndexPath(0, 0)));
    // Checks whose hits they are, since a count of 2 says nothing about which text was searched.
    QCOMPARE(row->title(), QStringLiteral("Nieuw 0"));
}

// Checks what a screen reader is told about the field, the scopes and the rows, and then what can
// be reached by keyboard. Role and name are read through QAccessible, the interface that assistive
// tools use as well.
void TestDiscover::searchTabIsAccessible()
{
    setSettings(true);
    m_server->setReply(QStringLiteral("search"), 200, searchReply("Kat", 2, 9, 4));
    auto *root = new TBXSearchRootViewController(TBXSearchRootViewController::defaultAttributes());
    showInNavigation(root);
    root->searchController()->setText(QStringLiteral("kat"));
    QTest::keyClick(root->searchController()->searchField(), Qt::Key_Return);
    QTRY_COMPARE(root->tableView()->numberOfRowsInSection(0), 3);
    QAccessibleInterface *field
        = QAccessible::queryAccessibleInterface(root->searchController()->searchField());
    QCOMPARE(field->role(), QAccessible::EditableText);
    QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Search Library"));
    const QStringList names{"Title", "Keywords", "Abstract", "Author"};
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface *button
            = QAccessible::queryAccessibleInterface(root->searchController()->scopeButtons().at(i));
        QCOMPARE(button->text(QAccessible::Name), names.at(i));
        // One of several: radio buttons.
        QCOMPARE(button->role(), QAccessible::RadioButton);
        QVERIFY(button->state().checkable);
        // Exactly one button may be checked, and before any click it is the first, Title.
        QCOMPARE(bool(button->state().checked), i == 0);
    }
    // At phone width the four scopes fit: the last ends where the field ends.
    TBXSearchBar *bar = root->searchController();
    QWidget *last = bar->scopeButtons().last();
    // The x just past the last button's right edge, in the bar's coordinates. QRect::right() is
    // the last pixel inside, so one is added for the comparison: a field at x 10 with width 300
    // has right() 309 and ends at 310.
    const int end = last->mapTo(bar, QPoint(last->width(), 0)).x();
    QVERIFY2(
        end <= bar->searchField()->geometry().right() + 1,
        qPrintable(QStringLiteral("%1 > %2").arg(end).arg(bar->searchField()->geometry().right())));
    QAccessibleInterface *ob = QAccessible::queryAccessibleInterface(root->obCell());
    QCOMPARE(ob->role(), QAccessible::ListItem);
    QCOMPARE(ob->text(QAccessible::Name), QStringLiteral("Search 'kat' in Bieb"));
    // Row 0 is the library's, so row 2 is the second hit. Its 9 stars over 4 ratings make 2.25,
    // read out as 2 of 5.
    QAccessibleInterface *hit = QAccessible::queryAccessibleInterface(
        root->tableView()->cellForRowAtIndexPath(TBXIndexPath(0, 2)));
    QCOMPARE(hit->text(QAccessible::Name),
             QStringLiteral("Kat 1, Jan van der Berg, 2 of 5 stars, 4 ratings"));

    // Everything is named, and Tab reaches the field, the scopes and the list.
    QApplication::setActiveWindow(m_navigation.get());
    QVERIFY(QTest::qWaitForWindowActive(m_navigation.get()));
    TBX_VERIFY_ACCESSIBLE(m_navigation.get());
    TBX_VERIFY_TAB_REACHES_ALL(m_navigation.get());

    // Down in the field goes on to the rows, onto a row.
    QLineEdit *searchField = root->searchController()->searchField();
    searchField->setFocus(Qt::TabFocusReason);
    QTest::keyClick(searchField, Qt::Key_Down);
    // Two conditions, because the table having the keyboard is not enough: without a focused row
    // the member would not know where they are and Return would have nothing to open.
    QVERIFY(root->tableView()->hasFocus());
    QVERIFY(root->tableView()->indexPathForFocusedRow().isValid());
}

// --- public library ----------------------------------------------------------

void TestDiscover::loadSizeFromHeight_data()
{
    QTest::addColumn<qreal>("height");
    QTest::addColumn<unsigned>("size");
    // The height that showPublicLibrarySearch() uses; the pages of 7 in the tests below come from
    // this row.
    QTest::newRow("548 points") << 548.0 << 7u;
    QTest::newRow("1004 points") << 1004.0 << 13u;
    QTest::newRow("one row") << 98.0 << 2u;
    // Not laid out yet: one, never "maxrecords=0".
    QTest::newRow("no height") << 0.0 << 1u;
}

void TestDiscover::loadSizeFromHeight()
{
    QFETCH(qreal, height);
    QFETCH(unsigned, size);
    // The calculation is static and takes just the height, so its limits can be checked without
    // laying out a screen.
    QCOMPARE(TBXPLSearchViewController::loadSizeForHeight(height), size);
}

// Terms set before the screen is shown have to end up both in the field and in exactly one
// request. That request has to wait for the table's real height; one sent earlier would ask for a
// different number of hits.
void TestDiscover::initialTermsAreSearchedAndShown()
{
    setSettings(true);
    m_server->setReply(QStringLiteral("searchOB"), 200, obPage("Kat", 0, 7, 3));
    const std::unique_ptr<TBXPLSearchViewController> owner
        = showPublicLibrarySearch(QStringLiteral("kat en muis"));
    TBXPLSearchViewController *pl = owner.get();
    QCOMPARE(pl->searchController()->text(), QStringLiteral("kat en muis"));
    QTRY_COMPARE(pl->searchResults().size(), 3);
    const auto requests = m_server->requestsFor(QStringLiteral("searchOB"));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().value("searchterm"), QStringLiteral("kat en muis"));
    QCOMPARE(requests.first().value("offset"), QStringLiteral("0"));
    // The table's real height (548 points) decides the page size.
    QCOMPARE(requests.first().value("maxrecords"), QStringLiteral("7"));
    // The total as the server counts it, read from the hits' "count". Paging compares it with the
    // number loaded to know when to stop.
    QCOMPARE(pl->numResults(), 3);
    auto *row = qobject_cast<TBXListItemCell *>(
        pl->tableView()->cellForRowAtIndexPath(TBXIndexPath(0, 1)));
    QCOMPARE(row->accessoryLabel()->text(), QStringLiteral("101 p."));
    // Public library hits come without stars or number of ratings, so the row leaves its rating
    // out instead of showing zero stars.
    QVERIFY(!row->showRating());
    // The row is as tall as a book row: cover, author and collation shown.
    QVERIFY2(row->height() >= TBXListItemCell::rowHeight,
             qPrintable(QString::number(row->height())));
    // A label can exist and have the right text and yet lie outside its cell. Each line's geometry
    // has to fall entirely inside the content view.
    for (QLabel *line : {row->titleLabel(), row->authorLabel(), row->accessoryLabel()})
        QVERIFY2(row->contentView()->rect().contains(line->geometry()), qPrintable(line->text()));
    QCOMPARE(pl->tableView()->separatorStyle(), TBXTableView::SeparatorStyle::SingleLine);
}

// Scrolls through twenty hits and then checks the log: offsets 0, 7 and 14, each asked for once.
// The last request still wants 7 although six are left, and 7 + 7 + 6 makes the total.
void TestDiscover::pagesAreAskedOnceEachUntilTheTotal()
{
    // Twenty hits on the server, pages of 7.
    connect(
        m_server.get(),
        &TBXFixtureServer::requestReceived,
        this,
        [this](const TBXFixtureServer::Request &request) {
            // The connection is direct, so this runs inside the server's signal and puts the page
            // for this very offset in place before the request is answered. A queued call would
            // come too late and send the previous page again.
            if (request.command == QLatin1String("searchOB"))
                m_server->setReply(QStringLiteral("searchOB"),
                                   200,
                                   obPage(request.value("searchterm"),
                                          request.value("offset").toInt(),
                                          request.value("maxrecords").toInt(),
                                          20));
        },
        Qt::DirectConnection);
    const std::unique_ptr<TBXPLSearchViewController> owner
        = showPublicLibrarySearch(QStringLiteral("kat"));
    TBXPLSearchViewController *pl = owner.get();
    QTRY_VERIFY(pl->searchResults().size() >= 7);
    // Scrolled to the end, page by page (the first page may already show
    // one of its last two rows and ask for the second by itself).
    for (int round = 0; round < 5 && pl->searchResults().size() < 20; ++round) {
        const qsizetype had = pl->searchResults().size();
        pl->tableView()->scrollToRowAtIndexPath(TBXIndexPath(0, int(had) - 1),
                                                TBXTableView::ScrollPosition::Bottom);
        // Waits for growth and not for an exact number, as the first page can already have asked
        // for the second, and then a round starts from a higher count.
        QTRY_VERIFY(pl->searchResults().size() > had);
    }
    QCOMPARE(pl->searchResults().size(), 20);
    pl->tableView()->scrollToRowAtIndexPath(TBXIndexPath(0, 19),
                                            TBXTableView::ScrollPosition::Bottom);
    pl->tableView()->scrollToRowAtIndexPath(TBXIndexPath(0, 0), TBXTableView::ScrollPosition::Top);
    pl->tableView()->scrollToRowAtIndexPath(TBXIndexPath(0, 19),
                                            TBXTableView::ScrollPosition::Bottom);
    // Back and forth over the end of a complete list must ask for nothing. The sentinel makes sure
    // that any such request would be in the log before it is read.
    waitForSentinel();
    QStringList offsets;
    for (const auto &request : m_server->requestsFor(QStringLiteral("searchOB")))
        offsets.append(request.value("offset") + "/" + request.value("maxrecords"));
    QCOMPARE(offsets, (QStringList{"0/7", "7/7", "14/7"}));
    // Every hit once, in order.
    for (int i = 0; i < 20; ++i)
        QCOMPARE(pl->searchResults().at(i)->bookid(), QStringLiteral("b%1").arg(i));
}

// A list of one hit consists of nothing but last rows, so showing it would ask for a further page
// straight away if the total alone decided. The rule is first tried on a real screen and then on
// the static function.
void TestDiscover::fewerThanTwoHitsAskNoFurtherPage()
{
    m_server->setReply(QStringLiteral("searchOB"), 200, obPage("Kat", 0, 1, 1));
    const std::unique_ptr<TBXPLSearchViewController> owner
        = showPublicLibrarySearch(QStringLiteral("kat"));
    TBXPLSearchViewController *pl = owner.get();
    QTRY_COMPARE(pl->searchResults().size(), 1);
    // The server claims more than it sent, still a single row asks nothing more.
    m_server->setReply(QStringLiteral("searchOB"), 200, obPage("Kat", 0, 1, 50));
    pl->searchController()->setText(QStringLiteral("kat"));
    QTest::keyClick(pl->searchController()->searchField(), Qt::Key_Return);
    QTRY_COMPARE(m_server->requestsFor(QStringLiteral("searchOB")).size(), 2);
    // The total changing from 1 to 50 proves that the second reply has been handled; the number of
    // hits is 1 both times and could not show it.
    QTRY_COMPARE(pl->numResults(), 50);
    pl->tableView()->scrollToRowAtIndexPath(TBXIndexPath(0, 0),
                                            TBXTableView::ScrollPosition::Bottom);
    waitForSentinel();
    QCOMPARE(m_server->requestsFor(QStringLiteral("searchOB")).size(), 2);
    // The arguments are the row shown, the hits loaded and the total. Row 0 of 1 asks for nothing
    // even with 50 promised; row 0 of 2 is among the last two and does ask; row 5 of 7 is too, but
    // all 7 are loaded already.
    QCOMPARE(TBXPLSearchViewController::needsNextPage(0, 1, 50), false);
    QCOMPARE(TBXPLSearchViewController::needsNextPage(0, 2, 50), true);
    QCOMPARE(TBXPLSearchViewController::needsNextPage(5, 7, 7), false);
}

void TestDiscover::aPageOnTheWayIsNotAskedAgain()
{
    // Pages after the first take a while to come.
    connect(
        m_server.get(),
        &TBXFixtureServer::requestReceived,
        this,
        [this](const TBXFixtureServer::Request &request) {
            // Other commands pass through the same signal and must keep the replies they were
            // given.
            if (request.command != QLatin1String("searchOB"))
                return;
            // The first page comes at once and the later ones after 400 ms, which leaves time to
            // scroll while a page is under way. It also keeps the third page away long enough for
            // the wait below to see exactly 14 hits.
            const int offset = request.value("offset").toInt();
            m_server->setReply(QStringLiteral("searchOB"),
                               200,
                               obPage("Kat", offset, request.value("maxrecords").toInt(), 20),
                               offset == 0 ? 0 : 400);
        },
        Qt::DirectConnection);
    const std::unique_ptr<TBXPLSearchViewController> owner
        = showPublicLibrarySearch(QStringLiteral("kat"));
    TBXPLSearchViewController *pl = owner.get();
    QTRY_VERIFY(pl->searchResults().size() >= 7);
    // The last rows show three times while the next page is on the way.
    for (int i = 0; i < 3 && pl->searchResults().size() == 7; ++i) {
        // Row 6 is the last of the first page, so each visit is a reason to ask for more. The loop
        // stops once the second page is in, since from then on row 6 is no longer near the end.
        pl->tableView()->scrollToRowAtIndexPath(TBXIndexPath(0, 6),
                                                TBXTableView::ScrollPosition::Bottom);
        pl->tableView()->scrollToRowAtIndexPath(TBXIndexPath(0, 0),
                                                TBXTableView::ScrollPosition::Top);
    }
    QTRY_COMPARE(pl->searchResults().size(), 14);
    // Counts offset 7 and not all requests: once 14 hits are loaded, asking for offset 14 may be
    // perfectly right.
    int asked = 0;
    for (const auto &request : m_server->requestsFor(QStringLiteral("searchOB")))
        asked += request.value("offset") == QLatin1String("7") ? 1 : 0;
    QCOMPARE(asked, 1);
    for (int i = 0; i < 14; ++i)
        QCOMPARE(pl->searchResults().at(i)->bookid(), QStringLiteral("b%1").arg(i));
}

// The same race as in staleSearchRepliesAreDropped(), for the library's list. There pages are
// appended, so a late reply could also mix its hits with the new ones; hence the check on every
// title besides the count.
void TestDiscover::pagesOfAnEarlierTextAreDropped()
{
    // Without terms the screen sends nothing of its own, so the request for "oud" is the first in
    // the log.
    const std::unique_ptr<TBXPLSearchViewController> owner = showPublicLibrarySearch(QString());
    TBXPLSearchViewController *pl = owner.get();
    // "oud" is answered slowly, "nieuw" at once.
    m_server->setReply(QStringLiteral("searchOB"), 200, obPage("Oud", 0, 7, 7), 500);
    pl->searchController()->setText(QStringLiteral("oud"));
    QTest::keyClick(pl->searchController()->searchField(), Qt::Key_Return);
    // As soon as the server has logged the request its slow reply is settled, and the reply for
    // the next search may be set.
    QTRY_COMPARE(m_server->requestsFor(QStringLiteral("searchOB")).size(), 1);
    // Answered after the slow reply: once it is handled, so is the slow one.
    const auto sentinel = sendSentinel(700);
    m_server->setReply(QStringLiteral("searchOB"), 200, obPage("Nieuw", 0, 7, 3));
    pl->searchController()->setText(QStringLiteral("nieuw"));
    QTest::keyClick(pl->searchController()->searchField(), Qt::Key_Return);
    QTRY_COMPARE(pl->searchResults().size(), 3);
    QTRY_VERIFY(*sentinel);
    QCOMPARE(pl->searchResults().size(), 3);
    for (const auto &hit : pl->searchResults())
        QVERIFY(hit->title().startsWith(QStringLiteral("Nieuw")));
}

void TestDiscover::aFailedOrEmptyPageIsAskedOnceAndOffersRetry_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("failed page") << true;
    QTest::newRow("empty page") << false;
}

// The first page promises twenty hits but the second brings none. Either way the list must not go
// on asking each time its last rows show. An empty page simply ends the list at 7 rows; a failed
// one adds a row for trying again.
void TestDiscover::aFailedOrEmptyPageIsAskedOnceAndOffersRetry()
{
    QFETCH(bool, fails);
    // The first page comes, the second fails (or comes back empty) while
    // the server claims twenty hits.
    bool secondAnswers = false;
    connect(
        m_server.get(),
        &TBXFixtureServer::requestReceived,
        this,
        [this, fails, &secondAnswers](const TBXFixtureServer::Request &request) {
            if (request.command != QLatin1String("searchOB"))
                return;
            const int offset = request.value("offset").toInt();
            const int max = request.value("maxrecords").toInt();
            // An empty page is made with max 0, so it has no hits and no "count" either. The
            // promise of twenty then comes from the first page alone.
            if (offset == 0 || secondAnswers)
                m_server->setReply(QStringLiteral("searchOB"), 200, obPage("Kat", offset, max, 20));
            else if (fails)
                m_server->setReply(QStringLiteral("searchOB"), 500, QByteArray());
            else
                m_server->setReply(QStringLiteral("searchOB"), 200, obPage("Kat", 0, 0, 20));
        },
        Qt::DirectConnection);
    const std::unique_ptr<TBXPLSearchViewController> owner
        = showPublicLibrarySearch(QStringLiteral("kat"));
    TBXPLSearchViewController *pl = owner.get();
    QTRY_COMPARE(pl->searchResults().size(), 7);
    const auto askedFor = [this](const QString &offset) {
        int asked = 0;
        for (const auto &request : m_server->requestsFor(QStringLiteral("searchOB")))
            asked += request.value("offset") == offset ? 1 : 0;
        return asked;
    };
    QTRY_COMPARE(askedFor(QStringLiteral("7")), 1);
    // The last rows show again and again: nothing more is asked.
    for (int i = 0; i < 5; ++i) {
        // Lets the reply and any request caused by the previous round come through, so each of the
        // five rounds starts from a settled list.
        waitForSentinel();
        pl->tableView()->scrollToRowAtIndexPath(TBXIndexPath(0, 0),
                                                TBXTableView::ScrollPosition::Top);
        pl->tableView()->scrollToRowAtIndexPath(TBXIndexPath(0, 6),
                                                TBXTableView::ScrollPosition::Bottom);
        // Reloading builds the rows again, which is another moment at which the last rows show and
        // could ask for the next page.
        pl->tableView()->reloadData();
    }
    waitForSentinel();
    QCOMPARE(askedFor(QStringLiteral("7")), 1);
    TBXTableView *table = pl->tableView();
    if (!fails) {
        QVERIFY(!pl->isShowingRetryRow());
        QCOMPARE(table->numberOfRowsInSection(0), 7);
        return;
    }
    // A failure ends the list with a row that asks again when chosen.
    QVERIFY(pl->isShowingRetryRow());
    // Seven hits and the retry row, which is the last one and so has index 7. It is a row of the
    // table but not one of searchResults().
    QCOMPARE(table->numberOfRowsInSection(0), 8);
    // Below seven full-height hits.
    table->scrollToRowAtIndexPath(TBXIndexPath(0, 7), TBXTableView::ScrollPosition::Bottom);
    TBXTableViewCell *retry = table->cellForRowAtIndexPath(TBXIndexPath(0, 7));
    QVERIFY(retry);
    QCOMPARE(retry->textLabel()->text(),
             QStringLiteral("Could not load more results. Tap to try again."));
    // Set before the row is chosen, because the new request can reach the server as soon as the
    // event loop runs.
    secondAnswers = true;
    table->activateRowAtIndexPath(TBXIndexPath(0, 7));
    QTRY_COMPARE(pl->searchResults().size(), 14);
    // The retry asks for the same offset again and not for the one after it. Skipping ahead would
    // leave hits 7 to 13 out, which the ids below would reveal.
    QCOMPARE(askedFor(QStringLiteral("7")), 2);
    QVERIFY(!pl->isShowingRetryRow());
    for (int i = 0; i < 14; ++i)
        QCOMPARE(pl->searchResults().at(i)->bookid(), QStringLiteral("b%1").arg(i));
}

void TestDiscover::aHitPressedWhileTheFieldHasFocusOpens()
{
    m_server->setReply(QStringLiteral("searchOB"), 200, obPage("Kat", 0, 7, 3));
    // Inside a navigation controller this time, since choosing a hit pushes the detail screen.
    auto *pl = new TBXPLSearchViewController;
    pl->setSearchTerms(QStringLiteral("kat"));
    showInNavigation(pl);
    QApplication::setActiveWindow(m_navigation.get());
    QVERIFY(QTest::qWaitForWindowActive(m_navigation.get()));
    QTRY_COMPARE(pl->searchResults().size(), 3);
    QLineEdit *field = pl->searchController()->searchField();
    field->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(field->hasFocus());
    // The press on a hit takes the keyboard from the field (editing ends
    // with the text searched already) and then opens the hit.
    TBXTableViewCell *row = pl->tableView()->cellForRowAtIndexPath(TBXIndexPath(0, 1));
    QVERIFY(row);
    row->setFocus(Qt::MouseFocusReason);
    // Taking the keyboard away ends editing. That must not start a search for a text that was
    // searched already, as new results could replace the row being pressed before it opens.
    QVERIFY(!pl->searchController()->isEditing());
    QCOMPARE(pl->searchResults().size(), 3);
    pl->tableView()->activateRowAtIndexPath(TBXIndexPath(0, 1));
    auto *detail = qobject_cast<TBXItemViewController *>(m_navigation->topViewController());
    QVERIFY(detail);
    // Compares the pointers: the detail screen works on the very object in the list and not on
    // another one with equal fields.
    QCOMPARE(detail->genericListItem().get(), pl->searchResults().at(1).get());
    waitForSentinel();
    QCOMPARE(m_server->requestsFor(QStringLiteral("searchOB")).size(), 1);
    // A changed text is searched when the field loses the keyboard.
    m_navigation->popViewController(false);
    field->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(field->hasFocus());
    // The letter is added behind the text already in the field, which makes "kats". No Return
    // follows, so the second request can come from nothing but the loss of focus.
    QTest::keyClicks(field, QStringLiteral("s"));
    pl->tableView()->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(m_server->requestsFor(QStringLiteral("searchOB")).size(), 2);
    QCOMPARE(m_server->requestsFor(QStringLiteral("searchOB")).last().value("searchterm"),
             QStringLiteral("kats"));
}

// One message view goes through three states: loading, nothing found, failed. The reply is held
// back for 300 ms, as "Loading..." would otherwise be gone before the test could see it.
void TestDiscover::publicLibrarySaysLoadingNothingFoundAndFailure()
{
    m_server->setReply(QStringLiteral("searchOB"), 200, obPage("Kat", 0, 7, 0), 300);
    const std::unique_ptr<TBXPLSearchViewController> owner
        = showPublicLibrarySearch(QStringLiteral("zzz"));
    TBXPLSearchViewController *pl = owner.get();
    QTRY_COMPARE(pl->emptyText(), QStringLiteral("Loading..."));
    QVERIFY(pl->tableView()->isEmptyViewVisible());
    QTRY_COMPARE(pl->emptyText(), QStringLiteral("Nothing found for \u201Czzz\u201D"));
    QVERIFY(pl->tableView()->isEmptyViewVisible());
    // Found by its object name, so renaming the view in the screen makes this null. The pointer is
    // used again for the failure, so the same view has to switch to its error look.
    auto *note = pl->findChild<TBXTitledEmptyView *>(QStringLiteral("plSearchOutcome"));
    QVERIFY(note);
    QVERIFY(!note->isError());
    m_server->setReply(QStringLiteral("searchOB"), 500, QByteArray());
    QTest::keyClick(pl->searchController()->searchField(), Qt::Key_Return);
    QTRY_VERIFY(note->isError());
    QVERIFY(!pl->emptyText().isEmpty());
    // The wording of the failure is left open; it just has to be there and must not be the loading
    // text left standing.
    QVERIFY(pl->emptyText() != QStringLiteral("Loading..."));
    // The retry row is meant for a list that already has hits. When the first page fails the
    // message stands in the empty table.
    QVERIFY(!pl->isShowingRetryRow());
}

void TestDiscover::openHandsTheLinkToTheDesktop()
{
    setSettings(true);
    auto *root = new TBXSearchRootViewController(TBXSearchRootViewController::defaultAttributes());
    showInNavigation(root);
    m_server->setReply(QStringLiteral("searchOB"), 200, obPage("Kat", 0, 7, 2));
    root->tableView()->activateRowAtIndexPath(TBXIndexPath(0, 0));
    auto *pl = qobject_cast<TBXPLSearchViewController *>(m_navigation->topViewController());
    QVERIFY(pl);
    // Nothing was typed in the tab before its row was chosen, and still the library's page is
    // expected to fill with hits.
    QTRY_COMPARE(pl->searchResults().size(), 2);
    pl->tableView()->activateRowAtIndexPath(TBXIndexPath(0, 1));
    auto *detail = qobject_cast<TBXItemViewController *>(m_navigation->topViewController());
    QVERIFY(detail);
    QCOMPARE(detail->actionButtonTitle(), QStringLiteral("Open"));
    QCOMPARE(detail->actionButtonColor(), TBXPalette::tbx_cobaltBlue());
    QCOMPARE(detail->genericListItem().get(), pl->searchResults().at(1).get());
    QVERIFY(detail->actionBlock());
    // Calls the action directly instead of pressing the button, so that the check below can follow
    // at once. Row 1 is the hit with number 1, and its link ends in that number.
    detail->actionBlock()(detail->genericListItem());
    QCOMPARE(m_opened, QList<QUrl>{QUrl("https://bibliotheek.example/boek/1")});
    QVERIFY(TBXAlertController::visibleAlerts().isEmpty());
    // Opening a link changes nothing for the book, so button and action stay as they were and the
    // link can be opened again. An accepted reservation differs here: it takes the action away.
    QCOMPARE(detail->actionButtonTitle(), QStringLiteral("Open"));
    QVERIFY(detail->actionBlock());
}

// --- featured ------------------------------------------------------------------

void TestDiscover::featuredShowsNoLists()
{
    m_server->setReply(QStringLiteral("getFeatured"), 200, QByteArray("{\"lists\":[]}"));
    auto *root
        = new TBXFeaturedRootViewController(TBXFeaturedRootViewController::defaultAttributes());
    showInNavigation(root);
    QTRY_COMPARE(root->messageView()->text(), QStringLiteral("No Lists"));
    QVERIFY(!root->messageView()->isError());
    QVERIFY(root->collectionTableView()->tableView()->isEmptyViewVisible());
    QCOMPARE(root->collectionTableView()->tableView()->numberOfRowsInSection(0), 0);
    const auto requests = m_server->requestsFor(QStringLiteral("getFeatured"));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().value("id"), QStringLiteral("jan"));
    QCOMPARE(requests.first().value("auth"), QStringLiteral("geheim"));
}

void TestDiscover::featuredShowsErrorInRed()
{
    m_server->setReply(QStringLiteral("getFeatured"), 500, QByteArray());
    auto *root
        = new TBXFeaturedRootViewController(TBXFeaturedRootViewController::defaultAttributes());
    showInNavigation(root);
    QTRY_VERIFY(root->messageView()->isError());
    QVERIFY(!root->messageView()->text().isEmpty());
    QVERIFY(root->messageView()->text() != QStringLiteral("Loading..."));
    // No lists object after a failure, unlike the case above, where the server did answer with an
    // empty array.
    QVERIFY(!root->lists());
}

// The empty list comes first, so a shelf that was skipped would shift the full one to row 0 and
// fail the title check. In the table each shelf is a row of section 0; for the shelves' own
// methods the shelf is the section and the book the item.
void TestDiscover::featuredShowsEveryListIncludingAnEmptyOne()
{
    QJsonArray full;
    for (int i = 0; i < 12; ++i)
        full.append(book("Vol", i));
    const QJsonObject reply{{"lists",
                             QJsonArray{QJsonObject{{"title", "Leeg"}, {"items", QJsonArray()}},
                                        QJsonObject{{"title", "Nieuw binnen"}, {"items", full}}}}};
    m_server->setReply(QStringLiteral("getFeatured"), 200, QJsonDocument(reply).toJson());
    auto *root
        = new TBXFeaturedRootViewController(TBXFeaturedRootViewController::defaultAttributes());
    showInNavigation(root);
    TBXCollectionTableView *shelves = root->collectionTableView();
    QTRY_COMPARE(shelves->tableView()->numberOfRowsInSection(0), 2);
    QCOMPARE(shelves->sectionHeight(), 215.0);
    QCOMPARE(shelves->itemWidth(), 75.0);
    auto *empty = qobject_cast<TBXCollectionTableViewRow *>(
        shelves->tableView()->cellForRowAtIndexPath(TBXIndexPath(0, 0)));
    QVERIFY(empty);
    QCOMPARE(empty->title(), QStringLiteral("Leeg"));
    QVERIFY(empty->seeAllButton()->isVisible());
    // The empty shelf says so instead of leaving a blank strip.
    QCOMPARE(empty->emptyText(), QStringLiteral("This list is empty"));
    QVERIFY(empty->emptyLabel()->isVisible());
    // The text has to lie where the covers would have been, and not merely be visible somewhere in
    // the row.
    QVERIFY(empty->emptyLabel()->geometry().intersects(empty->collectionView()->geometry()));
    auto *fullShelf = qobject_cast<TBXCollectionTableViewRow *>(
        shelves->tableView()->cellForRowAtIndexPath(TBXIndexPath(0, 1)));
    QVERIFY(fullShelf);
    QVERIFY(fullShelf->emptyText().isEmpty());
    QVERIFY(!fullShelf->emptyLabel()->isVisible());
    QCOMPARE(shelves->numberOfItemsInSection(0), 0);
    QCOMPARE(shelves->numberOfItemsInSection(1), 12);
    // Section 1, item 2: the third book on the second shelf, "Vol 2".
    auto *item
        = qobject_cast<TBXFeaturedItemCell *>(shelves->cellForItemAtIndexPath(TBXIndexPath(1, 2)));
    QVERIFY(item);
    QCOMPARE(item->title(), QStringLiteral("Vol 2"));
    QCOMPARE(item->author(), QStringLiteral("Jan van der Berg"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
    QCOMPARE(iface->role(), QAccessible::ListItem);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Vol 2, Jan van der Berg"));
}

void TestDiscover::seeAllShowsTheWholeListWithoutRequest()
{
    QJsonArray books;
    for (int i = 0; i < 25; ++i)
        books.append(book("Boek", i));
    const QJsonObject reply{
        {"lists", QJsonArray{QJsonObject{{"title", "Vijfentwintig"}, {"items", books}}}}};
    m_server->setReply(QStringLiteral("getFeatured"), 200, QJsonDocument(reply).toJson());
    auto *root
        = new TBXFeaturedRootViewController(TBXFeaturedRootViewController::defaultAttributes());
    showInNavigation(root);
    TBXCollectionTableView *shelves = root->collectionTableView();
    QTRY_COMPARE(shelves->tableView()->numberOfRowsInSection(0), 1);
    auto *row = qobject_cast<TBXCollectionTableViewRow *>(
        shelves->tableView()->cellForRowAtIndexPath(TBXIndexPath(0, 0)));
    QTest::mouseClick(row->seeAllButton(), Qt::LeftButton);
    auto *list = qobject_cast<TBXBookListViewController *>(m_navigation->topViewController());
    QVERIFY(list);
    QCOMPARE(list->title(), QStringLiteral("Vijfentwintig"));
    // All 25 books came with the shelf's reply, so the list can fill from what is already loaded.
    QTRY_COMPARE(list->tableView()->numberOfRowsInSection(0), 25);
    waitForSentinel();
    // The sentinel that made the count reliable is in the log itself and is taken off again. What
    // remains is the one request that loaded the shelves.
    QCOMPARE(m_server->requests().size() - m_server->requestsFor("sentinel").size(),
             1); // getFeatured only
}

void TestDiscover::backFromSeeAllReturnsToItsButton_data()
{
    QTest::addColumn<int>("shelf");
    QTest::addColumn<Qt::Key>("back");
    // Key_unknown is not pressed; the test takes it to mean a click on the bar's back button. The
    // second shelf matters most, as returning to the first control of the screen would look right
    // on the first shelf.
    QTest::newRow("first shelf, Escape") << 0 << Qt::Key_Escape;
    QTest::newRow("second shelf, Escape") << 1 << Qt::Key_Escape;
    QTest::newRow("second shelf, the back button") << 1 << Qt::Key_unknown;
}

// "See All" opened by keyboard: Back (Escape or the bar's back button)
// gives the keyboard to the "See All" of the same shelf, not to the first
// control of the screen.
void TestDiscover::backFromSeeAllReturnsToItsButton()
{
    QFETCH(int, shelf);
    QFETCH(Qt::Key, back);
    QJsonArray lists;
    for (const char *title : {"Een", "Twee", "Drie"}) {
        QJsonArray books;
        for (int i = 0; i < 4; ++i)
            books.append(book(title, i));
        lists.append(QJsonObject{{"title", title}, {"items", books}});
    }
    m_server->setReply(
        QStringLiteral("getFeatured"), 200, QJsonDocument(QJsonObject{{"lists", lists}}).toJson());
    auto *root
        = new TBXFeaturedRootViewController(TBXFeaturedRootViewController::defaultAttributes());
    // Higher than the usual window: three shelves of 215 points need 645, and the shelf under test
    // must have a cell on screen for its button to take the keyboard.
    showInNavigation(root, QSize(375, 800));
    QApplication::setActiveWindow(m_navigation.get());
    QVERIFY(QTest::qWaitForWindowActive(m_navigation.get()));
    TBXTableView *table = root->collectionTableView()->tableView();
    QTRY_COMPARE(table->numberOfRowsInSection(0), 3);
    QTRY_VERIFY(table->cellForRowAtIndexPath(TBXIndexPath(0, shelf)));
    auto *row = qobject_cast<TBXCollectionTableViewRow *>(
        table->cellForRowAtIndexPath(TBXIndexPath(0, shelf)));
    QPointer<QAbstractButton> seeAll = row->seeAllButton();
    seeAll->setFocus(Qt::TabFocusReason);
    // Opened with Return and not with the mouse, so the button has the keyboard when the screen is
    // left.
    QTest::keyClick(seeAll, Qt::Key_Return);
    QTRY_VERIFY(qobject_cast<TBXBookListViewController *>(m_navigation->topViewController()));
    if (back == Qt::Key_unknown)
        m_navigation->navigationBar()->backButton()->click();
    else
        QTest::keyClick(QApplication::focusWidget(), back);
    QTRY_COMPARE(m_navigation->topViewController(), root);
    // The row is looked up again, because the table may have built new cells in the meantime. What
    // counts is the shelf and not whether its button is the same object as before.
    auto *again = qobject_cast<TBXCollectionTableViewRow *>(
        table->cellForRowAtIndexPath(TBXIndexPath(0, shelf)));
    QVERIFY(again);
    // Waits, since the focus may come back a moment after the screen itself has changed.
    QTRY_COMPARE(QApplication::focusWidget(), again->seeAllButton());
}

void TestDiscover::featuredItemOpensDetailWithReserve()
{
    QJsonArray books;
    for (int i = 0; i < 5; ++i)
        books.append(book("Boek", i));
    const QJsonObject reply{
        {"lists", QJsonArray{QJsonObject{{"title", "Vijf"}, {"items", books}}}}};
    m_server->setReply(QStringLiteral("getFeatured"), 200, QJsonDocument(reply).toJson());
    auto *root
        = new TBXFeaturedRootViewController(TBXFeaturedRootViewController::defaultAttributes());
    showInNavigation(root);
    TBXCollectionTableView *shelves = root->collectionTableView();
    QTRY_VERIFY(shelves->cellForItemAtIndexPath(TBXIndexPath(0, 3)));
    // A real click at a point inside the cell, so the whole way from the mouse to the shelf and on
    // to the screen is covered. Item 3 is "Boek 3".
    QTest::mouseClick(
        shelves->cellForItemAtIndexPath(TBXIndexPath(0, 3)), Qt::LeftButton, {}, QPoint(30, 30));
    auto *detail = qobject_cast<TBXItemViewController *>(m_navigation->topViewController());
    QVERIFY(detail);
    QCOMPARE(detail->actionButtonTitle(), QStringLiteral("Reserve"));
    QCOMPARE(detail->actionButtonColor(), TBXPalette::tbx_magenta());
    QCOMPARE(detail->genericListItem()->title(), QStringLiteral("Boek 3"));
    QVERIFY(detail->actionBlock());
}

// Six rows: accepted, refused and failed, each from a search hit and from a shelf. In alertTitle
// an empty text is an expected value: a refusal does show an alert, but one without a title. In
// title, empty means that the button is not checked.
void TestDiscover::reservationFromAHitOrAShelf_data()
{
    QTest::addColumn<bool>("fromShelf");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("title"); // button title afterwards ("" = not checked)
    QTest::addColumn<bool>("actionKept");
    QTest::addColumn<QString>("alertTitle"); // "-" = no alert
    const QByteArray accepted(
        "{\"success\":true,\"msg\":\"Gereserveerd\",\"msg_en\":\"Reserved\"}");
    // A refusal comes with status 200 and success false, so it can be told from an acceptance by
    // the body alone. The failed row has status 500 and no body.
    const QByteArray refused(
        "{\"success\":false,\"msg\":\"Niet toegestaan\",\"msg_en\":\"Not allowed\"}");
    for (bool shelf : {false, true}) {
        const char *from = shelf ? "shelf" : "hit";
        QTest::addRow("%s accepted", from)
            << shelf << 200 << accepted << "Reserved" << false << "-";
        QTest::addRow("%s refused", from) << shelf << 200 << refused << "Reserve" << true << "";
        QTest::addRow("%s failed", from)
            << shelf << 500 << QByteArray() << "" << true << "Failed to reserve Boek 1";
    }
}

// Both ways in lead to the same detail screen with the same book, "Boek 1" with id "b1", and
// everything after the branch is shared. Replies for both are set up front; the one that is not
// used does no harm.
void TestDiscover::reservationFromAHitOrAShelf()
{
    QFETCH(bool, fromShelf);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, title);
    QFETCH(bool, actionKept);
    QFETCH(QString, alertTitle);
    m_server->setReply(QStringLiteral("search"), 200, searchReply("Boek", 3));
    QJsonArray books;
    for (int i = 0; i < 3; ++i)
        books.append(book("Boek", i));
    m_server->setReply(
        QStringLiteral("getFeatured"),
        200,
        QJsonDocument(
            QJsonObject{{"lists", QJsonArray{QJsonObject{{"title", "Drie"}, {"items", books}}}}})
            .toJson());
    m_server->setReply(QStringLiteral("addReservation"), status, body);
    // The detail screen loads its title and reviews (a screen whose load
    // fails closes itself, and the test would read a screen that is gone).
    m_server->setReply(
        QStringLiteral("getBook"),
        200,
        R"({"title":"Boek","author":"Schrijver, A.","category":"","sisocode":"","material":"",)"
        R"("level":"","genre":"","firstyear":"","summary":"","cover":"","cover_url":"","stars":0,)"
        R"("num_ratings":0,"bookid":"b1","country":"NL","availability":[]})");
    m_server->setReply(QStringLiteral("getReviews"), 200, R"({"bookid":"b1","reviews":[]})");
    if (fromShelf) {
        auto *root
            = new TBXFeaturedRootViewController(TBXFeaturedRootViewController::defaultAttributes());
        showInNavigation(root);
        QTRY_VERIFY(root->collectionTableView()->cellForItemAtIndexPath(TBXIndexPath(0, 1)));
        // Item 1 of the first shelf, chosen through the shelf's own collection view, which counts
        // within that shelf.
        root->collectionTableView()->collectionViewForSection(0)->activateItemAtIndex(1);
    } else {
        auto *root
            = new TBXSearchRootViewController(TBXSearchRootViewController::defaultAttributes());
        showInNavigation(root);
        root->searchController()->setText(QStringLiteral("boek"));
        QTest::keyClick(root->searchController()->searchField(), Qt::Key_Return);
        QTRY_COMPARE(root->tableView()->numberOfRowsInSection(0), 3);
        root->tableView()->activateRowAtIndexPath(TBXIndexPath(0, 1));
        // Opening a hit also clears the selection, so the row is not still marked when the member
        // comes back.
        QVERIFY(!root->tableView()->indexPathForSelectedRow().isValid());
    }
    auto *detail = qobject_cast<TBXItemViewController *>(m_navigation->topViewController());
    QVERIFY(detail);
    QCOMPARE(detail->actionButtonTitle(), QStringLiteral("Reserve"));
    QCOMPARE(detail->actionButtonColor(), TBXPalette::tbx_magenta());
    QVERIFY(detail->actionBlock());
    detail->actionBlock()(detail->genericListItem());
    // The button changes within the call, before any reply could have come.
    QCOMPARE(detail->actionButtonTitle(), QStringLiteral("Reserving..."));
    QTRY_COMPARE(m_server->requestsFor(QStringLiteral("addReservation")).size(), 1);
    // The id goes to the server, so this shows that the book that was chosen is reserved and not
    // the first of the list.
    QCOMPARE(m_server->requestsFor(QStringLiteral("addReservation")).first().value("bookid"),
             QStringLiteral("b1"));
    if (alertTitle == QLatin1String("-")) {
        QTRY_COMPARE(detail->actionButtonTitle(), title);
        QVERIFY(TBXAlertController::visibleAlerts().isEmpty());
    } else {
        // The alert appears when the reply has been handled, so waiting for it comes first. The
        // button and the action are read after that, as earlier they would still show the state
        // during the request.
        QTRY_VERIFY(TBXAlertController::currentAlert());
        QCOMPARE(TBXAlertController::currentAlert()->title(), alertTitle);
        if (!title.isEmpty())
            QCOMPARE(detail->actionButtonTitle(), title);
    }
    // An accepted reservation drops the action, so the same book cannot be reserved twice from
    // this screen. After a refusal or failure it stays and the member can try again.
    QCOMPARE(bool(detail->actionBlock()), actionKept);
    // The detail screen stays open whatever the outcome.
    QCOMPARE(m_navigation->topViewController(), detail);
}

// Supplies main() with a QApplication, which widgets need. The class is declared in a source file
// and not in a header, so its moc output has to be included below.
QTEST_MAIN(TestDiscover)
#include "tst_discover.moc"
