// The client against damaged stored state and hostile servers: whatever is
// at the place of "storage.json" and whatever a server sends, start-up goes
// on, the token is never written through a link, and every request ends.
#include <QTest>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TBXAppContext.h"
#include "TBXHTTPClient.h"
#include "TBXPushInstallation.h"
#include "TBXReplyCache.h"
#include "TBXRestoration.h"
#include "TBXSchool.h"
#include "TBXScreen.h"
#include "TBXStorage.h"
#include "TBXUser.h"

namespace {

// An unreadable fixture gives an empty array and no failure here. A test that needs real content
// must notice that itself, as staleCopiesOfASaveAreRemovedAtStart() does when it requires
// loadStorage() to return something.
QByteArray validStorage()
{
    QFile file(QStringLiteral(TBX_TEST_DATA_DIR "/storage/valid.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the file or cuts an existing one to nothing first, and follows a link, so tests call it
// before they put a link in place. A short write gives false.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Missing, unreadable and empty files all give an empty array. Where the difference matters, the
// tests ask entryAt() as well.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What stands at a path itself, without following a link. The defaults describe an absent entry,
// so entryAt() can return them untouched when there is nothing to describe.
struct Entry
{
    bool exists = false;
    bool link = false;
    bool regular = false;
    mode_t mode = 0;
};

Entry entryAt(const QString &path)
{
    struct stat info;
    Entry e;
    // lstat() and not stat(): a link must show up as a link. With stat(), a link to a good file
    // would look like a regular file and a dangling one would look absent, and the tests could not
    // tell a replaced link from a kept one.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return e;
    e.exists = true;
    e.link = S_ISLNK(info.st_mode);
    e.regular = S_ISREG(info.st_mode);
    // Keeps only the permission bits, so a regular file with st_mode 0100600 compares equal to
    // 0600.
    e.mode = info.st_mode & 0777;
    return e;
}

// A server that answers every connection by a script of its own.
class ScriptedServer : public QTcpServer
{
public:
    using Script = std::function<void(QTcpSocket *socket)>;
    // The script runs at most once in the life of a server, because m_request and m_started belong
    // to the server and not to a connection. A test that needs a second reply makes a second
    // server, as oversizedReplyIsAbandoned() does.
    explicit ScriptedServer(Script script)
        : m_script(std::move(script))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket *socket = nextPendingConnection()) {
                // The socket is also the context object of the connection, so the lambda that
                // holds its pointer cannot run after the socket is gone.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    // A request head may arrive in pieces. The bytes are collected until the blank
                    // line that ends the head, and m_started keeps later bytes from starting the
                    // script again.
                    if (m_request.contains("\r\n\r\n") && !m_started) {
                        m_started = true;
                        m_script(socket);
                    }
                });
            }
        });
    }
    QUrl url() const
    {
        // The port is known only after listen() has succeeded, so a test listens first and asks
        // for the address afterwards.
        return QUrl(QStringLiteral("http://127.0.0.1:%1/getSettings.ashx").arg(serverPort()));
    }

private:
    Script m_script;
    QByteArray m_request;
    bool m_started = false;
};

// What one request came to. The calls are counted and not just flagged, so a callback that ran
// twice before the check would show as 2.
struct Outcome
{
    int calls = 0;
    QJsonObject object;
    TBXError error;
};

} // namespace

class TestClientHostile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void storedStateThatIsNoPlainFile_data();
    void storedStateThatIsNoPlainFile();
    void savingNeverWritesThroughALink_data();
    void savingNeverWritesThroughALink();
    void clientFilesAtHostilePlaces_data();
    void clientFilesAtHostilePlaces();
    void staleCopiesOfASaveAreRemovedAtStart();
    void lockedCacheCountsAsAbsent();

    void tricklingReplyEndsAtTheDeadline();
    void oversizedReplyIsAbandoned_data();
    void oversizedReplyIsAbandoned();
    void droppedConnectionIsATransportError_data();
    void droppedConnectionIsATransportError();

private:
    void fetch(const QUrl &url, Outcome &outcome);

    std::unique_ptr<QTemporaryDir> m_dir;
};

// The data directory is a folder inside the temporary one, not the temporary one itself. This
// leaves room beside it for link targets, which are then outside the client's data but still
// removed with the test.
void TestClientHostile::init()
{
    TBXAppContext::shared().reset();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    TBXStorage::setDocumentsDirectory(m_dir->filePath(QStringLiteral("docs")));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("docs"))));
}

