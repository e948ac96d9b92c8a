#include "TBXReplyCache.h"

#include "TBXSchool.h"
#include "TBXSession.h"
#include "TBXStorage.h"
#include "TBXUser.h"

#include "TBXPrivateFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>
#include <sys/stat.h>

namespace {

const QString kConnection = QStringLiteral("tbx-reply-cache");
const char kNoFollowVfsName[] = "tbx-nofollow";

// How long SQLite waits for another process's lock, and how long a cache
// found locked is then left alone: a busy cache counts as absent, the lists
// load from the school as without one.
constexpr int kReplyCacheBusyMsecs = 150;
constexpr int kReplyCacheBusyPauseMsecs = 10000;
QDeadlineTimer s_replyCacheBusyUntil;

sqlite3_vfs *s_replyCacheBaseVfs = nullptr;

// SQLite resolves a link at the database's name to its target (and would
// open that); the cache refuses a link there instead. SQLite's own files are
// opened without following a link at their last step.
int replyCacheFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    struct stat info;
    if (::lstat(name, &info) == 0 && S_ISLNK(info.st_mode))
        return SQLITE_CANTOPEN;
    return s_replyCacheBaseVfs->xFullPathname(s_replyCacheBaseVfs, name, size, out);
}

// The default file system of SQLite with links refused, registered once (the
// Qt driver uses the same SQLite library as the process).
bool registerNoFollowVfs()
{
    static const bool registered = [] {
        s_replyCacheBaseVfs = sqlite3_vfs_find(nullptr);
        if (!s_replyCacheBaseVfs)
            return false;
        static sqlite3_vfs vfs = *s_replyCacheBaseVfs;
        vfs.zName = kNoFollowVfsName;
        vfs.pNext = nullptr;
        vfs.xFullPathname = replyCacheFullPathname;
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    }();
    return registered;
}

QString databaseUri()
{
    return QUrl::fromLocalFile(TBXReplyCache::path()).toString(QUrl::FullyEncoded)
           + QStringLiteral("?vfs=") + QLatin1String(kNoFollowVfsName);
}

bool isBusy(const QSqlError &error)
{
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// After a busy answer the cache is left alone for a while, so that a locked
// file costs one short wait and not one per list.
void noteBusy(const QSqlError &error)
{
    if (isBusy(error))
        s_replyCacheBusyUntil.setRemainingTime(kReplyCacheBusyPauseMsecs);
}

// The open database, created owner-only on first use; invalid when it cannot
// be opened, when something other than a regular file has its name, or while
// another process holds it.
QSqlDatabase database()
{
    if (!s_replyCacheBusyUntil.hasExpired())
        return {};
    const QString uri = databaseUri();
    if (QSqlDatabase::contains(kConnection)) {
        QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        // The data directory may have changed (tests, another member's file).
        if (db.isOpen() && db.databaseName() == uri)
            return db;
        db.close();
    } else {
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    }
    QSqlDatabase db = QSqlDatabase::database(kConnection, false);
    if (!registerNoFollowVfs() || !TBXPrivateFile::prepare(TBXReplyCache::path()))
        return {};
    db.setDatabaseName(uri);
    db.setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kReplyCacheBusyMsecs));
    if (!db.open())
        return {};
    QSqlQuery query(db);
    // A member's rows removed while others stay leave none of their bytes
    // in the file's free pages.
    if (!query.exec(QStringLiteral("PRAGMA secure_delete = ON"))
        || !query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS replies ("
                                      " member TEXT NOT NULL, command TEXT NOT NULL,"
                                      " body BLOB NOT NULL, updated INTEGER NOT NULL,"
                                      " PRIMARY KEY (member, command))"))) {
        noteBusy(query.lastError());
        db.close();
        return {};
    }
    return db;
}

} // namespace

QString TBXReplyCache::path()
{
    return QDir(TBXStorage::documentsDirectory()).filePath(QStringLiteral("cache.sqlite"));
}

QString TBXReplyCache::currentMember()
{
    const auto session = TBXSession::currentSession();
    if (!session->user() || !session->school())
        return {};
    // The school id keeps equal user ids at different schools apart: user "7" gives "12/7" at
    // school "12" and "15/7" at school "15".
    return session->school()->schoolid() + QLatin1Char('/') + session->user()->userid();
}

bool TBXReplyCache::store(const QString &member,
                          const QString &command,
                          const QByteArray &body,
                          const QDateTime &updated)
{
    if (member.isEmpty())
        return false;
    QSqlDatabase db = database();
    if (!db.isOpen())
        return false;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO replies (member, command, body, updated)"
                                 " VALUES (?, ?, ?, ?)"));
    query.addBindValue(member);
    query.addBindValue(command);
    query.addBindValue(body);
    query.addBindValue(updated.toMSecsSinceEpoch());
    if (query.exec())
        return true;
    noteBusy(query.lastError());
    return false;
}

std::optional<TBXReplyCache::Entry> TBXReplyCache::load(const QString &member,
                                                        const QString &command)
{
    if (member.isEmpty() || !exists())
        return std::nullopt;
    QSqlDatabase db = database();
    if (!db.isOpen())
        return std::nullopt;
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral("SELECT body, updated FROM replies WHERE member = ? AND command = ?"));
    query.addBindValue(member);
    query.addBindValue(command);
    if (!query.exec()) {
        noteBusy(query.lastError());
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;
    return Entry{query.value(0).toByteArray(),
                 QDateTime::fromMSecsSinceEpoch(query.value(1).toLongLong(), Qt::UTC)};
}

void TBXReplyCache::removeMember(const QString &member)
{
    if (member.isEmpty() || !exists())
        return;
    QSqlDatabase db = database();
    if (!db.isOpen())
        return;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("DELETE FROM replies WHERE member = ?"));
    query.addBindValue(member);
    if (!query.exec())
        noteBusy(query.lastError());
}

void TBXReplyCache::destroy()
{
    if (QSqlDatabase::contains(kConnection)) {
        {
            // The inner block ends the life of this handle before removeDatabase(), because Qt
            // requires that no QSqlDatabase object still refers to a connection being removed.
            QSqlDatabase db = QSqlDatabase::database(kConnection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(kConnection);
    }
    QFile::remove(path());
    QFile::remove(path() + QStringLiteral("-journal"));
}

bool TBXReplyCache::exists()
{
    // A link at its name is not the cache (and is never followed).
    struct stat info;
    return ::lstat(QFile::encodeName(path()).constData(), &info) == 0 && S_ISREG(info.st_mode);
}
