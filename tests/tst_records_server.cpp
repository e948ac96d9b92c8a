// The client's record commands against the stand-in school server: every
// reply maps, and state changes on the server (renew, reserve, cancel,
// review, delete) are seen through the client's own list commands.
#include "tst_records_common.h"

#include "TBXActionResponse.h"
#include "TBXAddReservationAction.h"
#include "TBXBook.h"
#include "TBXBorrowedList.h"
#include "TBXCancelReservationAction.h"
#include "TBXDeleteMessageAction.h"
#include "TBXDeleteReviewAction.h"
#include "TBXDeleteUserReviewAction.h"
#include "TBXDemoSchool.h"
#include "TBXDemoServer.h"
#include "TBXExtendAction.h"
#include "TBXFeaturedLists.h"
#include "TBXHistoryList.h"
#include "TBXInboxStorage.h"
#include "TBXItem.h"
#include "TBXLoginAction.h"
#include "TBXMessageList.h"
#include "TBXOBSearchResults.h"
#include "TBXReservationList.h"
#include "TBXReviewList.h"
#include "TBXSearchResults.h"
#include "TBXSetReviewAction.h"
#include "TBXStorage.h"
#include "TBXUserFee.h"
#include "TBXUserReviewsList.h"

#include <QTemporaryDir>

using namespace RecordsTest;

namespace {

// Every element of an on-demand list maps.
template<class T>
bool allMap(const TBXLazyList<T> &list)
{
    // Compares the number of mapped records with the size the list reports, so one element that
    // fails to map shows up as a difference. Two zeros compare equal as well, which is why callers
    // that need content check isEmpty() themselves.
    return list.records().size() == list.size();
}

// Collects bookids in order of first appearance across the featured lists. Callers lean on that
// order: everyReplyMaps() takes the first one, reviewIsSeenAndDeleted() the last, and the
// reservation test walks them from the front.
QStringList featuredBookids()
{
    const auto featured
        = run<TBXFeaturedLists>([](auto done) { TBXFeaturedLists::getWithCompletion(done); });
    QStringList out;
    // A failed load gives an empty list instead of an error, so a caller has to check for
    // emptiness or size before it uses an entry.
    if (!featured.record)
        return out;
    for (const auto &list : featured.record->lists()) {
        for (const auto &item : list->items()) {
            // A title may stand in several lists, and only its first place counts: lists holding
            // a, b and b, c give a, b, c.
            if (!out.contains(item->bookid()))
                out.append(item->bookid());
        }
    }
    return out;
}

} // namespace

// One server runs for the whole class, so what a test changes there is still changed for the tests
// after it, which Qt Test runs in the order of declaration. Only the client side starts anew for
// each test.
class TestRecordsServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void everyReplyMaps();
    void publicLibraryPages();
    void renewalIsSeenInTheLoans();
    void reservationAndCancellationAreSeenInTheReservations();
    void reviewIsSeenAndDeleted();
    void deletedMessageIsGoneButStaysRead();

private:
    // Declared before m_server, so it is destroyed after it: the directory has to exist as long as
    // the server works in it.
    QTemporaryDir m_data;
    std::unique_ptr<TBXDemoServer> m_server;
    // Kept from initTestCase() because init() has to point the client at the school again after
    // each reset.
    QUrl m_schoolURL;
};

void TestRecordsServer::initTestCase()
{
    QVERIFY(m_data.isValid());
    // Has to come before init() creates the first TBXStorage, so that the client's files land in
    // the temporary directory and not among real documents.
    TBXStorage::setDocumentsDirectory(m_data.filePath("documents"));
    m_server = std::make_unique<TBXDemoServer>();
    m_server->setLogHandler([](const QString &) {});
    QString error;
    QVERIFY2(m_server->start(m_data.filePath("server"), 0, &error), qPrintable(error));
    QVERIFY(!m_server->schools().isEmpty());
    // Read after start() has succeeded and the list of schools is known to hold at least one,
    // since first() requires a non-empty list.
    m_schoolURL = QUrl(m_server->schools().first()->baseUrl());
}

