// The stand-in directory and school servers (tbx-server), exercised over HTTP
// in-process with a temporary data folder.
#include <QSignalSpy>
#include <QTest>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <memory>

#include "TBXCode128.h"
#include "TBXDemoSchool.h"
#include "TBXDemoServer.h"
#include "TBXDemoStore.h"

namespace {

// Plain copy of a finished HTTP answer, so that tests can keep using it after the network reply
// object is gone. A status of 0 means no HTTP status line was received, which fails every
// comparison with 200, 401 or 404.
struct Reply
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QJsonValue json() const
    {
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        if (doc.isArray())
            return doc.array();
        return doc.object();
    }
    // A body that is not JSON, or that is JSON of the other kind, gives an empty object here and
    // an empty array below. A test therefore fails on its next key or size check instead of on the
    // parse itself.
    QJsonObject object() const { return QJsonDocument::fromJson(body).object(); }
    QJsonArray array() const { return QJsonDocument::fromJson(body).array(); }
};

// Gives the date in the form the server uses in its JSON. The year comes first and month and day
// are zero-padded, so the tests can order dates by comparing the strings with < and >.
QString today(int offset = 0)
{
    return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
}

// Reports the first key that is absent or null, together with the whole object. Empty strings,
// false and 0 count as present. QFAIL returns from this helper only: the test is marked as failed,
// but the calling function carries on with its next line.
void verifyKeys(const QJsonObject &object, const QStringList &keys)
{
    for (const QString &key : keys) {
        if (!object.contains(key) || object.value(key).isNull())
            QFAIL(qPrintable(
                QStringLiteral("missing key %1 in %2")
                    .arg(key,
                         QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)))));
    }
}

// The keys shared by the rows of the loan, reservation, history, featured and search lists. Each
// test adds the keys of its own list with +.
const QStringList kListRowKeys
    = {QStringLiteral("title"), QStringLiteral("author"), QStringLiteral("cover_url")};
// The keys that getBook and getItem have in common; bookItemCoverAndEbook adds the ones that
// differ.
const QStringList kElementKeys = {QStringLiteral("title"),
                                  QStringLiteral("author"),
                                  QStringLiteral("category"),
                                  QStringLiteral("sisocode"),
                                  QStringLiteral("material"),
                                  QStringLiteral("level"),
                                  QStringLiteral("genre"),
                                  QStringLiteral("firstyear"),
                                  QStringLiteral("summary"),
                                  QStringLiteral("cover"),
                                  QStringLiteral("cover_url"),
                                  QStringLiteral("stars"),
                                  QStringLiteral("num_ratings")};
// Used to log anna in and, in logLinesCarryNoSecrets, as the text that must not turn up in the
// log.
const QString kPassword = QStringLiteral("anna2024");

} // namespace

// Qt Test runs the private slots in the order of their declaration, and they all work on one
// server and one data folder, so a change made by one test is seen by the next. For instance
// memberListsHaveTheirShape needs anna's overdue loan, which renewal later extends, so it has to
// stay ahead of it. A slot named x_data supplies the rows for slot x. The login() overload with
// parameters is a helper outside the slots section, so it is not run as a test.
class TestDemoServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void directoryListsSchoolsOnTheirOwnPorts();
    void settingsPerSchool();
    void login_data();
    void login();
    void registerThenLogIn();
    void passwordRequestAnswersTheSameForEveryAddress();
    void memberListsHaveTheirShape();
    void featuredListsAndReviews();
    void wrongTokenIsRefused_data();
    void wrongTokenIsRefused();
    void bookItemCoverAndEbook();
    void search_data();
    void search();
    void hostileSearchTextIsHarmless_data();
    void hostileSearchTextIsHarmless();
    void publicLibraryPaging();
    void renewal();
    void reservations();
    void reviews();
    void deleteMessage();
    void photoAndBarcode();
    void datesFollowTheCalendar();
    void logLinesCarryNoSecrets();
    void statePersistsAcrossRestart();
    void code128Table();
    void binaryStopsOnSigterm();

private:
    Reply
    get(const QUrl &base, const QString &command, const QList<QPair<QString, QString>> &query = {});
    Reply getPath(const QUrl &url);
    QString login(const QUrl &school, const QString &id, const QString &password);
    QUrl schoolUrl(int index) const;
    QList<QPair<QString, QString>> creds(const QList<QPair<QString, QString>> &extra = {}) const;

    // Members are destroyed in reverse order, so with the folder declared first it is removed only
    // after the server that works in it is gone.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TBXDemoServer> m_server;
    std::unique_ptr<QNetworkAccessManager> m_nam;
    // Filled by the log handler, which holds a pointer to this object. It is declared after
    // m_server and so would be destroyed first, which is why cleanupTestCase resets the server
    // explicitly while the list still exists.
    QStringList m_log;
    QString m_token; // anna at school 1001
};

// Starts the shared server and logs anna in once. If a check fails here, Qt Test runs none of the
// test functions, so they may rely on m_server and m_nam being set.
void TestDemoServer::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_server = std::make_unique<TBXDemoServer>();
    // Installed before start(), so that nothing logged while starting up can miss it.
    // statePersistsAcrossRestart has to repeat this for the server it creates, because the handler
    // belongs to the instance.
    m_server->setLogHandler([this](const QString &line) { m_log.append(line); });
    QString error;
    // No fixed port is asked for; the tests read the real addresses back through directoryUrl()
    // and baseUrl() and must not assume port numbers.
    QVERIFY2(m_server->start(m_dir->path(), 0, &error), qPrintable(error));
    m_nam = std::make_unique<QNetworkAccessManager>();
    m_token = login(schoolUrl(0), QStringLiteral("anna"), kPassword);
    QVERIFY(!m_token.isEmpty());
}

// The client goes first, so no connection of its own is still open when the server is destroyed.
// The data folder follows later, with the test object.
void TestDemoServer::cleanupTestCase()
{
    m_nam.reset();
    m_server.reset();
}

// Takes a position in schools(), not a school id: position 0 is school 1001. The address is read
// from the current m_server at each call, so it stays right after statePersistsAcrossRestart has
// put a new server on other ports. An index outside the list is not allowed.
QUrl TestDemoServer::schoolUrl(int index) const
{
    return QUrl(m_server->schools().at(index)->baseUrl());
}

// Builds the query that identifies anna, followed by the parameters of the command itself. The
// token belongs to school 1001, so these credentials are meant for schoolUrl(0); at another school
// they have to be refused, as wrongTokenIsRefused checks.
QList<QPair<QString, QString>>
TestDemoServer::creds(const QList<QPair<QString, QString>> &extra) const
{
    QList<QPair<QString, QString>> q
        = {{QStringLiteral("id"), QStringLiteral("anna")}, {QStringLiteral("auth"), m_token}};
    q.append(extra);
    return q;
}

// Turns the asynchronous request into a blocking call. Waiting on the spy runs the event loop,
// which the network classes need in order to make progress, and gives up after 20 seconds.
Reply TestDemoServer::getPath(const QUrl &url)
{
    QNetworkRequest request(url);
    QNetworkReply *reply = m_nam->get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // The wait is for a new signal. Had the reply finished already, no further signal would come
    // and the call would sit out the full 20 seconds.
    if (!reply->isFinished())
        finished.wait(20000);
    Reply r;
    // Without a status line the attribute is an invalid variant, and toInt() turns that into 0.
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.body = reply->readAll();
    r.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // The caller of QNetworkAccessManager::get() has to free the reply. This is done from the
    // event loop and only after status, body and header have been copied.
    reply->deleteLater();
    return r;
}

// Builds the address as encoded bytes and passes it to getPath(). The base must come without a
// trailing slash, because the target brings its own.
Reply TestDemoServer::get(const QUrl &base,
                          const QString &command,
                          const QList<QPair<QString, QString>> &query)
{
    // Encode the way the client does: everything but letters, digits, - . _
    QByteArray target = "/" + command.toUtf8() + ".ashx";
    QByteArrayList pairs;
    // The second argument adds "~" to the characters that get escaped, which Qt would otherwise
    // leave alone. "5/5? Zeker" becomes "5%2F5%3F%20Zeker", so a &, ? or = inside a value cannot
    // be taken for a separator. Names are not escaped and must be plain ASCII. An empty value is
    // still sent, as "password=".
    for (const auto &pair : query)
        pairs.append(pair.first.toUtf8() + '=' + pair.second.toUtf8().toPercentEncoding("", "~"));
    if (!pairs.isEmpty())
        target += '?' + pairs.join('&');
    // fromEncoded() takes the bytes as already escaped, so "%26" reaches the server as an escaped
    // & and is not escaped a second time.
    return getPath(QUrl::fromEncoded(base.toEncoded() + target));
}

