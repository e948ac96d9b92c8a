// Signed out means signed out: on a shared device nothing of a member stays
// after log out. One table of the member's traces (stored state, saved
// screens, offline copies, pictures, push identity, e-books, calendar files,
// read and reminder marks, and a walk of the files for their token and
// name), checked after a plain log out, a log out with replies still on
// their way, a log out while the push service is down, and when a second
// member signs in on the same device.
#include "TBXAlertController.h"
#include "TBXAppContext.h"
#include "TBXAppDelegate.h"
#include "TBXBorrowedList.h"
#include "TBXEbookFile.h"
#include "TBXFileDownload.h"
#include "TBXFixtureServer.h"
#include "TBXImageLoader.h"
#include "TBXInboxStorage.h"
#include "TBXInterfaceIdiom.h"
#include "TBXLoanCalendar.h"
#include "TBXMemberImage.h"
#include "TBXNavAppearance.h"
#include "TBXPushClient.h"
#include "TBXPushController.h"
#include "TBXPushInstallation.h"
#include "TBXPushService.h"
#include "TBXReplyCache.h"
#include "TBXSchool.h"
#include "TBXSession.h"
#include "TBXStorage.h"
#include "TBXTestFiles.h"
#include "TBXTestImages.h"
#include "TBXUser.h"

#include <QDirIterator>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <sys/time.h>

namespace {
const QString kSignOutAppId = QStringLiteral("signout-app-id");
const QString kSignOutClientKey = QStringLiteral("signout-client-key");

QByteArray pngBytes(const QColor &colour)
{
    return TBXTestImages::png(colour);
}

// Who a member is, as the traces show it.
struct Member
{
    QString userid;
    QString token;
    QString key() const { return QStringLiteral("school-1/") + userid; }
};

} // namespace

class TestSignOut : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void nothingOfTheMemberStays_data();
    void nothingOfTheMemberStays();
    void startWithoutASessionRemovesWhatARunLeft();
    void oldCalendarFilesGoAtStart();
    void pushOffHoldsAcrossStarts();

private:
    void signIn(const Member &member);
    // Leaves one of every trace of the signed-in member and checks that the
    // checker sees each of them.
    void leaveTraces(const Member &member);
    // The traces of `member` that are still there, by name.
    QStringList tracesOf(const Member &member) const;
    TBXPushInstallation *installation() const
    {
        return TBXPushClient::shared()->currentInstallation();
    }
    bool startPush(quint16 port = 0);
    // The school's answers: the loans, the photo and an e-book, each after
    // `delayMs`; each round's body differs a little from the last.
    void serveReplies(int delayMs);
    QUrl link(const QString &command) const { return m_school.url().resolved(QUrl(command)); }

    TBXFixtureServer m_school;
    QTemporaryDir m_pushData;
    std::unique_ptr<TBXPushService> m_push;
    quint16 m_pushPort = 0;
    QObject m_downloads; // keeps test downloads alive to their end
};

void TestSignOut::initTestCase()
{
    TBXNavAppearance::setAnimationDuration(0);
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);
    QVERIFY(m_school.start());
    serveReplies(0);
    // The sign-in area asks the directory: the test's own server answers.
    qputenv("TBX_DIRECTORY_URL", m_school.url().toString().toUtf8());

    QVERIFY(startPush());
    m_pushPort = m_push->port();
    auto *client = new TBXPushClient(TBXAppDelegate::shared());
    client->initialize(QUrl(m_push->endpoint()),
                       kSignOutAppId,
                       kSignOutClientKey,
                       TBXStorage::documentsDirectory());
    client->setRetryLimits(50, 200);
    TBXPushClient::setShared(client);
    TBXAppDelegate::shared()->start();
    QCOMPARE(TBXAppDelegate::shared()->root()->objectName(), QStringLiteral("loginArea"));
}

void TestSignOut::cleanupTestCase()
{
    TBXAppDelegate::shared()->window()->setRootViewController(nullptr);
}

