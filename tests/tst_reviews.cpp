// The review editor and "My reviews" against a fixture server: layout of a
// new and an existing review, the growing text row, Cancel, sending and
// removing (accepted, refused, failed), and deleting from the list with the
// review put back when the server did not delete it.
#include "TBXAccessibilityEvents.h"
#include "TBXActionButton.h"
#include "TBXAlertController.h"
#include "TBXAppContext.h"
#include "TBXAppearance.h"
#include "TBXBarButtonItem.h"
#include "TBXDefaultCell.h"
#include "TBXFixtureServer.h"
#include "TBXFormatting.h"
#include "TBXInterfaceIdiom.h"
#include "TBXNavAppearance.h"
#include "TBXNavigationController.h"
#include "TBXNavigationItem.h"
#include "TBXProgressOverlay.h"
#include "TBXReview.h"
#include "TBXReviewCell.h"
#include "TBXReviewsTopCell.h"
#include "TBXSchool.h"
#include "TBXSession.h"
#include "TBXStarRatingControl.h"
#include "TBXTextScale.h"
#include "TBXTextView.h"
#include "TBXTitledEmptyView.h"
#include "TBXUser.h"
#include "TBXUserReview.h"
#include "TBXUserReviewTableViewCell.h"
#include "TBXUserReviewsViewController.h"
#include "TBXViewController.h"
#include "TBXWindow.h"
#include "TBXWriteReviewDelegate.h"
#include "TBXWriteReviewViewController.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include "TBXAccessibilityWalk.h"

namespace {

// With TBX_GRAB_DIR set, saves what the window shows there (for looking at).
void grab(QWidget *w, const QString &name)
{
    // Without the variable this does nothing. The directory has to exist already, since saving
    // does not create it, and a failed save does not fail the test.
    const QString dir = qEnvironmentVariable("TBX_GRAB_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + "/" + name + ".png");
}

// send() compares its row's reply with this value to decide which outcome to expect, so an
// accepted row has to use this very text.
const QByteArray kAccepted = R"({"msg":"Opgeslagen.","msg_en":"Saved.","success":true})";
// A refusal comes with status 200 and success false; it is the body, not the status, that says no.
// The tests expect the msg_en text in the alert.
const QByteArray kRefused
    = R"({"msg":"Je mag dit boek niet beoordelen.","msg_en":"You cannot review this book.","success":false})";

// A review marked as the member's own, which is what the editor takes as an existing review. stars
// is a double because a server value may have a fraction, as in the 3.9 row of
// editorLayout_data().
std::shared_ptr<TBXReview> ownReview(double stars, const QString &text)
{
    auto review = std::make_shared<TBXReview>();
    review->setIsreviewer(true);
    review->setName(QStringLiteral("Demi Lezer"));
    review->setStars(stars);
    review->setReview(text);
    return review;
}

} // namespace

// The item screen as the editor sees it.
class ItemScreen : public TBXScreen, public TBXWriteReviewDelegate
{
    Q_OBJECT
public:
    // Keeps the very pointers that were handed over, so that send() can check that an existing
    // review was changed in place and not replaced by a copy.
    QList<std::shared_ptr<TBXReview>> updated;
    int deleted = 0;
    void didUpdateReview(const std::shared_ptr<TBXReview> &review) override { updated << review; }
    void didDeleteReview() override { ++deleted; }
};

// Each row runs with its own server, window and item screen, built in init() and torn down in
// cleanup(). openEditor() and openMyReviews() put the screen under test on top of m_item.
class TestReviews : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void reviewDatesAreTheLibrarysDay();
    void largeTextReviewRowsHoldTheirParts_data();
    void largeTextReviewRowsHoldTheirParts();
    void editorLayout_data();
    void editorLayout();
    void reviewRowGrowsWithText();
    void longReviewsAreNotClipped_data();
    void longReviewsAreNotClipped();
    void textHasTheKeyboardWhenOpened_data();
    void textHasTheKeyboardWhenOpened();
    void cancelReturnsTheKeyboard_data();
    void cancelReturnsTheKeyboard();
    void cancel_data();
    void cancel();
    void send_data();
    void send();
    void remove_data();
    void remove();
    void starsByKeyboardAndAccessibility();

    void myReviewsEmptyAndFailedLoad();
    void myReviewsRows();
    void myReviewsWithHugeReviews();
    void myReviewsDelete_data();
    void myReviewsDelete();
    void myReviewsEditingOnTablet_data();
    void myReviewsEditingOnTablet();

private:
    TBXWriteReviewViewController *openEditor(std::shared_ptr<TBXReview> review);
    TBXUserReviewsViewController *openMyReviews();

    TBXFixtureServer *m_server = nullptr;
    std::unique_ptr<TBXWindow> m_window;
    ItemScreen *m_item = nullptr;
};

void TestReviews::initTestCase()
{
    // With no animation, screens come and go without the tests having to wait for a transition.
    // The setting holds for the whole process, so once is enough.
    TBXNavAppearance::setAnimationDuration(0);
}