// Rebuilds the client side in a fixed order: clean context, new storage, school address, login,
// session member. The login needs the address, and signIn() needs the auth value from the login
// reply. When a check fails here, Qt Test does not run the test function.
void TestRecordsServer::init()
{
    TBXAppContext::shared().reset();
    TBXAppContext::shared().setStorage(std::make_shared<TBXStorage>());
    useSchoolServer(m_schoolURL);
    const auto login = run<TBXLoginAction>(
        [](auto done) { TBXLoginAction::performWithUserId("demo", "demo", done); });
    // Two separate outcomes are checked: no record means the request or its mapping failed, while
    // a record without success means the server answered and refused the login.
    QVERIFY2(login.record, qPrintable(login.error.description()));
    QVERIFY(login.record->isSuccess());
    signIn("demo", login.record->auth());
}

void TestRecordsServer::cleanup()
{
    TBXAppContext::shared().reset();
}

void TestRecordsServer::cleanupTestCase()
{
    // Ends the server while its data directory still exists, instead of leaving it to the
    // destruction of the test object.
    m_server.reset();
}

// Walks the read commands as a chain in which each step feeds the next: a featured bookid leads to
// the book, its first copy to an item, and its title to a search that has to find the same book
// again.
void TestRecordsServer::everyReplyMaps()
{
    const auto borrowed
        = run<TBXBorrowedList>([](auto done) { TBXBorrowedList::getWithCompletion(done); });
    QVERIFY2(borrowed.record, qPrintable(borrowed.error.description()));
    // Without this check an empty list would pass both allMap() and the loop over the due dates,
    // and nothing would have been tested.
    QVERIFY(!borrowed.record->items().isEmpty());
    QVERIFY(allMap(borrowed.record->items()));
    for (const auto &loan : borrowed.record->items())
        QVERIFY(loan->duedate().isValid());

    const auto reservations
        = run<TBXReservationList>([](auto done) { TBXReservationList::getWithCompletion(done); });
    QVERIFY2(reservations.record, qPrintable(reservations.error.description()));
    // No check for content here or for the history: an empty list is an acceptable answer, and
    // only entries that do exist have to map.
    QVERIFY(allMap(reservations.record->items()));

    const auto history
        = run<TBXHistoryList>([](auto done) { TBXHistoryList::getWithCompletion(done); });
    QVERIFY2(history.record, qPrintable(history.error.description()));
    QVERIFY(allMap(history.record->items()));

    const auto fee = run<TBXUserFee>([](auto done) { TBXUserFee::getWithCompletion(done); });
    QVERIFY2(fee.record, qPrintable(fee.error.description()));

    const auto messages
        = run<TBXMessageList>([](auto done) { TBXMessageList::getWithCompletion(done); });
    QVERIFY2(messages.record, qPrintable(messages.error.description()));
    QVERIFY(!messages.record->messages().isEmpty());
    for (const auto &message : messages.record->messages())
        QVERIFY2(message->timestamp().isValid(), qPrintable(message->msgtime()));

    const auto userReviews
        = run<TBXUserReviewsList>([](auto done) { TBXUserReviewsList::getWithCompletion(done); });
    QVERIFY2(userReviews.record, qPrintable(userReviews.error.description()));

    const QStringList bookids = featuredBookids();
    QVERIFY(!bookids.isEmpty());
    const QString bookid = bookids.first();
    const auto book = run<TBXBook>([bookid](auto done) { TBXBook::getForBookid(bookid, done); });
    QVERIFY2(book.record, qPrintable(book.error.description()));
    QCOMPARE(book.record->bookid(), bookid);
    QVERIFY(!book.record->availability().isEmpty());
    QVERIFY(allMap(book.record->availability()));

    // The two checks above make at(0) usable: the list has an entry, and as many records as
    // entries.
    const QString itemid = book.record->availability().at(0)->itemid();
    const auto item = run<TBXItem>([itemid](auto done) { TBXItem::getForItemid(itemid, done); });
    QVERIFY2(item.record, qPrintable(item.error.description()));
    QCOMPARE(item.record->bookid(), bookid);

    const auto reviews
        = run<TBXReviewList>([bookid](auto done) { TBXReviewList::getForBookid(bookid, done); });
    QVERIFY2(reviews.record, qPrintable(reviews.error.description()));
    QVERIFY(allMap(reviews.record->reviews()));

    // Takes the text before the first space, so "De gouden dolk" searches for "De"; a title of one
    // word is used whole.
    const QString word = book.record->title().section(' ', 0, 0);
    const auto search = run<TBXSearchResults>([word](auto done) {
        TBXSearchResults::getWithParameters({{"title", word}}, done);
    });
    QVERIFY2(search.record, qPrintable(search.error.description()));
    QVERIFY(allMap(search.record->items()));
    // A single common word can match many titles, so the book only has to be somewhere among the
    // hits, not in front. On failure the word is printed, because it depends on the server's data.
    bool found = false;
    for (const auto &hit : search.record->items())
        found = found || hit->bookid() == bookid;
    QVERIFY2(found, qPrintable(word));
}

