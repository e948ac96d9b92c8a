// The Inbox tab against a fixture school server: the list, the badge, the
// unread marker, deletion (with the mend: a refused or failed deletion puts
// the message back), the message screen on phone and tablet, and the read
// marks kept per member.
#include "TBXAccessibilityEvents.h"
#include "TBXAccessibilityWalk.h"
#include "TBXAlertController.h"
#include "TBXAppContext.h"
#include "TBXAppDelegate.h"
#include "TBXAppearance.h"
#include "TBXBarButtonItem.h"
#include "TBXEmptyViewController.h"
#include "TBXFixtureServer.h"
#include "TBXInboxRootViewController.h"
#include "TBXInboxStorage.h"
#include "TBXInterfaceIdiom.h"
#include "TBXMessage.h"
#include "TBXMessageCell.h"
#include "TBXMessageDetailCell.h"
#include "TBXMessageDetailHeaderCell.h"
#include "TBXMessageViewController.h"
#include "TBXNavigationController.h"
#include "TBXNavigationItem.h"
#include "TBXSchool.h"
#include "TBXSession.h"
#include "TBXStackedPagesController.h"
#include "TBXStorage.h"
#include "TBXTabBarButton.h"
#include "TBXTabBarController.h"
#include "TBXTabBarItem.h"
#include "TBXTitledEmptyView.h"
#include "TBXUser.h"
#include "TBXWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

namespace {
// Ids run up from 100, so messagesJson(3) lists 100, 101 and 102, and row n holds message 100 + n.
// A smaller count drops the highest ids: messagesJson(2) is the same list without 102. A count of
// 0 gives a valid reply with an empty list. With pushFirst the first record alone has pushmsg set.
QByteArray messagesJson(int count, bool pushFirst = false)
{
    QByteArray json = "{\"messages\":[";
    for (int i = 0; i < count; ++i) {
        // The comma goes before each record but the first, so the array stays valid JSON for a
        // single record and for none.
        if (i)
            json += ',';
        // QString::arg fills all places of the lowest-numbered marker at once, so the first arg
        // puts the id into msgid, subject and body together and the second goes to %2. The two
        // calls can't be swapped. %2 stands without quotes so that pushmsg is a JSON boolean.
        json += QStringLiteral(
                    "{\"msgid\":%1,\"subject\":\"Subject %1\",\"message\":\"Body %1 see "
                    "https://example.org/a.\",\"msgdate\":\"2015-07-01\",\"msgtime\":\"09:15\","
                    "\"pushmsg\":%2}")
                    .arg(100 + i)
                    .arg(pushFirst && i == 0 ? "true" : "false")
                    .toUtf8();
    }
    return json + "]}";
}
// The names of the list rows under `root`, in order.
QStringList rowNames(QWidget *root)
{
    QStringList names;
    // The walk returns elements of many roles; keeping just the list items leaves out buttons,
    // titles and the tab bar, so a caller can compare the whole result with the rows it expects.
    for (const TBXAccessibilityWalk::Element &e : TBXAccessibilityWalk::elements(root)) {
        if (e.role == QAccessible::ListItem)
            names << e.name;
    }
    return names;
}

// Both replies go out with status 200. What tells a deletion from a refusal is the success flag in
// the body, not the HTTP status.
const QByteArray kDeleted = R"({"success":true,"msg":"Verwijderd","msg_en":"Deleted"})";
const QByteArray kRefused = R"({"success":false,"msg":"Bestaat niet","msg_en":"Does not exist"})";
} // namespace

// Qt Test calls init() and cleanup() around each test function, and around each data row of one,
// so the tests share no server, window or stored marks. A slot ending in _data supplies the rows
// for the slot of the same name. Most tests set the server's replies, call showInbox(), then wait
// with the QTRY macros, since replies arrive through the event loop.
class TestInbox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void previewEndsInAnEllipsis();

    void noMessagesAndNoBadge();
    void openingAnUnreadMessage();
    void openingAReadMessageChangesNothing();
    void swipeDeleteKeepsTheBadgeUntilTheNextFetch();
    void refusedOrFailedDeletionPutsTheMessageBack_data();
    void refusedOrFailedDeletionPutsTheMessageBack();
    void tabletDeleteFromTheMessageScreen();
    void deletedMessageLeavesTheKeyboardNearby_data();
    void deletedMessageLeavesTheKeyboardNearby();
    void tabletRefreshKeepsTheOpenMessage();
    void listLoadedWhileHiddenDrawsEveryRow_data();
    void listLoadedWhileHiddenDrawsEveryRow();
    void phoneMessageScreen();
    void refreshAfterAFailedFetch();
    void bodyLinks_data();
    void bodyLinks();
    void readMarksBelongToOneMember_data();
    void readMarksBelongToOneMember();
    void screensAreNamedAndReachable_data();
    void screensAreNamedAndReachable();
    void badgeIsAnnounced();

private:
    TBXInboxRootViewController *showInbox(bool pad);
    TBXMessageCell *cellAt(int row);

    // Holds the documents directory of the running test. Destroying it deletes the directory from
    // disk, so cleanup() does that last.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Parented to the test object but deleted in cleanup(), so each test counts its requests from
    // zero on a new server.
    TBXFixtureServer *m_server = nullptr;
    TBXWindow *m_window = nullptr;
    // A QPointer, so it turns null by itself when the controller is destroyed and does not dangle
    // between tests.
    QPointer<TBXInboxRootViewController> m_inbox;
};

void TestInbox::initTestCase()
{
    // Several Qt widgets look at this flag before they send accessibility events. Without it the
    // tests that record events could wait for something that is not sent when no screen reader
    // runs.
    QAccessible::setActive(true);
}