// Runs after a failed test too, so the time-out, the reply limit and the data directory are put
// back here and not at the end of the tests that change them. The temporary directory goes last,
// once the storage path no longer points into it.
void TestClientHostile::cleanup()
{
    TBXHTTPClient::shared().setTransferTimeout(60000);
    qunsetenv("TBX_MAX_REPLY_BYTES");
    TBXStorage::setDocumentsDirectory(QString());
    TBXAppContext::shared().reset();
    m_dir.reset();
}

// The two outcomes differ by kind: links and an empty file are cleared away, while a pipe, a
// directory and an oversized file stay where they are. In every row loading gives nothing.
void TestClientHostile::storedStateThatIsNoPlainFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("removed"); // else left alone
    QTest::newRow("link to /dev/zero") << "zero" << true;
    QTest::newRow("link to a valid file elsewhere") << "link-valid" << true;
    QTest::newRow("dangling link") << "dangling" << true;
    QTest::newRow("named pipe") << "fifo" << false;
    QTest::newRow("directory") << "directory" << false;
    QTest::newRow("oversized file") << "huge" << false;
    QTest::newRow("empty file") << "empty" << true;
}

void TestClientHostile::storedStateThatIsNoPlainFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, removed);
    const QString path = TBXStorage::storagePath();
    const QByteArray name = QFile::encodeName(path);
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere.json"));
    if (kind == QLatin1String("zero")) {
        // Reading this device never reaches an end, so a loader that followed the link would hang
        // or fill memory, and the clock below would show it.
        QCOMPARE(::symlink("/dev/zero", name.constData()), 0);
    } else if (kind == QLatin1String("link-valid")) {
        QVERIFY(writeFile(elsewhere, validStorage()));
        QCOMPARE(::symlink(QFile::encodeName(elsewhere).constData(), name.constData()), 0);
    } else if (kind == QLatin1String("dangling")) {
        // symlink() does not need its target to exist. Nothing creates "elsewhere.json" in this
        // row, which makes the link dangle.
        QCOMPARE(::symlink(QFile::encodeName(elsewhere).constData(), name.constData()), 0);
    } else if (kind == QLatin1String("fifo")) {
        // Opening a pipe for reading normally blocks until a writer appears, and none ever does
        // here. A loader that opened it plainly would stop start-up.
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == QLatin1String("directory")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("huge")) {
        QByteArray big = validStorage();
        // Cuts the closing brace so that another member can follow: {"a":1} becomes
        // {"a":1,"pad":"xx"}. The result is well-formed, and only its size is wrong, as long as
        // the brace is the fixture's last byte.
        big.chop(1);
        big += ",\"pad\":\"" + QByteArray(4 * 1024 * 1024, 'x') + "\"}";
        QVERIFY(writeFile(path, big));
    } else {
        QVERIFY(writeFile(path, QByteArray()));
    }
    const QByteArray elsewhereBefore = readFile(elsewhere);

    // What start-up does: a dangling link counts as present, so it is dealt with.
    QVERIFY(TBXStorage::isOnDisk());
    // A blocking read would hold up this thread, so the time is taken around the load alone.
    QElapsedTimer clock;
    clock.start();
    const auto stored = TBXStorage::loadStorage();
    QVERIFY2(clock.elapsed() < 1000, "start-up must go on at once");
    QVERIFY(!stored);
    QCOMPARE(!entryAt(path).exists, removed);
    QCOMPARE(readFile(elsewhere), elsewhereBefore); // a link's target is never touched
}

void TestClientHostile::savingNeverWritesThroughALink_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("dangling link") << false;
    QTest::newRow("link to a file") << true;
}

// The save must put a file of its own in the link's place. That is seen from both sides: the path
// is a regular file holding the token, and the link's target is still absent or still reads
// "keep".
void TestClientHostile::savingNeverWritesThroughALink()
{
    QFETCH(bool, targetExists);
    const QString path = TBXStorage::storagePath();
    const QString target = m_dir->filePath(QStringLiteral("target.json"));
    if (targetExists)
        QVERIFY(writeFile(target, "keep"));
    QCOMPARE(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()),
             0);

    auto storage = std::make_shared<TBXStorage>();
    auto school = std::make_shared<TBXSchool>();
    school->setSchoolid(QStringLiteral("1"));
    school->setName(QStringLiteral("S"));
    school->setPlace(QStringLiteral("P"));
    school->setResidence(QStringLiteral("R"));
    school->setCountry(QStringLiteral("NL"));
    school->setUrl(QUrl(QStringLiteral("http://127.0.0.1:1")));
    auto user = std::make_shared<TBXUser>();
    user->setUserid(QStringLiteral("jan"));
    user->setAuth(QStringLiteral("SECRET-TOKEN"));
    user->setName(QStringLiteral("Jan"));
    user->setEmail(QStringLiteral("jan@example.org"));
    storage->setSchool(school);
    storage->setUser(user);
    // Saving has to succeed although a link stands at the path; refusing to save would lose the
    // sign-in and is not accepted as a way to stay off the link.
    QVERIFY(storage->save());

    const Entry saved = entryAt(path);
    QVERIFY(saved.regular);
    // The file holds the token, so nobody but the owner may read or write it, whatever umask the
    // test runs under.
    QCOMPARE(saved.mode, mode_t(0600));
    QVERIFY(readFile(path).contains("SECRET-TOKEN"));
    QCOMPARE(entryAt(target).exists, targetExists);
    if (targetExists)
        QCOMPARE(readFile(target), QByteArray("keep"));
    // Reads the file back, so the save is shown to be complete and acceptable to the loader, not
    // merely present.
    QVERIFY(TBXStorage::loadStorage());
}