void TestRecordsServer::publicLibraryPages()
{
    // Only the offset differs between calls. Offsets 0 and 20 with a page size of 20 ask for two
    // adjoining pages.
    auto page = [](int offset) {
        return run<TBXOBSearchResults>([offset](auto done) {
            TBXOBSearchResults::getWithParameters(
                {{"searchterm", "de"}, {"maxrecords", 20u}, {"offset", offset}}, done);
        });
    };
    const auto first = page(0);
    QVERIFY2(first.record, qPrintable(first.error.description()));
    QCOMPARE(first.record->items().size(), 20);
    QVERIFY(allMap(first.record->items()));
    // Each hit carries the total of the whole search, not of its page. It has to exceed 20 or
    // there would be no second page to ask for, and the second page has to repeat the same total.
    const int total = first.record->items().at(0)->count();
    QVERIFY(total > 20);
    const auto second = page(20);
    QVERIFY(second.record);
    QVERIFY(!second.record->items().isEmpty());
    QCOMPARE(second.record->items().at(0)->count(), total);
    // The pages may not share a bookid. An offset that was ignored, or counted in pages instead of
    // hits, could otherwise go unnoticed.
    QSet<QString> firstIds;
    for (const auto &hit : first.record->items())
        firstIds.insert(hit->bookid());
    for (const auto &hit : second.record->items())
        QVERIFY(!firstIds.contains(hit->bookid()));
}

void TestRecordsServer::renewalIsSeenInTheLoans()
{
    const auto before
        = run<TBXBorrowedList>([](auto done) { TBXBorrowedList::getWithCompletion(done); });
    QVERIFY(before.record);

    // A refusal by the server arrives as a record with success() false and a message to show, not
    // as an error. The loop below relies on this difference.
    const auto refused = run<TBXActionResponse>(
        [](auto done) { TBXExtendAction::performWithItemid("no-such-item", done); });
    QVERIFY2(refused.record, qPrintable(refused.error.description()));
    QVERIFY(!refused.record->success());
    QVERIFY(!refused.record->localizedMessage().isEmpty());

    QString renewed;
    QDateTime oldDue;
    QDateTime newDue;
    // Not every loan has to be renewable, so loans are tried until one succeeds. A refusal moves
    // on to the next loan; a missing record fails the test at once. The loop stops after the first
    // success, so one loan is renewed.
    for (const auto &loan : before.record->items()) {
        const QString itemid = loan->itemid();
        const auto reply = run<TBXActionResponse>(
            [itemid](auto done) { TBXExtendAction::performWithItemid(itemid, done); });
        QVERIFY2(reply.record, qPrintable(reply.error.description()));
        if (reply.record->success()) {
            renewed = itemid;
            // The old date comes from the list fetched before the renewal, the new one from the
            // reply to it.
            oldDue = loan->duedate();
            newDue = reply.record->duedate();
            break;
        }
    }
    QVERIFY2(!renewed.isEmpty(), "no loan of the demo member could be renewed");
    QVERIFY(newDue.isValid());
    QVERIFY(newDue > oldDue);

    const auto after
        = run<TBXBorrowedList>([](auto done) { TBXBorrowedList::getWithCompletion(done); });
    QVERIFY(after.record);
    // Guards against a loan that vanished from the list: the comparison inside the loop would then
    // never run and the test would pass without it.
    bool seen = false;
    for (const auto &loan : after.record->items()) {
        if (loan->itemid() == renewed) {
            QCOMPARE(loan->duedate(), newDue);
            seen = true;
        }
    }
    QVERIFY(seen);
}