void TestReviews::init()
{
    // Some tests switch to the tablet idiom and cleanup() does not switch back, so each test
    // starts by choosing the phone.
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);
    TBXAppContext::shared().reset();
    // Answers left queued by an earlier test would otherwise be used for this test's alerts.
    TBXAlertController::clearNextAnswers();
    m_server = new TBXFixtureServer(this);
    QVERIFY(m_server->start());
    auto school = std::make_shared<TBXSchool>();
    // The school's URL is what sends the commands to the fixture server. The token below is a
    // distinctive text that the tests search for in messages, where it must not turn up.
    school->setUrl(m_server->url());
    auto user = std::make_shared<TBXUser>();
    user->setUserid(QStringLiteral("demo"));
    user->setAuth(QStringLiteral("S3CR3T-TOKEN"));
    user->setName(QStringLiteral("Demi Lezer"));
    TBXSession::currentSession()->setSchool(school);
    TBXSession::currentSession()->setUser(user);

    m_window = std::make_unique<TBXWindow>();
    m_window->resize(375, 667);
    m_item = new ItemScreen;
    m_item->setTitle(QStringLiteral("Max Havelaar"));
    auto *navigation = new TBXNavigationController(m_item);
    m_window->setRootViewController(navigation);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // A widget reports focus only while its window is active. The keyboard tests depend on this,
    // so init() waits for activation as well as exposure.
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestReviews::cleanup()
{
    // Alerts go first, while the window they were shown over still exists.
    for (TBXAlertController *alert : TBXAlertController::visibleAlerts())
        alert->dismiss();
    m_window.reset();
    // Objects released with deleteLater() wait for an event loop that does not run between tests.
    // Sending the pending events here destroys them before the server and the app context go away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_server;
    m_server = nullptr;
    TBXAppContext::shared().reset();
}

TBXWriteReviewViewController *TestReviews::openEditor(std::shared_ptr<TBXReview> review)
{
    // m_item is passed twice, as the screen that presents the editor and as the delegate told
    // about changes. "10092" is the book number that the tests expect to find in the requests; a
    // null review opens the editor for a new one.
    TBXWriteReviewViewController *editor
        = TBXWriteReviewViewController::presentFrom(m_item, std::move(review), "10092", m_item);
    // The table and its cells are reached right after this returns, so the view is loaded and
    // pending layout events are handled here.
    editor->loadViewIfNeeded();
    QCoreApplication::processEvents();
    return editor;
}

// The rating shown is the whole part of the stars, with 1 as the least: 3.9 shows 3 and 0.0 shows
// 1. For a new review the stars column is not used.
void TestReviews::editorLayout_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<double>("stars");
    QTest::addColumn<unsigned>("rating");
    QTest::newRow("new starts at one star") << false << 0.0 << 1u;
    QTest::newRow("existing four stars") << true << 4.0 << 4u;
    QTest::newRow("existing without stars") << true << 0.0 << 1u;
    QTest::newRow("fraction is cut") << true << 3.9 << 3u;
}

void TestReviews::editorLayout()
{
    QFETCH(bool, existing);
    QFETCH(double, stars);
    QFETCH(unsigned, rating);
    TBXWriteReviewViewController *editor
        = openEditor(existing ? ownReview(stars, "Mooi boek") : nullptr);
    TBXTableView *table = editor->tableView();
    QCOMPARE(editor->isNew(), !existing);
    QCOMPARE(editor->ratingControl()->rating(), rating);
    // Each section is reduced to a text: the kind of row, then a colon and the header if there is
    // one. An existing review gives "remove", "rating:Star Rating", "review:Review". A cell that
    // the editor does not know comes out as "?" and fails the comparison with a readable message.
    QStringList layout;
    for (int s = 0; s < table->numberOfSections(); ++s) {
        QCOMPARE(table->numberOfRowsInSection(s), 1);
        TBXTableViewCell *cell = table->cellForRowAtIndexPath(TBXIndexPath(s, 0));
        const QString header = editor->titleForHeaderInSection(table, s);
        QString row = cell == editor->removeCell()   ? "remove"
                      : cell == editor->ratingCell() ? "rating"
                      : cell == editor->reviewCell() ? "review"
                                                     : "?";
        layout << (header.isEmpty() ? row : row + ":" + header);
    }
    const QStringList expected = existing
                                     ? QStringList{"remove", "rating:Star Rating", "review:Review"}
                                     : QStringList{"rating:Star Rating", "review:Review"};
    QCOMPARE(layout, expected);
    if (existing) {
        QCOMPARE(editor->removeCell()->textLabel()->text(), QString("Remove My Review"));
        // The remove row keeps the table's default height; the rating row further down has a fixed
        // 80.
        QCOMPARE(table->rectForRowAtIndexPath(TBXIndexPath(0, 0)).height(),
                 int(table->rowHeight()));
    }
    // The remove section comes first for an existing review and pushes the rating from section 0
    // to section 1.
    const int ratingSection = existing ? 1 : 0;
    QCOMPARE(table->rectForRowAtIndexPath(TBXIndexPath(ratingSection, 0)).height(), 80);
    QCOMPARE(editor->ratingControl()->width(), editor->ratingCell()->contentView()->width());
    grab(m_window.get(), QStringLiteral("editor-") + QTest::currentDataTag());
}

void TestReviews::reviewRowGrowsWithText()
{
    TBXWriteReviewViewController *editor = openEditor(nullptr);
    TBXTableView *table = editor->tableView();
    // A new review has no remove section, so the rating is section 0 and the text is section 1.
    const TBXIndexPath reviewRow(1, 0);
    QCOMPARE(table->rectForRowAtIndexPath(reviewRow).height(), 88);
    QCOMPARE(editor->heightForRowAtIndexPath(table, reviewRow), 88.0);

    int previous = 88;
    QString text;
    // The text grows by one sentence a turn. The row may keep its height when a sentence still
    // fits on the last line, but it must not get smaller.
    for (int lines = 1; lines <= 12; ++lines) {
        text += QStringLiteral("Een regel tekst die het boek beschrijft. ");
        editor->reviewTextView()->setPlainText(text);
        const int height = table->rectForRowAtIndexPath(reviewRow).height();
        QVERIFY2(height >= previous, qPrintable(QString::number(height)));
        previous = height;
    }
    // Guards against a row that passes the loop by simply staying at 88.
    QVERIFY(previous > 200);
    grab(m_window.get(), "editor-long-text");
    // The row is the text's height plus 8, with 88 as the floor: text 60 high leaves it at 88,
    // text 300 high makes it 308.
    QCOMPARE(qreal(previous),
             std::max(88.0, editor->heightForTextView(editor->reviewTextView()) + 8));
    // And shrinks again.
    editor->reviewTextView()->setPlainText(QString());
    // Setting the text alone must change the height; the test makes no reload call in either
    // direction.
    QCOMPARE(table->rectForRowAtIndexPath(reviewRow).height(), 88);
}