// The order matters: the shared context is emptied first, the storage is pointed at the new
// directory before the session is stored, and the server is started before its address goes into
// the school. If a check fails here, Qt Test does not run the test function.
void TestInbox::init()
{
    TBXAppContext::shared().reset();
    m_dir = std::make_unique<QTemporaryDir>();
    TBXStorage::setDocumentsDirectory(m_dir->path());
    m_server = new TBXFixtureServer(this);
    QVERIFY(m_server->start());
    auto school = std::make_shared<TBXSchool>();
    // The school id, with user "jan" below, is the member that readMarksBelongToOneMember compares
    // against: its rows change one or the other, or neither.
    school->setSchoolid("7");
    school->setName("School");
    school->setPlace("Utrecht");
    school->setResidence("Utrecht");
    school->setCountry("NL");
    school->setUrl(m_server->url());
    auto user = std::make_shared<TBXUser>();
    // The user id and the auth token come back as "id" and "auth" in the getMessages request,
    // which noMessagesAndNoBadge checks.
    user->setUserid("jan");
    user->setAuth("TOKEN");
    user->setName("Jansen");
    user->setEmail("jan@example.org");
    TBXSession::currentSession()->setSchool(school);
    TBXSession::currentSession()->setUser(user);
    TBXSession::currentSession()->store();
    m_window = new TBXWindow;
    // Wide enough for the tablet layout. Tests that look at the phone layout shrink the window to
    // 375 by 667 themselves.
    m_window->resize(1024, 768);
    m_window->show();
}

// Runs after a failed test too, so it can't count on how far the test came. It takes things down
// from the outside in: alerts, window, server, shared context and at the end the directory.
void TestInbox::cleanup()
{
    // Some tests end with their alert still open, such as a refused deletion. Left there, it would
    // break the next test that expects no visible alert.
    for (TBXAlertController *alert : TBXAlertController::visibleAlerts())
        alert->dismiss();
    delete m_window;
    m_window = nullptr;
    delete m_server;
    TBXAppContext::shared().reset();
    // The storage is pointed away from the temporary directory before the next line deletes it.
    TBXStorage::setDocumentsDirectory({});
    m_dir.reset();
    // The idiom is global and showInbox() may have set it to Pad. Tests that don't call
    // showInbox(), such as the preview and body link tests, would otherwise depend on which test
    // ran before them.
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);
}

// Builds the Inbox in the container its idiom uses, stacked pages on the tablet and a navigation
// controller on the phone, and makes it the window's root. That alone starts the first fetch, so a
// test sets its getMessages reply before calling this. The idiom is set before any controller is
// constructed.
TBXInboxRootViewController *TestInbox::showInbox(bool pad)
{
    TBXInterfaceIdiom::setCurrent(pad ? TBXInterfaceIdiom::Pad : TBXInterfaceIdiom::Phone);
    m_inbox = new TBXInboxRootViewController(TBXInboxRootViewController::defaultAttributes());
    // The two arms are unrelated pointer types to the conditional operator, so both are cast to
    // the common TBXScreen.
    TBXScreen *stack = pad ? static_cast<TBXScreen *>(new TBXStackedPagesController(m_inbox))
                           : static_cast<TBXScreen *>(new TBXNavigationController(m_inbox));
    m_window->setRootViewController(stack);
    return m_inbox;
}

// The result can be null while the table has no cell for the row, which is why
// openingAnUnreadMessage waits for cellAt(0) before using it. There is one section, 0.
TBXMessageCell *TestInbox::cellAt(int row)
{
    return qobject_cast<TBXMessageCell *>(
        m_inbox->tableView()->cellForRowAtIndexPath(TBXIndexPath(0, row)));
}

void TestInbox::noMessagesAndNoBadge()
{
    m_server->setReply("getMessages", 200, R"({"messages":[]})");
    TBXInboxRootViewController *inbox = showInbox(false);
    // Attached after showInbox() without losing the signal, because the count follows a reply that
    // needs the event loop to run.
    QSignalSpy badge(inbox, &TBXInboxRootViewController::badgeUpdated);
    QTRY_COMPARE(badge.count(), 1);
    QCOMPARE(badge.first().first().toInt(), 0);
    QCOMPARE(inbox->messageView()->text(), QStringLiteral("No Messages"));
    QVERIFY(!inbox->messageView()->isError());
    QVERIFY(inbox->tableView()->isEmptyViewVisible());
    // Nothing unread gives an empty badge, not a "0", although the signal carries the number 0.
    QCOMPARE(inbox->tabBarItem()->badgeValue(), QString());
    const auto request = m_server->requestsFor("getMessages").first();
    QCOMPARE(request.value("id"), QStringLiteral("jan"));
    QCOMPARE(request.value("auth"), QStringLiteral("TOKEN"));
}

