// Search, featured-list and review records and commands: what each command
// sends (with and without the member's identity, and how search texts are
// encoded) and how the replies map.
#include "tst_records_common.h"

#include "TBXActionResponse.h"
#include "TBXDeleteReviewAction.h"
#include "TBXDeleteUserReviewAction.h"
#include "TBXFeaturedLists.h"
#include "TBXOBSearchResults.h"
#include "TBXReviewList.h"
#include "TBXSearchResults.h"
#include "TBXSetReviewAction.h"
#include "TBXUserReviewsList.h"

using namespace RecordsTest;

namespace {

// Shared reply for the add and delete review commands. It only has to map to a TBXActionResponse,
// so that the command tests get a record back and can go on to look at the request.
const QByteArray kActionOk = R"({"msg":"Gelukt","msg_en":"Done","success":true})";

// Table behind both command tests. A case gives, in order, the row name, the command, whether it
// needs a signed-in member, its own parameters as decoded text, a reply that maps, and the call
// that starts it. A member case must not list "id" and "auth", because commandSendsItsParameters
// adds them. The list is a function-local static, so the tests can look up a case again by its
// index.
const QList<CommandCase> &commandCases()
{
    static const QList<CommandCase> cases = {
        {"search by title",
         "search",
         false,
         {{"title", "Jan & Piet/2 café"}},
         "[]",
         [](Done done) {
             // The text mixes a space, "&", "/" and a non-ASCII letter. If the "&" went out
             // unescaped it would split the value into two parameters, and the comparison with the
             // single expected title would fail.
             TBXSearchResults::getWithParameters({{"title", "Jan & Piet/2 café"}},
                                                 adapt<TBXSearchResults>(done));
         }},
        {"search by keyword",
         "search",
         false,
         {{"keyword", "a+b=c~d"}},
         "[]",
         [](Done done) {
             TBXSearchResults::getWithParameters({{"keyword", "a+b=c~d"}},
                                                 adapt<TBXSearchResults>(done));
         }},
        {"searchOB",
         "searchOB",
         false,
         {{"searchterm", "de avonden"}, {"maxrecords", "20"}, {"offset", "7"}},
         "[]",
         [](Done done) {
             // The limits are passed as unsigned numbers but expected as the texts "20" and "7",
             // so this case also covers how numbers are written into the query.
             TBXOBSearchResults::getWithParameters(
                 {{"searchterm", "de avonden"}, {"maxrecords", 20u}, {"offset", 7u}},
                 adapt<TBXOBSearchResults>(done));
         }},
        {"getFeatured",
         "getFeatured",
         true,
         {},
         R"({"lists":[]})",
         [](Done done) {
             TBXFeaturedLists::getWithCompletion(adapt<TBXFeaturedLists>(done));
         }},
        {"getReviews",
         "getReviews",
         true,
         {{"bookid", "B3"}},
         R"({"bookid":"B3","reviews":[]})",
         [](Done done) {
             TBXReviewList::getForBookid("B3", adapt<TBXReviewList>(done));
         }},
        {"getUserReviews",
         "getUserReviews",
         true,
         {},
         R"({"id":"x","reviews":[]})",
         [](Done done) {
             TBXUserReviewsList::getWithCompletion(adapt<TBXUserReviewsList>(done));
         }},
        {"addReview",
         "addReview",
         true,
         {{"bookid", "B3"}, {"stars", "4"}, {"review", "Mooi & spannend"}},
         kActionOk,
         [](Done done) {
             TBXSetReviewAction::performForBookid(
                 "B3", 4, "Mooi & spannend", adapt<TBXActionResponse>(done));
         }},
        {"addReview empty text",
         "addReview",
         true,
         {{"bookid", "B3"}, {"stars", "1"}, {"review", ""}},
         kActionOk,
         [](Done done) {
             // A null QString must still send the "review" key with an empty value. The test
             // compares whole parameter maps, so leaving the key out would fail this row.
             TBXSetReviewAction::performForBookid(
                 "B3", 1, QString(), adapt<TBXActionResponse>(done));
         }},
        {"deleteReview",
         "deleteReview",
         true,
         {{"bookid", "B3"}},
         kActionOk,
         [](Done done) {
             TBXDeleteReviewAction::performForBookid("B3", adapt<TBXActionResponse>(done));
         }},
        {"deleteReview by document number",
         "deleteReview",
         true,
         {{"bookid", "DOC-9"}},
         kActionOk,
         [](Done done) {
             // This action sends the same deleteReview command as the one above, and the document
             // number travels under the "bookid" key.
             TBXDeleteUserReviewAction::performWithDocumentNr("DOC-9",
                                                              adapt<TBXActionResponse>(done));
         }},
    };
    return cases;
}

} // namespace

