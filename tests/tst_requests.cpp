/*
 * Tests the HTTP request layer against a local fixture server: how command URLs are built and
 * escaped, how replies turn into records or errors, and where the school directory's address comes
 * from. init() starts a fresh server and points the session's school at it, so a school command
 * lands there unless the test changes the school. Results arrive later through completions;
 * capture() stores them in an Outcome, and the tests run the event loop with QTRY_COMPARE until
 * its call count moves. The session, the HTTP client and the app context are shared by the whole
 * process, so init() and cleanup() bring them back to a known state.
 */
#include "TBXAppContext.h"
#include "TBXBuildConfig.h"
#include "TBXFixtureServer.h"
#include "TBXHTTPClient.h"
#include "TBXNotificationCenter.h"
#include "TBXRecord.h"
#include "TBXSchool.h"
#include "TBXSchoolList.h"
#include "TBXSentinel.h"
#include "TBXSession.h"
#include "TBXSettings.h"
#include "TBXURLEncoding.h"
#include "TBXUser.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QThread>

namespace {

// A valid settings reply whose flags are deliberately mixed: true, 1, "0" and "yes" must all map
// to booleans. Tests derive broken replies by replacing exact substrings of this text, such as
// "allow_extend":1, with its comma. If the spelling or spacing here changes, those replacements
// match nothing and the derived reply stays valid.
const char settingsJSON[]
    = R"({"allow_writereviews":true,"allow_showreviewer":false,"allow_extend":1,
"allow_extendifoverdue":"0","allow_reservation":"yes","reserve_onlyborroweditems":false,
"libraryname":"Bibliotheek Midden","allow_publiclibrary":true})";

// What one completion delivered. calls is a counter rather than a flag so that a test can tell
// "not yet" (0) from "once" (1) and from "twice" (2).
template<class T>
struct Outcome
{
    std::shared_ptr<T> record;
    TBXError error;
    int calls = 0;
    bool onMainThread = true;
};

// The returned completion keeps a reference to outcome, so the Outcome must outlive the request.
// Tests that capture wait for calls to reach 1 before they leave the scope; tests that look at the
// server side alone pass an empty lambda instead.
template<class T>
typename T::Completion capture(Outcome<T> &outcome)
{
    return [&outcome](std::shared_ptr<T> record, const TBXError &error) {
        ++outcome.calls;
        // The thread that owns the application object is the main one, so this records whether the
        // completion was handed back there.
        outcome.onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        outcome.record = std::move(record);
        outcome.error = error;
    };
}

// Replaces the school of the current session. A request issued afterwards takes its host from this
// URL.
void useSchoolAt(const QUrl &url)
{
    auto school = std::make_shared<TBXSchool>();
    school->setUrl(url);
    TBXSession::currentSession()->setSchool(school);
}

// Replaces the session's member. The tests look at userid and auth, which travel with member
// commands; name and email are fixed filler.
void signIn(const QString &userid, const QString &auth)
{
    auto user = std::make_shared<TBXUser>();
    user->setUserid(userid);
    user->setAuth(auth);
    user->setName("Member");
    user->setEmail("m@example.org");
    TBXSession::currentSession()->setUser(user);
}

} // namespace

// Qt Test runs init() before and cleanup() after each test function, and again for each row that
// the matching _data slot adds. A row therefore gets its own server and starts without replies set
// by the row before.
class TestRequests : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void buildsURLs_data();
    void buildsURLs();
    void parameterValuesAsText_data();
    void parameterValuesAsText();
    void encodesQueryValues_data();
    void encodesQueryValues();
    void serverReceivesEncodedValues();
    void commandWithoutParametersHasNoQuery();
    void mapsReplyOnMainThreadAfterReturn();
    void failures_data();
    void failures();
    void bareArrayReplyMapsOntoItems();
    void directoryAddressesAccepted_data();
    void directoryAddressesAccepted();
    void directoryAddressComesFromTheFirstThatSetsIt_data();
    void directoryAddressComesFromTheFirstThatSetsIt();
    void connectionRefusedIsTransportError();
    void missingSchoolURLIsUnsupported();
    void timesOut();
    void memberCommandWithoutMemberSendsNothing();
    void memberCommandReadsCredentialsAtCallTime();
    void settingsLoadPostsSettingsChanged();