void TestInbox::openingAnUnreadMessage()
{
    m_server->setReply("getMessages", 200, messagesJson(3));
    TBXInboxRootViewController *inbox = showInbox(false);
    // No message has a read mark in the fresh storage, so all three count as unread.
    QTRY_COMPARE(inbox->tabBarItem()->badgeValue(), QStringLiteral("3"));
    QTRY_VERIFY(cellAt(0));
    TBXMessageCell *cell = cellAt(0);
    QCOMPARE(cell->title(), QStringLiteral("Subject 100"));
    QVERIFY(cell->unread());
    QVERIFY(cell->unreadView()->isVisibleTo(cell));
    QVERIFY(cell->accessibilityText().startsWith(QStringLiteral("Subject 100, ")));
    QVERIFY(cell->accessibilityText().endsWith(QStringLiteral(", unread")));

    // Calls the table's selection handler directly, in place of a tap. It marks the message read,
    // starts the badge count and the fade, and opens the message screen.
    inbox->didSelectRowAtIndexPath(inbox->tableView(), TBXIndexPath(0, 0));
    // The badge follows at once (counted off the main thread); the marker fades.
    QTRY_COMPARE(inbox->tabBarItem()->badgeValue(), QStringLiteral("2"));
    // Holds only if the fade outlasts the background count that the line above waited for. A much
    // shorter fade would make this check fail by timing.
    QVERIFY(cell->isFading());
    QTRY_VERIFY(!cell->isFading());
    QVERIFY(!cell->unreadView()->isVisibleTo(cell));
    // After the fade the marker is hidden through its visibility and its opacity is back at 1.0.
    // If it stayed transparent, the cell could not show the marker again for another unread
    // message.
    QCOMPARE(cell->markerOpacity(), 1.0);
    QVERIFY(!cell->accessibilityText().contains(QStringLiteral("unread")));
    // Marks are keyed by the message id as a string, and just the opened message has one.
    QCOMPARE(TBXStorage::sharedStorage()->inbox()->readMessages(),
             (QHash<QString, bool>{{"100", true}}));
    // The mark is in memory and the storage knows it still has to be written.
    QVERIFY(TBXStorage::sharedStorage()->needsSave());
    auto *navigation = inbox->navigationController();
    // Two controllers on the stack: the list and the message above it.
    QTRY_COMPARE(navigation->viewControllers().size(), 2);
    QVERIFY(qobject_cast<TBXMessageViewController *>(navigation->viewControllers().last()));
}

void TestInbox::openingAReadMessageChangesNothing()
{
    // Message 101 is row 1. Marked before the list loads, it leaves two of the three unread, hence
    // the badge "2" below.
    TBXStorage::sharedStorage()->inbox()->setRead("101", true);
    m_server->setReply("getMessages", 200, messagesJson(3));
    TBXInboxRootViewController *inbox = showInbox(false);
    QTRY_COMPARE(inbox->tabBarItem()->badgeValue(), QStringLiteral("2"));
    // Attached after the first badge has settled, so any signal it catches comes from opening the
    // message.
    QSignalSpy badge(inbox, &TBXInboxRootViewController::badgeUpdated);
    const QHash<QString, bool> before = TBXStorage::sharedStorage()->inbox()->readMessages();
    inbox->didSelectRowAtIndexPath(inbox->tableView(), TBXIndexPath(0, 1));
    QCOMPARE(TBXStorage::sharedStorage()->inbox()->readMessages(), before);
    // These checks don't wait, so a count still running in the background could make them pass too
    // early. Zero pending counts rules that out.
    QCOMPARE(inbox->pendingBadgeCounts(), 0);
    QCOMPARE(badge.count(), 0);
    QCOMPARE(inbox->tabBarItem()->badgeValue(), QStringLiteral("2"));
}

void TestInbox::swipeDeleteKeepsTheBadgeUntilTheNextFetch()
{
    m_server->setReply("getMessages", 200, messagesJson(3));
    m_server->setReply("deleteMessage", 200, kDeleted);
    TBXInboxRootViewController *inbox = showInbox(false);
    QTRY_COMPARE(inbox->tabBarItem()->badgeValue(), QStringLiteral("3"));
    // Created before the deletion starts, so the finishing signal can't slip by unseen.
    QSignalSpy finished(inbox, &TBXInboxRootViewController::deletionFinished);
    inbox->commitDeleteForRowAtIndexPath(inbox->tableView(), TBXIndexPath(0, 0));
    // The row leaves the list at once, before the server has answered.
    QCOMPARE(inbox->messageList().size(), 2);
    QVERIFY(finished.wait(5000));
    QCOMPARE(m_server->requestsFor("deleteMessage").first().value("msgid"), QStringLiteral("100"));
    QCOMPARE(inbox->messageList().size(), 2);
    QCOMPARE(inbox->tableView()->numberOfRowsInSection(0), 2);
    // The list holds two messages but the badge still says 3: a deletion from the list does not
    // recount. The recount comes with the fetch below.
    QCOMPARE(inbox->tabBarItem()->badgeValue(), QStringLiteral("3"));
    QVERIFY(TBXAlertController::visibleAlerts().isEmpty());

    // This lists 100 and 101 although 100 was the one deleted. Only the number matters here: two
    // messages without a read mark give a badge of "2".
    m_server->setReply("getMessages", 200, messagesJson(2));
    inbox->reloadData();
    QTRY_COMPARE(inbox->tabBarItem()->badgeValue(), QStringLiteral("2"));
}

void TestInbox::refusedOrFailedDeletionPutsTheMessageBack_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("alert");
    // Says whether the server stops listing message 101 after the first load. The first two rows
    // send the same refusal and differ in this alone, so the outcome has to come from what
    // getMessages lists.
    QTest::addColumn<bool>("gone");
    // Refused: the server's message says why.
    QTest::newRow("refused by the server") << 200 << kRefused << true << false;
    // Refused because the server no longer has it: the row stays removed.
    QTest::newRow("refused, message gone") << 200 << kRefused << false << true;
    QTest::newRow("server error") << 500 << QByteArray("oops") << true << false;
    // Valid JSON with status 200 but without a success field; it must count as a failure, like the
    // 500 above, not as a deletion.
    QTest::newRow("reply that does not map") << 200 << QByteArray("{}") << true << false;
}