void TestClientHostile::clientFilesAtHostilePlaces_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    const QStringList files{QStringLiteral("storage.json"),
                            QStringLiteral("screens.json"),
                            QStringLiteral("push-installation.json"),
                            QStringLiteral("cache.sqlite")};
    // Crosses four files with four kinds, which makes sixteen rows such as "cache.sqlite, pipe".
    for (const QString &file : files) {
        for (const char *kind : {"link to a file", "dangling link", "link to /dev/zero", "pipe"})
            QTest::addRow("%s, %s", qPrintable(file), kind) << file << QString::fromLatin1(kind);
    }
}

// Each file of the client, read at start and then written, with a link or a
// pipe in its place: the start goes on at once, nothing outside the data
// directory is written, created or given other permissions.
void TestClientHostile::clientFilesAtHostilePlaces()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    const QString path = QDir(TBXStorage::documentsDirectory()).filePath(file);
    const QByteArray name = QFile::encodeName(path);
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    const QByteArray elsewhereName = QFile::encodeName(elsewhere);
    if (kind == QLatin1String("link to a file")) {
        QVERIFY(writeFile(elsewhere, "keep"));
        // Sets the mode outright because the one writeFile() leaves depends on the umask. The same
        // 0644 at the end shows that tightening to 0600 was not applied through the link.
        QCOMPARE(::chmod(elsewhereName.constData(), 0644), 0);
        QCOMPARE(::symlink(elsewhereName.constData(), name.constData()), 0);
    } else if (kind == QLatin1String("dangling link")) {
        QCOMPARE(::symlink(elsewhereName.constData(), name.constData()), 0);
    } else if (kind == QLatin1String("link to /dev/zero")) {
        QCOMPARE(::symlink("/dev/zero", name.constData()), 0);
    } else {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    }

    QElapsedTimer clock;
    clock.start();
    const QString member = QStringLiteral("1/jan");
    // Declared out here so that the object outlives its branch and is still there while the paths
    // are checked. It is reset by hand before the temporary directory goes.
    std::unique_ptr<TBXPushInstallation> installation;
    TBXScreen screen;
    if (file == QLatin1String("storage.json")) {
        QVERIFY(!TBXStorage::loadStorage());
        auto storage = std::make_shared<TBXStorage>();
        storage->setRemindersEnabled(false);
        QVERIFY(storage->save());
    } else if (file == QLatin1String("screens.json")) {
        // Read before write, as at start: the read must give nothing and come back at once, and
        // the save to the same path must then succeed, also where a pipe stood.
        QVERIFY(!TBXRestoration::read(path));
        QVERIFY(TBXRestoration::save(&screen, path, QStringLiteral("1"), 0));
    } else if (file == QLatin1String("push-installation.json")) {
        // A new installation is written at once.
        installation = std::make_unique<TBXPushInstallation>(nullptr, path);
        installation->setObject(QStringLiteral("jan"), QStringLiteral("userid"));
    } else {
        QVERIFY(!TBXReplyCache::load(member, QStringLiteral("getBorrowed")));
        // A pipe is no cache: the reply is simply not kept.
        QCOMPARE(TBXReplyCache::store(member, QStringLiteral("getBorrowed"), "{}"),
                 kind != QLatin1String("pipe"));
    }
    QVERIFY2(clock.elapsed() < 1000, QByteArray::number(clock.elapsed()));

    const Entry after = entryAt(path);
    // The link itself must be gone. The mode is checked only for a regular file, since a pipe in
    // the cache's place, where store() gave up, need not have become one.
    QVERIFY(!after.link);
    if (after.regular)
        QCOMPARE(after.mode, mode_t(0600));
    if (kind == QLatin1String("link to a file")) {
        QCOMPARE(readFile(elsewhere), QByteArray("keep"));
        QCOMPARE(entryAt(elsewhere).mode, mode_t(0644));
    } else {
        // For the other kinds nothing was ever made at this path, so its existence would mean that
        // something was created through the dangling link.
        QVERIFY(!entryAt(elsewhere).exists);
    }
    installation.reset();
    TBXReplyCache::destroy();
}