// Qt Test runs init() before and cleanup() after each test function, and again for each data row.
// A slot ending in _data supplies the rows for the slot of the same name without that ending.
class TestRecordsDiscovery : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void commandSendsItsParameters_data();
    void commandSendsItsParameters();
    void memberCommandWithoutMemberSendsNothing_data();
    void memberCommandWithoutMemberSendsNothing();
    void searchTextIsPercentEncoded_data();
    void searchTextIsPercentEncoded();

    void schoolSearchResultsMap();
    void schoolSearchAverage_data();
    void schoolSearchAverage();
    void publicLibraryResultsMap();
    void featuredListsMap();
    void featuredListsMapAsAWhole();
    void reviewsMap();
    void userReviewsMapWithTheCoverRule();
    void userReviewsMapAsAWhole();
    void reviewWorkingCopy();

private:
    // Made anew in init(), so requests recorded in one row cannot be counted in the next. The
    // tests rely on this when they expect exactly one request.
    std::unique_ptr<TBXFixtureServer> m_server;
};

// The order matters: the shared context is cleared first, and the server has to be running before
// its address is handed to the session setup. The token contains a space on purpose, so that its
// encoding shows in the request. If the server does not start, QVERIFY marks the failure and Qt
// Test skips the test function.
void TestRecordsDiscovery::init()
{
    TBXAppContext::shared().reset();
    m_server = std::make_unique<TBXFixtureServer>();
    QVERIFY(m_server->start());
    useSchoolServer(m_server->url());
    signIn(QStringLiteral("jan"), QStringLiteral("tok en"));
}

void TestRecordsDiscovery::cleanup()
{
    m_server.reset();
    TBXAppContext::shared().reset();
}

void TestRecordsDiscovery::commandSendsItsParameters_data()
{
    addCaseRows(commandCases());
}

// Runs one case from the table: installs its reply, starts the call, waits for the result and then
// compares what the server received. The record itself is not inspected here, only that there is
// one.
void TestRecordsDiscovery::commandSendsItsParameters()
{
    QFETCH(int, index);
    const CommandCase &c = commandCases().at(index);
    m_server->setReply(c.command, 200, c.reply);

    bool gotRecord = false;
    TBXError error;
    QVERIFY(waitDone(c.start, &gotRecord, &error));
    QVERIFY2(gotRecord, qPrintable(error.description()));

    const auto requests = m_server->requestsFor(c.command);
    // Checking the size first also protects the first() calls below, because a failed QCOMPARE
    // leaves the function. It catches a command that is sent twice as well.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().path, QStringLiteral("/%1.ashx").arg(c.command));
    // The whole map is compared at the end, so a missing parameter and an unexpected extra one
    // both fail. For deleteReview the expected map becomes bookid, id and auth.
    QMap<QString, QString> expected = c.ownParameters;
    if (c.member) {
        expected.insert("id", "jan");
        expected.insert("auth", "tok en");
        // The map comparison works on decoded text and cannot show how the space was written. The
        // raw bytes pin it to "%20".
        QCOMPARE(requests.first().rawValue("auth"), QByteArray("tok%20en"));
    }
    // Searches go without the member's identity even when one is signed in.
    QCOMPARE(queryOf(requests.first()), expected);
}

void TestRecordsDiscovery::memberCommandWithoutMemberSendsNothing_data()
{
    addCaseRows(commandCases(), true);
}

void TestRecordsDiscovery::memberCommandWithoutMemberSendsNothing()
{
    QFETCH(int, index);
    // The index is looked up in the full table, so a row must carry the position in that table
    // even when only some of the cases get a row.
    verifySendsNothingWithoutMember(*m_server, commandCases().at(index));
}

// "text" is what the caller passes in and "raw" is the exact byte sequence expected in the query
// string. The rows cover characters with a meaning of their own in a URL, such as "&", which
// separates parameters, and "#", which starts the fragment and would cut off the rest.
void TestRecordsDiscovery::searchTextIsPercentEncoded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("raw");
    QTest::newRow("spaces, & and /") << "Jan & Piet/2" << QByteArray("Jan%20%26%20Piet%2F2");
    // Encoding works on the UTF-8 bytes: "é" is the two bytes C3 and A9, so one letter becomes two
    // escapes.
    QTest::newRow("non-ASCII") << "café" << QByteArray("caf%C3%A9");
    // The percent sign has to be escaped itself, or the receiver would read it as the start of an
    // escape.
    QTest::newRow("plus, equals, percent") << "a+b=c%" << QByteArray("a%2Bb%3Dc%25");
    QTest::newRow("tilde") << "c~d" << QByteArray("c%7Ed");
    QTest::newRow("unreserved stays") << "Abc-09._z" << QByteArray("Abc-09._z");
    QTest::newRow("question mark and hash") << "wie?#1" << QByteArray("wie%3F%231");
}