private:
    TBXFixtureServer *m_server = nullptr;
};

void TestRequests::init()
{
    // The reset comes first, so the school set at the end of init() is not touched by it. No
    // member is signed in here; tests that need one call signIn().
    TBXAppContext::shared().reset();
    m_server = new TBXFixtureServer(this);
    QVERIFY(m_server->start());
    useSchoolAt(m_server->url());
}

void TestRequests::cleanup()
{
    // The server has this object as its parent, which lives until the last test ends. Deleting it
    // here keeps servers from piling up row by row.
    delete m_server;
    m_server = nullptr;
    // The client is shared and timesOut() shortens its timeout to 300 ms. Restoring it here works
    // even when a check fails, because a failed check returns from the test function but cleanup()
    // still runs.
    TBXHTTPClient::shared().setTransferTimeout(60000);
    TBXAppContext::shared().reset();
}

void TestRequests::buildsURLs_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain host") << "http://school.example"
                                << "http://school.example/getFee.ashx";
    QTest::newRow("host with path") << "http://school.example/app/"
                                    << "http://school.example/getFee.ashx";
    QTest::newRow("deep path") << "https://school.example/sub/dir/"
                               << "https://school.example/getFee.ashx";
    QTest::newRow("path without slash") << "http://school.example/app"
                                        << "http://school.example/getFee.ashx";
    QTest::newRow("port kept") << "http://127.0.0.1:8481/x/y?z=1"
                               << "http://127.0.0.1:8481/getFee.ashx";
    QTest::newRow("query and fragment dropped") << "http://h.example/p?q=1#frag"
                                                << "http://h.example/getFee.ashx";
    QTest::newRow("user info kept") << "http://u:p@h.example/p"
                                    << "http://u:p@h.example/getFee.ashx";
}

void TestRequests::buildsURLs()
{
    QFETCH(QString, host);
    QFETCH(QString, expected);
    // With no parameters the result must equal the expected text exactly, so a dangling "?" would
    // fail here.
    QCOMPARE(TBXRecord::getUrlWithHost(host, "getFee", {}).toString(QUrl::FullyEncoded), expected);
    // The command keeps its letter case; parameters follow the path.
    const QUrl withQuery
        = TBXRecord::getUrlWithHost(host, "getFee", {{"id", "jan"}, {"auth", "T0K"}});
    // Stripping the query lets the same expected text serve for the call with parameters.
    QCOMPARE(withQuery.toString(QUrl::RemoveQuery | QUrl::FullyEncoded), expected);
    const QStringList pairs = withQuery.query(QUrl::FullyEncoded).split('&');
    // The pairs are compared as a set, so the test does not tie the builder to an order of
    // parameters.
    QCOMPARE(QSet<QString>(pairs.begin(), pairs.end()), (QSet<QString>{"id=jan", "auth=T0K"}));
}

// Numbers are written in their shortest form (320.0 becomes 320, 142.5 stays), and text goes
// through untouched: "007" must not be read as a number and lose its zeros.
void TestRequests::parameterValuesAsText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("int") << QVariant(326) << "326";
    QTest::newRow("whole double") << QVariant(320.0) << "320";
    QTest::newRow("fraction") << QVariant(142.5) << "142.5";
    QTest::newRow("negative") << QVariant(-3) << "-3";
    QTest::newRow("text unchanged") << QVariant("abc") << "abc";
    QTest::newRow("numeric text") << QVariant("007") << "007";
    QTest::newRow("empty text") << QVariant("") << "";
}

void TestRequests::parameterValuesAsText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    const QUrl url = TBXRecord::getUrlWithHost("http://h", "search", {{"v", value}});
    // An empty value still keeps its name and equals sign, so the last row expects "v=".
    QCOMPARE(url.query(QUrl::FullyEncoded), "v=" + expected);
}

