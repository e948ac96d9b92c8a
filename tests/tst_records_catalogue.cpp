// Catalogue records and the loan, reservation and history commands: what
// each command sends, how replies map, and the derived reads of the list
// rows and titles.
#include "tst_records_common.h"

#include "TBXActionResponse.h"
#include "TBXAddReservationAction.h"
#include "TBXBook.h"
#include "TBXBorrowedList.h"
#include "TBXCancelReservationAction.h"
#include "TBXExtendAction.h"
#include "TBXGenericListBook.h"
#include "TBXHistoryList.h"
#include "TBXItem.h"
#include "TBXLocalization.h"
#include "TBXReservationList.h"

#include <QJsonObject>
#include <QTimeZone>

using namespace RecordsTest;

namespace {

// Shared by the three action rows of the case table and by the tests that call extend directly.
// The last test reads "duedate" back as 14 July 2015, so a change of date here has to be made
// there too.
const QByteArray kActionOk
    = R"({"msg":"Gelukt","msg_en":"Done","success":true,"duedate":"2015-07-14"})";
// A refusal that still arrives as a well-formed reply. It has no "duedate", which lets the test
// check that a missing date reads as invalid instead of failing the mapping.
const QByteArray kActionRefused
    = R"({"msg":"Niet verlengd","msg_en":"Not renewed","success":false})";

// One row for each command, used by two data-driven tests. Their data rows carry just an index,
// and the tests look the case up here again, so the order has to be the same on every call. The
// third value marks a member command, which also sends "id" and "auth"; the map after it holds the
// command's own parameters.
const QList<CommandCase> &commandCases()
{
    // Built on the first call, so fixture() is not run during static initialisation. Later calls
    // return the same list, which keeps a reference to one of its cases valid for the whole test.
    static const QList<CommandCase> cases = {
        {"getBook",
         "getBook",
         false,
         {{"bookid", "B 17/ü&x"}},
         fixture("book.json"),
         [](auto done) {
             // The space, slash, "ü" and ampersand each need percent-encoding. The expected raw
             // form is spelled out in commandSendsItsParameters, so change both together.
             TBXBook::getForBookid("B 17/ü&x", adapt<TBXBook>(done));
         }},
        {"getItem",
         "getItem",
         false,
         {{"itemid", "I1"}},
         fixture("item.json"),
         [](auto done) {
             TBXItem::getForItemid("I1", adapt<TBXItem>(done));
         }},
        {"getBorrowed",
         "getBorrowed",
         true,
         {},
         "[]",
         [](auto done) {
             // An empty array is enough for a record, so the list commands need no fixture here.
             // With no parameters of their own, they should send just the member's two.
             TBXBorrowedList::getWithCompletion(adapt<TBXBorrowedList>(done));
         }},
        {"getReservations",
         "getReservations",
         true,
         {},
         "[]",
         [](auto done) {
             TBXReservationList::getWithCompletion(adapt<TBXReservationList>(done));
         }},
        {"getHistory",
         "getHistory",
         true,
         {},
         "[]",
         [](auto done) {
             TBXHistoryList::getWithCompletion(adapt<TBXHistoryList>(done));
         }},
        {"extend",
         "extend",
         true,
         {{"itemid", "I7"}},
         kActionOk,
         [](auto done) {
             TBXExtendAction::performWithItemid("I7", adapt<TBXActionResponse>(done));
         }},
        {"addReservation",
         "addReservation",
         true,
         {{"bookid", "B3"}},
         kActionOk,
         [](auto done) {
             TBXAddReservationAction::performWithBookid("B3", adapt<TBXActionResponse>(done));
         }},
        {"cancelReservation",
         "cancelReservation",
         true,
         {{"resid", "R 1"}},
         kActionOk,
         [](auto done) {
             TBXCancelReservationAction::performWithResid("R 1", adapt<TBXActionResponse>(done));
         }},
    };
    return cases;
}

} // namespace

