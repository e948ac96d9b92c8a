// Message records: their commands, the timestamp built from the server's day
// and time of day in different device zones, and the read state kept in the
// inbox storage while a background thread counts unread messages.
#include "tst_records_common.h"

#include "TBXActionResponse.h"
#include "TBXDeleteMessageAction.h"
#include "TBXInboxStorage.h"
#include "TBXMessageList.h"
#include "TBXStorage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtConcurrentRun>

#include <atomic>
#include <ctime>

using namespace RecordsTest;

namespace {

// Sets the device's zone for the lifetime of the object.
class ZoneScope
{
public:
    // The old state is captured in the initialiser list, before the body overwrites TZ. Scopes may
    // nest or follow one another as long as each ends before the one it was opened inside.
    explicit ZoneScope(const QByteArray &zone)
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // The C library caches the zone rules, so a changed TZ has to be announced before local
        // times are computed from it.
        tzset();
    }
    ~ZoneScope()
    {
        // An unset TZ and an empty one both read back as an empty array, so the flag decides
        // between restoring the value and removing the variable.
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

// Builds a record through the JSON mapper, so a test starts from the same fields a reply would
// carry. No server or member is involved. Date and time are passed on unchecked, which lets the
// timestamp tests feed in unreadable text.
std::shared_ptr<TBXMessage>
message(qint64 msgid, const QString &date, const QString &time, bool push = false)
{
    const QJsonObject json{{"msgid", msgid},
                           {"subject", "S"},
                           {"message", "M"},
                           {"msgdate", date},
                           {"msgtime", time},
                           {"pushmsg", push}};
    TBXError error;
    auto record = TBXJSONMapper::modelOfClass<TBXMessage>(json, error);
    // This helper returns a value, so the QVERIFY macros, which return nothing, can't be used
    // here; a bad record ends the run instead.
    if (!record)
        qFatal("message does not map: %s", qPrintable(error.description()));
    return record;
}

// Makes a list of count messages with consecutive ids from 5000, so each one gets its own entry in
// the read state. Every third message, starting with the first, is a push message: 1000 of 3000.
// The mapping error is dropped, so the caller must check for null.
std::shared_ptr<TBXMessageList> messageList(int count)
{
    QJsonArray messages;
    for (int i = 0; i < count; ++i) {
        messages.append(QJsonObject{{"msgid", 5000 + i},
                                    {"subject", "S"},
                                    {"message", "M"},
                                    {"msgdate", "2015-07-01"},
                                    {"msgtime", "09:15"},
                                    {"pushmsg", i % 3 == 0}});
    }
    TBXError error;
    return TBXJSONMapper::modelOfClass<TBXMessageList>(QJsonObject{{"messages", messages}}, error);
}

QDateTime utc(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
}

} // namespace

// Each test gets a new storage, fixture server and signed-in member from init(). Records reach the
// storage through the shared app context, while the test looks at the same object through
// m_storage. Command tests go through the server; the timestamp and read state tests mostly map
// records directly.
class TestRecordsInbox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandsSendCredentials();
    void commandsWithoutMemberSendNothing();
    void messagesMap();
    void messagesMapAsAWhole();

    void timestamp_data();
    void timestamp();
    void timestampIsKeptOnceComputed();
    void unreadableTimestampIsAbsent_data();
    void unreadableTimestampIsAbsent();

    void readStateLivesInTheInboxStorage();
    void readStateWithoutStoredStateIsUnread();
    void unreadCounts();
    void deletingKeepsTheReadEntry();
    void countingWhileMarkingRead();

private:
    std::unique_ptr<TBXFixtureServer> m_server;
    std::shared_ptr<TBXStorage> m_storage;
    // Lives as long as the test object and removes its directory when destroyed, so stored files
    // don't outlast the run.
    QTemporaryDir m_documents;
};

// Runs once, ahead of the first init(), so the directory is already set when the first storage is
// created.
void TestRecordsInbox::initTestCase()
{
    QVERIFY(m_documents.isValid());
    TBXStorage::setDocumentsDirectory(m_documents.path());
}

// Runs before every test and every data row. The context is reset first so that nothing set by an
// earlier test, such as a null storage or a missing member, carries over.
void TestRecordsInbox::init()
{
    TBXAppContext::shared().reset();
    m_storage = std::make_shared<TBXStorage>();
    TBXAppContext::shared().setStorage(m_storage);
    m_server = std::make_unique<TBXFixtureServer>();
    QVERIFY(m_server->start());
    useSchoolServer(m_server->url());
    signIn(QStringLiteral("jan"), QStringLiteral("secret"));
}

void TestRecordsInbox::cleanup()
{
    m_server.reset();
    m_storage.reset();
    TBXAppContext::shared().reset();
}