void TestReviews::longReviewsAreNotClipped_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("length");
    // Five widths times three lengths give 15 rows, from short text on a narrow phone to 2400
    // characters on a tablet's width.
    for (int width : {320, 375, 414, 540, 768})
        for (int length : {120, 987, 2400})
            QTest::newRow(qPrintable(QStringLiteral("%1 pt, %2 characters").arg(width).arg(length)))
                << width << length;
}

// The review row is measured at the row's width (a grouped table's rows are
// narrower than the table): every line of a long review shows, none scrolls
// out of the text's top.
void TestReviews::longReviewsAreNotClipped()
{
    QFETCH(int, width);
    QFETCH(int, length);
    m_window->resize(width, 900);
    TBXWriteReviewViewController *editor = openEditor(nullptr);
    TBXTableView *table = editor->tableView();
    // The resize reaches the table through layout, so the width is awaited before any text is
    // measured.
    QTRY_COMPARE(table->viewport()->width(), width);
    const QString sentence = QStringLiteral("Een lang verhaal over een boek, met woorden. ");
    QString text;
    // Whole sentences are added until the length is reached and the surplus is cut. The sentence
    // has 45 characters, so a length of 120 takes three of them (135) and drops the last 15.
    while (text.size() < length)
        text += sentence;
    text.truncate(length);
    TBXTextView *view = editor->reviewTextView();
    view->setPlainText(text);
    // With the cursor at the end, a text view that is too short would scroll down to show it. That
    // is what gives the scroll bar check below its meaning.
    view->moveCursor(QTextCursor::End);
    const TBXIndexPath reviewRow(1, 0);
    TBXTableViewCell *row = table->cellForRowAtIndexPath(reviewRow);
    QVERIFY(row);
    // The table knows the new row height before the cell widget has been given it, so the two are
    // awaited until they agree.
    QTRY_COMPARE(row->height(), table->rectForRowAtIndexPath(reviewRow).height());
    QCOMPARE(row->width(), table->cellWidth());
    QCoreApplication::processEvents();
    // The height the document needs, rounded up, less the height that is visible. A document of
    // 610.2 in a viewport of 611 gives 0; a positive result is the number of pixels cut off.
    const int hidden
        = int(std::ceil(view->document()->size().height())) - view->viewport()->height();
    QVERIFY2(hidden <= 0, qPrintable(QStringLiteral("%1 px hidden").arg(hidden)));
    QCOMPARE(view->verticalScrollBar()->value(), 0);
}

// The tablet row covers the case where the editor is presented over a larger window.
void TestReviews::textHasTheKeyboardWhenOpened_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("tablet");
    QTest::newRow("new, phone") << false << false;
    QTest::newRow("existing, phone") << true << false;
    QTest::newRow("existing, tablet") << true << true;
}

void TestReviews::cancelReturnsTheKeyboard_data()
{
    QTest::addColumn<bool>("tablet");
    QTest::newRow("phone") << false;
    QTest::newRow("tablet") << true;
}

// Cancelled (here with Escape), the editor gives the keyboard back to the
// control that opened it, on the tablet's form sheet as on the phone.
void TestReviews::cancelReturnsTheKeyboard()
{
    QFETCH(bool, tablet);
    // The idiom and window size are set before the editor opens, so that it is presented in the
    // way under test.
    TBXInterfaceIdiom::setCurrent(tablet ? TBXInterfaceIdiom::Pad : TBXInterfaceIdiom::Phone);
    if (tablet)
        m_window->resize(1024, 768);
    auto *opener = new QPushButton(QStringLiteral("Write a Review"), m_item);
    // A child added to a parent that is already visible stays hidden until it is shown, and a
    // hidden button cannot take the focus.
    opener->show();
    opener->setFocus(Qt::OtherFocusReason);
    // The button has to hold the focus before the editor opens, or there would be nothing to hand
    // back.
    QTRY_VERIFY(opener->hasFocus());
    TBXWriteReviewViewController *editor = openEditor(nullptr);
    // The editor may be destroyed once it has closed. The QPointer then turns null, so the wait
    // below accepts either a deleted editor or a hidden one.
    QPointer<TBXWriteReviewViewController> guard(editor);
    QTRY_VERIFY(editor->reviewTextView()->hasFocus());
    QTest::keyClick(editor->reviewTextView(), Qt::Key_Escape);
    QTRY_VERIFY(!guard || !guard->isVisible());
    // The cast gives both sides the same type, which the comparison macro requires.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(opener));
}