// Drives the real commands against a local fixture server and checks both ends: the request as the
// server received it and the record or error that came back. Tests that need no request map JSON
// directly. Qt Test finds the tests through the private slots, so a test moved out of that section
// no longer runs.
class TestRecordsCatalogue : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls these two by name around each test, and around each data row of a test. Under
    // another name they would run as ordinary tests, without the setup.
    void init();
    void cleanup();

    // A slot ending in _data supplies the rows for the slot of the same name without the ending.
    // It runs before init(), when there is no server yet, so it must not touch m_server.
    void commandSendsItsParameters_data();
    void commandSendsItsParameters();
    void memberCommandWithoutMemberSendsNothing_data();
    void memberCommandWithoutMemberSendsNothing();
    void credentialsAreReadWhenTheCommandIsCalled();
    void schoolURLPathIsDropped();

    void bookMapsWithOnDemandAvailability();
    void itemMapsWithItsDerivedReads();
    void bookReplyFailures_data();
    void bookReplyFailures();

    void coverPlaceholders_data();
    void coverPlaceholders();
    void listRowRequiresCoverURLButNotCover();
    void averageRating_data();
    void averageRating();
    void publicLibraryFlagIsOffForCatalogueRows();

    void borrowedBareArrayMaps();
    void listReplyShapes_data();
    void listReplyShapes();
    void reservationWithoutResidReadsAbsent();
    void historyMaps();
    void refusedActionIsAReplyNotAnError();

private:
    // Made anew for each data row, so the request counts in the tests start at zero and a reply
    // set by one test cannot answer another.
    std::unique_ptr<TBXFixtureServer> m_server;
};

// Gives each test a clean context, a running server and a signed-in member. The server has to be
// started before its address is handed on as the school's. If the check fails here, Qt Test skips
// the test itself.
void TestRecordsCatalogue::init()
{
    TBXAppContext::shared().reset();
    m_server = std::make_unique<TBXFixtureServer>();
    QVERIFY(m_server->start());
    useSchoolServer(m_server->url());
    // The spaces in the name and the "&", "/", "=" and "+" in the token are deliberate: sent
    // unencoded, the "&" would cut the token short and the "+" could be read as a space.
    signIn(QStringLiteral("jan de vries"), QStringLiteral("t0k&n/=+"));
}

// Runs after a failed test as well, so the signed-in member or a changed school address does not
// carry over to the next one.
void TestRecordsCatalogue::cleanup()
{
    m_server.reset();
    TBXAppContext::shared().reset();
}

void TestRecordsCatalogue::commandSendsItsParameters_data()
{
    addCaseRows(commandCases());
}

// Runs one case from the table and compares the request as a whole. It sets the reply first,
// starts the command, waits for its completion, and then looks at what the server recorded.
void TestRecordsCatalogue::commandSendsItsParameters()
{
    QFETCH(int, index);
    const CommandCase &c = commandCases().at(index);
    m_server->setReply(c.command, 200, c.reply);

    bool gotRecord = false;
    TBXError error;
    QVERIFY(waitDone(c.start, &gotRecord, &error));
    QVERIFY2(gotRecord, qPrintable(error.description()));

    const auto requests = m_server->requestsFor(c.command);
    // Exactly one request: a command that was sent twice would fail here even though its reply
    // mapped well.
    QCOMPARE(requests.size(), 1);
    const auto &request = requests.first();
    QCOMPARE(request.path, QStringLiteral("/%1.ashx").arg(c.command));

    // The whole query is compared, so a surplus parameter fails just as a missing one does. For
    // "extend" the expectation grows to itemid=I7 plus id and auth; for "getBook" it stays at
    // bookid, which also proves that no credentials go along with it.
    QMap<QString, QString> expected = c.ownParameters;
    if (c.member) {
        expected.insert("id", "jan de vries");
        expected.insert("auth", "t0k&n/=+");
        // The token's reserved characters travel percent-encoded.
        QCOMPARE(request.rawValue("auth"), QByteArray("t0k%26n%2F%3D%2B"));
        // Checked on the raw bytes, since the encoding is the point: a space has to travel as %20,
        // not as "+".
        QCOMPARE(request.rawValue("id"), QByteArray("jan%20de%20vries"));
    }
    QCOMPARE(queryOf(request), expected);
    if (c.command == "getBook")
        QCOMPARE(request.rawValue("bookid"), QByteArray("B%2017%2F%C3%BC%26x"));
    if (expected.isEmpty())
        QVERIFY(!request.hasQuery);
}

void TestRecordsCatalogue::memberCommandWithoutMemberSendsNothing_data()
{
    // The index must keep counting over the whole table, cases without a member included, because
    // the test looks it up in commandCases().
    addCaseRows(commandCases(), true);
}