bool TestSignOut::startPush(quint16 port)
{
    m_push = std::make_unique<TBXPushService>(kSignOutAppId, kSignOutClientKey);
    QString error;
    if (!m_push->start(m_pushData.path(), port, &error)) {
        qWarning() << error;
        return false;
    }
    return true;
}

void TestSignOut::serveReplies(int delayMs)
{
    QFile loans(QStringLiteral(TBX_TEST_DATA_DIR "/records/borrowed.json"));
    QVERIFY(loans.open(QIODevice::ReadOnly));
    TBXFixtureServer::Reply reply;
    reply.delayMs = delayMs;
    reply.body = loans.readAll();
    m_school.setReply("getBorrowed", reply);
    reply.body = pngBytes(delayMs ? Qt::blue : Qt::red);
    reply.contentType = "image/png";
    m_school.setReply("photo", reply);
    reply.body = delayMs ? "%PDF-1.4 het late boek" : "%PDF-1.4 het boek";
    reply.contentType = "application/pdf";
    m_school.setReply("book", reply);
}

void TestSignOut::init()
{
    for (TBXAlertController *alert : TBXAlertController::visibleAlerts())
        alert->dismiss();
}

void TestSignOut::cleanup()
{
    serveReplies(0);
    if (!m_push)
        QVERIFY(startPush(m_pushPort));
    while (TBXSession::currentSession()->user())
        TBXAppDelegate::shared()->logOut();
    QTRY_VERIFY(!installation()->hasPendingSave() && !installation()->isSaving());
}

void TestSignOut::signIn(const Member &member)
{
    auto school = std::make_shared<TBXSchool>();
    school->setSchoolid(QStringLiteral("school-1"));
    school->setName(QStringLiteral("De Regenboog"));
    school->setPlace(QStringLiteral("Utrecht"));
    school->setResidence(QStringLiteral("Utrecht"));
    school->setCountry(QStringLiteral("NL"));
    school->setUrl(m_school.url());
    TBXSession::currentSession()->setSchool(school);
    auto user = std::make_shared<TBXUser>();
    user->setUserid(member.userid);
    user->setAuth(member.token);
    user->setName(QStringLiteral("Leerling ") + member.userid);
    user->setEmail(member.userid + QStringLiteral("@example.org"));
    TBXAppDelegate::shared()->signInWithUser(user);
}

void TestSignOut::leaveTraces(const Member &member)
{
    signIn(member);
    TBXAppDelegate *app = TBXAppDelegate::shared();
    QCOMPARE(app->root()->objectName(), QStringLiteral("mainArea"));
    // The push identity, as the service holds it.
    QTRY_COMPARE(m_push->installation(installation()->installationId()).value("userid").toString(),
                 member.userid);

    // An offline copy of a list and of the member's photo.
    bool listed = false;
    TBXBorrowedList::getWithCompletion(
        [&](std::shared_ptr<TBXBorrowedList> list, const TBXError &) { listed = bool(list); });
    QTRY_VERIFY(listed);
    TBXMemberImage::load(nullptr, link("/photo.ashx?id=" + member.userid), "photo");
    QTRY_VERIFY(!TBXMemberImage::kept("photo").isNull());

    // An e-book and a calendar file.
    QString ebook;
    TBXEbookFile::download(link("/book.ashx?id=1"),
                           "77",
                           &m_downloads,
                           [&](const QString &path, const TBXError &) { ebook = path; });
    QTRY_VERIFY(!ebook.isEmpty());
    QVERIFY(!TBXLoanCalendar::writeFile("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n").isEmpty());

    // Read and reminder marks, owed to the file at the next background.
    auto storage = TBXStorage::sharedStorage();
    storage->inbox()->setRead("100", true);
    storage->setRemindersShown({{"I1@2026-03-10/overdue", true}});
    storage->setNeedsSave();
    // The open screens, as going inactive saves them.
    app->applicationEvent(TBXAppDelegate::Event::WillResignActive);

    const QStringList all{"storage.json",
                          "screens.json",
                          "cache.sqlite rows",
                          "member images",
                          "push installation member",
                          "push service member",
                          "e-book files",
                          "calendar files",
                          "read marks",
                          "reminder marks",
                          "member in memory",
                          "pictures in memory",
                          "files naming the member"};
    QCOMPARE(tracesOf(member), all);
}