// Returns the accountid, which the other commands expect as "auth". A refused login does not give
// an empty string but "00000000"; empty means the answer held no such key.
QString TestDemoServer::login(const QUrl &school, const QString &id, const QString &password)
{
    const Reply r = get(school,
                        QStringLiteral("amLogin"),
                        {{QStringLiteral("id"), id}, {QStringLiteral("password"), password}});
    return r.object().value(QStringLiteral("accountid")).toString();
}

// Reads the directory and then calls the server behind every entry, so an address that is listed
// but does not answer fails the test.
void TestDemoServer::directoryListsSchoolsOnTheirOwnPorts()
{
    const Reply r = get(m_server->directoryUrl(), QStringLiteral("getSchools"));
    QCOMPARE(r.status, 200);
    QVERIFY(r.body.startsWith('['));
    QVERIFY(r.contentType.startsWith("application/json"));
    const QJsonArray schools = r.array();
    QVERIFY(schools.size() >= 8);
    QSet<QString> places, ports;
    bool lowerCaseName = false;
    for (const QJsonValue &v : schools) {
        const QJsonObject s = v.toObject();
        verifyKeys(s,
                   {QStringLiteral("schoolid"),
                    QStringLiteral("name"),
                    QStringLiteral("place"),
                    QStringLiteral("residence"),
                    QStringLiteral("country"),
                    QStringLiteral("url")});
        places.insert(s.value(QStringLiteral("place")).toString());
        const QUrl url(s.value(QStringLiteral("url")).toString());
        QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
        // The address must stop at host and port, since the client puts its command path behind
        // it.
        QVERIFY(url.path().isEmpty() || url.path() == QLatin1String("/"));
        // url.port() is -1 when an address names no port. Such entries, like two schools on one
        // port, would collapse in the set and make it smaller than the list.
        ports.insert(QString::number(url.port()));
        // Collects over the loop whether some school name starts with a small letter, so that a
        // client gets to deal with such a name. at(0) needs a name that is not empty.
        lowerCaseName |= s.value(QStringLiteral("name")).toString().at(0).isLower();
        // Each entry's server answers for its school.
        const Reply settings = getPath(url.resolved(QUrl(QStringLiteral("/getSettings.ashx"))));
        // The request resolves an absolute path against the address, which replaces the path and
        // so works with and without a final slash.
        QCOMPARE(settings.status, 200);
    }
    QVERIFY(places.size() >= 4);
    QCOMPARE(ports.size(), schools.size());
    QVERIFY(lowerCaseName);
}

// Goes over every school, because the settings differ between them and the client decides from
// them what to offer.
void TestDemoServer::settingsPerSchool()
{
    int withoutPublicLibrary = 0;
    for (TBXDemoSchool *school : m_server->schools()) {
        const Reply r = get(QUrl(school->baseUrl()), QStringLiteral("getSettings"));
        QCOMPARE(r.status, 200);
        const QJsonObject s = r.object();
        // isBool() insists on a real JSON boolean; 1 or "true" would fail, and so would a missing
        // key. The flag is passed as the message, so a failure shows which one it was.
        for (const char *flag : {"allow_writereviews",
                                 "allow_showreviewer",
                                 "allow_extend",
                                 "allow_extendifoverdue",
                                 "allow_reservation",
                                 "reserve_onlyborroweditems",
                                 "allow_publiclibrary"})
            QVERIFY2(s.value(QLatin1String(flag)).isBool(), flag);
        QVERIFY(!s.value(QStringLiteral("libraryname")).toString().isEmpty());
        withoutPublicLibrary += s.value(QStringLiteral("allow_publiclibrary")).toBool() ? 0 : 1;
    }
    // Exactly one school has the public library turned off, so both cases are available to a
    // client without the data having to change.
    QCOMPARE(withoutPublicLibrary, 1);
}

// Rows for login(). The refused ones cover a wrong password, an empty one for a member who has a
// password, an id that does not exist, and an empty password for a reader who is not meant to log
// in at all.
void TestDemoServer::login_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("demo member") << QStringLiteral("demo") << QStringLiteral("demo") << true;
    QTest::newRow("member with prefix") << QStringLiteral("anna") << kPassword << true;
    QTest::newRow("wrong password") << QStringLiteral("anna") << QStringLiteral("anna") << false;
    QTest::newRow("empty password") << QStringLiteral("anna") << QString() << false;
    QTest::newRow("unknown member") << QStringLiteral("nobody") << QStringLiteral("x") << false;
    QTest::newRow("reader without login") << QStringLiteral("lezer001") << QString() << false;
}

void TestDemoServer::login()
{
    QFETCH(QString, id);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    const Reply r = get(schoolUrl(0),
                        QStringLiteral("amLogin"),
                        {{QStringLiteral("id"), id}, {QStringLiteral("password"), password}});
    QCOMPARE(r.status, 200);
    const QJsonObject o = r.object();
    // A refused login still carries every required key.
    verifyKeys(o,
               {QStringLiteral("accountid"),
                QStringLiteral("name"),
                QStringLiteral("email"),
                QStringLiteral("msg"),
                QStringLiteral("msg_en")});
    // Refusal is told only by the accountid "00000000", as the HTTP status is 200 either way. The
    // comparison turns that into a bool and holds it against the expected one, so both a wrong
    // acceptance and a wrong refusal fail.
    QCOMPARE(o.value(QStringLiteral("accountid")).toString() != QLatin1String("00000000"),
             accepted);
    QVERIFY(!o.value(QStringLiteral("msg")).toString().isEmpty());
    QVERIFY(!o.value(QStringLiteral("msg_en")).toString().isEmpty());
    // The two messages must differ, which catches one text being used for both languages.
    QVERIFY(o.value(QStringLiteral("msg")).toString()
            != o.value(QStringLiteral("msg_en")).toString());
    if (accepted) {
        QVERIFY(!o.value(QStringLiteral("name")).toString().isEmpty());
        // The particle of a surname travels in its own key, apart from the name.
        if (id == QLatin1String("anna"))
            QCOMPARE(o.value(QStringLiteral("prefix")).toString(), QStringLiteral("de"));
    }
}

// Works at the second school, so the new account stays away from the lists of anna that the other
// tests use. The password holds spaces and an ampersand, so it only survives if the query is
// escaped and unescaped correctly.
void TestDemoServer::registerThenLogIn()
{
    const QUrl school = schoolUrl(1);
    const QList<QPair<QString, QString>> params
        = {{QStringLiteral("id"), QStringLiteral("kees.nieuw")},
           {QStringLiteral("password"), QStringLiteral("geheim & veilig")},
           {QStringLiteral("prefix"), QStringLiteral("van")},
           {QStringLiteral("name"), QStringLiteral("Kees van Dam")},
           {QStringLiteral("email"), QStringLiteral("kees@example.org")}};
    const QJsonObject first = get(school, QStringLiteral("amRegister"), params).object();
    verifyKeys(first,
               {QStringLiteral("accountid"), QStringLiteral("msg"), QStringLiteral("msg_en")});
    const QString token = first.value(QStringLiteral("accountid")).toString();
    QVERIFY(token != QLatin1String("00000000"));
    // Registering hands out the same token that a later login gives, so a client can go on without
    // logging in again.
    QCOMPARE(login(school, QStringLiteral("kees.nieuw"), QStringLiteral("geheim & veilig")), token);
    // The same name again is refused; the member elsewhere is unknown.
    QCOMPARE(get(school, QStringLiteral("amRegister"), params)
                 .object()
                 .value(QStringLiteral("accountid"))
                 .toString(),
             QStringLiteral("00000000"));
    QCOMPARE(login(schoolUrl(2), QStringLiteral("kees.nieuw"), QStringLiteral("geheim & veilig")),
             QStringLiteral("00000000"));
    // The new member starts with empty lists, not an error.
    const Reply borrowed = get(
        school,
        QStringLiteral("getBorrowed"),
        {{QStringLiteral("id"), QStringLiteral("kees.nieuw")}, {QStringLiteral("auth"), token}});
    QCOMPARE(borrowed.status, 200);
    // Compared byte for byte: an empty list has to be a bare "[]", not null, an object or an error
    // page.
    QCOMPARE(borrowed.body, QByteArray("[]"));
}

void TestDemoServer::passwordRequestAnswersTheSameForEveryAddress()
{
    const QJsonObject known = get(schoolUrl(0),
                                  QStringLiteral("getPW"),
                                  {{QStringLiteral("email"), QStringLiteral("demo@example.org")}})
                                  .object();
    const QJsonObject unknown = get(schoolUrl(0),
                                    QStringLiteral("getPW"),
                                    {{QStringLiteral("email"), QStringLiteral("x@example.org")}})
                                    .object();
    verifyKeys(known, {QStringLiteral("msg"), QStringLiteral("msg_en")});
    // The complete answers have to be equal, so the caller cannot tell from them whether an
    // address is on file. The order of the keys plays no part in this comparison.
    QCOMPARE(known, unknown);
}

