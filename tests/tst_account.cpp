/*
 * Checks how replies about an account (login, registration, messages, dates) become model objects,
 * and what the commands put into their requests. The mapping cases hand JSON built in place
 * straight to TBXJSONMapper, while the command cases go over HTTP to a fixture server that records
 * each request. Before every case init() clears the shared context and makes that server the
 * session's school, so commands and photo addresses lead to it; cleanup() takes server, locale and
 * context away again. Command results arrive in callbacks, so those cases wait with QTRY_VERIFY
 * before they read a result or a recorded request.
 */
#include "TBXActionResponse.h"
#include "TBXAppContext.h"
#include "TBXFixtureServer.h"
#include "TBXLocale.h"
#include "TBXLoginAction.h"
#include "TBXPasswordForgottenAction.h"
#include "TBXRegisterAction.h"
#include "TBXSchool.h"
#include "TBXSession.h"
#include "TBXUser.h"

#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>
#include <QUrlQuery>

namespace {

// With `withPrefix` false the key is left out rather than sent empty, which is what a member
// without a name prefix looks like to the mapper.
QJsonObject loginReply(const QString &accountid, bool withPrefix = true)
{
    QJsonObject o{{"accountid", accountid},
                  {"name", "Jan Vries"},
                  {"email", "jan@example.org"},
                  {"msg", "Welkom"},
                  {"msg_en", "Welcome"}};
    if (withPrefix)
        o.insert("prefix", "de");
    return o;
}

} // namespace

// Qt Test runs the private slots in the order declared, once per row where a matching _data() slot
// exists, with init() and cleanup() around each row.
class TestAccount : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loginSuccessTest_data();
    void loginSuccessTest();
    void registerSuccessTest_data();
    void registerSuccessTest();
    void localizedMessage_data();
    void localizedMessage();
    void actionReplyWithoutDates();
    void userFromLoginAndRegistration();
    void photoURLEncodesValues_data();
    void photoURLEncodesValues();
    void commandsSendTheirParameters();
    void refusedLoginMissingKeysIsError();

private:
    TBXFixtureServer *m_server = nullptr;
};

// start() comes before url(), since the school is given the address the running server reports.
void TestAccount::init()
{
    TBXAppContext::shared().reset();
    m_server = new TBXFixtureServer(this);
    QVERIFY(m_server->start());
    auto school = std::make_shared<TBXSchool>();
    school->setUrl(m_server->url());
    TBXSession::currentSession()->setSchool(school);
}

void TestAccount::cleanup()
{
    // The parent is the test object, which outlives every case, so without this delete the servers
    // would pile up until the run ends.
    delete m_server;
    TBXLocale::setCurrentIdentifier({});
    TBXAppContext::shared().reset();
}

// Only exactly eight zeros count as the refusal token; the rows with seven and nine zeros guard
// against a looser test, such as "zeros only".
void TestAccount::loginSuccessTest_data()
{
    QTest::addColumn<QString>("accountid");
    QTest::addColumn<bool>("success");
    QTest::newRow("eight zeros: refused") << "00000000" << false;
    QTest::newRow("seven zeros") << "0000000" << true;
    QTest::newRow("nine zeros") << "000000000" << true;
    QTest::newRow("token") << "8F3A0C1D" << true;
    // No token is no login, whatever else the reply says.
    QTest::newRow("empty: refused") << "" << false;
    // The null string tells loginSuccessTest() to drop the key from the reply.
    QTest::newRow("absent: refused") << QString() << false;
}

void TestAccount::loginSuccessTest()
{
    QFETCH(QString, accountid);
    QFETCH(bool, success);
    TBXError error;
    QJsonObject reply = loginReply(accountid);
    // Without the removal the reply would carry an empty string, and this row would repeat the one
    // before it.
    if (accountid.isNull())
        reply.remove("accountid");
    auto login = TBXJSONMapper::modelOfClass<TBXLoginAction>(reply, error);
    // A missing accountid must still map: the refusal shows in isSuccess(), not as a mapping
    // error.
    QVERIFY2(login, qPrintable(error.description()));
    QCOMPARE(login->isSuccess(), success);
    // QString compares null and empty as equal, so the row without the key passes here too.
    QCOMPARE(login->auth(), accountid);
}

void TestAccount::registerSuccessTest_data()
{
    QTest::addColumn<QString>("accountid");
    QTest::addColumn<bool>("success");
    QTest::newRow("token") << "77AB12" << true;
    QTest::newRow("refused") << "00000000" << false;
    QTest::newRow("empty") << "" << false;
}