QStringList TestSignOut::tracesOf(const Member &member) const
{
    QStringList traces;
    const auto add = [&traces](bool present, const char *name) {
        if (present)
            traces << QString::fromLatin1(name);
    };
    const auto user = TBXSession::currentSession()->user();
    const bool someoneElse = user && user->userid() != member.userid;
    // Another member's stored state and screens are theirs; the member's
    // own would name them.
    QFile stored(TBXStorage::storagePath());
    add(stored.open(QIODevice::ReadOnly) && stored.readAll().contains(member.userid.toUtf8()),
        "storage.json");
    add(QFile::exists(TBXAppDelegate::savedScreensPath()) && !someoneElse, "screens.json");
    add(bool(TBXReplyCache::load(member.key(), "getBorrowed")), "cache.sqlite rows");
    add(bool(TBXReplyCache::load(member.key(), "image:photo")), "member images");
    add(installation()->objectForKey("userid").toString() == member.userid,
        "push installation member");
    add(m_push
            && m_push->installation(installation()->installationId()).value("userid").toString()
                   == member.userid,
        "push service member");
    const QString cache = TBXStorage::cacheDirectory();
    add(!TBXTestFiles::filesBelow(QDir(cache).filePath("ebooks")).isEmpty(), "e-book files");
    add(!TBXTestFiles::filesBelow(QDir(cache).filePath("calendar")).isEmpty(), "calendar files");
    const auto storage = TBXStorage::sharedStorage();
    add(storage && storage->inbox()->isRead("100"), "read marks");
    add(storage && storage->remindersShown().contains("I1@2026-03-10/overdue"), "reminder marks");
    add((user && user->userid() == member.userid)
            || (storage && storage->user() && storage->user()->userid() == member.userid),
        "member in memory");
    add(TBXImageLoader::instance()->isInMemoryCache(link("/photo.ashx?id=" + member.userid))
            || TBXImageLoader::instance()->isInMemoryCache(
                link("/photo.ashx?id=" + member.userid + "&size=2")),
        "pictures in memory");
    // A walk of the application's files and of the shared temporary folder's
    // files of ours: nothing holds the member's token or name.
    QStringList files = TBXTestFiles::filesBelow(TBXStorage::documentsDirectory());
    const QFileInfoList temporary = QDir(QDir::tempPath())
                                        .entryInfoList({"downloaded.*", "tbx-calendar-*"},
                                                       QDir::Files | QDir::Dirs | QDir::Hidden);
    for (const QFileInfo &entry : temporary)
        files += entry.isDir() ? TBXTestFiles::filesBelow(entry.absoluteFilePath())
                               : QStringList{entry.absoluteFilePath()};
    bool named = false;
    for (const QString &path : std::as_const(files)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.read(8 * 1024 * 1024);
        if (bytes.contains(member.token.toUtf8())
            || bytes.contains(("\"" + member.userid + "\"").toUtf8())
            || bytes.contains(member.key().toUtf8()))
            named = true;
    }
    add(named, "files naming the member");
    return traces;
}

void TestSignOut::nothingOfTheMemberStays_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("log out") << "plain";
    QTest::newRow("log out with replies on their way") << "in flight";
    QTest::newRow("log out with the push service down") << "push down";
    QTest::newRow("a second member signs in") << "second member";
    QTest::newRow("log out of one of two accounts") << "another account stays";
    QTest::newRow("log out of all accounts") << "all accounts";
}