void TestInbox::refusedOrFailedDeletionPutsTheMessageBack()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, alert);
    QFETCH(bool, gone);
    m_server->setReply("getMessages", 200, messagesJson(3));
    m_server->setReply("deleteMessage", status, body);
    TBXInboxRootViewController *inbox = showInbox(false);
    // The first load has to finish with 101 in it before the reply is changed below; otherwise
    // there would be no row 1 holding 101 to delete.
    QTRY_COMPARE(inbox->messageList().size(), 3);
    if (gone) // deleted meanwhile elsewhere: the server no longer lists 101
        m_server->setReply("getMessages",
                           200,
                           QByteArray(messagesJson(3)).replace("\"msgid\":101", "\"msgid\":199"));
    QSignalSpy finished(inbox, &TBXInboxRootViewController::deletionFinished);
    // Row 1 is message 101. It disappears at once, and the rest of the test is about whether it
    // comes back.
    inbox->commitDeleteForRowAtIndexPath(inbox->tableView(), TBXIndexPath(0, 1));
    QCOMPARE(inbox->messageList().size(), 2);
    QVERIFY(finished.wait(5000));
    if (gone) {
        // The renamed record keeps the server's list at three messages, so the test looks for the
        // id 101 and not at the size of the list.
        for (const auto &message : inbox->messageList())
            QVERIFY(message->msgid() != 101);
        QVERIFY(TBXAlertController::visibleAlerts().isEmpty());
        return;
    }
    QCOMPARE(inbox->messageList().size(), 3);
    // The message returns to its old place, index 1 between 100 and 102, not to the end of the
    // list.
    QCOMPARE(inbox->messageList().at(1)->msgid(), 101);
    QCOMPARE(inbox->tableView()->numberOfRowsInSection(0), 3);
    // On a mismatch the text of the open alert is printed, which shows which error the app
    // reported.
    QVERIFY2(TBXAlertController::visibleAlerts().size() == (alert ? 1 : 0),
             TBXAlertController::currentAlert()
                 ? qPrintable(TBXAlertController::currentAlert()->message())
                 : "no alert");
    if (alert) {
        QCOMPARE(TBXAlertController::currentAlert()->title(),
                 QStringLiteral("Failed to remove message"));
        QCOMPARE(TBXAlertController::currentAlert()->actionTitles(), QStringList{"OK"});
        // The refusal carries a Dutch and an English text, and which one is shown depends on the
        // language in use, so either passes.
        if (status == 200 && body == kRefused)
            QVERIFY(TBXAlertController::currentAlert()->message() == "Does not exist"
                    || TBXAlertController::currentAlert()->message() == "Bestaat niet");
    }
}

void TestInbox::listLoadedWhileHiddenDrawsEveryRow_data()
{
    QTest::addColumn<bool>("pad");
    QTest::newRow("phone") << false;
    QTest::newRow("tablet") << true;
}

// The Inbox loads while another tab shows (a restored message, a count in
// the background); opened, it draws all its rows.
void TestInbox::listLoadedWhileHiddenDrawsEveryRow()
{
    QFETCH(bool, pad);
    m_server->setReply("getMessages", 200, messagesJson(6));
    TBXInterfaceIdiom::setCurrent(pad ? TBXInterfaceIdiom::Pad : TBXInterfaceIdiom::Phone);
    m_inbox = new TBXInboxRootViewController(TBXInboxRootViewController::defaultAttributes());
    // A second Inbox fills the first tab, so that m_inbox in the second tab is hidden while it
    // loads.
    auto *other = new TBXInboxRootViewController(TBXInboxRootViewController::defaultAttributes());
    TBXScreen *stack = pad ? static_cast<TBXScreen *>(new TBXStackedPagesController(m_inbox))
                           : static_cast<TBXScreen *>(new TBXNavigationController(m_inbox));
    auto *tabs = new TBXTabBarController;
    tabs->setViewControllers({new TBXNavigationController(other), stack});
    tabs->setSelectedIndex(0);
    m_window->resize(pad ? QSize(1024, 768) : QSize(375, 667));
    // Loaded at once, before the window has laid out the new area.
    m_window->setRootViewController(tabs);
    // Loads the view of the hidden tab by hand, which starts its fetch without the tab ever having
    // been shown.
    m_inbox->loadViewIfNeeded();
    QTRY_COMPARE(m_inbox->messageList().size(), 6);
    QTRY_VERIFY(!m_inbox->isLoading());
    // Lets posted layout and paint events run while the table is still hidden, so that rows are
    // drawn from a table that already went through them unseen.
    QCoreApplication::processEvents();
    tabs->setSelectedIndex(1);
    QTRY_COMPARE(m_inbox->tableView()->visibleCells().size(), 6);
    for (TBXTableViewCell *row : m_inbox->tableView()->visibleCells()) {
        QVERIFY(row->isVisible());
        // A row laid out while hidden could keep a width from before the real layout, so it is
        // compared with the viewport as it is now. The height check catches rows that stayed
        // collapsed.
        QCOMPARE(row->width(), m_inbox->tableView()->viewport()->width());
        QVERIFY(row->height() > 40);
    }
}

// A refresh brings new message records; the open message stays open.
void TestInbox::tabletRefreshKeepsTheOpenMessage()
{
    m_server->setReply("getMessages", 200, messagesJson(3));
    TBXInboxRootViewController *inbox = showInbox(true);
    auto *pages = inbox->stackedPagesController();
    QTRY_COMPARE(inbox->messageList().size(), 3);
    // Selecting the row and running its handler are separate steps. The selection is what the loop
    // checks after each refresh; the handler opens the message.
    inbox->tableView()->selectRowAtIndexPath(TBXIndexPath(0, 2), false);
    inbox->didSelectRowAtIndexPath(inbox->tableView(), TBXIndexPath(0, 2));
    // Page 0 is the list and page 1 the message or the placeholder. value(1) gives null instead of
    // asserting while there is no second page.
    QTRY_VERIFY(qobject_cast<TBXMessageViewController *>(pages->viewControllers().value(1)));
    // The second round starts from a list that a refresh has already replaced once, so keeping the
    // message must not depend on the records of the first load.
    for (int round = 0; round < 2; ++round) {
        const qsizetype fetches = m_server->requestsFor("getMessages").size();
        inbox->reloadData();
        // Waits for the new request to reach the server and then for loading to end, so that the
        // checks below see the list after the refresh.
        QTRY_COMPARE(m_server->requestsFor("getMessages").size(), fetches + 1);
        QTRY_VERIFY(!inbox->isLoading());
        auto *open = qobject_cast<TBXMessageViewController *>(pages->viewControllers().value(1));
        QVERIFY2(open, "the placeholder replaced the open message");
        // Row 2 is message 102. The id is compared, not the record, since the refresh brings new
        // records.
        QCOMPARE(open->message()->msgid(), 102);
        QCOMPARE(inbox->tableView()->indexPathForSelectedRow(), TBXIndexPath(0, 2));
    }
}