// Text is turned into UTF-8 and each byte outside letters, digits and - . _ becomes a percent sign
// with two uppercase hex digits. The é in "café" is the two bytes C3 A9 and so gives %C3%A9. The
// tilde is escaped too, although URL syntax would allow it as it is.
void TestRequests::encodesQueryValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("example") << "Jan & Piet/2"
                             << "Jan%20%26%20Piet%2F2";
    QTest::newRow("non-ASCII") << QString::fromUtf8("café") << "caf%C3%A9";
    QTest::newRow("unreserved unchanged") << "AZaz09-._"
                                          << "AZaz09-._";
    QTest::newRow("tilde escaped") << "~"
                                   << "%7E";
    QTest::newRow("space never plus") << "a b"
                                      << "a%20b";
    QTest::newRow("plus") << "+"
                          << "%2B";
    QTest::newRow("percent") << "100%"
                             << "100%25";
    QTest::newRow("control") << QString("a\nb\t") << "a%0Ab%09";
    QTest::newRow("emoji") << QString::fromUtf8("\xF0\x9F\x93\x9A") << "%F0%9F%93%9A";
    QTest::newRow("empty") << ""
                           << "";
    // Half of a surrogate pair has no UTF-8 form; the result is an empty string rather than a
    // replacement character.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << "";

    // Every ASCII punctuation mark except - . _ is escaped.
    const QByteArray punctuation("!\"#$%&'()*+,/:;<=>?@[\\]^`{|}~");
    // Looping over a QByteArray stops at its size, so the terminating zero adds no row as it would
    // with a plain char array.
    for (const char c : punctuation) {
        // In the format, %% prints the percent sign and %02X two hex digits: '&' is 0x26 and gives
        // "%26". The cast to unsigned char keeps the value from being sign-extended.
        QTest::addRow("punctuation %c", c)
            << QString(QLatin1Char(c))
            << QString::asprintf("%%%02X", static_cast<unsigned char>(c));
    }
}

void TestRequests::encodesQueryValues()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TBXTransform::stringByEncodingURLString(text), expected);
}

void TestRequests::serverReceivesEncodedValues()
{
    m_server->setReply("search", 200, R"({"items":[]})");
    // The text holds characters that would change the shape of a URL if sent raw: & would start
    // another parameter and # would cut the query off.
    const QString hostile = QString::fromUtf8("Jan & Piet/2 = café?#");
    TBXRecord::getModelFromURLWithCommand<TBXSchoolList>(
        "search", {{"titel", hostile}}, [](auto, auto) {});
    QTRY_COMPARE(m_server->requestsFor("search").size(), 1);
    const auto request = m_server->requestsFor("search").first();
    // The raw bytes show what went over the wire and the decoded value shows that nothing was
    // lost. A single entry in the query shows that the & did not split the value.
    QCOMPARE(request.rawValue("titel"), QByteArray("Jan%20%26%20Piet%2F2%20%3D%20caf%C3%A9%3F%23"));
    QCOMPARE(request.value("titel"), hostile);
    QCOMPARE(request.query.size(), 1);
}

void TestRequests::commandWithoutParametersHasNoQuery()
{
    m_server->setReply("getSettings", 200, settingsJSON);
    Outcome<TBXSettings> outcome;
    TBXSettings::getWithCompletion(capture(outcome));
    QTRY_COMPARE(outcome.calls, 1);
    const auto request = m_server->requestsFor("getSettings").first();
    QCOMPARE(request.rawPathAndQuery, QByteArray("/getSettings.ashx"));
    // A bare trailing "?" would also count as a query, so its absence is checked separately from
    // the path.
    QVERIFY(!request.hasQuery);
    QVERIFY(outcome.record);
    // These three flags arrive as 1, "0" and "yes" and must read as true, false and true.
    QVERIFY(outcome.record->allow_extend());
    QVERIFY(!outcome.record->allow_extendifoverdue());
    QVERIFY(outcome.record->allow_reservation());
    QCOMPARE(outcome.record->libraryname(), QStringLiteral("Bibliotheek Midden"));
}