void TestSignOut::nothingOfTheMemberStays()
{
    QFETCH(QString, how);
    TBXAppDelegate *app = TBXAppDelegate::shared();
    const Member first{QStringLiteral("pupil-a"),
                       QStringLiteral("TOKEN-") + QUuid::createUuid().toString(QUuid::Id128)};
    // Another account on the device, kept while the first is added.
    const Member other{QStringLiteral("pupil-c"), QStringLiteral("TOKEN-C")};
    const bool twoAccounts = how == "another account stays" || how == "all accounts";
    if (twoAccounts) {
        signIn(other);
        app->addAccount();
    }
    leaveTraces(first);

    // Replies asked for before log out that arrive after it.
    bool listDone = false;
    bool photoDone = false;
    bool ebookDone = false;
    TBXError listError;
    QString ebookPath;
    if (how == "in flight") {
        serveReplies(400);
        // Log out comes while these are on their way; what they bring must
        // not bring the member back.
        TBXBorrowedList::getWithCompletion(
            [&](std::shared_ptr<TBXBorrowedList> list, const TBXError &error) {
                listDone = true;
                listError = error;
                QVERIFY(!list);
            });
        TBXMemberImage::load(nullptr,
                             link("/photo.ashx?id=" + first.userid + "&size=2"),
                             "photo",
                             [&](const QImage &, const QDateTime &) { photoDone = true; });
        TBXEbookFile::download(link("/book.ashx?id=2"),
                               "77",
                               &m_downloads,
                               [&](const QString &path, const TBXError &) {
                                   ebookDone = true;
                                   ebookPath = path;
                               });
        QTRY_COMPARE(m_school.requestsFor("book").size(), 2);
    }
    if (how == "push down") {
        m_push.reset();
    }

    if (how == "all accounts")
        app->logOutOfAllAccounts();
    else
        app->logOut();
    QCOMPARE(app->root()->objectName(),
             how == "another account stays" ? QStringLiteral("mainArea")
                                            : QStringLiteral("loginArea"));
    // Going to the background after log out saves nothing of the member.
    app->applicationEvent(TBXAppDelegate::Event::WillResignActive);
    app->applicationEvent(TBXAppDelegate::Event::DidEnterBackground);

    if (how == "in flight") {
        // The replies are in, and dropped.
        QTRY_VERIFY(listDone && photoDone && ebookDone);
        QCOMPARE(listError.code(), TBXError::Code::NotSignedIn);
        QVERIFY(ebookPath.isEmpty());
    }
    if (how == "push down") {
        // Owed to the service, remembered until it hears of it.
        QVERIFY(installation()->hasPendingSave());
        QVERIFY(!installation()->objectForKey("userid").isValid());
        QVERIFY(startPush(m_pushPort));
        QTRY_VERIFY(!installation()->hasPendingSave());
    }
    QTRY_VERIFY(!installation()->isSaving());
    if (how == "another account stays") {
        // The kept account is the active one now, push on for it.
        QCOMPARE(TBXSession::currentSession()->user()->userid(), other.userid);
        QTRY_COMPARE(
            m_push->installation(installation()->installationId()).value("userid").toString(),
            other.userid);
        QCOMPARE(m_push->installation(installation()->installationId()).value("pushEnabled"),
                 QJsonValue(true));
    } else {
        QCOMPARE(m_push->installation(installation()->installationId()).value("pushEnabled"),
                 QJsonValue(false));
    }
    if (how == "all accounts") {
        const QStringList otherLeft = tracesOf(other);
        QVERIFY2(otherLeft.isEmpty(), qPrintable(otherLeft.join(", ")));
    }

    if (how == "second member") {
        const Member second{QStringLiteral("pupil-b"), QStringLiteral("TOKEN-B")};
        signIn(second);
        // The new member starts with nothing of the first.
        QVERIFY(TBXMemberImage::kept("photo").isNull());
        QVERIFY(!TBXStorage::sharedStorage()->inbox()->isRead("100"));
        QVERIFY(TBXStorage::sharedStorage()->remindersShown().isEmpty());
        QVERIFY(TBXEbookFile::downloadedPath(link("/book.ashx?id=1"), "77").isEmpty());
        bool listed = false;
        TBXBorrowedList::getWithCompletion(
            [&](std::shared_ptr<TBXBorrowedList> list, const TBXError &) { listed = bool(list); });
        QTRY_VERIFY(listed);
        QTRY_COMPARE(
            m_push->installation(installation()->installationId()).value("userid").toString(),
            second.userid);
        app->applicationEvent(TBXAppDelegate::Event::WillResignActive);
    }
    const QStringList left = tracesOf(first);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(", ")));
}