void TestRecordsCatalogue::memberCommandWithoutMemberSendsNothing()
{
    QFETCH(int, index);
    verifySendsNothingWithoutMember(*m_server, commandCases().at(index));
}

// Two calls overlap with different members signed in. Each request must carry the credentials that
// held when its command was called, not those that hold when it is sent or answered.
void TestRecordsCatalogue::credentialsAreReadWhenTheCommandIsCalled()
{
    m_server->setReply("extend", 200, kActionOk, 100);
    // Shared with the callback, so the counter outlives this function if a check returns early
    // while the first reply is still due.
    auto first = std::make_shared<int>(0);
    TBXExtendAction::performWithItemid("I1", [first](auto, const TBXError &) { ++*first; });
    // The member changes while the first request is on its way.
    signIn("piet", "secret2");
    const Outcome<TBXActionResponse> second
        = run<TBXActionResponse>([](auto done) { TBXExtendAction::performWithItemid("I2", done); });
    // Keeps the event loop running until the first reply is in. The second call was already waited
    // for, and the two replies may come in either order.
    QTRY_COMPARE(*first, 1);
    QCOMPARE(second.calls, 1);

    const auto requests = m_server->requestsFor("extend");
    QCOMPARE(requests.size(), 2);
    // A set, because the order of arrival does not matter. Joining item, name and token in one
    // string ties them together: swapped credentials would give "I1/piet/secret2" and fail.
    QSet<QString> seen;
    for (const auto &r : requests)
        seen.insert(r.value("itemid") + "/" + r.value("id") + "/" + r.value("auth"));
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    QCOMPARE(seen, (QSet<QString>{"I1/jan de vries/t0k&n/=+", "I2/piet/secret2"}));
}

// A command's path starts at the root of the school's host. With "/sub/dir/" in the school
// address, the request must still arrive at "/getHistory.ashx".
void TestRecordsCatalogue::schoolURLPathIsDropped()
{
    QUrl withPath = m_server->url();
    withPath.setPath("/sub/dir/");
    // Replaces the address set by init(). The member signed in there has to remain, as getHistory
    // is a member command.
    useSchoolServer(withPath);
    m_server->setReply("getHistory", 200, "[]");
    const auto outcome
        = run<TBXHistoryList>([](auto done) { TBXHistoryList::getWithCompletion(done); });
    QVERIFY(outcome.record);
    QCOMPARE(m_server->requestsFor("getHistory").size(), 1);
    QCOMPARE(m_server->requestsFor("getHistory").first().path, QStringLiteral("/getHistory.ashx"));
}

// Maps a full title with four copies, two of them unusable. A bad copy must not fail the title: it
// keeps its place in the list and reads as absent, so the positions of the others do not shift.
void TestRecordsCatalogue::bookMapsWithOnDemandAvailability()
{
    m_server->setFileReply("getBook", fixturePath("book.json"));
    const auto outcome = run<TBXBook>([](auto done) { TBXBook::getForBookid("B17", done); });
    QCOMPARE(outcome.calls, 1);
    QVERIFY(outcome.onMainThread);
    QVERIFY2(outcome.record, qPrintable(outcome.error.description()));
    const auto book = outcome.record;

    QCOMPARE(book->bookid(), QStringLiteral("B17"));
    QCOMPARE(book->country(), QStringLiteral("NL"));
    QCOMPARE(book->summary(), QString(""));
    QCOMPARE(book->stars(), 4u); // 7 over 2
    QCOMPARE(book->num_ratings(), 2u);
    QVERIFY(book->cover().isEmpty()); // ".../nietgevonden.gif"
    QCOMPARE(book->cover_url(), QUrl("http://school.example.org/getCover.ashx?bookid=B17"));

    const auto &copies = book->availability();
    QCOMPARE(copies.size(), 4);
    const auto first = copies.at(0);
    QVERIFY(first);
    QCOMPARE(first->itemid(), QStringLiteral("I1"));
    QCOMPARE(first->residence(), TBXTr("catalogue", "Library"));
    // Backs up the comparison above, which would also pass if both texts were empty.
    QVERIFY(!first->residence().isEmpty());
    QVERIFY(!first->duedate().isValid());
    QCOMPARE(first->copynr(), 1.0);
    QVERIFY(first->available());
    // Without the required "copynr" the element reads as absent, and stays so.
    QVERIFY(!copies.at(1));
    QVERIFY(!copies.at(1));
    const auto third = copies.at(2);
    QVERIFY(third);
    QCOMPARE(third->residence(), QStringLiteral("Mediatheek"));
    QVERIFY(!third->available());         // "false" as a string
    QVERIFY(!third->duedate().isValid()); // not a wire date
    QCOMPARE(third->copynr(), 3.0);       // number as a string
    QVERIFY(!copies.at(3));               // not an object
    QCOMPARE(copies.at(0), first);        // the same record on every read
    // size() counts the four elements of the reply, while records() leaves out the two that read
    // as absent, at positions 1 and 3.
    QCOMPARE(copies.records().size(), 2);
}