// Compares the whole query map rather than single keys, so an extra parameter fails the test just
// as a missing one does. The size checks come first because first() needs a non-empty list.
void TestRecordsInbox::commandsSendCredentials()
{
    m_server->setFileReply("getMessages", fixturePath("messages.json"));
    m_server->setReply("deleteMessage", 200, R"({"msg":"Weg","msg_en":"Gone","success":true})");
    const auto list
        = run<TBXMessageList>([](auto done) { TBXMessageList::getWithCompletion(done); });
    QVERIFY2(list.record, qPrintable(list.error.description()));
    const auto deleted = run<TBXActionResponse>(
        [](auto done) { TBXDeleteMessageAction::performWithMsgid(1043, done); });
    QVERIFY2(deleted.record, qPrintable(deleted.error.description()));
    QVERIFY(deleted.record->success());

    QCOMPARE(m_server->requestsFor("getMessages").size(), 1);
    QCOMPARE(queryOf(m_server->requestsFor("getMessages").first()),
             (QMap<QString, QString>{{"id", "jan"}, {"auth", "secret"}}));
    QCOMPARE(m_server->requestsFor("deleteMessage").size(), 1);
    QCOMPARE(queryOf(m_server->requestsFor("deleteMessage").first()),
             (QMap<QString, QString>{{"id", "jan"}, {"auth", "secret"}, {"msgid", "1043"}}));
}

// Both completions must still arrive, exactly once, with NotSignedIn. The reply for getMessages is
// prepared all the same, so a request that did go out would be answered instead of failing for
// lack of a reply.
void TestRecordsInbox::commandsWithoutMemberSendNothing()
{
    TBXSession::currentSession()->setUser(nullptr);
    m_server->setFileReply("getMessages", fixturePath("messages.json"));
    const auto list
        = run<TBXMessageList>([](auto done) { TBXMessageList::getWithCompletion(done); });
    const auto deleted = run<TBXActionResponse>(
        [](auto done) { TBXDeleteMessageAction::performWithMsgid(1043, done); });
    QCOMPARE(list.calls, 1);
    QCOMPARE(list.error.code(), TBXError::Code::NotSignedIn);
    QCOMPARE(deleted.calls, 1);
    QCOMPARE(deleted.error.code(), TBXError::Code::NotSignedIn);
    QVERIFY(m_server->requests().isEmpty());
}

void TestRecordsInbox::messagesMap()
{
    m_server->setFileReply("getMessages", fixturePath("messages.json"));
    const auto outcome
        = run<TBXMessageList>([](auto done) { TBXMessageList::getWithCompletion(done); });
    QVERIFY2(outcome.record, qPrintable(outcome.error.description()));
    const auto &messages = outcome.record->messages();
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages.at(0)->msgid(), 1043);
    QCOMPARE(messages.at(0)->subject(), QStringLiteral("Boek te laat"));
    QVERIFY(messages.at(0)->pushmsg());
    // The server's day maps to midnight in CET, whatever zone the device is in; the time of day
    // stays a separate string.
    QCOMPARE(messages.at(0)->msgdate(),
             QDateTime(QDate(2015, 1, 15), QTime(0, 0), QTimeZone("CET")));
    QCOMPARE(messages.at(0)->msgtime(), QStringLiteral("09:15"));
    QCOMPARE(messages.at(2)->msgid(), 1060); // from a string
    QVERIFY(messages.at(2)->pushmsg());      // from 1
}

// One message without a required key makes the whole list fail, rather than being skipped. An
// empty msgtime is accepted, as messagesMap() shows with the unedited fixture; an absent one is
// not.
void TestRecordsInbox::messagesMapAsAWhole()
{
    QByteArray body = fixture("messages.json");
    // Works on the raw bytes, so it relies on the fixture spelling this pair without spaces and
    // with a comma after it. If the text no longer matched, the list would map and the test would
    // fail.
    body.replace(R"("msgtime":"",)", "");
    m_server->setReply("getMessages", 200, body);
    const auto outcome
        = run<TBXMessageList>([](auto done) { TBXMessageList::getWithCompletion(done); });
    QVERIFY(!outcome.record);
    QCOMPARE(outcome.error.code(), TBXError::Code::MissingKey);
}