// Checks keys and value types of anna's lists, and also that the sample data covers the cases a
// client shows differently. It relies on her loans and messages being as they were first created,
// before renewal and deleteMessage change them.
void TestDemoServer::memberListsHaveTheirShape()
{
    const QUrl school = schoolUrl(0);
    const Reply borrowed = get(school, QStringLiteral("getBorrowed"), creds());
    QVERIFY(borrowed.body.startsWith('['));
    QStringList dues;
    for (const QJsonValue &v : borrowed.array()) {
        const QJsonObject o = v.toObject();
        verifyKeys(o,
                   kListRowKeys + QStringList{QStringLiteral("itemid"), QStringLiteral("duedate")});
        dues.append(o.value(QStringLiteral("duedate")).toString());
    }
    QVERIFY(dues.size() >= 4);
    // One loan has to be overdue, one due today and one due later. The dates are compared as
    // strings, which works because of their form.
    QVERIFY(std::any_of(dues.begin(), dues.end(), [](const QString &d) { return d < today(); }));
    QVERIFY(dues.contains(today()));
    QVERIFY(std::any_of(dues.begin(), dues.end(), [](const QString &d) { return d > today(); }));

    const Reply reservations = get(school, QStringLiteral("getReservations"), creds());
    QVERIFY(reservations.body.startsWith('['));
    // Gathers the distinct values of "available"; both must occur, so the list holds a reservation
    // that can be collected as well as one that still has to wait.
    QSet<bool> availability;
    for (const QJsonValue &v : reservations.array()) {
        const QJsonObject o = v.toObject();
        verifyKeys(o,
                   kListRowKeys
                       + QStringList{QStringLiteral("bookid"),
                                     QStringLiteral("resdate"),
                                     QStringLiteral("available"),
                                     QStringLiteral("status"),
                                     QStringLiteral("resid")});
        // The reservation id is a string, whereas the message id further down is a number. The
        // tests pin both types, since a client parsing them strictly would break if either
        // changed.
        QVERIFY(o.value(QStringLiteral("resid")).isString());
        availability.insert(o.value(QStringLiteral("available")).toBool());
    }
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping,
    // and would split the macro argument at the comma.
    QCOMPARE(availability, (QSet<bool>{true, false}));

    const Reply history = get(school, QStringLiteral("getHistory"), creds());
    QVERIFY(history.body.startsWith('['));
    QVERIFY(history.array().size() >= 5);
    for (const QJsonValue &v : history.array())
        verifyKeys(v.toObject(),
                   kListRowKeys
                       + QStringList{QStringLiteral("bookid"), QStringLiteral("lenddate")});

    const Reply messages = get(school, QStringLiteral("getMessages"), creds());
    QVERIFY(messages.body.startsWith('{'));
    int push = 0;
    const QJsonArray list = messages.object().value(QStringLiteral("messages")).toArray();
    QVERIFY(list.size() >= 3);
    for (const QJsonValue &v : list) {
        const QJsonObject o = v.toObject();
        verifyKeys(o,
                   {QStringLiteral("msgid"),
                    QStringLiteral("subject"),
                    QStringLiteral("message"),
                    QStringLiteral("msgdate"),
                    QStringLiteral("msgtime"),
                    QStringLiteral("pushmsg")});
        // isDouble() is true for every JSON number, whole ones included, and false for a number
        // sent as text.
        QVERIFY(o.value(QStringLiteral("msgid")).isDouble());
        // Two digits on both sides of the colon: "09:05" passes, "9:05" and "09:05:00" do not. The
        // ranges of hours and minutes are not checked.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$"))
                    .match(o.value(QStringLiteral("msgtime")).toString())
                    .hasMatch());
        push += o.value(QStringLiteral("pushmsg")).toBool() ? 1 : 0;
    }
    // Some messages must be push messages and some must not, so both kinds are present in the
    // list.
    QVERIFY(push > 0 && push < list.size());

    const QJsonObject fee = get(school, QStringLiteral("getFee"), creds()).object();
    // Amounts come as ready-made text with a decimal comma: "EUR 1,50" passes, while "EUR 1.50"
    // and "EUR 1,5" fail. A missing key reads as an empty string and fails too.
    const QRegularExpression euro(QStringLiteral("^EUR \\d+,\\d\\d$"));
    for (const char *key : {"overduefee", "remainingfee", "chargefee"})
        QVERIFY2(euro.match(fee.value(QLatin1String(key)).toString()).hasMatch(), key);
}

// Checks the featured lists, then follows one of anna's own reviews to the book it belongs to and
// looks for it there.
void TestDemoServer::featuredListsAndReviews()
{
    const QUrl school = schoolUrl(0);
    const QJsonArray lists = get(school, QStringLiteral("getFeatured"), creds())
                                 .object()
                                 .value(QStringLiteral("lists"))
                                 .toArray();
    QVERIFY(lists.size() >= 4);
    int empty = 0;
    for (const QJsonValue &v : lists) {
        const QJsonObject list = v.toObject();
        QVERIFY(!list.value(QStringLiteral("title")).toString().isEmpty());
        QVERIFY(list.value(QStringLiteral("items")).isArray());
        const QJsonArray items = list.value(QStringLiteral("items")).toArray();
        empty += items.isEmpty() ? 1 : 0;
        for (const QJsonValue &item : items)
            verifyKeys(item.toObject(), kListRowKeys + QStringList{QStringLiteral("bookid")});
    }
    // Exactly one list is empty. It must still come with a title and an "items" array, so a client
    // has to cope with a heading that has nothing under it.
    QCOMPARE(empty, 1);

    const QJsonObject mine = get(school, QStringLiteral("getUserReviews"), creds()).object();
    QCOMPARE(mine.value(QStringLiteral("id")).toString(), QStringLiteral("anna"));
    const QJsonArray reviews = mine.value(QStringLiteral("reviews")).toArray();
    QVERIFY(!reviews.isEmpty());
    for (const QJsonValue &v : reviews)
        verifyKeys(v.toObject(),
                   {QStringLiteral("reviewdate"),
                    QStringLiteral("stars"),
                    QStringLiteral("review"),
                    QStringLiteral("documentnr"),
                    QStringLiteral("author"),
                    QStringLiteral("title"),
                    QStringLiteral("cover_url")});
    // The user's own list names the book "documentnr" while getReviews calls it "bookid"; both
    // hold the same id. Taking the first entry is allowed because the list was just checked not to
    // be empty.
    const QString bookid
        = reviews.first().toObject().value(QStringLiteral("documentnr")).toString();
    const QJsonObject list
        = get(school, QStringLiteral("getReviews"), creds({{QStringLiteral("bookid"), bookid}}))
              .object();
    QCOMPARE(list.value(QStringLiteral("bookid")).toString(), bookid);
    int own = 0;
    for (const QJsonValue &v : list.value(QStringLiteral("reviews")).toArray()) {
        const QJsonObject o = v.toObject();
        verifyKeys(o,
                   {QStringLiteral("isreviewer"),
                    QStringLiteral("name"),
                    QStringLiteral("reviewdate"),
                    QStringLiteral("stars"),
                    QStringLiteral("review")});
        own += o.value(QStringLiteral("isreviewer")).toBool() ? 1 : 0;
    }
    // The same person may have one review per book, and the server marks it in the list, so
    // exactly one entry is flagged as anna's own.
    QCOMPARE(own, 1);
}

// Rows for wrongTokenIsRefused(). The column "isList" picks the way of refusing: the commands that
// read data answer 401, including getFee and getPhoto although they return no list, and the
// commands that change something answer 200 with success set to false.
void TestDemoServer::wrongTokenIsRefused_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("isList");
    for (const char *c : {"getBorrowed",
                          "getReservations",
                          "getHistory",
                          "getFeatured",
                          "getReviews",
                          "getUserReviews",
                          "getMessages",
                          "getFee",
                          "getPhoto"})
        QTest::newRow(c) << QString::fromLatin1(c) << true;
    for (const char *c : {"extend",
                          "addReservation",
                          "cancelReservation",
                          "addReview",
                          "deleteReview",
                          "deleteMessage"})
        QTest::newRow(c) << QString::fromLatin1(c) << false;
}