void TestRequests::mapsReplyOnMainThreadAfterReturn()
{
    m_server->setReply("getSettings", 200, settingsJSON);
    Outcome<TBXSettings> outcome;
    TBXSettings::getWithCompletion(capture(outcome));
    // The event loop has not run since the call, so a count of 1 here would mean that the
    // completion ran inside getWithCompletion().
    QCOMPARE(outcome.calls, 0); // never before the operation has returned
    QTRY_COMPARE(outcome.calls, 1);
    QVERIFY(outcome.onMainThread);
    QVERIFY(outcome.record);
    QVERIFY(outcome.error.isNull());
    // A later request's completion is handed back after any second call of
    // the first one would have been.
    Outcome<TBXSettings> sentinel;
    TBXSettings::getWithCompletion(capture(sentinel));
    QTRY_COMPARE(sentinel.calls, 1);
    QCOMPARE(outcome.calls, 1);
}

// Each row gives a status and body and the error they must produce. The status outranks the body:
// 500 with perfectly good settings is still a BadResponse. An empty body is a BadResponse too,
// with 200 as with 204, and not a JSON syntax error.
void TestRequests::failures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("description"); // empty: not checked word for word

    const QString bad
        = QStringLiteral("Bad network response. Probably the JSON URL is unreachable.");
    QTest::newRow("500 with JSON body")
        << 500 << QByteArray(settingsJSON) << int(TBXError::Code::BadResponse) << bad;
    QTest::newRow("404") << 404 << QByteArray() << int(TBXError::Code::BadResponse) << bad;
    QTest::newRow("401 with JSON")
        << 401 << QByteArray(R"({"msg":"x"})") << int(TBXError::Code::BadResponse) << bad;
    QTest::newRow("204 empty") << 204 << QByteArray() << int(TBXError::Code::BadResponse) << bad;
    QTest::newRow("200 empty") << 200 << QByteArray() << int(TBXError::Code::BadResponse) << bad;
    QTest::newRow("not JSON") << 200 << QByteArray("<html/>") << int(TBXError::Code::JSONSyntax)
                              << QString();
    QTest::newRow("missing key") << 200 << QByteArray(R"({"allow_writereviews":true})")
                                 << int(TBXError::Code::MissingKey)
                                 << "Invalid JSON data. Required JSON keys are missing from the "
                                    "input. Check the error user information.";
    // The quotes are part of the replaced text, so the value becomes a JSON null and not the word
    // "null" in quotes. The same trick below puts an array where text is expected.
    QByteArray withNull(settingsJSON);
    withNull.replace("\"Bibliotheek Midden\"", "null");
    QTest::newRow("null value")
        << 200 << withNull << int(TBXError::Code::NullValue)
        << "Invalid JSON data: Value of required model key libraryname is null";
    QByteArray wrongType(settingsJSON);
    wrongType.replace("\"Bibliotheek Midden\"", "[]");
    QTest::newRow("wrong type") << 200 << wrongType << int(TBXError::Code::TypeMismatch)
                                << "Invalid JSON data. The JSON type mismatches the expected type. "
                                   "Check the error user information.";
    // The space is legal JSON whitespace, so this body parses. It fails later because settings
    // need an object at the top level; a school list accepts an array, as
    // bareArrayReplyMapsOntoItems() shows.
    QTest::newRow("array for object")
        << 200 << QByteArray(" []") << int(TBXError::Code::InvalidData) << QString();
}

void TestRequests::failures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, code);
    QFETCH(QString, description);
    m_server->setReply("getSettings", status, body);
    Outcome<TBXSettings> outcome;
    TBXSettings::getWithCompletion(capture(outcome));
    QTRY_COMPARE(outcome.calls, 1);
    QVERIFY(!outcome.record);
    QCOMPARE(int(outcome.error.code()), code);
    // Whatever the row, an error must have some text to show, even where the wording is not
    // pinned.
    QVERIFY(!outcome.error.description().isEmpty());
    if (!description.isEmpty())
        QCOMPARE(outcome.error.description(), description);
}