void TestReviews::textHasTheKeyboardWhenOpened()
{
    QFETCH(bool, existing);
    QFETCH(bool, tablet);
    TBXInterfaceIdiom::setCurrent(tablet ? TBXInterfaceIdiom::Pad : TBXInterfaceIdiom::Phone);
    if (tablet)
        m_window->resize(1024, 768);
    TBXWriteReviewViewController *editor = openEditor(existing ? ownReview(4, "Goed") : nullptr);
    // The keyboard is up at once: the review text has the focus, its cursor at the end.
    QTRY_VERIFY(editor->reviewTextView()->hasFocus());
    // The check that this is the application's focus widget matters because the keys below are
    // sent to whichever widget that is.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor->reviewTextView()));
    QCOMPARE(editor->reviewTextView()->textCursor().position(),
             editor->reviewTextView()->toPlainText().size());
    // Typing goes into the review.
    QTest::keyClicks(QApplication::focusWidget(), " boek");
    // "Goed" becomes "Goed boek" because the cursor stood at the end; at the start it would have
    // become " boekGoed".
    QCOMPARE(editor->reviewTextView()->toPlainText(),
             existing ? QString("Goed boek") : QString(" boek"));
    QVERIFY(editor->hasMadeChanges());
    // An alert over the editor gives the focus back to the text when it closes.
    TBXAlertController::showMessage(editor, QString(), QStringLiteral("Saved."), "OK");
    // The test first waits for the alert to take the focus away. Without that, the check after
    // closing could pass because the focus had never moved.
    QTRY_VERIFY(!editor->reviewTextView()->hasFocus());
    QVERIFY(TBXAlertController::currentAlert()->triggerAction("OK"));
    QTRY_VERIFY(editor->reviewTextView()->hasFocus());
    // Tab leaves the text (it never types a tab) for the other controls.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(!editor->reviewTextView()->hasFocus());
    QVERIFY(!editor->reviewTextView()->toPlainText().contains('\t'));
}

void TestReviews::cancel_data()
{
    // Steps: t = type a letter, digits = the member picks that rating.
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("asks");
    QTest::newRow("no change closes") << false << "" << false;
    QTest::newRow("typed asks") << false << "t" << true;
    QTest::newRow("new rating asks") << false << "3" << true;
    // What counts is the difference from the start, not that a key was pressed: a new review
    // starts at 1, so 3 and then 1 leaves nothing to lose. The same holds for an existing 4 taken
    // to 2 and back.
    QTest::newRow("rating back to the start") << false << "31" << false;
    QTest::newRow("existing to one star asks") << true << "1" << true;
    QTest::newRow("existing back to its own rating") << true << "24" << false;
    // Typed text counts as a change by itself, so bringing the rating back to 4 must not make
    // Cancel close without asking.
    QTest::newRow("rating never clears typing") << true << "t24" << true;
}

void TestReviews::cancel()
{
    QFETCH(bool, existing);
    QFETCH(QString, steps);
    QFETCH(bool, asks);
    TBXWriteReviewViewController *editor = openEditor(existing ? ownReview(4, "Goed") : nullptr);
    // The editor deletes itself some time after closing; guard tells whether it still exists
    // without touching freed memory.
    QPointer<TBXWriteReviewViewController> guard(editor);
    for (const QChar step : steps) {
        if (step == 't') {
            editor->reviewTextView()->insertPlainText("x");
        } else {
            editor->ratingControl()->setFocus();
            // Qt numbers its digit keys in a row, so Key_0 plus 3 is Key_3.
            QTest::keyClick(editor->ratingControl(), Qt::Key(Qt::Key_0 + step.digitValue()));
        }
    }
    // The spy is made before Escape, since closing without a question happens within the key
    // press.
    QSignalSpy closed(editor, &TBXWriteReviewViewController::closed);
    // Escape from where the member types is Cancel.
    editor->reviewTextView()->setFocus();
    QTest::keyClick(editor->reviewTextView(), Qt::Key_Escape);
    if (!asks) {
        QCOMPARE(closed.count(), 1);
        QVERIFY(!TBXAlertController::currentAlert());
        return;
    }
    // Changes were made, so Escape must open the sheet instead of closing. It has no title, and
    // the destructive choice comes first.
    TBXAlertController *sheet = TBXAlertController::currentAlert();
    QVERIFY(sheet);
    QCOMPARE(sheet->style(), TBXAlertController::ActionSheet);
    QVERIFY(sheet->title().isEmpty());
    QCOMPARE(sheet->actionTitles(), QStringList({"Delete Draft", "Cancel"}));
    QCOMPARE(sheet->actions().first().style(), TBXAlertAction::Destructive);
    // Cancel on the sheet refers to the question, not to the editor: the editor stays open with
    // its draft.
    QVERIFY(sheet->triggerAction("Cancel"));
    QCOMPARE(closed.count(), 0);
    QVERIFY(guard);
    // Asking a second time shows that a dismissed sheet does not block the next one.
    editor->cancel();
    QVERIFY(TBXAlertController::currentAlert()->triggerAction("Delete Draft"));
    QCOMPARE(closed.count(), 1);
    // closed is emitted at once, but the object goes later through the event loop, hence the wait.
    QTRY_VERIFY(!guard);
}

// Empty title and message mean that no alert is expected. A "*" stands for some non-empty message
// whose words are not pinned. The refused row has a message but no title, because the server's own
// text is shown alone.
void TestReviews::send_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("alertTitle");
    QTest::addColumn<QString>("alertMessage");
    QTest::newRow("new, accepted") << false << 200 << kAccepted << QString() << QString();
    QTest::newRow("existing, accepted") << true << 200 << kAccepted << QString() << QString();
    QTest::newRow("refused: server's message, draft kept")
        << true << 200 << kRefused << QString() << "You cannot review this book.";
    QTest::newRow("failed: draft kept")
        << false << 500 << QByteArray("oops") << "Failed to send your review"
        << "*";
    // The JSON breaks off in the middle, so the status is fine but the answer cannot be read. This
    // must count as a failure, since it is not known whether the review was saved.
    QTest::newRow("unreadable reply: draft kept")
        << true << 200 << QByteArray("{\"success\":") << "Failed to send your review"
        << "*";
}