// Tries four wrong combinations of id and token on each command, then a good pair at the wrong
// school.
void TestDemoServer::wrongTokenIsRefused()
{
    QFETCH(QString, command);
    QFETCH(bool, isList);
    QString tampered = m_token;
    // Changes just the last character, so length and alphabet stay right. The choice between two
    // digits guarantees a difference: a token ending in 7 now ends in 0, one ending in 0 now ends
    // in 1.
    tampered.back() = tampered.back() == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    // The upper-case attempt checks that tokens are compared with regard to case; it differs from
    // the real token only if that holds a small letter. The third attempt leaves the token out
    // altogether.
    const QList<QList<QPair<QString, QString>>> attempts = {
        {{QStringLiteral("id"), QStringLiteral("anna")}, {QStringLiteral("auth"), tampered}},
        {{QStringLiteral("id"), QStringLiteral("anna")},
         {QStringLiteral("auth"), m_token.toUpper()}},
        {{QStringLiteral("id"), QStringLiteral("anna")}},
        // Another member's name with anna's token.
        {{QStringLiteral("id"), QStringLiteral("demo")}, {QStringLiteral("auth"), m_token}},
    };
    // Taken by value, because the loop appends to the query and the list of attempts is const.
    for (auto query : attempts) {
        // Valid values for the book and the stars, so that a command such as addReview has no
        // reason to refuse other than the token.
        query.append({QStringLiteral("bookid"), QStringLiteral("10001")});
        query.append({QStringLiteral("stars"), QStringLiteral("4")});
        const Reply r = get(schoolUrl(0), command, query);
        if (isList) {
            QCOMPARE(r.status, 401);
        } else {
            QCOMPARE(r.status, 200);
            const QJsonObject o = r.object();
            // Compared with an explicit false. A missing key would be undefined and fail here,
            // while toBool() would have turned it into false and let it pass.
            QCOMPARE(o.value(QStringLiteral("success")), QJsonValue(false));
            QVERIFY(!o.value(QStringLiteral("msg")).toString().isEmpty());
            QVERIFY(!o.value(QStringLiteral("msg_en")).toString().isEmpty());
        }
    }
    // The same token works at its own school only.
    const Reply elsewhere = get(schoolUrl(1), QStringLiteral("getFee"), creds());
    QCOMPARE(elsewhere.status, 401);
}

// Walks through sixty books and all their copies, counts the special cases it meets, and
// afterwards fetches an e-book and covers through the addresses found in the answers.
void TestDemoServer::bookItemCoverAndEbook()
{
    const QUrl school = schoolUrl(0);
    int lent = 0, ebooks = 0, covers = 0, placeholders = 0;
    QString pdfUrl;
    for (int id = 10001; id < 10061; ++id) {
        const Reply r = get(
            school, QStringLiteral("getBook"), {{QStringLiteral("bookid"), QString::number(id)}});
        QCOMPARE(r.status, 200);
        const QJsonObject book = r.object();
        verifyKeys(book,
                   kElementKeys
                       + QStringList{QStringLiteral("bookid"),
                                     QStringLiteral("country"),
                                     QStringLiteral("availability")});
        const QString coverUrl = book.value(QStringLiteral("cover_url")).toString();
        // A book without a cover gets the placeholder picture. Its "cover" then ends in ".gif" and
        // its "cover_url" in ".gif.ashx", and the two keys have to agree about it.
        if (coverUrl.endsWith(QLatin1String("/nietgevonden.gif.ashx"))) {
            ++placeholders;
            QVERIFY(book.value(QStringLiteral("cover"))
                        .toString()
                        .endsWith(QLatin1String("/nietgevonden.gif")));
        } else {
            ++covers;
        }
        for (const QJsonValue &v : book.value(QStringLiteral("availability")).toArray()) {
            const QJsonObject copy = v.toObject();
            verifyKeys(copy,
                       {QStringLiteral("itemid"),
                        QStringLiteral("residence"),
                        QStringLiteral("location"),
                        QStringLiteral("available"),
                        QStringLiteral("copynr")});
            QVERIFY(copy.value(QStringLiteral("copynr")).isDouble());
            // Only a copy that is lent out needs a due date, and it must be a real calendar date,
            // which fromString() checks along with the form.
            if (!copy.value(QStringLiteral("available")).toBool()) {
                ++lent;
                QVERIFY(QDate::fromString(copy.value(QStringLiteral("duedate")).toString(),
                                          QStringLiteral("yyyy-MM-dd"))
                            .isValid());
            }
            // Looks up each copy by its own id. The answer has to lead back to the book it was
            // found under, so the two commands cannot drift apart.
            const QJsonObject item
                = get(school,
                      QStringLiteral("getItem"),
                      {{QStringLiteral("itemid"), copy.value(QStringLiteral("itemid")).toString()}})
                      .object();
            verifyKeys(item,
                       kElementKeys
                           + QStringList{QStringLiteral("itemid"),
                                         QStringLiteral("bookid"),
                                         QStringLiteral("publisher"),
                                         QStringLiteral("place"),
                                         QStringLiteral("series"),
                                         QStringLiteral("part"),
                                         QStringLiteral("edition"),
                                         QStringLiteral("collation"),
                                         QStringLiteral("yearofissue"),
                                         QStringLiteral("isbn"),
                                         QStringLiteral("pdf"),
                                         QStringLiteral("location"),
                                         QStringLiteral("residence")});
            QCOMPARE(item.value(QStringLiteral("bookid")).toString(), QString::number(id));
            // The key is present for every copy, and is empty where there is no e-book. The last
            // address found is the one fetched after the loop.
            if (!item.value(QStringLiteral("pdf")).toString().isEmpty()) {
                ++ebooks;
                pdfUrl = item.value(QStringLiteral("pdf")).toString();
            }
        }
    }
    QVERIFY(lent > 0);
    QVERIFY(ebooks > 0);
    // Both kinds must occur more than ten times among the sixty books, so a client shows plenty of
    // real covers and of placeholders.
    QVERIFY(covers > 10 && placeholders > 10);

    const Reply pdf = getPath(QUrl(pdfUrl));
    QCOMPARE(pdf.status, 200);
    QCOMPARE(pdf.contentType, QByteArray("application/pdf"));
    QVERIFY(pdf.body.startsWith("%PDF-1.4"));
    // The end marker shows that the document arrived complete; trimmed() allows for a line break
    // behind it.
    QVERIFY(pdf.body.trimmed().endsWith("%%EOF"));
    QVERIFY(QUrl(pdfUrl).fileName().endsWith(QLatin1String(".pdf")));

    // Covers at the height the client asks for (it appends "?height=").
    const QString coverUrl = get(school,
                                 QStringLiteral("getBook"),
                                 {{QStringLiteral("bookid"), QStringLiteral("10001")}})
                                 .object()
                                 .value(QStringLiteral("cover_url"))
                                 .toString();
    // The client appends its own query to this address, so it must not contain one already.
    QVERIFY(!coverUrl.contains(QLatin1Char('?')));
    // Two different heights, so a server that ignores the parameter and sends a fixed size fails
    // at least once. Data that cannot be decoded gives a null image of height 0, which fails as
    // well.
    for (int height : {120, 333}) {
        const Reply image = getPath(QUrl(coverUrl + QStringLiteral("?height=%1").arg(height)));
        QCOMPARE(image.status, 200);
        const QImage cover = QImage::fromData(image.body);
        QCOMPARE(cover.height(), height);
        QVERIFY(cover.width() < cover.height());
    }
    // The placeholder has to answer with a height in its address too, but only its format is
    // checked here, not its size.
    const Reply gif = getPath(
        QUrl(school.toString() + QStringLiteral("/img/nietgevonden.gif.ashx?height=120")));
    QCOMPARE(gif.status, 200);
    QVERIFY(gif.body.startsWith("GIF89a"));

    QCOMPARE(get(school,
                 QStringLiteral("getBook"),
                 {{QStringLiteral("bookid"), QStringLiteral("99999")}})
                 .status,
             404);
    QCOMPARE(get(school, QStringLiteral("noSuchCommand")).status, 404);
}

// Rows for search(). The first column is used as the name of the query parameter, which decides
// the field that is searched; an empty last column means that nothing may be found.
void TestDemoServer::search_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expectedTitle");
    QTest::newRow("title, any case") << QStringLiteral("title") << QStringLiteral("max HAVELAAR")
                                     << QStringLiteral("Max Havelaar");
    // The search text has no accents and the title does, so both have to be reduced to the same
    // form before they are compared.
    QTest::newRow("title without accents")
        << QStringLiteral("title") << QStringLiteral("miserables")
        << QStringLiteral("Les Misérables");
    // The author is given as surname, first name and then the particle, which is the order in
    // which the client sends it.
    QTest::newRow("author with particle")
        << QStringLiteral("author") << QStringLiteral("Eeden, Frederik van")
        << QStringLiteral("De kleine Johannes");
    QTest::newRow("abstract") << QStringLiteral("abstract") << QStringLiteral("Windekind")
                              << QStringLiteral("De kleine Johannes");
    QTest::newRow("keyword") << QStringLiteral("keyword") << QStringLiteral("sciencefiction")
                             << QStringLiteral("The Time Machine");
    QTest::newRow("no hit") << QStringLiteral("title") << QStringLiteral("qqqzzz") << QString();
}