void TestRequests::bareArrayReplyMapsOntoItems()
{
    // Directory lookups do not go to the school's host, so the environment variable is what steers
    // them to the fixture server. It has to be set before the request is made.
    qputenv("TBX_DIRECTORY_URL", m_server->url().toString().toUtf8());
    m_server->setReply(
        "getSchools",
        200,
        R"([{"schoolid":"1","name":"A","place":"P","residence":"R","country":"NL","url":"http://a.example"},
                           {"schoolid":"2","name":"B","place":"P"}])");
    Outcome<TBXSchoolList> outcome;
    TBXSchoolList::getWithCompletion(capture(outcome));
    QTRY_COMPARE(outcome.calls, 1);
    QVERIFY2(outcome.record, qPrintable(outcome.error.description()));
    // The second school lacks residence, country and url. It keeps its place as a null entry, so
    // the size is 2 and code that walks schools() has to expect null.
    QCOMPARE(outcome.record->schools().size(), 2);
    QCOMPARE(outcome.record->schools().at(0)->url(), QUrl("http://a.example"));
    QVERIFY(!outcome.record->schools().at(1)); // lacks required keys: absent, the rest stands
    QVERIFY(!m_server->requestsFor("getSchools").first().hasQuery);

    // An empty array is a valid list with no schools, not an error.
    m_server->setReply("getSchools", 200, "[]");
    Outcome<TBXSchoolList> empty;
    TBXSchoolList::getWithCompletion(capture(empty));
    QTRY_COMPARE(empty.calls, 1);
    QVERIFY(empty.record);
    QCOMPARE(empty.record->schools().size(), 0);
    // The variable belongs to the whole process, so later tests would look up the directory there
    // too.
    qunsetenv("TBX_DIRECTORY_URL");
}

// https is accepted on any host, http on loopback alone: localhost, the 127.x.x.x range and ::1.
// The host has to be judged as a whole, since 127.0.0.1.example begins like an address but is a
// name that may lead anywhere.
void TestRequests::directoryAddressesAccepted_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("https") << "https://directory.example.org" << true;
    QTest::newRow("https with a port and path") << "https://d.example.org:8443/dir" << true;
    QTest::newRow("http on loopback") << "http://127.0.0.1:8480" << true;
    QTest::newRow("http elsewhere in 127/8") << "http://127.4.5.6" << true;
    QTest::newRow("http on localhost") << "http://localhost:8480" << true;
    QTest::newRow("http on IPv6 loopback") << "http://[::1]:8480" << true;
    QTest::newRow("http on another machine") << "http://directory.example.org" << false;
    QTest::newRow("http on a private address") << "http://192.168.1.10" << false;
    QTest::newRow("http on a name beginning like loopback") << "http://127.0.0.1.example" << false;
    QTest::newRow("another scheme") << "ftp://directory.example.org" << false;
    QTest::newRow("a file") << "file:///etc/passwd" << false;
    QTest::newRow("relative") << "directory.example.org" << false;
    QTest::newRow("empty") << "" << false;
}

void TestRequests::directoryAddressesAccepted()
{
    QFETCH(QString, url);
    QFETCH(bool, accepted);
    const QString error = TBXSchoolList::directoryURLError(url);
    // directoryURLError() returns an empty string for an accepted address, otherwise a message
    // that quotes the address. For the empty row the quoting check holds trivially and the
    // non-empty message is what counts.
    QCOMPARE(error.isEmpty(), accepted);
    if (!accepted)
        QVERIFY2(error.contains(url), qPrintable(error));
}