void TestRecordsServer::reservationAndCancellationAreSeenInTheReservations()
{
    // Fetches the list anew at each call, so every snapshot shows the server's state at that
    // moment. A failed load gives an empty map.
    auto reservedBookids = [] {
        const auto list = run<TBXReservationList>(
            [](auto done) { TBXReservationList::getWithCompletion(done); });
        QMap<QString, QString> out; // bookid -> resid
        if (list.record) {
            for (const auto &r : list.record->items())
                out.insert(r->bookid(), r->resid());
        }
        return out;
    };
    const auto before = reservedBookids();

    QString reserved;
    for (const QString &bookid : featuredBookids()) {
        // A title that is already reserved would be refused, and it could not show up as a new
        // entry afterwards either.
        if (before.contains(bookid))
            continue;
        const auto reply = run<TBXActionResponse>(
            [bookid](auto done) { TBXAddReservationAction::performWithBookid(bookid, done); });
        QVERIFY2(reply.record, qPrintable(reply.error.description()));
        if (reply.record->success()) {
            reserved = bookid;
            break;
        }
    }
    QVERIFY2(!reserved.isEmpty(), "no featured title could be reserved");

    const auto during = reservedBookids();
    QVERIFY(during.contains(reserved));
    // Exactly one entry more: with two reservations before, there have to be three now.
    QCOMPARE(during.size(), before.size() + 1);

    // The same title twice is refused, as a reply.
    const auto twice = run<TBXActionResponse>(
        [reserved](auto done) { TBXAddReservationAction::performWithBookid(reserved, done); });
    QVERIFY(twice.record);
    QVERIFY(!twice.record->success());

    // The cancel command needs the resid, which is taken from the reservation list because that is
    // where the client finds it.
    const QString resid = during.value(reserved);
    const auto cancel = run<TBXActionResponse>(
        [resid](auto done) { TBXCancelReservationAction::performWithResid(resid, done); });
    QVERIFY2(cancel.record, qPrintable(cancel.error.description()));
    QVERIFY(cancel.record->success());
    const auto after = reservedBookids();
    QVERIFY(!after.contains(reserved));
    // Compares bookids and resids together, so the other reservations have to be untouched. It
    // also means this test leaves the list as it found it.
    QCOMPARE(after, before);

    // The resid no longer stands for a reservation, and the server has to answer that with a
    // refusal, not with a second success.
    const auto again = run<TBXActionResponse>(
        [resid](auto done) { TBXCancelReservationAction::performWithResid(resid, done); });
    QVERIFY(again.record);
    QVERIFY(!again.record->success());
}