void TestRecordsCatalogue::itemMapsWithItsDerivedReads()
{
    m_server->setFileReply("getItem", fixturePath("item.json"));
    const auto outcome = run<TBXItem>([](auto done) { TBXItem::getForItemid("I1", done); });
    QVERIFY2(outcome.record, qPrintable(outcome.error.description()));
    const auto item = outcome.record;
    QCOMPARE(item->itemid(), QStringLiteral("I1"));
    QCOMPARE(item->bookid(), QStringLiteral("B17"));
    QCOMPARE(item->firstyear(), QStringLiteral("1947")); // a number becomes its text
    QCOMPARE(item->stars(), 2u);                         // 9 over 4
    QVERIFY(item->pdf().isEmpty());
    QCOMPARE(item->residence(), QString("")); // no "Library" fallback on a copy
    QVERIFY(item->cover().isEmpty());         // empty text
    QVERIFY(item->cover_url().isEmpty());     // placeholder, query ignored
}

// Each broken body is the good fixture with one piece of text replaced. The replacement does
// nothing if the text is not found, so the fixture must keep this exact spelling, without spaces
// around the colon; otherwise the body still maps and the row fails.
void TestRecordsCatalogue::bookReplyFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("code");

    QByteArray book = fixture("book.json");
    QByteArray withoutCountry = book;
    withoutCountry.replace(R"("country":"NL",)", "");
    QByteArray nullTitle = book;
    nullTitle.replace(R"("title":"De avonden")", R"("title":null)");
    QByteArray availabilityNotList = book;
    // The original array moves to the key "x", so the body stays valid JSON and the wrong type of
    // "availability" is the sole fault.
    availabilityNotList.replace(R"("availability":[)", R"("availability":"none","x":[)");

    QTest::newRow("required key missing")
        << 200 << withoutCountry << int(TBXError::Code::MissingKey);
    QTest::newRow("required key null") << 200 << nullTitle << int(TBXError::Code::NullValue);
    QTest::newRow("list of wrong type")
        << 200 << availabilityNotList << int(TBXError::Code::TypeMismatch);
    // The body alone would map well, so this row shows that the status outweighs it. The next row
    // shows that an empty body counts as a bad response, not as a JSON syntax error.
    QTest::newRow("server error with body") << 500 << book << int(TBXError::Code::BadResponse);
    QTest::newRow("empty body") << 200 << QByteArray() << int(TBXError::Code::BadResponse);
}

void TestRecordsCatalogue::bookReplyFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, code);
    m_server->setReply("getBook", status, body);
    const auto outcome = run<TBXBook>([](auto done) { TBXBook::getForBookid("B17", done); });
    // A failure must also complete exactly once, with an error and without a record.
    QCOMPARE(outcome.calls, 1);
    QVERIFY(!outcome.record);
    QCOMPARE(int(outcome.error.code()), code);
    // The message has to name the key at fault, here the "title" that was set to null.
    if (code == int(TBXError::Code::NullValue))
        QVERIFY(outcome.error.description().contains("title"));
}