void TestRequests::directoryAddressComesFromTheFirstThatSetsIt_data()
{
    // Where the address is set: on the command line, in the environment, in
    // the member's settings, in the device's; the first that is set holds.
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("expected");
    const QString cl = "https://command.example", env = "http://127.0.0.1:7",
                  user = "https://user.example", sys = "https://system.example";
    // The environment's address uses http, which is accepted because it is on loopback.
    QTest::newRow("all") << cl << env << user << sys << cl;
    QTest::newRow("no command line") << QString() << env << user << sys << env;
    QTest::newRow("settings only") << QString() << QString() << user << sys << user;
    QTest::newRow("the device's only") << QString() << QString() << QString() << sys << sys;
    QTest::newRow("none") << QString() << QString() << QString() << QString()
                          << QString::fromUtf8(TBXBuildConfig::directoryURL);
    // A plain http address on another machine is refused, and the search then goes on to the next
    // source instead of stopping there.
    QTest::newRow("a refused member's setting")
        << QString() << QString() << "http://directory.example" << sys << sys;
}

void TestRequests::directoryAddressComesFromTheFirstThatSetsIt()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, environment);
    QFETCH(QString, user);
    QFETCH(QString, system);
    QFETCH(QString, expected);
    QTemporaryDir userDir, systemDir;
    // Both scopes are moved to temporary directories so that settings on the machine running the
    // test play no part. This must happen before directoryURL() reads any settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, userDir.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, systemDir.path());
    const auto write = [](const QString &dir, const QString &url) {
        // No file at all stands for a setting that is not set.
        if (url.isEmpty())
            return;
        QDir(dir).mkpath(TBXBuildConfig::applicationId);
        // The QFile is closed and its text flushed when the lambda returns, so the files are
        // complete before directoryURL() looks for them.
        QFile file(dir + "/" + TBXBuildConfig::applicationId + "/settings.conf");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("directory=" + url.toUtf8() + "\n");
    };
    write(userDir.path(), user);
    write(systemDir.path(), system);
    // An absent address is tested with the variable removed, not with one set to empty text.
    if (environment.isEmpty())
        qunsetenv("TBX_DIRECTORY_URL");
    else
        qputenv("TBX_DIRECTORY_URL", environment.toUtf8());
    TBXSchoolList::setDirectoryURL(commandLine);
    // The answer is kept and the process-wide state cleared before the comparison, because a
    // failing QCOMPARE returns at once and would skip the clearing.
    const QString found = TBXSchoolList::directoryURL();
    TBXSchoolList::setDirectoryURL(QString());
    qunsetenv("TBX_DIRECTORY_URL");
    QCOMPARE(found, expected);
}

void TestRequests::connectionRefusedIsTransportError()
{
    // Listening without naming a port makes the system pick a free one. The number is read before
    // close(), after which the socket no longer has it, and the connection to it is then refused.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    useSchoolAt(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    // A member command carries the token in its URL, which gives the checks at the end something
    // that could leak into the description.
    signIn("jan", "secret-token-123");

    Outcome<TBXSettings> outcome;
    TBXRecord::getMemberModelWithCommand<TBXSettings>("getFee", {}, capture(outcome));
    QTRY_COMPARE(outcome.calls, 1);
    QCOMPARE(outcome.error.code(), TBXError::Code::Transport);
    QVERIFY(!outcome.error.description().isEmpty());
    // The URL (and with it the member's token) never reaches a description.
    QVERIFY(!outcome.error.description().contains("secret-token-123"));
    QVERIFY(!outcome.error.description().contains("127.0.0.1"));
}

void TestRequests::missingSchoolURLIsUnsupported()
{
    TBXSession::currentSession()->setSchool(nullptr);
    Outcome<TBXSettings> outcome;
    TBXSettings::getWithCompletion(capture(outcome));
    // Even an error found without touching the network is delivered later, so callers can rely on
    // one order of events.
    QCOMPARE(outcome.calls, 0);
    QTRY_COMPARE(outcome.calls, 1);
    QCOMPARE(outcome.error.code(), TBXError::Code::Transport);
    QCOMPARE(outcome.error.description(), QStringLiteral("unsupported URL"));
}