// All rows use 09:15 as the time of day. The expected value is that time minus one hour, or minus
// two when the device's zone has daylight saving on that day: 09:15 becomes 08:15 or 07:15 UTC.
void TestRecordsInbox::timestamp_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QDateTime>("expected");

    QTest::newRow("CET winter") << QByteArray("Europe/Amsterdam") << "2015-01-15"
                                << utc(2015, 1, 15, 8, 15);
    QTest::newRow("CET summer") << QByteArray("Europe/Amsterdam") << "2015-07-01"
                                << utc(2015, 7, 1, 7, 15);
    QTest::newRow("no DST, winter")
        << QByteArray("Asia/Tokyo") << "2015-01-15" << utc(2015, 1, 15, 8, 15);
    QTest::newRow("no DST, summer")
        << QByteArray("Asia/Tokyo") << "2015-07-01" << utc(2015, 7, 1, 8, 15);
    QTest::newRow("UTC, summer") << QByteArray("UTC") << "2015-07-01" << utc(2015, 7, 1, 8, 15);
    // The device's own zone decides the summer offset, not the CET rules.
    QTest::newRow("southern summer")
        << QByteArray("Australia/Sydney") << "2015-01-15" << utc(2015, 1, 15, 7, 15);
    // July is standard time in Sydney, so one hour is taken off and 08:15 remains, although
    // Amsterdam gets 07:15 for the same day.
    QTest::newRow("southern winter")
        << QByteArray("Australia/Sydney") << "2015-07-01" << utc(2015, 7, 1, 8, 15);
    QTest::newRow("US summer") << QByteArray("America/New_York") << "2015-07-01"
                               << utc(2015, 7, 1, 7, 15);
}

void TestRecordsInbox::timestamp()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, date);
    QFETCH(QDateTime, expected);
    // Must be in place before timestamp() is called, since the device's zone is read during that
    // computation.
    ZoneScope scope(zone);
    const auto m = message(1, date, "09:15");
    const QDateTime stamp = m->timestamp();
    QVERIFY(stamp.isValid());
    QCOMPARE(stamp.toUTC(), expected);
}

// The first call to timestamp() fixes the value for that record. Under Tokyo the old record still
// gives 07:15 UTC, while a new one with the same day and time gives 08:15.
void TestRecordsInbox::timestampIsKeptOnceComputed()
{
    const auto m = message(1, "2015-07-01", "09:15");
    {
        ZoneScope scope("Europe/Amsterdam");
        QCOMPARE(m->timestamp().toUTC(), utc(2015, 7, 1, 7, 15));
    }
    ZoneScope scope("Asia/Tokyo");
    QCOMPARE(m->timestamp().toUTC(), utc(2015, 7, 1, 7, 15));
    // A fresh message in this zone gets the winter offset.
    QCOMPARE(message(2, "2015-07-01", "09:15")->timestamp().toUTC(), utc(2015, 7, 1, 8, 15));
}

// Each row spoils one part and leaves the other readable, so a failure points at either the day or
// the time.
void TestRecordsInbox::unreadableTimestampIsAbsent_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::newRow("empty time") << "2015-07-01"
                                << "";
    QTest::newRow("time with seconds") << "2015-07-01"
                                       << "09:15:00";
    QTest::newRow("time without colon") << "2015-07-01"
                                        << "0915";
    QTest::newRow("day not a wire date") << "01-07-2015"
                                         << "09:15";
}

// These records still map, since message() would abort otherwise; the bad text shows only as an
// invalid timestamp.
void TestRecordsInbox::unreadableTimestampIsAbsent()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    ZoneScope scope("Europe/Amsterdam");
    const auto m = message(1, date, time);
    QVERIFY(!m->timestamp().isValid());
    QVERIFY(!m->timestamp().isValid()); // asked again: still absent, no crash
}

// The state is keyed by message id as a string and has three values: no entry, true and false.
// read() tells them apart, while isRead() gives a plain bool.
void TestRecordsInbox::readStateLivesInTheInboxStorage()
{
    const auto m = message(1043, "2015-07-01", "09:15");
    QVERIFY(!m->read().has_value());
    QVERIFY(!m_storage->needsSave());

    m->setRead(true);
    QCOMPARE(m->read(), std::optional<bool>(true));
    QVERIFY(m_storage->needsSave());
    QCOMPARE(m_storage->inbox()->readMessages(), (QHash<QString, bool>{{"1043", true}}));
    // Another record of the same message sees it.
    QCOMPARE(message(1043, "2015-01-01", "10:00")->read(), std::optional<bool>(true));

    QVERIFY(m->isRead());
    m->setRead(false);
    QCOMPARE(m->read(), std::optional<bool>(false));
    QVERIFY(!m->isRead());
    message(1051, "2015-07-01", "09:15")->setRead(true);
    const QJsonObject saved = QJsonDocument::fromJson(m_storage->inbox()->toJSONData()).object();
    // Marking a message unread stores an explicit false instead of removing the entry. The entry
    // for 1051 is there even though its record was a temporary that is already gone.
    QCOMPARE(saved.value("readMessages").toObject(),
             (QJsonObject{{"1043", false}, {"1051", true}}));
}