// Each field has its own placeholder: "nietgevonden.gif" empties cover, "nietgevonden.gif.ashx"
// empties cover_url, and neither affects the other field. The name must match the whole last
// segment of the path, in the same letter case, with the query left aside. So
// ".../nietgevonden.gif.ashx?id=12" loses its cover_url, while
// ".../c.ashx?f=nietgevonden.gif.ashx" keeps it.
void TestRecordsCatalogue::coverPlaceholders_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("coverKept");
    QTest::addColumn<bool>("coverURLKept");

    QTest::newRow("ordinary") << "http://x.org/img/12.jpg" << true << true;
    QTest::newRow("gif placeholder") << "http://x.org/img/nietgevonden.gif" << false << true;
    QTest::newRow("ashx placeholder") << "http://x.org/img/nietgevonden.gif.ashx" << true << false;
    QTest::newRow("ashx placeholder with query")
        << "http://x.org/img/nietgevonden.gif.ashx?id=12" << true << false;
    QTest::newRow("letter case differs") << "http://x.org/NietGevonden.gif.ashx" << true << true;
    QTest::newRow("name in the query only")
        << "http://x.org/c.ashx?f=nietgevonden.gif.ashx" << true << true;
    QTest::newRow("name not the last segment")
        << "http://x.org/nietgevonden.gif/1.jpg" << true << true;
    QTest::newRow("longer last segment") << "http://x.org/xnietgevonden.gif" << true << true;
    QTest::newRow("relative placeholder") << "nietgevonden.gif.ashx" << true << false;
}

void TestRecordsCatalogue::coverPlaceholders()
{
    QFETCH(QString, url);
    QFETCH(bool, coverKept);
    QFETCH(bool, coverURLKept);

    // Both fields get the same address, so one row shows how the two rules differ.
    QJsonObject row{
        {"title", "T"}, {"author", "A"}, {"bookid", "B1"}, {"cover", url}, {"cover_url", url}};
    TBXError error;
    const auto listRow = TBXJSONMapper::modelOfClass<TBXGenericListBook>(row, error);
    QVERIFY(listRow);
    QCOMPARE(listRow->cover().isEmpty(), !coverKept);
    QCOMPARE(listRow->cover_url().isEmpty(), !coverURLKept);
    if (coverURLKept)
        QCOMPARE(listRow->cover_url(), QUrl(url));

    // The same rules on a full title.
    QJsonObject title = QJsonDocument::fromJson(fixture("item.json")).object();
    // Overwrites the fixture's own two addresses and leaves the other keys as they are, so the
    // title still maps.
    title.insert("cover", url);
    title.insert("cover_url", url);
    const auto item = TBXJSONMapper::modelOfClass<TBXItem>(title, error);
    QVERIFY(item);
    QCOMPARE(item->cover().isEmpty(), !coverKept);
    QCOMPARE(item->cover_url().isEmpty(), !coverURLKept);
}