void TestReviews::send()
{
    QFETCH(bool, existing);
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QString, alertTitle);
    QFETCH(QString, alertMessage);
    // The reply is held back for 150 ms, which leaves time to see the progress overlay and to
    // press Save again while the first request is still running.
    m_server->setReply("addReview", {status, reply, 150});
    auto original = existing ? ownReview(4, "Goed") : nullptr;
    TBXWriteReviewViewController *editor = openEditor(original);
    QPointer<TBXWriteReviewViewController> guard(editor);
    QSignalSpy closed(editor, &TBXWriteReviewViewController::closed);
    TBXAccessibilityRecorder events;
    editor->reviewTextView()->setPlainText("Spannend tot de laatste bladzijde & verder");
    editor->ratingControl()->setFocus();
    // Home takes the rating to 1 and Right to 2, so the result is the same whether the editor
    // started at 1 or at 4.
    QTest::keyClick(editor->ratingControl(), Qt::Key_Home);
    QTest::keyClick(editor->ratingControl(), Qt::Key_Right);
    editor->navigationItem()->rightBarButtonItem()->trigger();
    QVERIFY(!TBXProgressOverlay::visibleOverlays().isEmpty());
    // A second Save while the first runs sends nothing more.
    editor->send();
    // Exactly one request may arrive although Save was asked for twice.
    QTRY_COMPARE(m_server->requestsFor("addReview").size(), 1);
    const TBXFixtureServer::Request request = m_server->requestsFor("addReview").first();
    QCOMPARE(request.value("bookid"), QString("10092"));
    QCOMPARE(request.value("stars"), QString("2"));
    // The text contains an & on purpose; it must come back whole and not be split into another
    // parameter.
    QCOMPARE(request.value("review"), QString("Spannend tot de laatste bladzijde & verder"));
    QCOMPARE(request.value("id"), QString("demo"));

    const bool accepted = reply == kAccepted;
    if (accepted) {
        QTRY_COMPARE(closed.count(), 1);
        QCOMPARE(m_item->updated.size(), 1);
        const std::shared_ptr<TBXReview> review = m_item->updated.first();
        // An existing review is updated in place. Comparing the shared pointers compares the
        // objects' identity, so other holders of the review see the new text too.
        if (original)
            QCOMPARE(review, original);
        // The request was sent with "2", and the review given to the delegate carries the same
        // rating.
        QCOMPARE(review->stars(), 2.0);
        QCOMPARE(review->review(), QString("Spannend tot de laatste bladzijde & verder"));
        QVERIFY(TBXProgressOverlay::visibleOverlays().isEmpty());
        QVERIFY(!TBXAlertController::currentAlert());
        // Said to a reader, who does not see the editor go.
        QVERIFY2(events.announced(QStringLiteral("Review saved")),
                 qPrintable(events.announcements().join('|')));
        QTRY_VERIFY(!guard);
        return;
    }
    // From here on the review was not accepted, whether the server refused it or the request
    // failed.
    QTRY_VERIFY(TBXAlertController::currentAlert());
    TBXAlertController *alert = TBXAlertController::currentAlert();
    QCOMPARE(alert->title(), alertTitle);
    if (alertMessage == "*")
        QVERIFY(!alert->message().isEmpty());
    else
        QCOMPARE(alert->message(), alertMessage);
    // Error texts are shown to the member, so the token that was part of the request must not
    // appear in them.
    QVERIFY(!alert->message().contains("S3CR3T"));
    QCOMPARE(alert->actionTitles(), QStringList{"OK"});
    QVERIFY(TBXProgressOverlay::visibleOverlays().isEmpty());
    QVERIFY(alert->triggerAction("OK"));
    // The editor stays with the draft; the item's review is unchanged.
    QCOMPARE(closed.count(), 0);
    QVERIFY(guard);
    // Text and rating must survive the failure, so that the member does not have to write the
    // review again.
    QCOMPARE(editor->reviewTextView()->toPlainText(),
             QString("Spannend tot de laatste bladzijde & verder"));
    QCOMPARE(editor->ratingControl()->rating(), 2u);
    QVERIFY(m_item->updated.isEmpty());
    // The draft lives in the editor until the server accepts it; the item's own review must still
    // read as before.
    if (original) {
        QCOMPARE(original->stars(), 4.0);
        QCOMPARE(original->review(), QString("Goed"));
    }
    // Trying again works.
    m_server->setReply("addReview", 200, kAccepted);
    editor->send();
    QTRY_COMPARE(closed.count(), 1);
    QCOMPARE(m_item->updated.size(), 1);
}

// An empty alertMessage means that the removal succeeded and no alert is due; "*" stands for some
// non-empty text.
void TestReviews::remove_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("alertMessage");
    QTest::newRow("accepted") << 200 << kAccepted << QString();
    QTest::newRow("refused") << 200 << kRefused << "You cannot review this book.";
    QTest::newRow("failed") << 404 << QByteArray() << "*";
}

void TestReviews::remove()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QString, alertMessage);
    m_server->setReply("deleteReview", status, reply);
    TBXWriteReviewViewController *editor = openEditor(ownReview(3, "Goed"));
    QSignalSpy closed(editor, &TBXWriteReviewViewController::closed);
    // For an existing review the row at section 0 is "Remove My Review", and activating it is what
    // a tap does.
    editor->tableView()->activateRowAtIndexPath(TBXIndexPath(0, 0));
    // Unlike sending, removing closes the editor whatever the outcome, since there is no draft to
    // keep. On failure the alert is what remains.
    QTRY_COMPARE(closed.count(), 1);
    const QList<TBXFixtureServer::Request> requests = m_server->requestsFor("deleteReview");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().value("bookid"), QString("10092"));
    // The item screen is told about the deletion only if it took place; otherwise it goes on
    // showing the review.
    QCOMPARE(m_item->deleted, alertMessage.isEmpty() ? 1 : 0);
    QVERIFY(TBXProgressOverlay::visibleOverlays().isEmpty());
    TBXAlertController *alert = TBXAlertController::currentAlert();
    if (alertMessage.isEmpty()) {
        QVERIFY(!alert);
        return;
    }
    QVERIFY(alert);
    // Refused and failed share this title, whereas a refused Save shows the server's message
    // without one.
    QCOMPARE(alert->title(), QString("Failed to remove your review"));
    if (alertMessage == "*")
        QVERIFY(!alert->message().isEmpty());
    else
        QCOMPARE(alert->message(), alertMessage);
}