void TestDemoServer::search()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, expectedTitle);
    const Reply r = get(schoolUrl(0), QStringLiteral("search"), {{key, text}});
    QCOMPARE(r.status, 200);
    QVERIFY(r.body.startsWith('['));
    QStringList titles;
    for (const QJsonValue &v : r.array()) {
        const QJsonObject o = v.toObject();
        verifyKeys(o,
                   kListRowKeys
                       + QStringList{QStringLiteral("bookid"),
                                     QStringLiteral("category"),
                                     QStringLiteral("material"),
                                     QStringLiteral("stars"),
                                     QStringLiteral("num_ratings")});
        titles.append(o.value(QStringLiteral("title")).toString());
    }
    // Where a title is expected it only has to be among the hits, so books can be added to the
    // sample data without breaking a row. On failure all the titles found are printed.
    if (expectedTitle.isEmpty())
        QVERIFY(titles.isEmpty());
    else
        QVERIFY2(titles.contains(expectedTitle), qPrintable(titles.join(QStringLiteral(" | "))));
}

// Rows with text that has a meaning in SQL. "%" and "_" are the wildcards of LIKE: passed on as
// they are, a lone "%" would match every title, and "_" any single character.
void TestDemoServer::hostileSearchTextIsHarmless_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("drop table") << QStringLiteral("search") << QStringLiteral("title")
                                << QStringLiteral("'; DROP TABLE books; --");
    QTest::newRow("quote in author") << QStringLiteral("search") << QStringLiteral("author")
                                     << QStringLiteral("O'Brien\" OR 1=1 --");
    QTest::newRow("wildcard alone")
        << QStringLiteral("search") << QStringLiteral("title") << QStringLiteral("%");
    QTest::newRow("underscore alone")
        << QStringLiteral("search") << QStringLiteral("keyword") << QStringLiteral("_");
    QTest::newRow("public library") << QStringLiteral("searchOB") << QStringLiteral("searchterm")
                                    << QStringLiteral("x' OR '1'='1");
}

void TestDemoServer::hostileSearchTextIsHarmless()
{
    QFETCH(QString, command);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QList<QPair<QString, QString>> query = {{key, text}};
    // The public library search works in pages, so it gets a page size and a starting point as
    // publicLibraryPaging does; without them an empty answer might have another cause than the
    // text.
    if (command == QLatin1String("searchOB"))
        query += {{QStringLiteral("maxrecords"), QStringLiteral("10")},
                  {QStringLiteral("offset"), QStringLiteral("0")}};
    const Reply r = get(schoolUrl(0), command, query);
    QCOMPARE(r.status, 200);
    QCOMPARE(r.body, QByteArray("[]")); // taken as text: nothing matches, nothing leaks
    // The catalogue is intact afterwards.
    const Reply after = get(schoolUrl(0),
                            QStringLiteral("search"),
                            {{QStringLiteral("title"), QStringLiteral("Havelaar")}});
    // A normal search still finds its one title, and the count below is taken straight from the
    // database, so books missing from it would show even if this one were left.
    QCOMPARE(after.array().size(), 1);
    QVERIFY(m_server->store()
                ->selectOne(QStringLiteral("SELECT COUNT(*) AS n FROM books"))
                .value(QStringLiteral("n"))
                .toInt()
            >= 200);
}

// Reads one search result page by page and checks that the pages together give the complete
// result.
void TestDemoServer::publicLibraryPaging()
{
    QVERIFY(m_server->store()
                ->selectOne(QStringLiteral("SELECT COUNT(*) AS n FROM obbooks"))
                .value(QStringLiteral("n"))
                .toInt()
            >= 300);
    // Fetches at most max hits for a fixed search term, starting from the given offset.
    auto page = [this](int max, int offset) {
        return get(schoolUrl(0),
                   QStringLiteral("searchOB"),
                   {{QStringLiteral("searchterm"), QStringLiteral("verne")},
                    {QStringLiteral("maxrecords"), QString::number(max)},
                    {QStringLiteral("offset"), QString::number(offset)}});
    };
    const Reply first = page(4, 0);
    QVERIFY(first.body.startsWith('['));
    const QJsonArray a = first.array();
    QCOMPARE(a.size(), 4);
    // Every row carries the number of hits in the whole result, not in its page. That is how a
    // client knows when to stop.
    const int total = a.first().toObject().value(QStringLiteral("count")).toInt();
    // More than eight hits means at least three pages of four, so there is a page in the middle as
    // well.
    QVERIFY(total > 8);
    QSet<QString> seen;
    int received = 0;
    // With a total of 10 the offsets are 0, 4 and 8, and the pages must hold 4, 4 and 2 rows,
    // which is what the smaller of 4 and the remainder gives.
    for (int offset = 0; offset < total; offset += 4) {
        const QJsonArray hits = page(4, offset).array();
        QCOMPARE(hits.size(), qMin(4, total - offset));
        for (const QJsonValue &v : hits) {
            const QJsonObject o = v.toObject();
            verifyKeys(o,
                       kListRowKeys
                           + QStringList{QStringLiteral("bookid"),
                                         QStringLiteral("category"),
                                         QStringLiteral("material"),
                                         QStringLiteral("genre"),
                                         QStringLiteral("isbn"),
                                         QStringLiteral("collation"),
                                         QStringLiteral("summary"),
                                         QStringLiteral("ob_url"),
                                         QStringLiteral("count")});
            QCOMPARE(o.value(QStringLiteral("count")).toInt(), total);
            seen.insert(o.value(QStringLiteral("bookid")).toString());
            ++received;
        }
    }
    // The first count shows that no row is lacking, the second that no book came twice. Together
    // they require the same order of hits at every call, since otherwise a book could appear on
    // two pages and another on none.
    QCOMPARE(received, total);
    QCOMPARE(seen.size(), total);
    // An offset just behind the last hit gives an empty list. It then has no row that could carry
    // the total.
    QCOMPARE(page(4, total).body, QByteArray("[]"));
    const QString obUrl = a.first().toObject().value(QStringLiteral("ob_url")).toString();
    const Reply html = getPath(QUrl(obUrl));
    QCOMPARE(html.status, 200);
    QVERIFY(html.contentType.startsWith("text/html"));
}

// Extends an overdue loan, repeats that until the server refuses, and then tries the reasons for
// refusal. It changes the due dates of anna's loans for the tests that follow.
void TestDemoServer::renewal()
{
    const QUrl school = schoolUrl(0);
    // A snapshot from before the renewals. It is used again further down for its item ids, not for
    // its dates, which are out of date by then.
    const QJsonArray loans = get(school, QStringLiteral("getBorrowed"), creds()).array();
    QJsonObject overdue;
    for (const QJsonValue &v : loans) {
        if (v.toObject().value(QStringLiteral("duedate")).toString() < today())
            overdue = v.toObject();
    }
    QVERIFY(!overdue.isEmpty());
    const QString itemid = overdue.value(QStringLiteral("itemid")).toString();

    const QJsonObject renewed
        = get(school, QStringLiteral("extend"), creds({{QStringLiteral("itemid"), itemid}}))
              .object();
    QCOMPARE(renewed.value(QStringLiteral("success")), QJsonValue(true));
    const QString newDue = renewed.value(QStringLiteral("duedate")).toString();
    // The new date has to lie after today, so an extension counted from an old due date that still
    // ended in the past would not do.
    QVERIFY(newDue > today());
    bool found = false;
    for (const QJsonValue &v : get(school, QStringLiteral("getBorrowed"), creds()).array()) {
        if (v.toObject().value(QStringLiteral("itemid")).toString() == itemid) {
            // The date in the answer must be the stored one, so a client may show it without
            // reloading the list.
            QCOMPARE(v.toObject().value(QStringLiteral("duedate")).toString(), newDue);
            found = true;
        }
    }
    QVERIFY(found);

    // Renew until the limit; then it is refused with a message in both languages.
    QJsonObject refused;
    // One renewal has succeeded already and up to five more are tried, so a refusal must come at
    // the sixth at the latest. Otherwise the loop ends with a successful answer and the check
    // below fails.
    for (int i = 0; i < 5; ++i) {
        refused = get(school, QStringLiteral("extend"), creds({{QStringLiteral("itemid"), itemid}}))
                      .object();
        if (!refused.value(QStringLiteral("success")).toBool())
            break;
    }
    QCOMPARE(refused.value(QStringLiteral("success")), QJsonValue(false));
    QVERIFY(!refused.value(QStringLiteral("msg")).toString().isEmpty());
    QVERIFY(!refused.value(QStringLiteral("msg_en")).toString().isEmpty());

    // A loan of a title that someone else reserved cannot be renewed.
    int refusedForReservation = 0;
    for (const QJsonValue &v : loans) {
        const QString id = v.toObject().value(QStringLiteral("itemid")).toString();
        const QJsonObject r
            = get(school, QStringLiteral("extend"), creds({{QStringLiteral("itemid"), id}}))
                  .object();
        if (!r.value(QStringLiteral("success")).toBool()
            && r.value(QStringLiteral("msg_en")).toString().contains(QLatin1String("reserved")))
            ++refusedForReservation;
    }
    QCOMPARE(refusedForReservation, 1);

    // Someone else's copy.
    const QJsonObject notMine
        = get(school,
              QStringLiteral("extend"),
              creds({{QStringLiteral("itemid"), QStringLiteral("1001-10001-1")}}))
              .object();
    QCOMPARE(notMine.value(QStringLiteral("success")), QJsonValue(false));
}