// "cover" may be missing or null, and "cover_url" may be empty, but the key "cover_url" has to be
// there. Without it the row is refused with MissingKey, however complete the rest is.
void TestRecordsCatalogue::listRowRequiresCoverURLButNotCover()
{
    TBXError error;
    auto row = mapJSON<TBXGenericListBook>(
        R"({"title":"T","author":"A","bookid":"B","cover_url":"http://x.org/c.jpg"})", &error);
    QVERIFY(row);
    QVERIFY(row->cover().isEmpty());
    row = mapJSON<TBXGenericListBook>(
        R"({"title":"T","author":"A","bookid":"B","cover":null,"cover_url":""})", &error);
    QVERIFY(row);
    QVERIFY(row->cover_url().isEmpty());
    row = mapJSON<TBXGenericListBook>(
        R"({"title":"T","author":"A","bookid":"B","cover":"http://x.org/c.jpg"})", &error);
    QVERIFY(!row);
    QCOMPARE(error.code(), TBXError::Code::MissingKey);
}

// The wire carries a sum and a count, and stars() gives the rounded average: 7/2 is 3.5 and
// becomes 4, 9/4 is 2.25 and becomes 2. A count of zero gives 0 whatever the sum, as in the row
// with 17, so there is no division by zero.
void TestRecordsCatalogue::averageRating_data()
{
    QTest::addColumn<quint32>("sum");
    QTest::addColumn<quint32>("count");
    QTest::addColumn<quint32>("average");
    QTest::newRow("7/2 rounds up") << 7u << 2u << 4u;
    QTest::newRow("9/4 rounds down") << 9u << 4u << 2u;
    QTest::newRow("5/2 half away from zero") << 5u << 2u << 3u;
    QTest::newRow("no ratings") << 17u << 0u << 0u;
    QTest::newRow("nothing at all") << 0u << 0u << 0u;
    QTest::newRow("2/3") << 2u << 3u << 1u;
    QTest::newRow("1/3") << 1u << 3u << 0u;
    QTest::newRow("one rating") << 5u << 1u << 5u;
}

void TestRecordsCatalogue::averageRating()
{
    QFETCH(quint32, sum);
    QFETCH(quint32, count);
    QFETCH(quint32, average);
    QJsonObject json = QJsonDocument::fromJson(fixture("book.json")).object();
    // The casts are needed: QJsonValue has no constructor for an unsigned number, and the choice
    // among the others would be ambiguous.
    json.insert("stars", qint64(sum));
    json.insert("num_ratings", qint64(count));
    TBXError error;
    const auto book = TBXJSONMapper::modelOfClass<TBXBook>(json, error);
    QVERIFY(book);
    QCOMPARE(book->stars(), average);
    // The count comes back as sent; the averaging changes stars() alone.
    QCOMPARE(book->num_ratings(), count);
}

void TestRecordsCatalogue::publicLibraryFlagIsOffForCatalogueRows()
{
    const auto row
        = mapJSON<TBXGenericListBook>(R"({"title":"T","author":"A","bookid":"B","cover_url":""})");
    QVERIFY(row);
    // Reads the flag through the base type, the way code that handles mixed list rows would see
    // it.
    const TBXGenericListItem &asItem = *row;
    QVERIFY(!asItem.isPublicLibraryResult());
}

// The reply is a bare array, without an object around it. Its three rows show a good loan, one
// with an unreadable date, which still counts, and one without a required key, which reads as
// absent.
void TestRecordsCatalogue::borrowedBareArrayMaps()
{
    m_server->setFileReply("getBorrowed", fixturePath("borrowed.json"));
    const auto outcome
        = run<TBXBorrowedList>([](auto done) { TBXBorrowedList::getWithCompletion(done); });
    QVERIFY2(outcome.record, qPrintable(outcome.error.description()));
    const auto &items = outcome.record->items();
    QCOMPARE(items.size(), 3);
    QVERIFY(items.at(0));
    QCOMPARE(items.at(0)->itemid(), QStringLiteral("I7"));
    // QDateTime compares moments in time. Midnight on 30 June falls in summer time, so this is
    // 22:00 UTC on 29 June; a date read as UTC or as plain UTC+1 would fail.
    QCOMPARE(items.at(0)->duedate(), QDateTime(QDate(2015, 6, 30), QTime(0, 0), QTimeZone("CET")));
    QVERIFY(items.at(1));
    QVERIFY(!items.at(1)->duedate().isValid()); // not a wire date: empty, no failure
    QCOMPARE(items.at(1)->cover(), QUrl("http://school.example.org/c/8.jpg"));
    QVERIFY(items.at(1)->cover_url().isEmpty());
    QVERIFY(!items.at(2)); // no "cover_url": absent, the rest stands
}

// Two shapes are accepted: an array that starts at the very first byte, or an object with a list
// under "items". An array after white space is valid JSON but is expected to fail with
// InvalidData, whereas "[oops" starts like an array and fails as JSONSyntax.
void TestRecordsCatalogue::listReplyShapes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("size"); // -1: error
    QTest::addColumn<int>("code");
    // When a size of 0 or more is expected, the test does not look at the code, so the last 0 is
    // just a filler.
    QTest::newRow("empty array") << QByteArray("[]") << 0 << 0;
    QTest::newRow("object with items") << QByteArray(R"({"items":[]})") << 0 << 0;
    QTest::newRow("array after a space")
        << QByteArray(" []") << -1 << int(TBXError::Code::InvalidData);
    QTest::newRow("array after a newline")
        << QByteArray("\n[{}]") << -1 << int(TBXError::Code::InvalidData);
    QTest::newRow("object without items")
        << QByteArray(R"({"loans":[]})") << -1 << int(TBXError::Code::MissingKey);
    QTest::newRow("items null") << QByteArray(R"({"items":null})") << -1
                                << int(TBXError::Code::NullValue);
    QTest::newRow("items not a list")
        << QByteArray(R"({"items":"none"})") << -1 << int(TBXError::Code::TypeMismatch);
    QTest::newRow("not JSON") << QByteArray("[oops") << -1 << int(TBXError::Code::JSONSyntax);
}

void TestRecordsCatalogue::listReplyShapes()
{
    QFETCH(QByteArray, body);
    QFETCH(int, size);
    QFETCH(int, code);
    m_server->setReply("getReservations", 200, body);
    const auto outcome
        = run<TBXReservationList>([](auto done) { TBXReservationList::getWithCompletion(done); });
    QCOMPARE(outcome.calls, 1);
    if (size < 0) {
        QVERIFY(!outcome.record);
        QCOMPARE(int(outcome.error.code()), code);
        // An error must also carry a description, not just a code.
        QVERIFY(!outcome.error.description().isEmpty());
    } else {
        QVERIFY2(outcome.record, qPrintable(outcome.error.description()));
        QCOMPARE(outcome.record->items().size(), size);
    }
}

// "resid" is required, so the middle reservation reads as absent while its neighbours keep their
// positions. The fixture also mixes types: a number for "available" and, in the last row, a number
// for "resid".
void TestRecordsCatalogue::reservationWithoutResidReadsAbsent()
{
    m_server->setFileReply("getReservations", fixturePath("reservations.json"));
    const auto outcome
        = run<TBXReservationList>([](auto done) { TBXReservationList::getWithCompletion(done); });
    QVERIFY2(outcome.record, qPrintable(outcome.error.description()));
    const auto &items = outcome.record->items();
    QCOMPARE(items.size(), 3);
    QVERIFY(items.at(0));
    QCOMPARE(items.at(0)->resid(), QStringLiteral("R1"));
    QCOMPARE(items.at(0)->bookid(), QStringLiteral("B3"));
    QVERIFY(items.at(0)->available()); // 1
    QCOMPARE(items.at(0)->status(), QStringLiteral("wachtend"));
    // Compares the day alone; the exact moment is checked for the loans and the history.
    QCOMPARE(items.at(0)->resdate().date(), QDate(2015, 5, 1));
    QVERIFY(!items.at(1));
    QVERIFY(items.at(2));
    QCOMPARE(items.at(2)->resid(), QStringLiteral("42")); // a number becomes text
    QVERIFY(!items.at(2)->available());
}

void TestRecordsCatalogue::historyMaps()
{
    m_server->setFileReply("getHistory", fixturePath("history.json"));
    const auto outcome
        = run<TBXHistoryList>([](auto done) { TBXHistoryList::getWithCompletion(done); });
    QVERIFY2(outcome.record, qPrintable(outcome.error.description()));
    QCOMPARE(outcome.record->items().size(), 1);
    const auto entry = outcome.record->items().at(0);
    QVERIFY(entry);
    QCOMPARE(entry->bookid(), QStringLiteral("B3"));
    // The winter counterpart of the loan date: midnight on 20 November is 23:00 UTC on the 19th.
    // Together the two catch a fixed offset used in place of the time zone.
    QCOMPARE(entry->lenddate(), QDateTime(QDate(2014, 11, 20), QTime(0, 0), QTimeZone("CET")));
}

// A refusal by the library is a normal answer: there is a record, the error stays null, and
// success() is false. Callers therefore have to check success() as well as the error.
void TestRecordsCatalogue::refusedActionIsAReplyNotAnError()
{
    m_server->setReply("cancelReservation", 200, kActionRefused);
    const auto outcome = run<TBXActionResponse>(
        [](auto done) { TBXCancelReservationAction::performWithResid("R1", done); });
    QVERIFY2(outcome.record, qPrintable(outcome.error.description()));
    QVERIFY(outcome.error.isNull());
    QVERIFY(!outcome.record->success());
    QCOMPARE(outcome.record->englishMessage(), QStringLiteral("Not renewed"));
    QVERIFY(!outcome.record->duedate().isValid());

    // Sending the same action twice sends it twice.
    m_server->setReply("extend", 200, kActionOk);
    // The result is not needed here; this call is made for the request it leaves behind, which the
    // count at the end includes.
    run<TBXActionResponse>([](auto done) { TBXExtendAction::performWithItemid("I7", done); });
    const auto again
        = run<TBXActionResponse>([](auto done) { TBXExtendAction::performWithItemid("I7", done); });
    QVERIFY(again.record && again.record->success());
    QCOMPARE(again.record->duedate().date(), QDate(2015, 7, 14));
    QCOMPARE(m_server->requestsFor("extend").size(), 2);
}

// Runs on a QCoreApplication: that gives the event loop the replies need, without a display. Tests
// added here must therefore do without widgets and other GUI classes.
QTEST_GUILESS_MAIN(TestRecordsCatalogue)
#include "tst_records_catalogue.moc"