void TestReviews::starsByKeyboardAndAccessibility()
{
    // The starting rating of 3 is what the counts below build on.
    TBXWriteReviewViewController *editor = openEditor(ownReview(3, "Goed"));
    TBX_VERIFY_ACCESSIBLE(m_window.get());
    TBX_VERIFY_TAB_REACHES_ALL(m_window.get());
    TBXStarRatingControl *stars = editor->ratingControl();
    QSignalSpy changed(stars, &TBXStarRatingControl::valueChanged);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(stars);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Slider);
    QCOMPARE(iface->text(QAccessible::Name), QString("Star Rating"));
    QCOMPARE(iface->text(QAccessible::Value), QString("3 of 5 stars"));
    stars->setFocus();
    QTest::keyClick(stars, Qt::Key_Right);
    QTest::keyClick(stars, Qt::Key_Right);
    QTest::keyClick(stars, Qt::Key_Right); // stays at five
    QCOMPARE(stars->rating(), 5u);
    // Three presses from 3 go to 4, to 5 and then nowhere. The last one changes nothing and must
    // not be signalled, so the count is 2.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(iface->text(QAccessible::Value), QString("5 of 5 stars"));
    QTest::keyClick(stars, Qt::Key_Left);
    QCOMPARE(iface->text(QAccessible::Value), QString("4 of 5 stars"));
    QAccessibleValueInterface *value = iface->valueInterface();
    QVERIFY(value);
    // The least rating is 1: the control offers no way to give no stars at all.
    QCOMPARE(value->minimumValue().toInt(), 1);
    QCOMPARE(value->maximumValue().toInt(), 5);
    // Setting the value through the accessibility interface has to act like the keyboard, changing
    // the control and also marking the editor as changed.
    value->setCurrentValue(2);
    QCOMPARE(stars->rating(), 2u);
    QVERIFY(editor->hasMadeChanges());
    QAccessibleInterface *text = QAccessible::queryAccessibleInterface(editor->reviewTextView());
    QCOMPARE(text->text(QAccessible::Name), QString("Review"));
}

// Pushes the list on top of the item screen. The load starts with the screen, so callers set the
// server's reply before calling this.
TBXUserReviewsViewController *TestReviews::openMyReviews()
{
    auto *screen = new TBXUserReviewsViewController;
    TBXViewController::pushViewController(m_item, screen, false);
    screen->loadViewIfNeeded();
    return screen;
}

void TestReviews::myReviewsEmptyAndFailedLoad()
{
    m_server->setReply("getUserReviews", 200, R"({"id":"demo","reviews":[]})");
    TBXUserReviewsViewController *screen = openMyReviews();
    QTRY_VERIFY(screen->hasLoaded());
    QCOMPARE(screen->messageView()->text(), QString("No reviews"));
    // One message view serves for both an empty list and a failed load; isError() is what tells
    // them apart.
    QVERIFY(!screen->messageView()->isError());
    QVERIFY(screen->tableView()->isEmptyViewVisible());
    QVERIFY(!screen->tableView()->isRefreshing());
    QCOMPARE(m_server->requestsFor("getUserReviews").first().value("auth"),
             QString("S3CR3T-TOKEN"));
    grab(m_window.get(), "my-reviews-empty");

    // The same screen is loaded again, now with a failing server. The message must change from "No
    // reviews" to an error, and the refresh indicator must stop in this case as well.
    m_server->setReply("getUserReviews", 500, "down");
    screen->reloadData();
    QTRY_VERIFY(screen->messageView()->isError());
    QVERIFY(!screen->messageView()->text().isEmpty());
    QVERIFY(!screen->messageView()->text().contains("S3CR3T"));
    QVERIFY(!screen->tableView()->isRefreshing());
}

// Three reviews of 1 MB each: cut where they are read, shown and drawn at once.
void TestReviews::myReviewsWithHugeReviews()
{
    QByteArray reply = R"({"id":"demo","reviews":[)";
    // The reply is put together by hand: commas go between the objects, and words is padded until
    // it reaches 1 MB. With a title of the same size, each review is about 2 MB on the wire.
    for (int i = 0; i < 3; ++i) {
        if (i)
            reply += ',';
        QByteArray words;
        while (words.size() < 1024 * 1024)
            words += "lang woord ";
        reply += R"({"author":"A","cover_url":"","documentnr":")" + QByteArray::number(i)
                 + R"(","review":")" + words + R"(","reviewdate":"2026-11-23","stars":3,"title":")"
                 + QByteArray(1024 * 1024, 'T') + R"("})";
    }
    reply += "]}";
    m_server->setReply("getUserReviews", 200, reply);
    // The clock starts after the reply has been built, so the time covers loading, reading, layout
    // and drawing and not the test's own preparation.
    QElapsedTimer clock;
    clock.start();
    TBXUserReviewsViewController *screen = openMyReviews();
    QTRY_COMPARE(screen->reviews().size(), 3);
    // The bounds leave room for one character beyond 100000 and 4000. The cut must be in the
    // record itself and not just in what the cell shows.
    QVERIFY(screen->reviews().first()->review().size() <= 100001);
    QVERIFY(screen->reviews().first()->title().size() <= 4001);
    // Grabbing paints the window at once, so slow drawing counts towards the limit below.
    m_window->grab();
    QVERIFY2(clock.elapsed() < 1500, QByteArray::number(clock.elapsed()));
}