void TestAccount::registerSuccessTest()
{
    QFETCH(QString, accountid);
    QFETCH(bool, success);
    TBXError error;
    // Registration needs no name or email in its reply, unlike a login.
    auto reply = TBXJSONMapper::modelOfClass<TBXRegisterAction>(
        QJsonObject{{"accountid", accountid}, {"msg", "m"}, {"msg_en", "e"}}, error);
    QVERIFY(reply);
    QCOMPARE(reply->isSuccess(), success);
}

// Dutch goes by the whole identifier, not the language: nl_NL gets "Welkom", while nl_BE and plain
// nl get the English text.
void TestAccount::localizedMessage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nl_NL") << "nl_NL"
                           << "Welkom";
    QTest::newRow("nl_BE") << "nl_BE"
                           << "Welcome";
    QTest::newRow("nl") << "nl"
                        << "Welcome";
    QTest::newRow("en_US") << "en_US"
                           << "Welcome";
}

void TestAccount::localizedMessage()
{
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    TBXLocale::setCurrentIdentifier(locale);
    TBXError error;
    auto login = TBXJSONMapper::modelOfClass<TBXLoginAction>(loginReply("1"), error);
    QCOMPARE(login->localizedMessage(), expected);
    // The other two reply types must choose their language by the same rule as the login.
    auto action = TBXJSONMapper::modelOfClass<TBXActionResponse>(
        QJsonObject{{"msg", "Welkom"}, {"msg_en", "Welcome"}, {"success", true}}, error);
    QCOMPARE(action->localizedMessage(), expected);
    auto reg = TBXJSONMapper::modelOfClass<TBXRegisterAction>(
        QJsonObject{{"accountid", "1"}, {"msg", "Welkom"}, {"msg_en", "Welcome"}}, error);
    QCOMPARE(reg->localizedMessage(), expected);
}

void TestAccount::actionReplyWithoutDates()
{
    TBXError error;
    auto action = TBXJSONMapper::modelOfClass<TBXActionResponse>(
        QJsonObject{{"msg", "Nee"}, {"msg_en", "No"}, {"success", false}}, error);
    QVERIFY(action);
    QVERIFY(!action->success());
    // Absent dates leave invalid values and do not fail the mapping.
    QVERIFY(!action->duedate().isValid());
    QVERIFY(!action->resdate().isValid());
    QVERIFY(!action->canceldate().isValid());

    // Here success is the string "1", which must count as true just as a JSON true does.
    action = TBXJSONMapper::modelOfClass<TBXActionResponse>(
        QJsonObject{{"msg", "Ja"}, {"msg_en", "Yes"}, {"success", "1"}, {"duedate", "2026-12-24"}},
        error);
    QVERIFY(action->success());
    // The day is read in CET because the same moment can fall on 23 December in a zone further
    // west.
    QCOMPARE(action->duedate().toTimeZone(QTimeZone("CET")).date(), QDate(2026, 12, 24));
}

// Neither reply repeats the user id, so it comes from the parameters sent. The registration reply
// holds no name, prefix or email either, so these are taken from the parameters as well.
void TestAccount::userFromLoginAndRegistration()
{
    TBXError error;
    auto login = TBXJSONMapper::modelOfClass<TBXLoginAction>(loginReply("TOKEN1", false), error);
    auto user = TBXUser::initWithLoginResult(*login, {{"id", "jan"}, {"password", "pw"}});
    QCOMPARE(user->userid(), QStringLiteral("jan"));
    QCOMPARE(user->auth(), QStringLiteral("TOKEN1"));
    QVERIFY(user->prefix().isNull());
    QCOMPARE(user->name(), QStringLiteral("Jan Vries"));
    QCOMPARE(user->email(), QStringLiteral("jan@example.org"));
    QVERIFY(!user->hasRetrievedFee());

    auto reg = TBXJSONMapper::modelOfClass<TBXRegisterAction>(
        QJsonObject{{"accountid", "NEW9"}, {"msg", "m"}, {"msg_en", "e"}}, error);
    const TBXRecord::Parameters sent{{"id", "kim"},
                                     {"password", "pw"},
                                     {"prefix", "van"},
                                     {"name", "Kim Dam"},
                                     {"email", "kim@example.org"}};
    auto registered = TBXUser::initWithRegisterResult(*reg, sent);
    QCOMPARE(registered->userid(), QStringLiteral("kim"));
    QCOMPARE(registered->auth(), QStringLiteral("NEW9"));
    QCOMPARE(registered->prefix(), QStringLiteral("van"));
    QCOMPARE(registered->name(), QStringLiteral("Kim Dam"));
    QCOMPARE(registered->email(), QStringLiteral("kim@example.org"));
}