// Takes one reservation through its whole life: placed, refused a second time, found in the list,
// cancelled, gone. The book must not be reserved by anna beforehand, and nothing is left behind.
void TestDemoServer::reservations()
{
    const QUrl school = schoolUrl(0);
    const QString bookid = QStringLiteral("10150");
    const QJsonObject placed
        = get(school, QStringLiteral("addReservation"), creds({{QStringLiteral("bookid"), bookid}}))
              .object();
    QCOMPARE(placed.value(QStringLiteral("success")), QJsonValue(true));
    QCOMPARE(placed.value(QStringLiteral("resdate")).toString(), today());

    const QJsonObject duplicate
        = get(school, QStringLiteral("addReservation"), creds({{QStringLiteral("bookid"), bookid}}))
              .object();
    QCOMPARE(duplicate.value(QStringLiteral("success")), QJsonValue(false));
    QVERIFY(!duplicate.value(QStringLiteral("msg_en")).toString().isEmpty());

    // Cancelling needs the id of the reservation, not of the book, so it is looked up in the list.
    // An empty string afterwards means that the book was not there.
    QString resid;
    for (const QJsonValue &v : get(school, QStringLiteral("getReservations"), creds()).array()) {
        if (v.toObject().value(QStringLiteral("bookid")).toString() == bookid)
            resid = v.toObject().value(QStringLiteral("resid")).toString();
    }
    QVERIFY(!resid.isEmpty());
    const QJsonObject cancelled = get(school,
                                      QStringLiteral("cancelReservation"),
                                      creds({{QStringLiteral("resid"), resid}}))
                                      .object();
    QCOMPARE(cancelled.value(QStringLiteral("success")), QJsonValue(true));
    for (const QJsonValue &v : get(school, QStringLiteral("getReservations"), creds()).array())
        QVERIFY(v.toObject().value(QStringLiteral("resid")).toString() != resid);
    // The id is no longer valid after the first cancellation, so repeating it must fail and not be
    // reported as done.
    QCOMPARE(
        get(school, QStringLiteral("cancelReservation"), creds({{QStringLiteral("resid"), resid}}))
            .object()
            .value(QStringLiteral("success")),
        QJsonValue(false));
    QCOMPARE(get(school,
                 QStringLiteral("addReservation"),
                 creds({{QStringLiteral("bookid"), QStringLiteral("nope")}}))
                 .object()
                 .value(QStringLiteral("success")),
             QJsonValue(false));
}

// Adds, replaces and deletes a review, and reads it back from the server after each step.
void TestDemoServer::reviews()
{
    const QUrl school = schoolUrl(0);
    const QString bookid = QStringLiteral("10160");
    // Asks the server anew at each call, so it shows the stored state. It returns a list and not a
    // single review, so that a second one by the same member would be noticed.
    auto ownReviews = [&] {
        QList<QJsonObject> own;
        for (const QJsonValue &v :
             get(school, QStringLiteral("getReviews"), creds({{QStringLiteral("bookid"), bookid}}))
                 .object()
                 .value(QStringLiteral("reviews"))
                 .toArray()) {
            if (v.toObject().value(QStringLiteral("isreviewer")).toBool())
                own.append(v.toObject());
        }
        return own;
    };
    get(school, QStringLiteral("deleteReview"), creds({{QStringLiteral("bookid"), bookid}}));
    // The deletion just before clears whatever the sample data may hold for this book. Its answer
    // is ignored, because there may have been nothing to delete.
    QVERIFY(ownReviews().isEmpty());

    // Contains characters that separate parts of a query, as well as accented letters, and must
    // come back unchanged. This covers the escaping on the way in and UTF-8 in both directions.
    const QString text = QStringLiteral("Spannend & mooi: 5/5? Zeker, één aanrader!");
    QCOMPARE(get(school,
                 QStringLiteral("addReview"),
                 creds({{QStringLiteral("bookid"), bookid},
                        {QStringLiteral("stars"), QStringLiteral("4")},
                        {QStringLiteral("review"), text}}))
                 .object()
                 .value(QStringLiteral("success")),
             QJsonValue(true));
    QCOMPARE(ownReviews().size(), 1);
    QCOMPARE(ownReviews().first().value(QStringLiteral("review")).toString(), text);
    QCOMPARE(ownReviews().first().value(QStringLiteral("reviewdate")).toString(), today());

    // The same command replaces it; an empty text is allowed.
    QCOMPARE(get(school,
                 QStringLiteral("addReview"),
                 creds({{QStringLiteral("bookid"), bookid},
                        {QStringLiteral("stars"), QStringLiteral("2")},
                        {QStringLiteral("review"), QString()}}))
                 .object()
                 .value(QStringLiteral("success")),
             QJsonValue(true));
    // Still a single review: the second command has overwritten the first instead of adding to it,
    // and the empty text has replaced the old one.
    QCOMPARE(ownReviews().size(), 1);
    QCOMPARE(ownReviews().first().value(QStringLiteral("stars")).toInt(), 2);
    QCOMPARE(ownReviews().first().value(QStringLiteral("review")).toString(), QString());
    bool listed = false;
    for (const QJsonValue &v : get(school, QStringLiteral("getUserReviews"), creds())
                                   .object()
                                   .value(QStringLiteral("reviews"))
                                   .toArray())
        listed |= v.toObject().value(QStringLiteral("documentnr")).toString() == bookid;
    QVERIFY(listed);

    // Just below the range, just above it, and no number at all; 1 to 5 are the stars that count.
    for (const QString &stars : {QStringLiteral("0"), QStringLiteral("6"), QStringLiteral("x")}) {
        QCOMPARE(get(school,
                     QStringLiteral("addReview"),
                     creds({{QStringLiteral("bookid"), bookid},
                            {QStringLiteral("stars"), stars},
                            {QStringLiteral("review"), QStringLiteral("x")}}))
                     .object()
                     .value(QStringLiteral("success")),
                 QJsonValue(false));
    }
    // The refused commands must not have touched the review, which still has the two stars given
    // before.
    QCOMPARE(ownReviews().first().value(QStringLiteral("stars")).toInt(), 2);

    QCOMPARE(
        get(school, QStringLiteral("deleteReview"), creds({{QStringLiteral("bookid"), bookid}}))
            .object()
            .value(QStringLiteral("success")),
        QJsonValue(true));
    QVERIFY(ownReviews().isEmpty());
    QCOMPARE(
        get(school, QStringLiteral("deleteReview"), creds({{QStringLiteral("bookid"), bookid}}))
            .object()
            .value(QStringLiteral("success")),
        QJsonValue(false));
}

void TestDemoServer::deleteMessage()
{
    const QUrl school = schoolUrl(0);
    const QJsonArray before = get(school, QStringLiteral("getMessages"), creds())
                                  .object()
                                  .value(QStringLiteral("messages"))
                                  .toArray();
    QVERIFY(!before.isEmpty());
    // The id is a JSON number but has to be sent as text. toInteger() keeps it whole; formatting
    // it as a double would give 1234567 as "1.23457e+06".
    const QString msgid
        = QString::number(before.last().toObject().value(QStringLiteral("msgid")).toInteger());
    QCOMPARE(get(school, QStringLiteral("deleteMessage"), creds({{QStringLiteral("msgid"), msgid}}))
                 .object()
                 .value(QStringLiteral("success")),
             QJsonValue(true));
    const QJsonArray after = get(school, QStringLiteral("getMessages"), creds())
                                 .object()
                                 .value(QStringLiteral("messages"))
                                 .toArray();
    // Exactly one message less, so the deletion did not take others along.
    QCOMPARE(after.size(), before.size() - 1);
    QCOMPARE(get(school, QStringLiteral("deleteMessage"), creds({{QStringLiteral("msgid"), msgid}}))
                 .object()
                 .value(QStringLiteral("success")),
             QJsonValue(false));
    // Another member's message cannot be deleted with one's own token.
    const QString other
        = m_server->store()
              ->selectOne(
                  QStringLiteral("SELECT msgid FROM messages WHERE schoolid = ? AND userid = ?"),
                  {QStringLiteral("1001"), QStringLiteral("demo")})
              .value(QStringLiteral("msgid"))
              .toString();
    QCOMPARE(get(school, QStringLiteral("deleteMessage"), creds({{QStringLiteral("msgid"), other}}))
                 .object()
                 .value(QStringLiteral("success")),
             QJsonValue(false));
}