// Sends the same text through both search commands, as "author" in one and "searchterm" in the
// other, so that the two are held to the same encoding.
void TestRecordsDiscovery::searchTextIsPercentEncoded()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, raw);
    // The request layer builds a QUrl from the encoded text, and QUrl turns
    // "%7E" back into "~" (it normalises unreserved characters), so the tilde
    // goes out unescaped.
    m_server->setReply("search", 200, "[]");
    m_server->setReply("searchOB", 200, "[]");
    // The outcome is dropped on purpose. Only the request that the server recorded matters, and
    // the empty array is just there to complete the call.
    run<TBXSearchResults>([&](auto done) {
        TBXSearchResults::getWithParameters({{"author", text}}, done);
    });
    run<TBXOBSearchResults>([&](auto done) {
        TBXOBSearchResults::getWithParameters(
            {{"searchterm", text}, {"maxrecords", 20}, {"offset", 0}}, done);
    });
    QCOMPARE(m_server->requestsFor("search").size(), 1);
    // Applies to the very next check only, so it must stay directly above the raw comparison. With
    // Abort the tilde row ends there, and the checks below do not run for it. Should the tilde
    // ever go out as "%7E", Qt Test reports an unexpected pass, which counts as a failure.
    QEXPECT_FAIL("tilde", "the request layer's QUrl decodes %7E to ~", Abort);
    QCOMPARE(m_server->requestsFor("search").first().rawValue("author"), raw);
    // The decoded value must give back the original text, which rules out escaping it twice.
    QCOMPARE(m_server->requestsFor("search").first().value("author"), text);
    QCOMPARE(m_server->requestsFor("searchOB").size(), 1);
    QCOMPARE(m_server->requestsFor("searchOB").first().rawValue("searchterm"), raw);
    // A zero offset is still sent as "0" and not left out as if it were unset.
    QCOMPARE(m_server->requestsFor("searchOB").first().value("offset"), QStringLiteral("0"));
}

// An entry that does not map leaves a null pointer in its place and does not reject the reply. The
// list therefore keeps its size of 3, and code that walks over the items has to test each pointer.
// Featured lists behave differently, see featuredListsMapAsAWhole().
void TestRecordsDiscovery::schoolSearchResultsMap()
{
    m_server->setFileReply("search", fixturePath("search.json"));
    const auto outcome = run<TBXSearchResults>([](auto done) {
        TBXSearchResults::getWithParameters({{"title", "kaas"}}, done);
    });
    QVERIFY2(outcome.record, qPrintable(outcome.error.description()));
    const auto &items = outcome.record->items();
    QCOMPARE(items.size(), 3);
    QVERIFY(items.at(0));
    QCOMPARE(items.at(0)->bookid(), QStringLiteral("B3"));
    QCOMPARE(items.at(0)->category(), QStringLiteral("Roman"));
    QCOMPARE(items.at(0)->stars(), 4u);
    QCOMPARE(items.at(0)->num_ratings(), 2u);
    QVERIFY(!items.at(0)->isPublicLibraryResult());
    QVERIFY(items.at(1));
    QCOMPARE(items.at(1)->stars(), 0u); // numbers as strings; no ratings
    QVERIFY(items.at(1)->cover_url().isEmpty());
    QVERIFY(!items.at(2)); // "stars" missing
}

// The reply carries the sum of the ratings in "stars" and their number in "num_ratings", and
// stars() gives the rounded average. 9/4 is 2.25 and becomes 2. The halves go up: 3.5 becomes 4
// and 2.5 becomes 3, where rounding to even would give 2. With a count of zero the result is 0,
// even when the sum is 5.
void TestRecordsDiscovery::schoolSearchAverage_data()
{
    QTest::addColumn<int>("sum");
    QTest::addColumn<int>("count");
    QTest::addColumn<quint32>("average");
    QTest::newRow("7/2") << 7 << 2 << 4u;
    QTest::newRow("9/4") << 9 << 4 << 2u;
    QTest::newRow("5/2") << 5 << 2 << 3u;
    QTest::newRow("0/0") << 0 << 0 << 0u;
    QTest::newRow("5/0") << 5 << 0 << 0u;
}