void TestClientHostile::staleCopiesOfASaveAreRemovedAtStart()
{
    const QDir docs(TBXStorage::documentsDirectory());
    // As a save killed before its rename leaves them, the token inside.
    const QStringList stale{QStringLiteral("storage.json.a1B2c3"),
                            QStringLiteral("screens.json.QxZ9k0"),
                            QStringLiteral("push-installation.json.zzzzzz")};
    // Near misses that must survive: a suffix of three characters, one of seven, and the right
    // length of six after a name that is not the client's.
    const QStringList kept{QStringLiteral("storage.json.bak"),
                           QStringLiteral("storage.json.a1B2c3d"),
                           QStringLiteral("notes.a1B2c3")};
    // Stale and kept files get the same bytes, so only the name can decide which ones go.
    for (const QString &name : stale + kept)
        QVERIFY(writeFile(docs.filePath(name), "SECRET-TOKEN"));
    QVERIFY(writeFile(TBXStorage::storagePath(), validStorage()));

    // The three readers together act out a start. All of them run before the first check, and the
    // valid storage file written above has to load in spite of the leftovers around it.
    QVERIFY(TBXStorage::loadStorage());
    TBXRestoration::read(docs.filePath(QStringLiteral("screens.json")));
    TBXPushInstallation installation(nullptr,
                                     docs.filePath(QStringLiteral("push-installation.json")));

    for (const QString &name : stale)
        QVERIFY2(!entryAt(docs.filePath(name)).exists, qPrintable(name));
    for (const QString &name : kept)
        QVERIFY2(entryAt(docs.filePath(name)).exists, qPrintable(name));
    // A save itself leaves no copy behind.
    QVERIFY(TBXStorage::loadStorage()->save());
    // Six question marks match exactly six characters, so the kept "bak" and "a1B2c3d" are not
    // caught. QDir::System adds entries such as dangling links and pipes, which QDir::Files alone
    // leaves out.
    QVERIFY(docs.entryList({QStringLiteral("storage.json.??????")}, QDir::Files | QDir::System)
                .isEmpty());
}

// Another process holds the cache: one short wait, the cache counts as
// absent, and the next lists do not wait again.
void TestClientHostile::lockedCacheCountsAsAbsent()
{
    const QString member = QStringLiteral("1/jan");
    QVERIFY(TBXReplyCache::store(member, QStringLiteral("getBorrowed"), "{\"items\":[]}"));
    TBXReplyCache::destroy();
    // The second store shows that the cache can be used again after destroy(), and leaves an entry
    // that the loads below would find if the lock did not stop them.
    QVERIFY(TBXReplyCache::store(member, QStringLiteral("getBorrowed"), "{\"items\":[]}"));

    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(TBXReplyCache::path()).constData(), &other), SQLITE_OK);
    // EXCLUSIVE takes the lock at once. A plain BEGIN would wait for the first statement, and the
    // cache would not be blocked at all.
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    QElapsedTimer clock;
    clock.start();
    // Ten calls share one budget of 1000 ms. A wait of 150 ms in each would come to 1500 ms and
    // fail, while one wait followed by nine quick refusals passes.
    for (int i = 0; i < 5; ++i) {
        QVERIFY(!TBXReplyCache::load(member, QStringLiteral("getBorrowed")));
        QVERIFY(!TBXReplyCache::store(member, QStringLiteral("getReservations"), "{}"));
    }
    QVERIFY2(clock.elapsed() < 1000, QByteArray::number(clock.elapsed()));

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    TBXReplyCache::destroy();
}

// Only starts the request. The outcome is held by reference, so it must stay alive until the
// callback has run; the callers wait for calls to reach 1 before they look at the rest.
void TestClientHostile::fetch(const QUrl &url, Outcome &outcome)
{
    TBXHTTPClient::shared().getJSON(url,
                                    [&outcome](const QJsonObject &object, const TBXError &error) {
                                        ++outcome.calls;
                                        outcome.object = object;
                                        outcome.error = error;
                                    });
}