void TestRecordsServer::reviewIsSeenAndDeleted()
{
    const QStringList bookids = featuredBookids();
    // The bookids are free of duplicates, so with two or more of them last() is a different title
    // from the first() that everyReplyMaps() uses.
    QVERIFY(bookids.size() >= 2);
    const QString bookid = bookids.last();
    // The ampersand, the dash outside ASCII and the question mark would be damaged by missing or
    // wrong URL encoding, so equality after the round trip covers both directions.
    const QString text = QStringLiteral("Spannend & mooi – echt waar?");

    const auto set = run<TBXActionResponse>(
        [&](auto done) { TBXSetReviewAction::performForBookid(bookid, 4, text, done); });
    QVERIFY2(set.record, qPrintable(set.error.description()));
    QVERIFY2(set.record->success(), qPrintable(set.record->englishMessage()));

    // Finds the review the server marks as written by the signed-in member. Null stands for no
    // such review as well as for a list that did not load.
    auto ownReview = [bookid]() -> std::shared_ptr<TBXReview> {
        const auto list = run<TBXReviewList>(
            [bookid](auto done) { TBXReviewList::getForBookid(bookid, done); });
        if (!list.record)
            return nullptr;
        for (const auto &review : list.record->reviews()) {
            if (review && review->isReviewer())
                return review;
        }
        return nullptr;
    };
    auto mine = ownReview();
    QVERIFY(mine);
    QCOMPARE(mine->stars(), 4.0);
    QCOMPARE(mine->review(), text);

    // Replacing it keeps one review of this member.
    const auto replace = run<TBXActionResponse>(
        [&](auto done) { TBXSetReviewAction::performForBookid(bookid, 2, QString(), done); });
    QVERIFY(replace.record && replace.record->success());
    mine = ownReview();
    QVERIFY(mine);
    QCOMPARE(mine->stars(), 2.0);
    // QString compares null and empty as equal, so it does not matter which of the two the reply
    // maps to. What counts is that the first text is gone and not kept beside the new stars.
    QCOMPARE(mine->review(), QString(""));

    const auto userReviews
        = run<TBXUserReviewsList>([](auto done) { TBXUserReviewsList::getWithCompletion(done); });
    QVERIFY(userReviews.record);
    // Stays empty when the member's own list lacks the title, and the comparison after the loop
    // then fails. For this review the documentnr equals the bookid.
    QString documentnr;
    for (const auto &review : userReviews.record->reviews()) {
        if (review->documentnr() == bookid)
            documentnr = review->documentnr();
    }
    QCOMPARE(documentnr, bookid);

    const auto removed = run<TBXActionResponse>([documentnr](auto done) {
        TBXDeleteUserReviewAction::performWithDocumentNr(documentnr, done);
    });
    QVERIFY(removed.record && removed.record->success());
    QVERIFY(!ownReview());

    // Deleting by documentnr and by bookid address the same review, so after the first the second
    // finds nothing and is refused.
    const auto removeAgain = run<TBXActionResponse>(
        [bookid](auto done) { TBXDeleteReviewAction::performForBookid(bookid, done); });
    QVERIFY(removeAgain.record);
    QVERIFY(!removeAgain.record->success());
}

void TestRecordsServer::deletedMessageIsGoneButStaysRead()
{
    const auto before
        = run<TBXMessageList>([](auto done) { TBXMessageList::getWithCompletion(done); });
    QVERIFY(before.record);
    QVERIFY(!before.record->messages().isEmpty());
    const auto first = before.record->messages().first();
    // Marked before the deletion, so that the read state exists while the message does. The count
    // below expects every other message to be unread: with five messages, four.
    first->setRead(true);
    int unreadBefore = 0;
    int pushBefore = 0;
    before.record->calculateNumberOfUnreadMessages(unreadBefore, pushBefore);
    QCOMPARE(unreadBefore, before.record->messages().size() - 1);

    const qint64 msgid = first->msgid();
    const auto deleted = run<TBXActionResponse>(
        [msgid](auto done) { TBXDeleteMessageAction::performWithMsgid(msgid, done); });
    QVERIFY2(deleted.record, qPrintable(deleted.error.description()));
    QVERIFY(deleted.record->success());

    const auto after
        = run<TBXMessageList>([](auto done) { TBXMessageList::getWithCompletion(done); });
    QVERIFY(after.record);
    QCOMPARE(after.record->messages().size(), before.record->messages().size() - 1);
    // Checks by msgid, because the smaller size alone would not tell which message went.
    for (const auto &message : after.record->messages())
        QVERIFY(message->msgid() != msgid);
    // The inbox keys its read states by the msgid as text. A missing key would give false here, so
    // true proves that the entry outlived the message.
    QCOMPARE(TBXStorage::sharedStorage()->inbox()->readMessages().value(QString::number(msgid)),
             true);
}

QTEST_GUILESS_MAIN(TestRecordsServer)
#include "tst_records_server.moc"