void TestInbox::tabletDeleteFromTheMessageScreen()
{
    m_server->setReply("getMessages", 200, messagesJson(3));
    m_server->setReply("deleteMessage", 200, kDeleted);
    TBXInboxRootViewController *inbox = showInbox(true);
    auto *pages = inbox->stackedPagesController();
    QTRY_COMPARE(inbox->messageList().size(), 3);
    QTRY_COMPARE(pages->viewControllers().size(), 2);
    QCOMPARE(pages->viewControllers().at(1), inbox->noSelectionViewController());
    QCOMPARE(inbox->noSelectionViewController()->title(), QStringLiteral("No Message Selected"));

    inbox->tableView()->selectRowAtIndexPath(TBXIndexPath(0, 2), false);
    inbox->didSelectRowAtIndexPath(inbox->tableView(), TBXIndexPath(0, 2));
    QTRY_VERIFY(qobject_cast<TBXMessageViewController *>(pages->viewControllers().value(1)));
    auto *screen = qobject_cast<TBXMessageViewController *>(pages->viewControllers().value(1));
    screen->loadViewIfNeeded();
    // On the tablet the delete button sits in the message header and the navigation bar has none.
    // phoneMessageScreen checks the reverse.
    QVERIFY(screen->headerCell()->deleteButton()->isVisibleTo(screen->headerCell()));
    QVERIFY(!screen->navigationItem()->rightBarButtonItem());

    const qsizetype fetches = m_server->requestsFor("getMessages").size();
    // Two messages, 100 and 101: the server's list once 102 is deleted. It is set before the click
    // because the deletion itself triggers a fetch.
    m_server->setReply("getMessages", 200, messagesJson(2));
    // hasFocus() is true only in the active window, so the focus checks below mean nothing until
    // the window is active.
    QApplication::setActiveWindow(m_window);
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // Next in the window's focus chain, as the side bar's Settings is.
    auto *settings = new QPushButton(QStringLiteral("Settings"), m_window);
    settings->show();
    screen->headerCell()->deleteButton()->setFocus(Qt::TabFocusReason);
    QVERIFY(screen->headerCell()->deleteButton()->hasFocus());
    // Starts recording just before the click, so the announcement it finds belongs to this
    // deletion.
    TBXAccessibilityRecorder events;
    screen->headerCell()->deleteButton()->click();
    QTRY_COMPARE(pages->viewControllers().value(1), inbox->noSelectionViewController());
    QTRY_VERIFY2(events.announced(QStringLiteral("Message deleted")),
                 qPrintable(events.announcements().join('|')));
    // The keyboard goes back to the list, not on to the next thing in the
    // window (the side bar's Settings).
    QVERIFY(!settings->hasFocus());
    QVERIFY(inbox->tableView()->hasFocus());
    delete settings;
    // Deleting from the message screen fetches the list once.
    QTRY_COMPARE(m_server->requestsFor("getMessages").size(), fetches + 1);
    QCOMPARE(m_server->requestsFor("deleteMessage").first().value("msgid"), QStringLiteral("102"));
    QTRY_COMPARE(inbox->messageList().size(), 2);
}

void TestInbox::deletedMessageLeavesTheKeyboardNearby_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("deleted");
    // Examples: deleting row 1 of three moves the old row 2 up to index 1, so the focus stays on
    // 1. Deleting row 2 leaves no row 2, so it steps back to 1. With a single message no row is
    // left.
    QTest::addColumn<int>("focused"); // the row the keyboard is on after; -1: the list alone
    QTest::newRow("first of three: the next") << 3 << 0 << 0;
    QTest::newRow("middle of three: the next") << 3 << 1 << 1;
    QTest::newRow("last of three: the previous") << 3 << 2 << 1;
    QTest::newRow("the only one: the list") << 1 << 0 << -1;
}

// On the tablet a message opened from the list by keyboard and deleted on
// its screen leaves the keyboard in the list on the message that took its
// place, else the one before it, else on the list itself.
void TestInbox::deletedMessageLeavesTheKeyboardNearby()
{
    QFETCH(int, count);
    QFETCH(int, deleted);
    QFETCH(int, focused);
    m_server->setReply("getMessages", 200, messagesJson(count));
    m_server->setReply("deleteMessage", 200, kDeleted);
    TBXInboxRootViewController *inbox = showInbox(true);
    auto *pages = inbox->stackedPagesController();
    QTRY_COMPARE(inbox->messageList().size(), qsizetype(count));
    QApplication::setActiveWindow(m_window);
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    TBXTableView *table = inbox->tableView();
    table->setFocus(Qt::TabFocusReason);
    // Home puts the keyboard on row 0 and each Down moves one further, so `deleted` presses end on
    // the row to delete. Return then opens it as a keyboard user would.
    QTest::keyClick(table, Qt::Key_Home);
    for (int i = 0; i < deleted; ++i)
        QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Return);
    QTRY_VERIFY(qobject_cast<TBXMessageViewController *>(pages->viewControllers().value(1)));
    auto *screen = qobject_cast<TBXMessageViewController *>(pages->viewControllers().value(1));
    screen->loadViewIfNeeded();
    // Lists the ids from 100 up whatever row was deleted: after deleting row 0 of three the server
    // lists 100 and 101, not 101 and 102. The test therefore compares row positions, not ids. For
    // a single message this is an empty list.
    m_server->setReply("getMessages", 200, messagesJson(count - 1));
    screen->headerCell()->deleteButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(screen->headerCell()->deleteButton(), Qt::Key_Space);
    QTRY_COMPARE(pages->viewControllers().value(1), inbox->noSelectionViewController());
    QTRY_COMPARE(inbox->messageList().size(), qsizetype(count - 1));
    QVERIFY(table->hasFocus());
    // A default TBXIndexPath stands for no focused row; the keyboard is then on the table itself.
    QCOMPARE(table->indexPathForFocusedRow(),
             focused >= 0 ? TBXIndexPath(0, focused) : TBXIndexPath());
}