void TestRecordsDiscovery::schoolSearchAverage()
{
    QFETCH(int, sum);
    QFETCH(int, count);
    QFETCH(quint32, average);
    // Maps a single hit straight from text, without the server. The first arg() fills %1 and the
    // second fills %2, and both land in the JSON as plain numbers without quotes.
    const auto hit = mapJSON<TBXSearchResult>(
        QStringLiteral(
            R"({"title":"T","author":"A","cover_url":"","bookid":"B","category":"c","material":"m","stars":%1,"num_ratings":%2})")
            .arg(sum)
            .arg(count)
            .toUtf8());
    QVERIFY(hit);
    QCOMPARE(hit->stars(), average);
}

void TestRecordsDiscovery::publicLibraryResultsMap()
{
    m_server->setFileReply("searchOB", fixturePath("searchOB.json"));
    const auto outcome = run<TBXOBSearchResults>([](auto done) {
        TBXOBSearchResults::getWithParameters(
            {{"searchterm", "koch"}, {"maxrecords", 20}, {"offset", 0}}, done);
    });
    QVERIFY2(outcome.record, qPrintable(outcome.error.description()));
    const auto &items = outcome.record->items();
    QCOMPARE(items.size(), 2);
    const auto hit = items.at(0);
    QVERIFY(hit);
    QCOMPARE(hit->count(), 312);
    QCOMPARE(hit->ob_url(), QUrl("http://ob.example.org/titel/1"));
    QCOMPARE(hit->genre(), QStringLiteral("Thriller"));
    QCOMPARE(hit->collation(), QStringLiteral("302 p."));
    QCOMPARE(hit->summary(), QString(""));
    // The question is asked through the general list item type, as a list mixing school and public
    // library results would do. The school hits in schoolSearchResultsMap() answer false.
    const TBXGenericListItem &row = *hit;
    QVERIFY(row.isPublicLibraryResult());
    QVERIFY(!items.at(1)); // "ob_url" missing
}

void TestRecordsDiscovery::featuredListsMap()
{
    m_server->setFileReply("getFeatured", fixturePath("featured.json"));
    const auto outcome
        = run<TBXFeaturedLists>([](auto done) { TBXFeaturedLists::getWithCompletion(done); });
    QVERIFY2(outcome.record, qPrintable(outcome.error.description()));
    const auto &lists = outcome.record->lists();
    QCOMPARE(lists.size(), 2);
    QCOMPARE(lists.at(0)->title(), QStringLiteral("Nieuw"));
    QCOMPARE(lists.at(0)->items().size(), 2);
    const auto second = lists.at(0)->items().at(1);
    QCOMPARE(second->bookid(), QStringLiteral("B4"));
    QVERIFY(second->cover().isEmpty());
    QVERIFY(second->cover_url().isEmpty());
    QCOMPARE(lists.at(1)->title(), QStringLiteral("Leeg"));
    // A list without items is kept with its title and is not dropped from the result.
    QVERIFY(lists.at(1)->items().isEmpty());
}

// One bad item rejects the whole reply, unlike the search results, where only the bad entry
// becomes null. The error tells a key that is present but null (NullValue) from a key that is
// absent (MissingKey).
void TestRecordsDiscovery::featuredListsMapAsAWhole()
{
    QByteArray body = fixture("featured.json");
    // This is a plain text replacement, so it depends on the fixture spelling the pair without a
    // space after the colon. If it matched nothing, the reply would map and the test would fail on
    // the next record check.
    body.replace(R"("bookid":"B4")", R"("bookid":null)");
    m_server->setReply("getFeatured", 200, body);
    const auto outcome
        = run<TBXFeaturedLists>([](auto done) { TBXFeaturedLists::getWithCompletion(done); });
    QVERIFY(!outcome.record);
    QCOMPARE(outcome.error.code(), TBXError::Code::NullValue);
    QVERIFY(outcome.error.description().contains("bookid"));

    m_server->setReply("getFeatured", 200, "[]"); // wrapped into "items", not "lists"
    const auto bare
        = run<TBXFeaturedLists>([](auto done) { TBXFeaturedLists::getWithCompletion(done); });
    QVERIFY(!bare.record);
    QCOMPARE(bare.error.code(), TBXError::Code::MissingKey);
}