void TestRecordsInbox::readStateWithoutStoredStateIsUnread()
{
    TBXAppContext::shared().setStorage(nullptr);
    const auto m = message(7, "2015-07-01", "09:15");
    m->setRead(true); // nothing to record into: no crash, nothing kept
    QVERIFY(!m->read().has_value());
    // Marking a message read must not create a storage as a side effect.
    QVERIFY(!TBXAppContext::shared().storage());
}

// The fixture holds 1043 (push), 1051 and 1060 (push), giving 3 unread of which 2 push. The push
// count covers unread push messages only, so reading 1060 lowers both numbers. The counters start
// at -1 to show that both are written.
void TestRecordsInbox::unreadCounts()
{
    m_server->setFileReply("getMessages", fixturePath("messages.json"));
    const auto outcome
        = run<TBXMessageList>([](auto done) { TBXMessageList::getWithCompletion(done); });
    QVERIFY(outcome.record);
    const auto list = outcome.record;
    int unread = -1;
    int push = -1;
    list->calculateNumberOfUnreadMessages(unread, push);
    QCOMPARE(unread, 3);
    QCOMPARE(push, 2);

    // 1060 (a push message) read, 1043 (push) and 1051 unread.
    list->messages().at(2)->setRead(true);
    list->calculateNumberOfUnreadMessages(unread, push);
    QCOMPARE(unread, 2);
    QCOMPARE(push, 1);

    // A stored false counts as unread.
    list->messages().at(0)->setRead(false);
    list->calculateNumberOfUnreadMessages(unread, push);
    QCOMPARE(unread, 2);
    QCOMPARE(push, 1);

    const auto empty = mapJSON<TBXMessageList>(R"({"messages":[]})");
    // Starts from non-zero values, so an empty list has to write the zeros itself.
    unread = push = 9;
    empty->calculateNumberOfUnreadMessages(unread, push);
    QCOMPARE(unread, 0);
    QCOMPARE(push, 0);
}

// Deletion goes by id alone and leaves the inbox storage as it was, even after the server reports
// success.
void TestRecordsInbox::deletingKeepsTheReadEntry()
{
    m_server->setReply("deleteMessage", 200, R"({"msg":"Weg","msg_en":"Gone","success":true})");
    message(1043, "2015-07-01", "09:15")->setRead(true);
    const auto deleted = run<TBXActionResponse>(
        [](auto done) { TBXDeleteMessageAction::performWithMsgid(1043, done); });
    QVERIFY(deleted.record && deleted.record->success());
    QCOMPARE(m_storage->inbox()->readMessages().value("1043"), true);
}

void TestRecordsInbox::countingWhileMarkingRead()
{
    // The inbox badge counts on a background thread while the main thread
    // marks messages read and the stored state is serialised.
    const int count = 3000;
    const auto list = messageList(count);
    QVERIFY(list);
    QCOMPARE(list->messages().size(), count);

    std::atomic_bool stop = false;
    std::atomic_int rounds = 0;
    auto counting = QtConcurrent::run([&] {
        // One above the highest possible count, so the first round passes with anything up to 3000
        // unread.
        int previous = count + 1;
        bool ordered = true;
        while (!stop.load()) {
            int unread = 0;
            int push = 0;
            list->calculateNumberOfUnreadMessages(unread, push);
            // Messages only ever become read, so the count never grows.
            ordered = ordered && unread <= previous && push <= unread && unread >= 0;
            previous = unread;
            ++rounds;
        }
        // The outcome is handed back through the future, so the check itself is made on the main
        // thread.
        return ordered;
    });

    for (int i = 0; i < count; ++i) {
        list->messages().at(i)->setRead(true);
        // Serialises the state six times during the loop, at 0, 500 and so on up to 2500, while
        // the other thread is counting.
        if (i % 500 == 0)
            QVERIFY(!m_storage->toJSONData().isEmpty());
    }
    // The marking loop may end before the worker has got going; waiting for at least three rounds
    // makes sure counting took place.
    QTRY_VERIFY(rounds.load() > 2);
    // Has to come before result(), which blocks until the worker returns; the worker leaves its
    // loop only on this flag. It also uses this function's locals by reference, so it must have
    // ended before they go away.
    stop = true;
    QVERIFY(counting.result());

    int unread = -1;
    int push = -1;
    list->calculateNumberOfUnreadMessages(unread, push);
    QCOMPARE(unread, 0);
    QCOMPARE(push, 0);
    // One entry per message: the ids are distinct, and no write was lost while the other thread
    // was reading.
    QCOMPARE(m_storage->inbox()->readMessages().size(), count);
}

// Provides a QCoreApplication without a GUI, whose event loop the completions and the waiting
// helpers depend on.
QTEST_GUILESS_MAIN(TestRecordsInbox)
#include "tst_records_inbox.moc"