void TestInbox::phoneMessageScreen()
{
    m_server->setReply("getMessages", 200, messagesJson(1));
    // Makes the deletion at the end of the test fail; nothing before that asks for one.
    m_server->setReply("deleteMessage", 500, "down");
    TBXInboxRootViewController *inbox = showInbox(false);
    QTRY_COMPARE(inbox->messageList().size(), 1);
    m_window->resize(375, 667);
    inbox->didSelectRowAtIndexPath(inbox->tableView(), TBXIndexPath(0, 0));
    auto *navigation = inbox->navigationController();
    QTRY_COMPARE(navigation->viewControllers().size(), 2);
    auto *screen = qobject_cast<TBXMessageViewController *>(navigation->viewControllers().last());
    // The height checks further down need the screen's final geometry, so the test waits until the
    // screen has appeared.
    QTRY_VERIFY(screen->isAppeared());
    QCOMPARE(screen->headerCell()->title(), QStringLiteral("Subject 100"));
    QVERIFY(!screen->headerCell()->date().isEmpty());
    // On the phone the header's delete button is hidden and the navigation bar carries Delete
    // instead.
    QVERIFY(!screen->headerCell()->deleteButton()->isVisibleTo(screen->headerCell()));
    QVERIFY(screen->navigationItem()->rightBarButtonItem());
    QCOMPARE(screen->navigationItem()->rightBarButtonItem()->title(), QStringLiteral("Delete"));

    // The body is a read-only text a reader meets by Tab and reads whole,
    // and line by line with the arrow keys (a label would be said by its
    // name alone: "Message label").
    QWidget *bodyView = screen->messageCell()->textView();
    QAccessibleInterface *body = QAccessible::queryAccessibleInterface(bodyView);
    QCOMPARE(body->role(), QAccessible::EditableText);
    QVERIFY(body->state().readOnly);
    QVERIFY(body->state().focusable);
    QCOMPARE(body->text(QAccessible::Name), QStringLiteral("Message"));
    QAccessibleTextInterface *text = body->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()),
             QStringLiteral("Body 100 see https://example.org/a."));
    const QList<QWidget *> visited = TBXAccessibilityWalk::tabCycle(m_window);
    QVERIFY(visited.contains(bodyView));
    bodyView->setFocus(Qt::TabFocusReason);
    // Created after the body has the focus, so the caret event it finds comes from the End key and
    // not from the focus change.
    TBXAccessibilityRecorder events;
    QTest::keyClick(bodyView, Qt::Key_End);
    QVERIFY2(events.indexOf(QAccessible::TextCaretMoved, bodyView) >= 0, qPrintable(events.dump()));
    // End goes to the end of the line. This equals the end of the text only while the body fits on
    // one line, so a longer fixture body could break the check.
    QCOMPARE(text->cursorPosition(), text->characterCount());

    // The two rows fill the screen, also after turning it.
    const int before = screen->bodyHeight();
    QCOMPARE(screen->headerHeight() + screen->bodyHeight(),
             screen->height() - screen->topLayoutGuide());
    m_window->resize(667, 375);
    // Waits for the body to change height, which shows that the layout for the turned window has
    // run.
    QTRY_VERIFY(screen->bodyHeight() != before);
    // In landscape the body keeps at least 88. If less than that is left under the header, the sum
    // is the header plus 88 and is larger than the space on screen; otherwise the two rows fill
    // the space exactly.
    QCOMPARE(screen->headerHeight() + screen->bodyHeight(),
             std::max(screen->height() - screen->topLayoutGuide(), screen->headerHeight() + 88));

    // A failed deletion keeps the screen and says so.
    screen->navigationItem()->rightBarButtonItem()->trigger();
    QTRY_VERIFY(TBXAlertController::currentAlert());
    QCOMPARE(TBXAlertController::currentAlert()->title(),
             QStringLiteral("Failed to remove message"));
    // The message screen is still on top of the list, so the user can try again.
    QCOMPARE(navigation->viewControllers().size(), 2);
}

void TestInbox::refreshAfterAFailedFetch()
{
    m_server->setReply("getMessages", 500, "down");
    TBXInboxRootViewController *inbox = showInbox(false);
    QTRY_VERIFY(inbox->messageView()->isError());
    QVERIFY(!inbox->messageView()->text().isEmpty());
    // A failed fetch must also end the refresh indicator, or the list would seem to load forever.
    QVERIFY(!inbox->tableView()->isRefreshing());
    m_server->setReply("getMessages", 200, messagesJson(2));
    inbox->refresh();
    QTRY_COMPARE(inbox->messageList().size(), 2);
    // One failed request and one from refresh(): the Inbox does not retry on its own in between.
    QCOMPARE(m_server->requestsFor("getMessages").size(), 2);
    QVERIFY(!inbox->messageView()->isError());
}

void TestInbox::bodyLinks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("links");
    // Markup in a message is plain text: the tags must show as typed, which the toPlainText()
    // comparison checks, and make no link.
    QTest::newRow("none") << "Just text <b>not bold</b>" << QStringList();
    // The query with its "&" and "=" belongs to the address; the full stop that ends the sentence
    // does not.
    QTest::newRow("web address with a full stop after it")
        << "See https://example.org/a?b=1&c=2." << QStringList{"https://example.org/a?b=1&c=2"};
    QTest::newRow("www and e-mail") << "Visit www.bieb.nl or mail info@bieb.nl!"
                                    << QStringList{"https://www.bieb.nl", "mailto:info@bieb.nl"};
    QTest::newRow("in brackets") << "(http://x.nl/p)" << QStringList{"http://x.nl/p"};
}