void TestReviews::myReviewsRows()
{
    // The reviews come from a file in the test data. The titles, texts and numbers expected below,
    // and those in myReviewsDelete(), have to match it.
    m_server->setFileReply("getUserReviews",
                           QStringLiteral(TBX_TEST_DATA_DIR "/server/getUserReviews.json"));
    TBXUserReviewsViewController *screen = openMyReviews();
    QTRY_COMPARE(screen->reviews().size(), 3);
    QCOMPARE(screen->title(), QString("My reviews"));
    TBXTableView *table = screen->tableView();
    QCOMPARE(table->numberOfRowsInSection(0), 3);
    // The second row is picked, so a list that shows the first review everywhere would fail. The
    // cast gives null if the table returns another kind of cell.
    auto *cell = qobject_cast<TBXUserReviewTableViewCell *>(
        table->cellForRowAtIndexPath(TBXIndexPath(0, 1)));
    QVERIFY(cell);
    QCOMPARE(cell->title(), QString("Five Children and It"));
    QCOMPARE(cell->author(), QString("E. Nesbit"));
    QCOMPARE(cell->starRating(), 4.0f);
    QCOMPARE(cell->reviewLabel()->text(),
             QString("Prachtige taal. Ik heb veel zinnen overgeschreven."));
    QVERIFY(!cell->dateLabel()->text().isEmpty());
    QVERIFY(cell->accessibilityText().contains("4 of 5 stars"));
    // Rows take the height of their text.
    QVERIFY(table->rectForRowAtIndexPath(TBXIndexPath(0, 1)).height() >= 100);
    QVERIFY(table->tableFooterView());
    TBX_VERIFY_ACCESSIBLE(m_window.get());
    TBX_VERIFY_TAB_REACHES_ALL(m_window.get());
    // A row says the book, the rating and the review.
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(cell);
    QVERIFY(row);
    const QString rowName = row->text(QAccessible::Name);
    // The name runs title, author, stars, date, review. The two checks pin its start and end and
    // leave the date in between open.
    QVERIFY2(rowName.startsWith("Five Children and It, E. Nesbit, 4 of 5 stars, "),
             qPrintable(rowName));
    QVERIFY2(rowName.endsWith(", Prachtige taal. Ik heb veel zinnen overgeschreven."),
             qPrintable(rowName));
    // The rows fade in after the load.
    for (TBXTableViewCell *row : table->visibleCells())
        QTRY_VERIFY(!row->graphicsEffect());
    grab(m_window.get(), "my-reviews");
}

// A refusal here puts the review back without an alert, while the editor shows the server's
// message for the same reply. An alert is due only when the request itself failed.
void TestReviews::myReviewsDelete_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<bool>("alert");
    QTest::newRow("accepted: gone") << 200 << kAccepted << true << false;
    QTest::newRow("refused: back, no alert") << 200 << kRefused << false << false;
    QTest::newRow("failed: back, alert") << 500 << QByteArray("down") << false << true;
}

void TestReviews::myReviewsDelete()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(bool, removed);
    QFETCH(bool, alert);
    m_server->setFileReply("getUserReviews",
                           QStringLiteral(TBX_TEST_DATA_DIR "/server/getUserReviews.json"));
    // The delay of 100 ms keeps the answer away while the test looks at the list with the review
    // already taken out.
    m_server->setReply("deleteReview", {status, reply, 100});
    TBXUserReviewsViewController *screen = openMyReviews();
    QTRY_COMPARE(screen->reviews().size(), 3);
    TBXTableView *table = screen->tableView();
    QSignalSpy finished(screen, &TBXUserReviewsViewController::deletionFinished);

    // Row 1 is the review of book 10111, which is the number the request must carry.
    screen->commitDeleteForRowAtIndexPath(table, TBXIndexPath(0, 1));
    // Gone from the list at once.
    QCOMPARE(screen->reviews().size(), 2);
    QCOMPARE(table->numberOfRowsInSection(0), 2);
    QTRY_COMPARE(finished.count(), 1);
    // The signal's argument says whether the review is really gone, which is false for a refusal
    // as well as for a failure.
    QCOMPARE(finished.first().first().toBool(), removed);
    QCOMPARE(m_server->requestsFor("deleteReview").size(), 1);
    QCOMPARE(m_server->requestsFor("deleteReview").first().value("bookid"), QString("10111"));

    QStringList order;
    for (const auto &review : screen->reviews())
        order << review->documentnr();
    // A review that was put back must return to its old place between 10092 and 10130, not to the
    // end of the list.
    QCOMPARE(order,
             removed ? QStringList({"10092", "10130"}) : QStringList({"10092", "10111", "10130"}));
    // The table has to be told about the return too; its count must agree with the reviews held by
    // the screen.
    QCOMPARE(table->numberOfRowsInSection(0), int(order.size()));
    TBXAlertController *shown = TBXAlertController::currentAlert();
    QCOMPARE(bool(shown), alert);
    if (shown) {
        QCOMPARE(shown->title(), QString("Failed to remove review"));
        QVERIFY(!shown->message().contains("S3CR3T"));
    }
}

void TestReviews::myReviewsEditingOnTablet_data()
{
    QTest::addColumn<bool>("tablet");
    QTest::newRow("phone") << false;
    QTest::newRow("tablet") << true;
}

void TestReviews::myReviewsEditingOnTablet()
{
    QFETCH(bool, tablet);
    // The idiom decides the state the screen starts in, so it is set before the screen is made.
    TBXInterfaceIdiom::setCurrent(tablet ? TBXInterfaceIdiom::Pad : TBXInterfaceIdiom::Phone);
    m_server->setReply("getUserReviews", 200, R"({"id":"demo","reviews":[]})");
    TBXUserReviewsViewController *screen = openMyReviews();
    // On the tablet the list starts in editing mode, on the phone it does not. The button names
    // what pressing it will do: Done while editing, Edit otherwise.
    QCOMPARE(screen->tableView()->isEditing(), tablet);
    QCOMPARE(screen->editButtonItem()->title(), tablet ? QString("Done") : QString("Edit"));
    // One press must flip the state on both devices, so the tablet ends up out of editing and the
    // phone in it.
    screen->editButtonItem()->trigger();
    QCOMPARE(screen->tableView()->isEditing(), !tablet);
    QCOMPARE(screen->editButtonItem()->title(), tablet ? QString("Edit") : QString("Done"));
}