// Decodes the barcode picture itself, from pixels to widths, symbol values and text, and compares
// the result with the card number in the database.
void TestDemoServer::photoAndBarcode()
{
    const QUrl school = schoolUrl(0);
    const Reply photo = get(school, QStringLiteral("getPhoto"), creds());
    QCOMPARE(photo.status, 200);
    QVERIFY(!QImage::fromData(photo.body).isNull());

    const Reply barcode = get(school,
                              QStringLiteral("getNewBarcode"),
                              {{QStringLiteral("height"), QStringLiteral("120")},
                               {QStringLiteral("width"), QStringLiteral("300")},
                               {QStringLiteral("dpi"), QStringLiteral("326")},
                               {QStringLiteral("id"), QStringLiteral("anna")}});
    QCOMPARE(barcode.status, 200);
    QCOMPARE(barcode.contentType, QByteArray("image/png"));
    const QImage image = QImage::fromData(barcode.body);
    QCOMPARE(image.size(), QSize(300, 120));
    // PNG stores the resolution in dots per metre as a whole number. 326 dpi becomes 12835 per
    // metre, and 12835 * 0.0254 is 326.009, hence the rounding.
    QCOMPARE(qRound(image.dotsPerMeterX() * 0.0254), 326);

    // Read the bars back along the middle row and decode them with the table.
    const int y = image.height() / 3;
    // Widths in pixels of the bars and spaces in turn, starting with a bar, so even positions are
    // bars. They are read from the row at a third of the height, which is row 40 of 120.
    QList<int> runs;
    bool dark = false;
    int run = 0, start = -1;
    for (int x = 0; x < image.width(); ++x) {
        const bool d = qGray(image.pixel(x, y)) < 128;
        // Skips the white margin on the left. The first dark pixel sets the start and then falls
        // through to be counted as part of the first bar.
        if (start < 0) {
            if (!d)
                continue;
            start = x;
            dark = true;
        }
        if (d == dark) {
            ++run;
        } else {
            runs.append(run);
            run = 1;
            dark = d;
        }
    }
    // Adds the last bar only if the picture ends in it. If it ends in white, that run is the right
    // margin and does not belong to the code.
    if (dark)
        runs.append(run);
    QVERIFY(runs.size() > 20);
    const int module = runs.first() / 2; // start B begins with a two-module bar
    QVERIFY(module >= 1);
    QString widths;
    // Converts pixels to modules, one digit per bar or space. With a module of 2 pixels the runs
    // 4, 2, 2, 4, 2, 8 become "211214".
    for (int r : runs)
        widths += QString::number(r / module);
    QList<int> values;
    // Takes six digits per symbol and leaves the last seven for the stop symbol. Two characters
    // give 4 * 6 + 7 = 31 digits, so i runs over 0, 6, 12 and 18, and 24 is past the limit.
    for (int i = 0; i + 6 <= widths.size() - 7; i += 6) {
        int v = -1;
        // Goes up to 105 only, because symbol 106 is the stop symbol with its seven digits. If
        // nothing matches, v stays -1 and the check below prints the widths.
        for (int s = 0; s < 106; ++s) {
            if (TBXCode128::pattern(s) == widths.mid(i, 6))
                v = s;
        }
        QVERIFY2(v >= 0, qPrintable(widths.mid(i, 6)));
        values.append(v);
    }
    QCOMPARE(widths.right(7), TBXCode128::pattern(106));
    QCOMPARE(values.first(), 104);
    // The last value is the check symbol, calculated over everything before it, the start symbol
    // included.
    QCOMPARE(TBXCode128::checksum(values.mid(0, values.size() - 1)), values.last());
    QString text;
    // Leaves out the start symbol and the check symbol. In code set B a value is the character
    // code minus 32, so 33 stands for "A", which is 65.
    for (int i = 1; i < values.size() - 1; ++i)
        text += QChar(values.at(i) + 32);
    const QString card
        = m_server->store()
              ->selectOne(QStringLiteral(
                              "SELECT cardnr FROM members WHERE schoolid = '1001' AND userid = ?"),
                          {QStringLiteral("anna")})
              .value(QStringLiteral("cardnr"))
              .toString();
    QCOMPARE(text, card);

    // Where a barcode reader is installed, it must read the same number.
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    // An independent check that depends on the machine. Without the program it is passed over
    // silently, and the decoding above is the only proof.
    if (!reader.isEmpty()) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("card.png"));
        QVERIFY(image.save(file));
        QProcess zbar;
        zbar.start(reader, {QStringLiteral("-q"), QStringLiteral("--raw"), file});
        QVERIFY(zbar.waitForFinished(10000));
        QCOMPARE(QString::fromLatin1(zbar.readAllStandardOutput()).trimmed(), card);
    }

    QCOMPARE(get(school,
                 QStringLiteral("getNewBarcode"),
                 {{QStringLiteral("id"), QStringLiteral("nobody")}})
                 .status,
             404);
}

void TestDemoServer::datesFollowTheCalendar()
{
    // The server is started on a later day: the overdue loan is still overdue
    // by the same number of days and "due today" is still today.
    QList<QString> before;
    for (const QJsonValue &v :
         get(schoolUrl(2),
             QStringLiteral("getBorrowed"),
             {{QStringLiteral("id"), QStringLiteral("pieter")},
              {QStringLiteral("auth"),
               login(schoolUrl(2), QStringLiteral("pieter"), QStringLiteral("pieter2024"))}})
             .array())
        before.append(v.toObject().value(QStringLiteral("duedate")).toString());
    // A loan due today must be among them, or the last check of this test would have nothing to
    // show.
    QVERIFY(before.contains(today()));
    m_server->store()->setTodayForTesting(QDate::currentDate().addDays(40));
    const QString token
        = login(schoolUrl(2), QStringLiteral("pieter"), QStringLiteral("pieter2024"));
    QList<QString> after;
    for (const QJsonValue &v :
         get(schoolUrl(2),
             QStringLiteral("getBorrowed"),
             {{QStringLiteral("id"), QStringLiteral("pieter")}, {QStringLiteral("auth"), token}})
             .array())
        after.append(v.toObject().value(QStringLiteral("duedate")).toString());
    // Put back before the comparisons, because a failing QCOMPARE leaves the function at once and
    // the later tests would go on with the shifted day.
    m_server->store()->setTodayForTesting(QDate());
    QCOMPARE(after.size(), before.size());
    // Pairs the loans by position, so both answers must list them in the same order; the check on
    // the sizes keeps at(i) within the list. A loan that was 10 days overdue has to be 10 days
    // overdue again, which means a due date 40 days later.
    for (int i = 0; i < before.size(); ++i)
        QCOMPARE(after.at(i),
                 QDate::fromString(before.at(i), QStringLiteral("yyyy-MM-dd"))
                     .addDays(40)
                     .toString(QStringLiteral("yyyy-MM-dd")));
    QVERIFY(after.contains(today(40)));
}

void TestDemoServer::logLinesCarryNoSecrets()
{
    // Starts from an empty log, so that the positions used below match the four requests: amLogin,
    // getFee, getBorrowed and getSchools.
    m_log.clear();
    login(schoolUrl(0), QStringLiteral("anna"), kPassword);
    get(schoolUrl(0), QStringLiteral("getFee"), creds());
    get(schoolUrl(0),
        QStringLiteral("getBorrowed"),
        {{QStringLiteral("id"), QStringLiteral("anna")},
         {QStringLiteral("auth"), QStringLiteral("bad")}});
    get(m_server->directoryUrl(), QStringLiteral("getSchools"));
    // The requests went to a school and to the directory, so both report to the same handler, and
    // a refused request is logged as well.
    QCOMPARE(m_log.size(), 4); // one line per request
    QVERIFY(m_log.at(0).contains(QLatin1String("amLogin"))
            && m_log.at(0).contains(QLatin1String("200")));
    QVERIFY(m_log.at(2).contains(QLatin1String("getBorrowed"))
            && m_log.at(2).contains(QLatin1String("401")));
    // Looks for the token, the password and even the parameter name "auth", so no line may contain
    // the query string of such a request.
    for (const QString &line : std::as_const(m_log)) {
        QVERIFY2(!line.contains(m_token) && !line.contains(kPassword)
                     && !line.contains(QLatin1String("auth")),
                 qPrintable(line));
    }
}