void TestInbox::bodyLinks()
{
    QFETCH(QString, text);
    QFETCH(QStringList, links);
    // The cell stands alone here; no list or server takes part in finding the links.
    TBXMessageDetailCell cell;
    cell.resize(320, 200);
    cell.setContents(text);
    QCOMPARE(cell.textView()->toPlainText(), text);
    QStringList found;
    // Collects the links from the document itself. A fragment is a run of text with one format, so
    // a link in a single format is found once, and the order is that of the text.
    for (QTextBlock block = cell.textView()->document()->begin(); block.isValid();
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor())
                found << format.anchorHref();
        }
    }
    QCOMPARE(found, links);
    QVERIFY(cell.textView()->isReadOnly());
    // Links are reachable by keyboard.
    if (!links.isEmpty()) {
        cell.show();
        cell.textView()->setFocus();
        // In a QTextBrowser Tab moves to the next link and selects it, so a selection with an
        // anchor format proves that the link was reached.
        QTest::keyClick(cell.textView(), Qt::Key_Tab);
        QVERIFY(cell.textView()->textCursor().hasSelection());
        QVERIFY(cell.textView()->textCursor().charFormat().isAnchor());
    }
}

void TestInbox::readMarksBelongToOneMember_data()
{
    QTest::addColumn<QString>("schoolid");
    QTest::addColumn<QString>("userid");
    QTest::addColumn<bool>("kept");
    // Log out forgets the marks, even for the same member signing in again.
    QTest::newRow("same member, same school") << "7"
                                              << "jan" << false;
    QTest::newRow("another member") << "7"
                                    << "piet" << false;
    QTest::newRow("same user name at another school") << "8"
                                                      << "jan" << false;
}