// The first row is the normal size for comparison. The last has the largest text on the narrowest
// width, where the parts compete most for room.
void TestReviews::largeTextReviewRowsHoldTheirParts_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("width");
    QTest::newRow("100 %, phone") << 1.0 << 375;
    QTest::newRow("200 %, phone") << 2.0 << 375;
    QTest::newRow("200 %, narrow") << 2.0 << 320;
}

// The Reviews segment's first row and a review at larger text: the row
// grows to hold its title, count and button; what does not fit ends in an
// ellipsis and is heard whole; the index number is whole.
void TestReviews::largeTextReviewRowsHoldTheirParts()
{
    QFETCH(qreal, scale);
    QFETCH(int, width);
    // Made before the cells, so that they are built and measured at this scale.
    const TBXScopedTextScale textScale(scale);
    TBXReviewsTopCell top;
    top.setTitle(QStringLiteral("Beoordelingen en recensies"));
    top.setNumRatings(126);
    top.setStarRating(4);
    top.setActionButtonTitle(QStringLiteral("Write a Review"));
    // The cell gets the height it asks for at this width, as a table row would. If
    // heightForWidth() came out too small, the checks below would find parts sticking out.
    top.resize(width, top.heightForWidth(width));
    top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&top));
    const QRect inside = top.contentView()->rect();
    // The geometry of a part is in its parent's coordinates and is compared with the content
    // view's own rectangle. A part that extends past an edge by a single pixel fails.
    for (QWidget *part : {static_cast<QWidget *>(top.titleLabel()),
                          static_cast<QWidget *>(top.numRatingsLabel()),
                          static_cast<QWidget *>(top.actionButton())})
        QVERIFY2(inside.contains(part->geometry()), part->metaObject()->className());
    for (QLabel *label : {top.titleLabel(), top.numRatingsLabel()}) {
        const QString shown = label->text();
        const QFontMetrics metrics(label->font());
        // Measures how high the shown text gets when wrapped at the label's width, with height as
        // good as unlimited. It may exceed the label by 2 pixels at most, to allow for rounding.
        const QRect needed
            = metrics.boundingRect(QRect(0, 0, label->width(), 100000), Qt::TextWordWrap, shown);
        QVERIFY2(needed.height() <= label->height() + 2, qPrintable(shown));
        // Either the full text is shown or it ends in an ellipsis (0x2026). Text that is cut
        // without a mark is not accepted.
        QVERIFY2(shown == QStringLiteral("Beoordelingen en recensies")
                     || shown == QStringLiteral("126 Ratings") || shown.endsWith(QChar(0x2026)),
                 qPrintable(shown));
    }
    // Even if the label shows a shortened count, the accessible text must carry it in full.
    QVERIFY(top.accessibilityText().contains(QStringLiteral("126 Ratings")));

    TBXReviewCell review;
    review.setIndex(12);
    review.resize(width, 120);
    review.show();
    QVERIFY(QTest::qWaitForWindowExposed(&review));
    // The label is found by its text among the cell's children. A shortened number would not equal
    // "12." and so would not be found at all.
    QLabel *index = nullptr;
    for (QLabel *label : review.findChildren<QLabel *>())
        if (label->text() == QStringLiteral("12."))
            index = label;
    QVERIFY(index);
    // The text's width has to fit into the label, since a label clips what is too wide without
    // changing its text.
    QVERIFY(index->fontMetrics().horizontalAdvance(index->text()) <= index->width());
}

// Widgets need a QApplication, which this macro creates. It defines nothing but main(), so a test
// function can still follow it.
QTEST_MAIN(TestReviews)
// A review written on March 10 reads March 10 on a device west of the
// library (the day, not the library's midnight in the device's zone).
void TestReviews::reviewDatesAreTheLibrarysDay()
{
    // The old value and whether there was one are kept separately, because an unset TZ and an
    // empty one are not the same.
    const QByteArray oldZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const QLocale oldLocale;
    // UTC plays the device's zone. For a library one hour ahead, midnight on March 10 is 23:00 on
    // March 9 in UTC, so a plain conversion to local time would show the day before.
    qputenv("TZ", "UTC");
    // The C library reads TZ into its own state; without this call the new value might not be
    // picked up.
    tzset();
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    const QDateTime day = TBXFormatting::isoDateFormatter().dateFromString("2026-03-10");
    TBXReviewCell review;
    review.setAuthor(QStringLiteral("Jan"));
    review.setDate(day);
    // Both texts are taken while the changed zone and locale are in force. Zone and locale are
    // then restored before the checks, because a failing check returns at once and would leave
    // them changed for later tests.
    const QString byLine = review.authorDateLabel()->text();
    TBXUserReviewTableViewCell mine;
    mine.setDate(day);
    const QString mineDate = mine.dateLabel()->text();
    if (hadZone)
        qputenv("TZ", oldZone);
    else
        qunsetenv("TZ");
    tzset();
    QLocale::setDefault(oldLocale);
    // The by-line starts with the author, so only its end is compared; the other cell shows the
    // date alone.
    QVERIFY2(byLine.endsWith(QStringLiteral("March 10, 2026")), qPrintable(byLine));
    QCOMPARE(mineDate, QStringLiteral("March 10, 2026"));
}

#include "tst_reviews.moc"