void TestRequests::timesOut()
{
    QCOMPARE(TBXHTTPClient::shared().transferTimeout(), 60000);
    TBXHTTPClient::shared().setTransferTimeout(300);
    // The reply is held back for 3000 ms, ten times the timeout. An error within 2500 ms must
    // therefore come from the timeout and not from the reply.
    m_server->setReply("getSettings", 200, settingsJSON, 3000);
    signIn("jan", "secret-token-123");
    QElapsedTimer timer;
    timer.start();
    Outcome<TBXSettings> outcome;
    TBXRecord::getMemberModelWithCommand<TBXSettings>("getSettings", {}, capture(outcome));
    QTRY_COMPARE_WITH_TIMEOUT(outcome.calls, 1, 5000);
    QVERIFY(timer.elapsed() < 2500);
    QCOMPARE(outcome.error.code(), TBXError::Code::Transport);
    QCOMPARE(outcome.error.description(), QStringLiteral("The request timed out."));
}

void TestRequests::memberCommandWithoutMemberSendsNothing()
{
    // A usable reply is prepared, so the error below can come from nothing but the missing member.
    m_server->setReply("getFee", 200, "{}");
    Outcome<TBXSettings> outcome;
    TBXRecord::getMemberModelWithCommand<TBXSettings>("getFee", {}, capture(outcome));
    QCOMPARE(outcome.calls, 0);
    QTRY_COMPARE(outcome.calls, 1);
    QCOMPARE(outcome.error.code(), TBXError::Code::NotSignedIn);
    QCOMPARE(outcome.error.description(), QStringLiteral("No member is signed in."));
    // An empty request list might just mean that nothing has arrived yet. Once the later sentinel
    // request is in, an earlier one would have been seen as well.
    QVERIFY(TestSupport::sentinelArrived(*m_server));
    QVERIFY(TestSupport::requestsBesideSentinels(*m_server).isEmpty());
}

void TestRequests::memberCommandReadsCredentialsAtCallTime()
{
    m_server->setReply("getFee", 200, "{}");
    // The & and = in the token also check that credentials are escaped like other values.
    signIn("jan de vries", "tok&en=1");
    TBXRecord::getMemberModelWithCommand<TBXSettings>(
        "getFee", {{"extra", "x"}}, [](auto, auto) {});
    // The member changes before the event loop has run. If credentials were read when the request
    // is sent rather than when it is asked for, both requests would carry "piet|other" and the set
    // would hold one entry.
    signIn("piet", "other");
    TBXRecord::getMemberModelWithCommand<TBXSettings>("getFee", {}, [](auto, auto) {});
    QTRY_COMPARE(m_server->requestsFor("getFee").size(), 2);
    const auto requests = m_server->requestsFor("getFee");
    QSet<QString> ids;
    for (const auto &r : requests)
        ids.insert(r.value("id") + '|' + r.value("auth"));
    // A set is used because the two requests may reach the server in either order.
    QCOMPARE(ids, (QSet<QString>{"jan de vries|tok&en=1", "piet|other"}));
}

void TestRequests::settingsLoadPostsSettingsChanged()
{
    QSignalSpy spy(&TBXNotificationCenter::defaultCenter(), &TBXNotificationCenter::posted);
    m_server->setReply("getSettings", 200, settingsJSON);
    TBXAppContext::shared().loadSettings();
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("SettingsChanged"));
    QVERIFY(TBXSettings::sharedSettings());
    QVERIFY(TBXSettings::sharedSettings()->allow_publiclibrary());

    // A failed load leaves no settings, and is still announced.
    QByteArray missing(settingsJSON);
    // Without this required key the mapping fails although the status is 200.
    missing.replace("\"allow_extend\":1,", "");
    m_server->setReply("getSettings", 200, missing);
    TBXAppContext::shared().loadSettings();
    QTRY_COMPARE(spy.count(), 2);
    // The settings from the first, successful load must be gone, not kept as a fallback.
    QVERIFY(!TBXSettings::sharedSettings());
}

// The tests need an event loop but no widgets, so they run without a display.
QTEST_GUILESS_MAIN(TestRequests)
#include "tst_requests.moc"