// Reviews of a book follow the per-entry rule: a review that does not map stays in the list as a
// null pointer.
void TestRecordsDiscovery::reviewsMap()
{
    m_server->setFileReply("getReviews", fixturePath("reviews.json"));
    const auto outcome
        = run<TBXReviewList>([](auto done) { TBXReviewList::getForBookid("B3", done); });
    QVERIFY2(outcome.record, qPrintable(outcome.error.description()));
    QCOMPARE(outcome.record->bookid(), QStringLiteral("B3"));
    const auto &reviews = outcome.record->reviews();
    QCOMPARE(reviews.size(), 3);
    // The pointer is tested first because entries of this list can be null, and && stops before
    // isReviewer() is called on one.
    QVERIFY(reviews.at(0) && reviews.at(0)->isReviewer());
    QCOMPARE(reviews.at(0)->reviewdate().date(), QDate(2015, 3, 2));
    QCOMPARE(reviews.at(0)->stars(), 4.0);
    QVERIFY(reviews.at(1) && !reviews.at(1)->isReviewer());
    // Stars of a review are a floating-point value and keep their fraction, unlike the rounded
    // whole number of a search hit.
    QCOMPARE(reviews.at(1)->stars(), 3.6);
    QCOMPARE(reviews.at(1)->review(), QString(""));
    QVERIFY(!reviews.at(2)); // "stars" missing

    // Replaces the file reply for the same command. A book without reviews still gives a record
    // with an empty list, not an error.
    m_server->setReply("getReviews", 200, R"({"bookid":"B4","reviews":[]})");
    const auto none
        = run<TBXReviewList>([](auto done) { TBXReviewList::getForBookid("B4", done); });
    QVERIFY(none.record);
    QVERIFY(none.record->reviews().isEmpty());
}

// The cover address is empty in two cases, a placeholder image and an empty text. A real address
// passes through unchanged, as the middle review shows.
void TestRecordsDiscovery::userReviewsMapWithTheCoverRule()
{
    m_server->setFileReply("getUserReviews", fixturePath("userreviews.json"));
    const auto outcome
        = run<TBXUserReviewsList>([](auto done) { TBXUserReviewsList::getWithCompletion(done); });
    QVERIFY2(outcome.record, qPrintable(outcome.error.description()));
    QCOMPARE(outcome.record->id(), QStringLiteral("jan"));
    const auto &reviews = outcome.record->reviews();
    QCOMPARE(reviews.size(), 3);
    QVERIFY(reviews.at(0)->cover_url().isEmpty()); // placeholder
    QCOMPARE(reviews.at(1)->cover_url(), QUrl("http://school.example.org/c/9.jpg"));
    QVERIFY(reviews.at(2)->cover_url().isEmpty()); // empty text
    QCOMPARE(reviews.at(1)->documentnr(), QStringLiteral("B9"));
    QCOMPARE(reviews.at(1)->stars(), 2.5);
    QCOMPARE(reviews.at(1)->title(), QStringLiteral("De avonden"));
    QCOMPARE(reviews.at(1)->author(), QStringLiteral("Reve, Gerard"));
}

void TestRecordsDiscovery::userReviewsMapAsAWhole()
{
    QByteArray body = fixture("userreviews.json");
    // The pattern includes the trailing comma, so the body stays valid JSON and the failure comes
    // from the missing key, not from the parser. One review without "documentnr" is enough to lose
    // the whole list.
    body.replace(R"("documentnr":"B9",)", "");
    m_server->setReply("getUserReviews", 200, body);
    const auto outcome
        = run<TBXUserReviewsList>([](auto done) { TBXUserReviewsList::getWithCompletion(done); });
    QVERIFY(!outcome.record);
    QCOMPARE(outcome.error.code(), TBXError::Code::MissingKey);
}

void TestRecordsDiscovery::reviewWorkingCopy()
{
    // The editor fills an empty review before sending it.
    TBXReview review;
    QCOMPARE(review.stars(), 0.0);
    QVERIFY(!review.isReviewer());
    review.setStars(5);
    review.setReview("Prachtig");
    review.setName("Jan");
    // The review date is set with a time of 10:00 UTC, but the written form holds the day only,
    // "2015-03-02".
    review.setReviewdate(QDateTime(QDate(2015, 3, 2), QTime(10, 0), Qt::UTC));
    const QJsonObject written = review.toJSONObject();
    QCOMPARE(written.value("stars").toDouble(), 5.0);
    QCOMPARE(written.value("review").toString(), QStringLiteral("Prachtig"));
    QCOMPARE(written.value("reviewdate").toString(), QStringLiteral("2015-03-02"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRecordsDiscovery)
#include "tst_records_discovery.moc"