// A run killed before or during log out leaves the member's files: the next
// start without a stored session removes them, and the push identity too.
void TestSignOut::startWithoutASessionRemovesWhatARunLeft()
{
    const Member member{QStringLiteral("pupil-c"), QStringLiteral("TOKEN-C")};
    leaveTraces(member);
    // As a killed run leaves them: nothing ended the presence. The next
    // process starts with nothing in memory and without the stored file
    // (removed, say, just before the kill).
    QVERIFY(TBXStorage::sharedStorage()->destroy());
    TBXAppContext::shared().session()->setUser(nullptr);
    TBXAppContext::shared().setStorage(nullptr);
    TBXImageLoader::instance()->clearMemoryCache();

    QCOMPARE(TBXAppDelegate::shared()->rootViewController()->objectName(),
             QStringLiteral("loginArea"));
    QTRY_VERIFY(!installation()->hasPendingSave() && !installation()->isSaving());
    QCOMPARE(tracesOf(member), QStringList());
}

// Calendar files are of use only while the calendar program takes them in:
// a start removes those older than a day and keeps the newer ones.
void TestSignOut::oldCalendarFilesGoAtStart()
{
    signIn({QStringLiteral("pupil-e"), QStringLiteral("TOKEN-E")});
    const QString old = TBXLoanCalendar::writeFile("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    const QString fresh = TBXLoanCalendar::writeFile("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    QVERIFY(!old.isEmpty() && !fresh.isEmpty() && old != fresh);
    // Private, and not in the shared temporary folder.
    QVERIFY(!old.startsWith(QDir::tempPath() + "/tbx-calendar-"));
    QVERIFY(old.startsWith(TBXStorage::cacheDirectory()));
    QCOMPARE(QFileInfo(old).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());
    const QString folder = QFileInfo(old).absolutePath();
    struct timeval times[2];
    times[0].tv_sec = times[1].tv_sec = QDateTime::currentSecsSinceEpoch() - 2 * 24 * 3600;
    times[0].tv_usec = times[1].tv_usec = 0;
    QVERIFY(::utimes(QFile::encodeName(folder).constData(), times) == 0);

    // The next start, with the stored session (one without removes them all).
    TBXAppContext::shared().session()->setUser(nullptr);
    TBXAppContext::shared().setStorage(nullptr);
    TBXScreen *area = TBXAppDelegate::shared()->rootViewController();
    QCOMPARE(area->objectName(), QStringLiteral("mainArea"));
    delete area;
    QVERIFY(!QFile::exists(old));
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(QFile::exists(fresh));
}

// The member switched push off: a new start with their stored session keeps
// it off (a fresh sign-in turns it on again).
void TestSignOut::pushOffHoldsAcrossStarts()
{
    const Member member{QStringLiteral("pupil-d"), QStringLiteral("TOKEN-D")};
    signIn(member);
    TBXAppDelegate *app = TBXAppDelegate::shared();
    app->disablePush();
    QTRY_VERIFY(!installation()->isSaving());
    QVERIFY(!app->isPushEnabled());

    // The next start, from the stored session.
    TBXAppContext::shared().session()->setUser(nullptr);
    TBXAppContext::shared().setStorage(nullptr);
    TBXScreen *area = app->rootViewController();
    QCOMPARE(area->objectName(), QStringLiteral("mainArea"));
    delete area;
    QCOMPARE(TBXSession::currentSession()->user()->userid(), member.userid);
    QVERIFY(!app->isPushEnabled());
    QTRY_VERIFY(!installation()->isSaving());
    const QJsonObject held = m_push->installation(installation()->installationId());
    QCOMPARE(held.value("userid").toString(), member.userid);
    QCOMPARE(held.value("pushEnabled"), QJsonValue(false));

    // A sign-in switches it on.
    app->logOut();
    signIn(member);
    QVERIFY(app->isPushEnabled());
}

int main(int argc, char *argv[])
{
    TBXAppDelegate app(argc, argv);
    TestSignOut test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_signout.moc"
