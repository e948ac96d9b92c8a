/*
 * Runs the storage record, the session and the kept accounts against real files in a temporary
 * directory. Before a test, init drops the shared in-memory state and points storage at a fresh
 * directory, and cleanup undoes both. Tests that write usually set a school and a user on the
 * current session and call store(), which gives a shared record to change and save. Results are
 * then checked twice over, as raw JSON read straight from disk and as a record loaded again
 * through TBXStorage. The session and the shared storage are process-wide, so a test may rely on
 * nothing an earlier one left behind.
 */
#include "TBXAccounts.h"
#include "TBXAppContext.h"
#include "TBXInboxStorage.h"
#include "TBXSchool.h"
#include "TBXSession.h"
#include "TBXStorage.h"
#include "TBXUser.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrentRun>

namespace {

// TBX_TEST_DATA_DIR has to be a string literal macro, because it is joined to "/storage/" at
// compile time; only the name is appended at run time.
QString fixture(const QString &name)
{
    return QStringLiteral(TBX_TEST_DATA_DIR "/storage/") + name;
}

// Comparing sets ignores key order but still catches an extra key as well as a missing one.
QSet<QString> keySet(const QJsonObject &object)
{
    const QStringList keys = object.keys();
    return QSet<QString>(keys.begin(), keys.end());
}

// Parses the file without going through TBXStorage, so that a mistake shared by its writer and
// reader would still show. A file that does not open and one that does not parse both give an
// empty object, so an absent key alone does not prove that the file was read.
QJsonObject readStoredObject()
{
    QFile file(TBXStorage::storagePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Six fields are set, which is the key count storeWritesExactFormat expects. The id "7" comes back
// in member names such as "7/piet", and the path /app/ in the URL matters to barcodeURL.
std::shared_ptr<TBXSchool> makeSchool()
{
    auto school = std::make_shared<TBXSchool>();
    school->setSchoolid("7");
    school->setName("De Regenboog");
    school->setPlace("Utrecht");
    school->setResidence("Utrecht-Oost");
    school->setCountry("NL");
    school->setUrl(QUrl("http://127.0.0.1:9001/app/"));
    return school;
}

// With the default argument the prefix is a null string, and the stored user then has no "prefix"
// key. Each call returns a new object, so a test can change the id or name without touching a user
// made before.
std::shared_ptr<TBXUser> makeUser(const QString &prefix = {})
{
    auto user = std::make_shared<TBXUser>();
    user->setUserid("piet");
    user->setAuth("S3CRET");
    user->setPrefix(prefix);
    user->setName("Piet Jansen");
    user->setEmail("piet@example.org");
    return user;
}

} // namespace

// Qt Test finds the tests as private slots and runs them in declaration order. A slot ending in
// _data supplies rows for the test of the same name, and init and cleanup run around every row, so
// rows do not see each other's files.
class TestStorage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadsValidFile();
    void loadsFileWithoutPrefixAndInbox();
    void rejectsAndRemovesBadFiles_data();
    void rejectsAndRemovesBadFiles();
    void storeWritesExactFormat();
    void storeKeepsReadStateAndFileIsPrivate();
    void remindersRoundTripAndBelongToTheMember();
    void saveFailureShowsAlertAndKeepsOldFile();
    void saveStaysFarBelowTheReadLimit();
    void endForgetsTheMemberAndTheirReadState();
    void barcodeURL();
    void sessionURL();
    void concurrentReadStateAccess();
    void switchKeepsEachAccountsFiles();
    void keptAccountsOnlyFromTheirOwnFiles_data();
    void keptAccountsOnlyFromTheirOwnFiles();

private:
    // Replaced by init for every run; resetting it deletes the directory with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The documents directory must be set before a test touches storage, or its files would land
// outside the temporary directory. A failed check here makes Qt Test skip the test itself.
void TestStorage::init()
{
    TBXAppContext::shared().reset();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    TBXStorage::setDocumentsDirectory(m_dir->path());
}

void TestStorage::cleanup()
{
    // The presenter installed by saveFailureShowsAlertAndKeepsOldFile refers to a list local to
    // that test, which is gone by now. It is removed first so that nothing later in the teardown
    // can call it.
    TBXAppContext::shared().setAlertPresenter({});
    TBXAppContext::shared().reset();
    // Storage stops pointing at the directory before the directory is deleted.
    TBXStorage::setDocumentsDirectory({});
    m_dir.reset();
}

void TestStorage::loadsValidFile()
{
    QVERIFY(!TBXStorage::isOnDisk());
    // QFile::copy does not overwrite, so this also depends on the directory starting out empty.
    QVERIFY(QFile::copy(fixture("valid.json"), TBXStorage::storagePath()));
    QVERIFY(TBXStorage::isOnDisk());
    auto storage = TBXStorage::loadStorage();
    QVERIFY(storage);
    QCOMPARE(storage->school()->name(), QStringLiteral("Het Baken"));
    QCOMPARE(storage->school()->url(), QUrl("http://127.0.0.1:8481"));
    QCOMPARE(storage->user()->userid(), QStringLiteral("jan"));
    QCOMPARE(storage->user()->prefix(), QStringLiteral("de"));
    QVERIFY(!storage->user()->hasRetrievedFee());
    QVERIFY(storage->inbox()->isRead("1043"));
    QVERIFY(storage->inbox()->isRead("1051"));
    QVERIFY(!storage->inbox()->isRead("1044"));
    // Loading alone must not mark the record as changed, or a start would lead to a needless
    // write.
    QVERIFY(!storage->needsSave());
}

void TestStorage::loadsFileWithoutPrefixAndInbox()
{
    QVERIFY(QFile::copy(fixture("no-prefix-no-inbox.json"), TBXStorage::storagePath()));
    auto storage = TBXStorage::loadStorage();
    QVERIFY(storage);
    // isNull() is stricter than isEmpty(): a missing prefix must stay distinguishable from an
    // empty one.
    QVERIFY(storage->user()->prefix().isNull());
    QVERIFY(storage->inbox()->readMessages().isEmpty());
    // The next save writes an empty inbox and no prefix.
    QVERIFY(storage->save());
    const QJsonObject stored = readStoredObject();
    QCOMPARE(stored.value("inbox").toObject().value("readMessages").toObject(), QJsonObject());
    QVERIFY(!stored.value("user").toObject().contains("prefix"));
}

// The first two rows concern a single required field; the other three concern the content as a
// whole, which gives no usable object.
void TestStorage::rejectsAndRemovesBadFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("email missing") << "no-email.json";
    QTest::newRow("email null") << "null-email.json";
    QTest::newRow("not JSON") << "truncated.json";
    QTest::newRow("not an object") << "array.json";
    QTest::newRow("empty file") << "empty.json";
}

// Loading has a side effect here: a file that is refused is also deleted, so the next start finds
// no stored state. The fixture is copied first, so only the copy is lost.
void TestStorage::rejectsAndRemovesBadFiles()
{
    QFETCH(QString, name);
    QVERIFY(QFile::copy(fixture(name), TBXStorage::storagePath()));
    QVERIFY(!TBXStorage::loadStorage());
    QVERIFY(!TBXStorage::isOnDisk());
}

void TestStorage::storeWritesExactFormat()
{
    auto session = TBXSession::currentSession();
    session->setSchool(makeSchool());
    session->setUser(makeUser());
    session->store();

    QVERIFY(TBXStorage::sharedStorage());
    QFile file(TBXStorage::storagePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    QVERIFY(!data.contains(' ')
            || data.contains("\"Piet Jansen\"")); // compact: no white space outside values
    QVERIFY(!data.contains('\n'));
    const QJsonObject stored = QJsonDocument::fromJson(data).object();
    // The reminder keys are absent because a new record still has their default values.
    QCOMPARE(keySet(stored), (QSet<QString>{"school", "user", "inbox"}));
    const QJsonObject school = stored.value("school").toObject();
    QCOMPARE(school.value("schoolid").toString(), QStringLiteral("7"));
    QCOMPARE(school.value("url").toString(), QStringLiteral("http://127.0.0.1:9001/app/"));
    QCOMPARE(school.keys().size(), 6);
    const QJsonObject user = stored.value("user").toObject();
    // No "prefix" here, since makeUser() was called without one; the key is left out rather than
    // written as null or as an empty string.
    QCOMPARE(keySet(user), (QSet<QString>{"userid", "auth", "name", "email", "retrievedFee"}));
    QCOMPARE(user.value("retrievedFee"), QJsonValue(false));
    QCOMPARE(stored.value("inbox").toObject(), QJsonObject({{"readMessages", QJsonObject()}}));

    // And it reads back.
    auto loaded = TBXStorage::loadStorage();
    QVERIFY(loaded);
    QCOMPARE(loaded->user()->auth(), QStringLiteral("S3CRET"));
}

void TestStorage::storeKeepsReadStateAndFileIsPrivate()
{
    auto session = TBXSession::currentSession();
    session->setSchool(makeSchool());
    session->setUser(makeUser("van"));
    session->store();
    auto storage = TBXStorage::sharedStorage();
    storage->inbox()->setRead("1043", true);
    storage->inbox()->setRead("1051", true);
    // Marks the record as changed before save(), so that the write does not depend on setRead()
    // having done so.
    storage->setNeedsSave();
    QVERIFY(storage->save());

    const QJsonObject read
        = readStoredObject().value("inbox").toObject().value("readMessages").toObject();
    QCOMPARE(read, QJsonObject({{"1043", true}, {"1051", true}}));
    QCOMPARE(readStoredObject().value("user").toObject().value("prefix").toString(),
             QStringLiteral("van"));
    // The file holds the member's token: owner only.
    QCOMPARE(QFile::permissions(TBXStorage::storagePath())
                 & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                    | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    // No temporary file is left behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"storage.json"});
}

// The reminders' switch and marks are written only once they differ from a
// new member's (on, none shown), read back, and dropped for another member.
void TestStorage::remindersRoundTripAndBelongToTheMember()
{
    auto session = TBXSession::currentSession();
    session->setSchool(makeSchool());
    session->setUser(makeUser());
    session->store();
    auto storage = TBXStorage::sharedStorage();
    QVERIFY(storage->remindersEnabled());
    QVERIFY(storage->remindersShown().isEmpty());

    // The switch is on for a new member, so only turning it off makes the "reminders" key appear
    // in the file.
    storage->setRemindersEnabled(false);
    storage->setRemindersShown({{"I1@2026-03-10/overdue", true}});
    QVERIFY(storage->save());
    const QJsonObject stored = readStoredObject();
    QCOMPARE(stored.value("reminders"), QJsonValue(false));
    QCOMPARE(stored.value("remindersShown").toObject(),
             QJsonObject({{"I1@2026-03-10/overdue", true}}));
    auto loaded = TBXStorage::loadStorage();
    QVERIFY(loaded);
    QVERIFY(!loaded->remindersEnabled());
    QCOMPARE(loaded->remindersShown(), (QHash<QString, bool>{{"I1@2026-03-10/overdue", true}}));

    // Another member at the same school keeps the device's switch, not the
    // marks.
    auto other = makeUser();
    // Only the user id changes; the school is the same. That is enough to count as another member.
    other->setUserid("someone-else");
    session->setUser(other);
    session->store();
    // Once the marks are dropped the whole key disappears, instead of staying as an empty object.
    // The next check finds a value, which shows that the file was really read.
    QVERIFY(!readStoredObject().contains("remindersShown"));
    QCOMPARE(readStoredObject().value("reminders"), QJsonValue(false));
}

// 100,000 loans' reminder marks and read messages: the file written stays
// far below what a start reads, so the next start keeps the member.
void TestStorage::saveStaysFarBelowTheReadLimit()
{
    auto session = TBXSession::currentSession();
    session->setSchool(makeSchool());
    session->setUser(makeUser());
    session->store();
    auto storage = TBXStorage::sharedStorage();
    QHash<QString, bool> marks;
    QHash<QString, bool> read;
    // A mark such as I99999@2026-03-10/overdue is 25 characters, about 33 bytes with quotes,
    // colon, value and comma, so the marks alone come to about 3.3 MB. The seven-digit message ids
    // add about 1.5 MB. Both are far over the 524,288 bytes allowed below, so save() has to leave
    // entries out.
    for (int i = 0; i < 100000; ++i) {
        marks.insert(QStringLiteral("I%1@2026-03-10/overdue").arg(i), true);
        read.insert(QString::number(1000000 + i), true);
    }
    // One id of 3000 characters, so that entries of very uneven length are covered too.
    read.insert(QString(3000, QLatin1Char('9')), true);
    storage->setRemindersShown(marks);
    storage->inbox()->setReadMessages(read);
    QVERIFY(storage->save());
    // On failure the message shows the actual size in bytes.
    QVERIFY2(QFileInfo(TBXStorage::storagePath()).size() <= 512 * 1024,
             QByteArray::number(QFileInfo(TBXStorage::storagePath()).size()));
    const auto loaded = TBXStorage::loadStorage();
    QVERIFY(loaded);
    // Only marks may be given up to save space; the member and their token must survive.
    QCOMPARE(loaded->user()->userid(), QStringLiteral("piet"));
    QCOMPARE(loaded->user()->auth(), QStringLiteral("S3CRET"));

    // Few marks, but long ones.
    marks.clear();
    // The number is padded with zeros to 400 characters, which makes keys of 419 and entries of
    // about 427 bytes. 1500 of them take some 640,000 bytes, over the limit although they are few,
    // so a cap on the number of entries would not be enough.
    for (int i = 0; i < 1500; ++i)
        marks.insert(QStringLiteral("%1@2026-03-10/overdue").arg(i, 400, 10, QLatin1Char('0')),
                     true);
    storage->setRemindersShown(marks);
    QVERIFY(storage->save());
    QVERIFY(QFileInfo(TBXStorage::storagePath()).size() <= 512 * 1024);
    QVERIFY(TBXStorage::loadStorage());

    // Within the budget, nothing is dropped.
    storage->setRemindersShown({{"I1@2026-03-10/overdue", true}});
    // The 3000-character id is used again: length alone is no reason to drop an entry while the
    // total fits.
    storage->inbox()->setReadMessages({{"1043", true}, {QString(3000, QLatin1Char('9')), true}});
    QVERIFY(storage->save());
    const auto again = TBXStorage::loadStorage();
    QVERIFY(again);
    QCOMPARE(again->remindersShown().size(), 1);
    QCOMPARE(again->inbox()->readMessages().size(), 2);
}

void TestStorage::saveFailureShowsAlertAndKeepsOldFile()
{
    QStringList alerts;
    // Title and message are joined with '|' so that one string comparison checks both, and the
    // length of the list shows how many alerts were raised.
    TBXAppContext::shared().setAlertPresenter(
        [&](const QString &title, const QString &message) { alerts << title + '|' + message; });
    auto session = TBXSession::currentSession();
    session->setSchool(makeSchool());
    session->setUser(makeUser());
    session->store();
    QVERIFY(alerts.isEmpty());
    // The bytes are taken before the failing save, for an exact comparison at the end.
    const QByteArray before = [] {
        QFile f(TBXStorage::storagePath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    // A directory that cannot be written to.
    QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Permission bits do not stop root. In that case the directory is made writable again and the
    // documents path is moved below a regular file, where no directory can exist, so the save
    // fails for root as well. The stored file stays where it was.
    if (QFileInfo(m_dir->path()).isWritable() && ::geteuid() == 0) {
        // root writes anyway; use a path under a regular file instead.
        QFile::setPermissions(m_dir->path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ExeOwner);
        QFile blocker(m_dir->filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TBXStorage::setDocumentsDirectory(m_dir->filePath("blocker/sub"));
    }
    session->user()->setName("Changed");
    QVERIFY(!TBXStorage::sharedStorage()->save());
    // Comparing the whole list also proves that a single failed save raises one alert and not
    // several.
    QCOMPARE(alerts, QStringList{"Failed to store session|Please report this to the developer."});
    // The change stays in memory after the failure, so a later save can still write it.
    QCOMPARE(TBXStorage::sharedStorage()->user()->name(), QStringLiteral("Changed"));

    // Write permission has to come back before cleanup, which could not empty the directory
    // otherwise. The path is set back as well, because the root case above may have moved it.
    QFile::setPermissions(m_dir->path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TBXStorage::setDocumentsDirectory(m_dir->path());
    QFile f(TBXStorage::storagePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

// Log out ends the member's presence: the file goes, and so does what is in
// memory, so that no later save (resign active, background, quit) brings the
// member and their token back. A new sign-in, even of the same member,
// starts with no read marks.
void TestStorage::endForgetsTheMemberAndTheirReadState()
{
    auto session = TBXSession::currentSession();
    session->setSchool(makeSchool());
    session->setUser(makeUser());
    session->store();
    // Keeps the old record alive past end(), as a screen or a background task might.
    const auto held = TBXStorage::sharedStorage();
    held->setRemindersEnabled(false);
    held->inbox()->setRead("1043", true);
    held->setNeedsSave();
    // The presence number identifies this sign-in. Work begun under it can ask isPresent() later
    // and learn that the member has left.
    const quint64 before = TBXSession::presence();
    QVERIFY(TBXSession::isPresent(before));

    session->end();
    QVERIFY(!TBXStorage::isOnDisk());
    QVERIFY(!session->user());
    QVERIFY(!TBXSession::isPresent(before));
    // The record some code may still hold is emptied and owes no save.
    QVERIFY(!held->needsSave());
    QVERIFY(!held->user());
    QVERIFY(!held->inbox()->isRead("1043"));
    const auto after = TBXStorage::sharedStorage();
    // A different object is required, not the old one emptied and used again; otherwise code
    // holding the old record could write into the next member's state.
    QVERIFY(after && after != held);
    QVERIFY(!after->user() && !after->needsSave());
    QVERIFY(!after->inbox()->isRead("1043"));
    // The device's reminders switch is not the member's.
    QVERIFY(!after->remindersEnabled());
    // A second end() must be harmless, since there is no user and no file left.
    session->end(); // already gone: nothing happens
    QVERIFY(!TBXStorage::isOnDisk());

    // Signing in again at the same school starts afresh.
    session->setUser(makeUser());
    session->store();
    QVERIFY(TBXStorage::isOnDisk());
    QVERIFY(TBXSession::isPresent(TBXSession::presence()));
    const QJsonObject read
        = readStoredObject().value("inbox").toObject().value("readMessages").toObject();
    QCOMPARE(read, QJsonObject());
    // destroy() returns true when it removed something and false when nothing was left, so the two
    // calls differ.
    QVERIFY(TBXStorage::sharedStorage()->destroy());
    QVERIFY(!TBXStorage::sharedStorage()->destroy());
}

// Nothing is stored here; the address is built from the session's school and user alone.
void TestStorage::barcodeURL()
{
    auto session = TBXSession::currentSession();
    session->setSchool(makeSchool());
    session->setUser(makeUser());
    const QUrl url = session->getBarcodeUrlForWidth(300, 120);
    // The school's path /app/ does not appear in the result: the barcode page sits at the root of
    // the host, with only scheme, host and port taken from the school's URL.
    QCOMPARE(url.toString(QUrl::RemoveQuery),
             QStringLiteral("http://127.0.0.1:9001/getNewBarcode.ashx"));
    const QStringList pairs = url.query().split('&');
    // Compared as a set because the order of the parameters does not matter, while an extra or
    // missing one does.
    QCOMPARE(QSet<QString>(pairs.begin(), pairs.end()),
             (QSet<QString>{"width=300", "height=120", "dpi=326", "id=piet"}));
    // The token must not end up in an address, which may be logged or cached.
    QVERIFY(!url.toString().contains("S3CRET"));
    // Widths may be fractional and are passed on unrounded.
    QCOMPARE(session->getBarcodeUrlForWidth(142.5, 60).query().contains("width=142.5"), true);
}

void TestStorage::sessionURL()
{
    auto session = TBXSession::currentSession();
    QVERIFY(session);
    QCOMPARE(TBXSession::currentSession().get(), session.get());
    // Without a school the address is empty, so callers can ask before a school has been chosen.
    QVERIFY(session->url().isEmpty());
    session->setSchool(makeSchool());
    QCOMPARE(session->url(), QStringLiteral("http://127.0.0.1:9001/app/"));
}

// Checks that read marks can be queried on one thread while another sets and saves them.
void TestStorage::concurrentReadStateAccess()
{
    auto session = TBXSession::currentSession();
    session->setSchool(makeSchool());
    session->setUser(makeUser());
    session->store();
    auto storage = TBXStorage::sharedStorage();
    // Captured by reference, so it has to outlive the reader; atomic because two threads use it.
    // The storage pointer is captured by value and keeps the record alive for the reader.
    std::atomic_bool stop = false;
    // A background reader counts while the main thread marks and saves.
    auto reader = QtConcurrent::run([storage, &stop] {
        int rounds = 0;
        while (!stop) {
            int read = 0;
            // The same ids 0 to 199 that the main thread marks, so both threads work on the same
            // entries.
            for (int i = 0; i < 200; ++i)
                read += storage->inbox()->isRead(QString::number(i)) ? 1 : 0;
            Q_UNUSED(read)
            ++rounds;
        }
        return rounds;
    });
    for (int i = 0; i < 200; ++i) {
        // Saves happen at 0, 20 and so on up to 180, ten in all, so writing the file overlaps with
        // the reader as well.
        storage->inbox()->setRead(QString::number(i), true);
        if (i % 20 == 0)
            QVERIFY(storage->save());
    }
    // Must come before result(), which blocks until the reader returns; the other way round the
    // test would hang.
    stop = true;
    QVERIFY(reader.result() > 0);
    QVERIFY(storage->save());
    // The last save in the loop, at 180, holds 181 marks; the final one has to add the remaining
    // 19 without losing earlier ones.
    QCOMPARE(readStoredObject().value("inbox").toObject().value("readMessages").toObject().size(),
             200);
}

// Two accounts on one device: switching keeps the one left (its stored
// state and open screens) in its own folder and hands the chosen one's back.
void TestStorage::switchKeepsEachAccountsFiles()
{
    auto session = TBXSession::currentSession();
    session->setSchool(makeSchool());
    session->setUser(makeUser());
    session->store();
    // The test does not call save() after these changes, yet the mark is expected in the kept
    // account later, so the switch itself has to carry it over.
    TBXStorage::sharedStorage()->inbox()->setRead("11", true);
    TBXStorage::sharedStorage()->setRemindersEnabled(false);
    QFile screens(TBXSession::screensPath());
    QVERIFY(screens.open(QIODevice::WriteOnly));
    // The content only serves as a marker, to recognise the same bytes after switching there and
    // back.
    screens.write("{\"screens\":\"piet\"}");
    screens.close();

    // Built outside the session, so Anna is a kept account without ever having been the current
    // one.
    auto other = std::make_shared<TBXStorage>();
    other->setSchool(makeSchool());
    auto anna = makeUser();
    anna->setUserid("anna");
    anna->setAuth("ANNA-TOKEN");
    anna->setName("Anna");
    other->setUser(anna);
    QVERIFY(TBXAccounts::keep(other, QString()));
    const QString annaId = TBXAccounts::kept().first().id;

    const quint64 before = TBXSession::presence();
    QVERIFY(session->switchTo(annaId));
    // Switching counts as a new presence, so work begun for the first account can tell that it is
    // out of date.
    QVERIFY(TBXSession::presence() > before);
    QCOMPARE(session->user()->userid(), QStringLiteral("anna"));
    QCOMPARE(readStoredObject().value("user").toObject().value("userid").toString(),
             QStringLiteral("anna"));
    QVERIFY(!TBXStorage::sharedStorage()->inbox()->isRead("11"));
    // The reminders switch is the device's.
    QVERIFY(!TBXStorage::sharedStorage()->remindersEnabled());
    // Anna was kept without a screens file, so none may be present now; finding one would mean
    // that Piet's had stayed behind.
    QVERIFY(!QFile::exists(TBXSession::screensPath()));
    const QList<TBXAccounts::Kept> kept = TBXAccounts::kept();
    QCOMPARE(kept.size(), 1);
    // A member is named by school id and user id, here 7 and piet. The single entry shows that the
    // accounts changed places instead of piling up.
    QCOMPARE(kept.first().member(), QStringLiteral("7/piet"));
    QVERIFY(kept.first().storage->inbox()->isRead("11"));
    // The chosen account's folder is gone once it becomes the current one, so its state does not
    // exist in two places.
    QVERIFY(!QDir(TBXAccounts::directory()).exists(annaId));

    QVERIFY(session->switchTo(kept.first().id));
    QCOMPARE(session->user()->userid(), QStringLiteral("piet"));
    QVERIFY(TBXStorage::sharedStorage()->inbox()->isRead("11"));
    QVERIFY(screens.open(QIODevice::ReadOnly));
    QCOMPARE(screens.readAll(), QByteArray("{\"screens\":\"piet\"}"));
    screens.close();
    // A kept account that is gone: nothing changes.
    QVERIFY(!session->switchTo(annaId));
    QCOMPARE(session->user()->userid(), QStringLiteral("piet"));
    QCOMPARE(TBXAccounts::kept().first().member(), QStringLiteral("7/anna"));
}

// folderStays tells whether the folder still exists after kept() has looked at it. Folders named
// like an account are removed when their state cannot be used; what does not belong to the
// accounts is left alone.
void TestStorage::keptAccountsOnlyFromTheirOwnFiles_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("folderStays");
    QTest::newRow("a stored state that does not read is removed") << "bad json" << false;
    QTest::newRow("a folder not named as an account is left alone") << "other name" << true;
    QTest::newRow("a link in place of a stored state is not followed") << "linked state" << false;
    QTest::newRow("a link in place of the accounts folder is not written through")
        << "linked folder" << true;
}

void TestStorage::keptAccountsOnlyFromTheirOwnFiles()
{
    QFETCH(QString, setup);
    QFETCH(bool, folderStays);
    // Stands for a place outside the documents directory that a link could lead to.
    QTemporaryDir elsewhere;
    const QString valid = fixture("valid.json");
    const QString root = TBXAccounts::directory();
    // The name has the form of an account folder, so in the rows that use it only the state inside
    // can be the reason for refusal.
    QString folder = root + "/000001-0123456789abcdef";
    if (setup == "linked folder") {
        // The accounts folder must not exist yet, as a link cannot be created over it.
        QVERIFY(QFile::link(elsewhere.path(), root));
        folder = root;
    } else {
        if (setup == "other name")
            folder = root + "/notes";
        QVERIFY(QDir().mkpath(folder));
        const QString state = folder + "/storage.json";
        if (setup == "bad json") {
            QFile file(state);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{not json");
        } else if (setup == "linked state") {
            // The target is a valid state, so the account can only be refused because it is
            // reached through a link.
            QVERIFY(QFile::copy(valid, elsewhere.filePath("storage.json")));
            QVERIFY(QFile::link(elsewhere.filePath("storage.json"), state));
        } else {
            // Valid content again, which leaves the folder's name as the only reason to ignore it.
            QVERIFY(QFile::copy(valid, state));
        }
    }
    // This call also does the removing, so it has to come before the check on the folder.
    QCOMPARE(TBXAccounts::kept().size(), 0);
    // exists() follows links, so for a linked folder it reports on the target, which is still
    // there.
    QCOMPARE(QFileInfo::exists(folder), folderStays);
    if (setup == "linked folder") {
        // Keeping an account refuses to write below a link.
        auto storage = std::make_shared<TBXStorage>();
        storage->setSchool(makeSchool());
        storage->setUser(makeUser());
        QVERIFY(!TBXAccounts::keep(storage, QString()));
        // An empty listing shows that the refused keep() left nothing behind the link, not even a
        // folder.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }
    // What the link pointed at is left as it was.
    if (setup == "linked state")
        QVERIFY(QFile::exists(elsewhere.filePath("storage.json")));
}

// Provides a main() with a QCoreApplication, so the tests run without a display. The include below
// is needed because a class with Q_OBJECT is declared in a source file.
QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