void TestClientHostile::tricklingReplyEndsAtTheDeadline()
{
    // A byte every 50 ms never leaves the connection idle long enough for an
    // idle time-out; the deadline counts from the start.
    ScriptedServer server([](QTcpSocket *socket) {
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n{");
        // As a child of the socket the timer ends with it, so no drip is written to a closed
        // connection's deleted socket.
        auto *drip = new QTimer(socket);
        QObject::connect(drip, &QTimer::timeout, socket, [socket] { socket->write(" "); });
        drip->start(50);
    });
    QVERIFY(server.listen(QHostAddress::LocalHost));
    // Set before the request starts. At a byte per 50 ms about twelve arrive within the 600 ms,
    // while the announced 100000 would take some 5000 seconds.
    TBXHTTPClient::shared().setTransferTimeout(600);
    QElapsedTimer clock;
    clock.start();
    Outcome outcome;
    fetch(server.url(), outcome);
    QTRY_COMPARE_WITH_TIMEOUT(outcome.calls, 1, 10000);
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(outcome.error.code(), TBXError::Code::Transport);
    QCOMPARE(outcome.error.description(), QStringLiteral("The request timed out."));
}

void TestClientHostile::oversizedReplyIsAbandoned_data()
{
    QTest::addColumn<bool>("announced"); // Content-Length says so up front
    QTest::newRow("announced length") << true;
    QTest::newRow("streamed until close") << false;
}

void TestClientHostile::oversizedReplyIsAbandoned()
{
    QFETCH(bool, announced);
    const qint64 limit = 256 * 1024;
    qputenv("TBX_MAX_REPLY_BYTES", QByteArray::number(limit));
    // The text is 1048576 bytes and the JSON around it adds 8, so the body is about four times the
    // limit of 262144.
    const QByteArray body = "{\"s\":\"" + QByteArray(4 * limit, 'x') + "\"}";
    ScriptedServer server([&](QTcpSocket *socket) {
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        head += announced ? "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n"
                          : "Connection: close\r\n\r\n";
        socket->write(head + body);
        // Without a length the end of the connection is the end of the body, so this row has to
        // close. disconnectFromHost() first sends what is still waiting to be written.
        if (!announced)
            socket->disconnectFromHost();
    });
    QVERIFY(server.listen(QHostAddress::LocalHost));
    Outcome outcome;
    fetch(server.url(), outcome);
    QTRY_COMPARE_WITH_TIMEOUT(outcome.calls, 1, 10000);
    QCOMPARE(outcome.error.code(), TBXError::Code::BadResponse);
    QCOMPARE(outcome.error.description(), QStringLiteral("The server's reply is too large."));

    // Within the limit the same reply maps.
    qputenv("TBX_MAX_REPLY_BYTES", QByteArray::number(16 * limit));
    ScriptedServer again([&](QTcpSocket *socket) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                      + "\r\n\r\n" + body);
    });
    QVERIFY(again.listen(QHostAddress::LocalHost));
    Outcome fine;
    fetch(again.url(), fine);
    QTRY_COMPARE_WITH_TIMEOUT(fine.calls, 1, 10000);
    QVERIFY2(fine.error.isNull(), qPrintable(fine.error.description()));
    QCOMPARE(fine.object.value(QStringLiteral("s")).toString().size(), 4 * limit);
}

// Each reply announces 100 bytes and delivers five or none, so the loss is plain from the length.
// The last row shows that a cut connection counts for more than the error status that came before
// it.
void TestClientHostile::droppedConnectionIsATransportError_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("after part of the body")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"a\":");
    QTest::newRow("after the head") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
    QTest::newRow("error status, part of the body")
        << QByteArray("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 100\r\n\r\n{\"a\":");
}

void TestClientHostile::droppedConnectionIsATransportError()
{
    QFETCH(QByteArray, sent);
    ScriptedServer server([&](QTcpSocket *socket) {
        socket->write(sent);
        // Hands the bytes to the system before closing, so the client gets the head and the
        // partial body and not just a closed connection.
        socket->flush();
        socket->disconnectFromHost();
    });
    QVERIFY(server.listen(QHostAddress::LocalHost));
    Outcome outcome;
    fetch(server.url(), outcome);
    QTRY_COMPARE_WITH_TIMEOUT(outcome.calls, 1, 10000);
    QCOMPARE(outcome.error.code(), TBXError::Code::Transport);
    QCOMPARE(outcome.error.description(), QStringLiteral("The network connection was lost."));
}

// Supplies main(), which runs the private slots with init() and cleanup() around each data row.
// The class is declared in a .cpp file, so its generated .moc has to be included at the end of the
// same file.
QTEST_MAIN(TestClientHostile)
#include "tst_client_hostile.moc"