// Changes some data, stops the server, and compares what a new server on the same folder answers
// with what the first one did.
void TestDemoServer::statePersistsAcrossRestart()
{
    // Copied before the restart, because rebase() still needs the old address when the first
    // server has stopped.
    const QUrl school = schoolUrl(3);
    const QString token = login(school, QStringLiteral("demo"), QStringLiteral("demo"));
    const QList<QPair<QString, QString>> me
        = {{QStringLiteral("id"), QStringLiteral("demo")}, {QStringLiteral("auth"), token}};
    auto with = [&](QList<QPair<QString, QString>> extra) {
        return me + extra;
    };
    const QJsonObject placed = get(school,
                                   QStringLiteral("addReservation"),
                                   with({{QStringLiteral("bookid"), QStringLiteral("10170")}}))
                                   .object();
    QCOMPARE(placed.value(QStringLiteral("success")), QJsonValue(true));
    QCOMPARE(get(school,
                 QStringLiteral("addReview"),
                 with({{QStringLiteral("bookid"), QStringLiteral("10171")},
                       {QStringLiteral("stars"), QStringLiteral("5")},
                       {QStringLiteral("review"), QStringLiteral("blijft")}}))
                 .object()
                 .value(QStringLiteral("success")),
             QJsonValue(true));
    // Kept as raw bytes, so the comparison after the restart also covers the order of the rows and
    // the formatting, not just the values.
    const QByteArray borrowedBefore = get(school, QStringLiteral("getBorrowed"), me).body;
    const QByteArray reservationsBefore = get(school, QStringLiteral("getReservations"), me).body;
    const QByteArray reviewsBefore = get(school, QStringLiteral("getUserReviews"), me).body;

    // A second server on the same folder after the first stops.
    m_server->stop();
    // Created only after the first server has stopped, so the two never work on the same data
    // folder at once.
    auto second = std::make_unique<TBXDemoServer>();
    second->setLogHandler([](const QString &) {});
    QString error;
    QVERIFY2(second->start(m_dir->path(), 0, &error), qPrintable(error));
    const QUrl again(second->schools().at(3)->baseUrl());
    // The token has to survive the restart, or members would be logged out by it.
    QCOMPARE(login(again, QStringLiteral("demo"), QStringLiteral("demo")), token);
    // The answers contain full addresses with the port, and the second server has ports of its
    // own. Putting the new address in place of the old leaves only real differences. The body is
    // taken by value, as replace() changes it in place.
    auto rebase = [&](QByteArray body) {
        return body.replace(school.toEncoded(), again.toEncoded());
    };
    QCOMPARE(get(again, QStringLiteral("getBorrowed"), me).body, rebase(borrowedBefore));
    QCOMPARE(get(again, QStringLiteral("getReservations"), me).body, rebase(reservationsBefore));
    QCOMPARE(get(again, QStringLiteral("getUserReviews"), me).body, rebase(reviewsBefore));
    // Not seeded twice.
    QCOMPARE(second->store()
                 ->selectOne(QStringLiteral("SELECT COUNT(*) AS n FROM schools"))
                 .value(QStringLiteral("n"))
                 .toInt(),
             8);

    // Restore the shared server for any later test.
    second.reset();
    // A new instance comes with new ports and without a log handler, so the handler is set again.
    // The folder is the same, so the sample data and all earlier changes are still there.
    m_server = std::make_unique<TBXDemoServer>();
    m_server->setLogHandler([this](const QString &line) { m_log.append(line); });
    QVERIFY(m_server->start(m_dir->path(), 0, &error));
}

// Checks the table by the rules of the code and not by a second copy of it, so a mistyped digit
// shows up as a wrong sum or a duplicate.
void TestDemoServer::code128Table()
{
    QSet<QString> patterns;
    for (int s = 0; s <= 106; ++s) {
        const QString p = TBXCode128::pattern(s);
        QCOMPARE(p.size(), s == 106 ? 7 : 6);
        // For "211214" the bars are 2 + 1 + 1 = 4 and the spaces 1 + 2 + 4 = 7, together 11
        // modules. The stop symbol has one more bar at the end and comes to 13.
        int sum = 0, bars = 0;
        for (int i = 0; i < p.size(); ++i) {
            sum += p.at(i).digitValue();
            if (i % 2 == 0)
                bars += p.at(i).digitValue();
        }
        QCOMPARE(sum, s == 106 ? 13 : 11);
        QCOMPARE(bars % 2, 0); // bar modules are even in every symbol
        patterns.insert(p);
    }
    // A set keeps equal patterns once, so 107 entries mean that every symbol can be told from the
    // others.
    QCOMPARE(patterns.size(), 107);
    // Check symbol: (start + sum of position * value) mod 103.
    const QList<int> abc = TBXCode128::symbols(QStringLiteral("AB"));
    // "A" is 65 - 32 = 33 and "B" is 34. The sum is 104 + 33 + 68 = 205, and 205 mod 103 is 102,
    // followed by the stop symbol.
    QCOMPARE(abc, (QList<int>{104, 33, 34, (104 + 33 + 2 * 34) % 103, 106}));
    // A character outside the code set gives an empty list for the whole text, not a code with the
    // character left out.
    QVERIFY(TBXCode128::symbols(QStringLiteral("caf\u00e9")).isEmpty());
}

// Runs the real program as a separate process, since signals and the exit code cannot be tried
// in-process. It is skipped if no path was set at compile time or the file is not there.
void TestDemoServer::binaryStopsOnSigterm()
{
#ifdef TBX_SERVER_BINARY
    if (!QFile::exists(QStringLiteral(TBX_SERVER_BINARY)))
        QSKIP("tbx-server is not built");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Find a run of ten free ports: the directory and one per school.
    quint16 base = 0;
    // The system picks a free port, and the nine after it are tried as well. Up to twenty starting
    // points are used before the test gives up with base still 0.
    for (int attempt = 0; attempt < 20 && base == 0; ++attempt) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            continue;
        const quint16 candidate = probe.serverPort();
        // Has to be released first, because the loop below begins with this same port and would
        // find it taken.
        probe.close();
        // Keeps the whole run of ports below the limit of 65535, so the 16-bit counter cannot wrap
        // around.
        if (candidate > 65000)
            continue;
        bool free = true;
        // Each port is opened for one pass only; the server object closes it at the end. The loop
        // stops at the first port that is taken.
        for (quint16 p = candidate; p < candidate + 10 && free; ++p) {
            QTcpServer s;
            free = s.listen(QHostAddress::LocalHost, p);
        }
        if (free)
            base = candidate;
    }
    QVERIFY(base != 0);
    QProcess process;
    // Joins both output streams, so the checks find a line whichever stream it was written to.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(
        QStringLiteral(TBX_SERVER_BINARY),
        {QStringLiteral("--data"), dir.path(), QStringLiteral("--port"), QString::number(base)});
    QVERIFY(process.waitForStarted(5000));
    QByteArray output;
    // The macro evaluates its condition again and again, so += collects the output and a line
    // split over two reads is still found. The line for school 1008 is awaited so that no request
    // is sent too early.
    QTRY_VERIFY_WITH_TIMEOUT((output += process.readAll()).contains("school 1008 on"), 20000);
    // The school servers follow the directory, which has the base port itself, so the next port
    // belongs to a school.
    const Reply r = get(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(base + 1)),
                        QStringLiteral("amLogin"),
                        {{QStringLiteral("id"), QStringLiteral("demo")},
                         {QStringLiteral("password"), QStringLiteral("demo")}});
    QCOMPARE(r.status, 200);
    process.terminate(); // SIGTERM
    QVERIFY(process.waitForFinished(10000));
    // A process that dies from the signal itself is reported as a crash. A normal exit with code 0
    // therefore shows that the program handled SIGTERM and shut down in its own way.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    // Collects what was still written between the last read and the exit, before the log is
    // searched.
    output += process.readAll();
    QVERIFY(output.contains("amLogin 200"));
    // The request carried "id=demo&password=demo", so either piece in the output would mean that
    // the query string was logged.
    QVERIFY(!output.contains("password=") && !output.contains("demo&"));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("tbx-demo.sqlite"))));
#else
    QSKIP("no server binary configured");
#endif
}

// Supplies main() with the application object whose event loop the network calls need. The
// generated file is included below because a class with Q_OBJECT that is defined in a .cpp file
// needs its meta-object code in the same unit.
QTEST_MAIN(TestDemoServer)
#include "tst_server_demo.moc"