void TestInbox::readMarksBelongToOneMember()
{
    QFETCH(QString, schoolid);
    QFETCH(QString, userid);
    QFETCH(bool, kept);
    // The mark is saved to disk first, so that the check after end() shows a file being removed
    // and not one that was never written.
    TBXStorage::sharedStorage()->inbox()->setRead("100", true);
    TBXStorage::sharedStorage()->save();
    // Taken before end(), since the new member is made from a copy of this one.
    const auto signedOut = TBXSession::currentSession()->user();
    TBXSession::currentSession()->end();
    QVERIFY(!TBXStorage::isOnDisk());

    // A copy, so changing the id leaves the session's own school object untouched.
    auto school = std::make_shared<TBXSchool>(*TBXSession::currentSession()->school());
    school->setSchoolid(schoolid);
    auto user = std::make_shared<TBXUser>(*signedOut);
    user->setUserid(userid);
    TBXSession::currentSession()->setSchool(school);
    TBXSession::currentSession()->setUser(user);
    // Signs the member in the same way init() does.
    TBXSession::currentSession()->store();
    QCOMPARE(TBXStorage::sharedStorage()->inbox()->isRead("100"), kept);
    // The file keeps its form: "readMessages" is there, empty or not.
    QFile file(TBXStorage::storagePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    // Compares raw bytes, so it depends on the file being written as compact JSON, without spaces
    // after the colons.
    QVERIFY(saved.contains(kept ? R"("readMessages":{"100":true})" : R"("readMessages":{})"));
}

void TestInbox::screensAreNamedAndReachable_data()
{
    QTest::addColumn<bool>("pad");
    QTest::newRow("phone") << false;
    QTest::newRow("tablet") << true;
}

// The list and a message as assistive technology and the keyboard meet
// them; with TBX_SCREENSHOT_DIR set, both are saved there.
void TestInbox::screensAreNamedAndReachable()
{
    QFETCH(bool, pad);
    // One read message among three: the badge becomes "2" and row 1 is the one that must not say
    // "unread".
    TBXStorage::sharedStorage()->inbox()->setRead("101", true);
    m_server->setReply("getMessages", 200, messagesJson(3, true));
    m_window->resize(pad ? QSize(1024, 768) : QSize(375, 667));
    TBXInboxRootViewController *inbox = showInbox(pad);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QApplication::setActiveWindow(m_window);
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QTRY_COMPARE(inbox->tabBarItem()->badgeValue(), QStringLiteral("2"));
    const QString dir = qEnvironmentVariable("TBX_SCREENSHOT_DIR");
    // Does nothing when the variable is unset. A failed QVERIFY inside a lambda returns from the
    // lambda only: the test is marked as failed but runs on.
    auto save = [&](const QString &name) {
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        // Gives pending layout and painting a moment to finish before the window is captured.
        QTest::qWait(50);
        QVERIFY(m_window->grab().save(
            dir + QStringLiteral("/%1-%2.png").arg(pad ? "tablet" : "phone", name)));
    };

    // Each row says its subject, its date and whether it is unread.
    const QString date = cellAt(0)->date();
    QVERIFY(!date.isEmpty());
    // The whole list is compared, so a missing, extra or misplaced row fails as well as a wrong
    // name.
    QTRY_COMPARE(rowNames(m_window),
                 (QStringList{"Subject 100, " + date + ", unread",
                              "Subject 101, " + date,
                              "Subject 102, " + date + ", unread"}));
    TBX_VERIFY_ACCESSIBLE(m_window);
    TBX_VERIFY_TAB_REACHES_ALL(m_window);
    save("inbox");

    // Only the tablet shows the list and the message side by side, so only there is the row
    // selected as well.
    if (pad)
        inbox->tableView()->selectRowAtIndexPath(TBXIndexPath(0, 0), false);
    inbox->didSelectRowAtIndexPath(inbox->tableView(), TBXIndexPath(0, 0));
    TBXMessageViewController *screen = nullptr;
    // Searches from the window, so it works for both containers. The macro repeats the expression,
    // and `screen` keeps the last result found.
    QTRY_VERIFY((screen = m_window->findChild<TBXMessageViewController *>())
                && screen->isVisible());
    QTRY_VERIFY(!cellAt(0)->isFading());
    // The row's name drops ", unread" once the message has been opened; the line above waits out
    // the fade first.
    QTRY_COMPARE(cellAt(0)->accessibleName(), "Subject 100, " + date);
    // The header row is as high as its subject and date need, no higher.
    TBXMessageDetailHeaderCell *header = screen->headerCell();
    QTRY_COMPARE(header->height(), header->heightForWidth(header->width()) + 1);
    TBX_VERIFY_ACCESSIBLE(m_window);
    // In the body, Tab goes to its link and then on out of the body: the
    // keyboard is not caught there.
    QTextBrowser *body = screen->messageCell()->textView();
    body->setFocus(Qt::TabFocusReason);
    QTest::keyClick(body, Qt::Key_Tab);
    // The first Tab stays in the body and selects its link. The second finds no further link and
    // has to move the focus on.
    QVERIFY(body->hasFocus());
    QCOMPARE(body->textCursor().charFormat().anchorHref(), QStringLiteral("https://example.org/a"));
    QTest::keyClick(body, Qt::Key_Tab);
    QTRY_VERIFY(!body->hasFocus());
    TBX_VERIFY_TAB_REACHES_ALL(m_window);
    const QList<QWidget *> cycle = TBXAccessibilityWalk::tabCycle(m_window);
    QVERIFY2(cycle.contains(body), qPrintable(TBXAccessibilityWalk::dump(m_window)));
    save("message");
}

// The tab's badge tells assistive technology what it counts.
void TestInbox::badgeIsAnnounced()
{
    m_server->setReply("getMessages", 200, messagesJson(3));
    TBXInboxRootViewController *inbox = showInbox(false);
    // Built by hand on the Inbox's own tab bar item, before the first count has arrived, so its
    // description must follow later changes of the badge.
    auto *button = new TBXTabBarButton(inbox->tabBarItem(), m_window, true);
    QAccessibleInterface *tab = QAccessible::queryAccessibleInterface(button);
    QTRY_COMPARE(inbox->tabBarItem()->badgeValue(), QStringLiteral("3"));
    QCOMPARE(tab->text(QAccessible::Name), QStringLiteral("Inbox"));
    QCOMPARE(tab->text(QAccessible::Description), QStringLiteral("3 unread messages"));

    // Opening row 0 leaves 2 unread and row 1 leaves 1, where the text turns singular.
    const QStringList after{"2 unread messages", "1 unread message"};
    for (int row : {0, 1}) {
        inbox->didSelectRowAtIndexPath(inbox->tableView(), TBXIndexPath(0, row));
        QTRY_COMPARE(tab->text(QAccessible::Description), after.at(row));
        // Back to the list, so that the next row is opened from the same state as the first.
        inbox->navigationController()->popViewController(false);
    }
    inbox->didSelectRowAtIndexPath(inbox->tableView(), TBXIndexPath(0, 2));
    // With the last message read both the badge and the description are empty; no "0 unread
    // messages" is left behind.
    QTRY_COMPARE(inbox->tabBarItem()->badgeValue(), QString());
    QCOMPARE(tab->text(QAccessible::Description), QString());
}

// Two lines of a long message under its title, the second ending in "..."
// (never cut off mid-line); a short one shows whole; at 200 % text the row
// grows to hold title and both lines.
void TestInbox::previewEndsInAnEllipsis()
{
    TBXMessageCell cell;
    // The width decides where the text breaks and so where it is cut, so it is fixed here.
    cell.resize(375, TBXMessageCell::kRowHeight);
    cell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cell));
    cell.setTitle(QStringLiteral("Boeken terugbrengen"));
    cell.setContents(QStringLiteral("Beste leerling, de bibliotheek is volgende week gesloten "
                                    "wegens verbouwing. Breng je boeken daarom uiterlijk "
                                    "vrijdag terug, of verleng ze via de app.\nGroet, de "
                                    "mediathecaris"));
    const QString shown = cell.textView()->text();
    // The label's text is the shortened text, ending in the single character U+2026 and not in
    // three full stops.
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    // Two lines (QLabel adds a point or two around them), not three.
    QVERIFY(cell.textView()->width() > 300);
    // Two lines plus a small margin stay under three line spacings. With a spacing of 16, for
    // example, two lines take 32 and the limit is 48.
    QVERIFY(cell.textView()->heightForWidth(cell.textView()->width())
            < 3 * cell.textView()->fontMetrics().lineSpacing());
    // The same cell is filled again, as in a reused row: the short text must replace the cut one
    // and get no ellipsis.
    cell.setContents(QStringLiteral("Kort bericht."));
    QCOMPARE(cell.textView()->text(), QStringLiteral("Kort bericht."));

    // The scale is global, so it is doubled just while the second cell is constructed and put back
    // before the check. A failed QVERIFY returns at once and would otherwise leave later tests at
    // 200 %. It also means the cell must keep the scale it was built with.
    TBXAppearance::setTextScale(2);
    TBXMessageCell large;
    TBXAppearance::setTextScale(1);
    QVERIFY(large.heightForWidth(375) > TBXMessageCell::kRowHeight);
}

// Written out instead of QTEST_MAIN because the application object is TBXAppDelegate. It must
// exist before any widget, and it outlives the test object, which is destroyed first. The result
// of qExec becomes the exit code, nonzero when a test failed.
int main(int argc, char *argv[])
{
    TBXAppDelegate app(argc, argv);
    TestInbox test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_inbox.moc"