void TestAccount::photoURLEncodesValues_data()
{
    QTest::addColumn<QString>("userid");
    QTest::addColumn<QString>("auth");
    QTest::newRow("plain") << "jan"
                           << "T1";
    QTest::newRow("space") << "jan de vries"
                           << "T1";
    // Unencoded, the & would end the id value and the # would start the fragment.
    QTest::newRow("ampersand and hash") << "a&b#c"
                                        << "x?y=z";
}

void TestAccount::photoURLEncodesValues()
{
    QFETCH(QString, userid);
    QFETCH(QString, auth);
    auto user = std::make_shared<TBXUser>();
    user->setUserid(userid);
    user->setAuth(auth);
    const QUrl url = user->photoURL();
    QVERIFY(url.isValid());
    QCOMPARE(url.path(), QStringLiteral("/getPhoto.ashx"));
    QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
    const QUrlQuery query(url);
    // The count alone is not enough: with id first and sent raw, a&b#c would leave the query
    // id=a&b, which also has two items but has lost auth. The values are therefore compared too.
    QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 2);
    QCOMPARE(query.queryItemValue("id", QUrl::FullyDecoded), userid);
    QCOMPARE(query.queryItemValue("auth", QUrl::FullyDecoded), auth);
}

void TestAccount::commandsSendTheirParameters()
{
    // The replies are set before any command goes out, so the server has an answer ready for each.
    m_server->setReply("amLogin", 200, QJsonDocument(loginReply("00000000")).toJson());
    m_server->setReply("amRegister", 200, R"({"accountid":"N1","msg":"m","msg_en":"e"})");
    m_server->setReply("getPW", 200, R"({"msg":"Verstuurd","msg_en":"Sent"})");

    std::shared_ptr<TBXLoginAction> login;
    TBXLoginAction::performWithUserId(
        "jan de vries", "p&ss w0rd", [&](auto r, auto) { login = r; });
    std::shared_ptr<TBXRegisterAction> reg;
    TBXRegisterAction::performWithParameters(
        {{"id", "kim"}, {"password", "x"}, {"prefix", ""}, {"name", "Kim"}, {"email", "k@e.nl"}},
        [&](auto r, auto) { reg = r; });
    std::shared_ptr<TBXBasicActionResponse> pw;
    TBXPasswordForgottenAction::performWithEmail("a+b@example.org", [&](auto r, auto) { pw = r; });
    // The three requests run side by side and their callbacks write to locals here, so all of them
    // have to be in before the checks start.
    QTRY_VERIFY(login && reg && pw);

    QVERIFY(!login->isSuccess());
    const auto loginRequest = m_server->requestsFor("amLogin").first();
    QCOMPARE(loginRequest.value("id"), QStringLiteral("jan de vries"));
    QCOMPARE(loginRequest.value("password"), QStringLiteral("p&ss w0rd"));
    // An unencoded & in the password would have made a third item.
    QCOMPARE(loginRequest.query.size(), 2);
    const auto regRequest = m_server->requestsFor("amRegister").first();
    // Five items show that the empty prefix is sent as an empty value and not dropped.
    QCOMPARE(regRequest.query.size(), 5);
    QCOMPARE(regRequest.value("prefix"), QStringLiteral(""));
    QVERIFY(reg->isSuccess());
    QCOMPARE(m_server->requestsFor("getPW").first().value("email"),
             QStringLiteral("a+b@example.org"));
    // The bytes on the wire matter here, since a bare + is commonly read as a space in a query.
    QCOMPARE(m_server->requestsFor("getPW").first().rawValue("email"),
             QByteArray("a%2Bb%40example.org"));
    QCOMPARE(pw->englishMessage(), QStringLiteral("Sent"));
}

// The reply lacks name and email, so the mapper's missing-key error takes the place of a refused
// login record.
void TestAccount::refusedLoginMissingKeysIsError()
{
    // A refused login must still carry every required key.
    m_server->setReply("amLogin", 200, R"({"accountid":"00000000","msg":"Fout","msg_en":"Wrong"})");
    TBXError error;
    bool called = false;
    TBXLoginAction::performWithUserId("jan", "x", [&](auto r, const TBXError &e) {
        // Set before the check, because a failing QVERIFY leaves only the lambda and the wait
        // below would then run to its time-out.
        called = true;
        QVERIFY(!r);
        error = e;
    });
    QTRY_VERIFY(called);
    QCOMPARE(error.code(), TBXError::Code::MissingKey);
}

// No widget is involved, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestAccount)
#include "tst_account.moc"
