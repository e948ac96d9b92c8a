// The member's fee record and its command.
#include "tst_records_common.h"

#include "TBXUserFee.h"

using namespace RecordsTest;

// Runs the fee command against a local fixture server and checks three things: the request that
// goes out, the refusal when nobody is signed in, and how reply bodies turn into a record or an
// error code. Qt Test calls init() before and cleanup() after each data row, so a row gets its own
// server, with "jan" signed in. init() sets no school, so a test has to point the session at the
// server with useSchoolServer() before it starts the command.
class TestRecordsAccount : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void feeSendsCredentialsOnly();
    void feeWithoutMemberSendsNothing();
    void feeReplies_data();
    void feeReplies();

private:
    std::unique_ptr<TBXFixtureServer> m_server;
};

void TestRecordsAccount::init()
{
    TBXAppContext::shared().reset();
    m_server = std::make_unique<TBXFixtureServer>();
    // A failure here leaves init() early, and Qt Test then skips the test function for that row.
    QVERIFY(m_server->start());
    signIn(QStringLiteral("jan"), QStringLiteral("s3cr&t"));
}

void TestRecordsAccount::cleanup()
{
    m_server.reset();
    TBXAppContext::shared().reset();
}

void TestRecordsAccount::feeSendsCredentialsOnly()
{
    // A school URL with a path: the command still goes to /getFee.ashx.
    QUrl school = m_server->url();
    school.setPath("/app/");
    useSchoolServer(school);
    m_server->setReply(
        "getFee",
        200,
        R"({"overduefee":"EUR 0,00","remainingfee":"EUR 12,50","chargefee":"3,00"})");
    const auto outcome = run<TBXUserFee>([](auto done) { TBXUserFee::getWithCompletion(done); });
    QVERIFY2(outcome.record, qPrintable(outcome.error.description()));
    QCOMPARE(outcome.record->overduefee(), QStringLiteral("EUR 0,00"));
    QCOMPARE(outcome.record->remainingfee(), QStringLiteral("EUR 12,50"));
    QCOMPARE(outcome.record->chargefee(), QStringLiteral("3,00"));

    const auto requests = m_server->requestsFor("getFee");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().path, QStringLiteral("/getFee.ashx"));
    // Compares the whole decoded query, so an extra parameter fails the test just as a missing one
    // does.
    QCOMPARE(queryOf(requests.first()),
             (QMap<QString, QString>{{"id", "jan"}, {"auth", "s3cr&t"}}));
    // Checks the undecoded bytes: a bare "&" would end the value at "s3cr".
    QCOMPARE(requests.first().rawValue("auth"), QByteArray("s3cr%26t"));
}

void TestRecordsAccount::feeWithoutMemberSendsNothing()
{
    useSchoolServer(m_server->url());
    // Undoes the sign-in from init().
    TBXSession::currentSession()->setUser(nullptr);
    // A complete, mappable reply, so a request sent by mistake would yield a record and fail the
    // checks below.
    m_server->setReply("getFee", 200, R"({"overduefee":"","remainingfee":"","chargefee":""})");
    const auto outcome = run<TBXUserFee>([](auto done) { TBXUserFee::getWithCompletion(done); });
    QCOMPARE(outcome.calls, 1);
    QVERIFY(!outcome.record);
    QCOMPARE(outcome.error.code(), TBXError::Code::NotSignedIn);
    QVERIFY(m_server->requests().isEmpty());
}

void TestRecordsAccount::feeReplies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("code");
    // Code 0 marks a row that must yield a record.
    QTest::newRow("numbers become texts")
        << 200 << QByteArray(R"({"overduefee":0,"remainingfee":12.5,"chargefee":"x"})") << 0;
    QTest::newRow("missing key") << 200 << QByteArray(R"({"overduefee":"","remainingfee":""})")
                                 << int(TBXError::Code::MissingKey);
    QTest::newRow("null value") << 200
                                << QByteArray(
                                       R"({"overduefee":null,"remainingfee":"","chargefee":""})")
                                << int(TBXError::Code::NullValue);
    QTest::newRow("bare array") << 200 << QByteArray("[]") << int(TBXError::Code::MissingKey);
    QTest::newRow("not found") << 404 << QByteArray() << int(TBXError::Code::BadResponse);
}

void TestRecordsAccount::feeReplies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, code);
    useSchoolServer(m_server->url());
    m_server->setReply("getFee", status, body);
    const auto outcome = run<TBXUserFee>([](auto done) { TBXUserFee::getWithCompletion(done); });
    QCOMPARE(outcome.calls, 1);
    QCOMPARE(int(outcome.error.code()), code);
    QCOMPARE(outcome.record != nullptr, code == 0);
    if (outcome.record) {
        // These texts belong to the one row with code 0; another successful row would need its own
        // expected values.
        QCOMPARE(outcome.record->overduefee(), QStringLiteral("0"));
        QCOMPARE(outcome.record->remainingfee(), QStringLiteral("12.5"));
    }
    // The member's token never shows in an error text.
    QVERIFY(!outcome.error.description().contains("s3cr"));
}

QTEST_GUILESS_MAIN(TestRecordsAccount)
#include "tst_records_account.moc"
