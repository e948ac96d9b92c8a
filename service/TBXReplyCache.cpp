/*
 * Keeps reply bodies in an SQLite table through one named Qt connection. store() and load() both
 * go through database(), which opens the file or reuses the open connection, and both decline an
 * empty member, as currentMember() gives when the session lacks a user or school. destroy() closes
 * the connection before it removes the file, and the next store() creates both again.
 */
#include "TBXReplyCache.h"

#include "TBXSchool.h"
#include "TBXSession.h"
#include "TBXStorage.h"
#include "TBXUser.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString kConnection = QStringLiteral("tbx-reply-cache");

// The open database, created owner-only on first use; invalid when it cannot
// be opened.
QSqlDatabase database()
{
    if (QSqlDatabase::contains(kConnection)) {
        // The false keeps Qt from opening the connection by itself, so the path can be compared
        // first and the file prepared below.
        QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        // The data directory may have changed (tests, another member's file).
        if (db.isOpen() && db.databaseName() == TBXReplyCache::path())
            return db;
        db.close();
    } else {
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    }
    QSqlDatabase db = QSqlDatabase::database(kConnection, false);
    const QString file = TBXReplyCache::path();
    QDir().mkpath(QFileInfo(file).absolutePath());
    // The file is created empty here so that its permissions are narrowed before SQLite writes any
    // reply into it. SQLite accepts an empty file as a new database.
    if (!QFile::exists(file)) {
        QFile create(file);
        if (!create.open(QIODevice::WriteOnly))
            return {};
    }
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    db.setDatabaseName(file);
    if (!db.open())
        return {};
    QSqlQuery query(db);
    // Runs on each fresh open and does nothing when the table exists. The primary key on member
    // and command is what lets store() replace a row instead of adding a second.
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS replies ("
                                   " member TEXT NOT NULL, command TEXT NOT NULL,"
                                   " body BLOB NOT NULL, updated INTEGER NOT NULL,"
                                   " PRIMARY KEY (member, command))"))) {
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
    // Stored as milliseconds since the epoch, so one second past it is 1000 whatever the time zone
    // of the value; load() turns the number back into a UTC time.
    query.addBindValue(updated.toMSecsSinceEpoch());
    return query.exec();
}

std::optional<TBXReplyCache::Entry> TBXReplyCache::load(const QString &member,
                                                        const QString &command)
{
    // The exists() test keeps a mere lookup from creating the file, which database() would
    // otherwise do.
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
    if (!query.exec() || !query.next())
        return std::nullopt;
    return Entry{query.value(0).toByteArray(),
                 QDateTime::fromMSecsSinceEpoch(query.value(1).toLongLong(), Qt::UTC)};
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
    return QFile::exists(path());
}
