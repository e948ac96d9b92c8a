/*
 * Keeps the demo data in one SQLite file, reached through a Qt SQL connection that is looked up by
 * name for every statement. open() has to succeed before anything else is used: it creates the
 * folder and schema and settles the seed day. The meta table carries the two facts that outlive a
 * run, the seed day and the seeded mark. Dates are never rewritten in the tables; wireDate()
 * shifts them on the way out by the days passed since seeding.
 */
#include "TBXDemoStore.h"

#include <QAtomicInt>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// Qt's connection names are global to the process, and adding a second connection under a used
// name replaces the first. The counter gives each store object its own name.
QAtomicInt s_connectionCounter;

// Runs in full at every open(), so each statement has IF NOT EXISTS and leaves present data alone.
// A table that exists is not altered, so a column added here does not reach an old file. Each
// entry holds one statement, as exec() prepares one at a time. Some rules live in the keys: an
// item has at most one loan (itemid is UNIQUE), and a member has at most one review per book.
const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT)",
    "CREATE TABLE IF NOT EXISTS schools(schoolid TEXT PRIMARY KEY, ord INTEGER, name TEXT, place "
    "TEXT,"
    " residence TEXT, country TEXT, libraryname TEXT, allow_publiclibrary INTEGER,"
    " allow_writereviews INTEGER, allow_showreviewer INTEGER, allow_extend INTEGER,"
    " allow_extendifoverdue INTEGER, allow_reservation INTEGER, reserve_onlyborroweditems INTEGER)",
    "CREATE TABLE IF NOT EXISTS members(schoolid TEXT, userid TEXT, password TEXT, prefix TEXT,"
    " name TEXT, email TEXT, auth TEXT, cardnr TEXT, demo INTEGER, hue INTEGER,"
    " PRIMARY KEY(schoolid, userid))",
    "CREATE TABLE IF NOT EXISTS books(bookid TEXT PRIMARY KEY, ord INTEGER, title TEXT, author "
    "TEXT,"
    " category TEXT, sisocode TEXT, material TEXT, level TEXT, genre TEXT, firstyear TEXT,"
    " summary TEXT, has_cover INTEGER, hue INTEGER, country TEXT, publisher TEXT, place TEXT,"
    " series TEXT, part TEXT, edition TEXT, collation TEXT, yearofissue TEXT, isbn TEXT,"
    " keywords TEXT, base_stars INTEGER, base_ratings INTEGER, fold_title TEXT,"
    " fold_author TEXT, fold_abstract TEXT, fold_keywords TEXT)",
    "CREATE TABLE IF NOT EXISTS items(itemid TEXT PRIMARY KEY, schoolid TEXT, bookid TEXT,"
    " copynr INTEGER, residence TEXT, location TEXT, ebook INTEGER)",
    "CREATE INDEX IF NOT EXISTS items_book ON items(schoolid, bookid)",
    "CREATE TABLE IF NOT EXISTS loans(loanid INTEGER PRIMARY KEY AUTOINCREMENT, schoolid TEXT,"
    " itemid TEXT UNIQUE, userid TEXT, lendday INTEGER, dueday INTEGER, renewals INTEGER)",
    "CREATE TABLE IF NOT EXISTS reservations(resid INTEGER PRIMARY KEY AUTOINCREMENT,"
    " schoolid TEXT, userid TEXT, bookid TEXT, resday INTEGER, available INTEGER)",
    "CREATE TABLE IF NOT EXISTS history(schoolid TEXT, userid TEXT, bookid TEXT, lendday INTEGER)",
    "CREATE TABLE IF NOT EXISTS messages(msgid INTEGER PRIMARY KEY AUTOINCREMENT, schoolid TEXT,"
    " userid TEXT, subject TEXT, message TEXT, msgday INTEGER, msgtime TEXT, pushmsg INTEGER)",
    "CREATE TABLE IF NOT EXISTS reviews(schoolid TEXT, userid TEXT, bookid TEXT, stars INTEGER,"
    " review TEXT, reviewday INTEGER, PRIMARY KEY(schoolid, userid, bookid))",
    "CREATE INDEX IF NOT EXISTS reviews_book ON reviews(schoolid, bookid)",
    "CREATE INDEX IF NOT EXISTS history_member ON history(schoolid, userid)",
    "CREATE INDEX IF NOT EXISTS messages_member ON messages(schoolid, userid)",
    "CREATE INDEX IF NOT EXISTS reservations_member ON reservations(schoolid, userid)",
    "CREATE TABLE IF NOT EXISTS featured(schoolid TEXT, listno INTEGER, title TEXT,"
    " PRIMARY KEY(schoolid, listno))",
    "CREATE TABLE IF NOT EXISTS featured_items(schoolid TEXT, listno INTEGER, pos INTEGER, bookid "
    "TEXT)",
    "CREATE TABLE IF NOT EXISTS fees(schoolid TEXT, userid TEXT, overdue INTEGER, remaining "
    "INTEGER,"
    " charge INTEGER, PRIMARY KEY(schoolid, userid))",
    "CREATE TABLE IF NOT EXISTS obbooks(obid TEXT PRIMARY KEY, ord INTEGER, title TEXT, author "
    "TEXT,"
    " category TEXT, material TEXT, genre TEXT, isbn TEXT, collation TEXT, summary TEXT,"
    " has_cover INTEGER, hue INTEGER, fold_all TEXT)",
};
} // namespace

TBXDemoStore::TBXDemoStore()
    : m_connectionName(QStringLiteral("tbx-demo-%1").arg(s_connectionCounter.fetchAndAddRelaxed(1)))
{}

TBXDemoStore::~TBXDemoStore()
{
    close();
}

// A failure after addDatabase() leaves the connection registered; close() or the destructor
// removes it. The error text is written only if the caller passed a pointer.
bool TBXDemoStore::open(const QString &dataDir, QString *error)
{
    // mkpath() also succeeds when the folder already exists.
    if (!QDir().mkpath(dataDir)) {
        if (error)
            *error = QStringLiteral("cannot create data folder %1").arg(dataDir);
        return false;
    }
    {
        // The handle stays local to this block. A copy kept in a member would still be in use when
        // close() removes the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(QDir(dataDir).filePath(QStringLiteral("tbx-demo.sqlite")));
        if (!db.open()) {
            if (error)
                *error = db.lastError().text();
            return false;
        }
    }
    // Write-ahead logging lets reading go on beside a write, and with it NORMAL syncs the disk
    // less often, at the price that a power cut may lose the latest commits. Neither result is
    // checked: a failure is logged and the store runs with the default.
    exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    for (const char *statement : kSchema) {
        if (!exec(QString::fromLatin1(statement))) {
            if (error)
                *error = QStringLiteral("cannot create the schema");
            return false;
        }
    }
    // Read after the schema exists, because it needs the meta table. The day is fixed at the first
    // open and read back at later ones; a changed value would move every stored date.
    const QString seedDay = meta(QStringLiteral("seedday"));
    if (seedDay.isEmpty()) {
        // Uses today(), so a test date set before the first open becomes the seed day.
        m_seedDay = today().toJulianDay();
        setMeta(QStringLiteral("seedday"), QString::number(m_seedDay));
    } else {
        m_seedDay = seedDay.toLongLong();
    }
    return true;
}

void TBXDemoStore::close()
{
    // A second close(), or one before open(), finds no connection and does nothing.
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        // The false argument keeps Qt from reopening the database just to close it. The block ends
        // the handle's life before removeDatabase(), which warns about a connection still in use.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool TBXDemoStore::isSeeded() const
{
    return meta(QStringLiteral("seeded")) == QLatin1String("1");
}

void TBXDemoStore::markSeeded()
{
    setMeta(QStringLiteral("seeded"), QStringLiteral("1"));
}

// Binds the values by position to the "?" marks and copies the whole result, so no cursor stays
// open while the caller goes on to write. An error is logged and gives an empty list, just like a
// query without matches. Column names are the map keys: two columns of the same name in a join
// need aliases, or the later one overwrites the earlier.
QList<QVariantMap> TBXDemoStore::select(const QString &sql, const QVariantList &values) const
{
    QList<QVariantMap> rows;
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.prepare(sql)) {
        qWarning("tbx-server: SQL prepare failed: %s", qPrintable(query.lastError().text()));
        return rows;
    }
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec()) {
        qWarning("tbx-server: SQL failed: %s", qPrintable(query.lastError().text()));
        return rows;
    }
    while (query.next()) {
        const QSqlRecord record = query.record();
        QVariantMap row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), record.value(i));
        rows.append(row);
    }
    return rows;
}

// Fetches the full result and keeps the first row, so it suits queries that match few rows. No
// match gives an empty map, whose values read as empty strings or 0.
QVariantMap TBXDemoStore::selectOne(const QString &sql, const QVariantList &values) const
{
    const QList<QVariantMap> rows = select(sql, values);
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

// The two output parameters are written only on success and keep their old values otherwise.
bool TBXDemoStore::exec(const QString &sql,
                        const QVariantList &values,
                        int *rowsAffected,
                        QVariant *lastInsertId)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.prepare(sql)) {
        qWarning("tbx-server: SQL prepare failed: %s", qPrintable(query.lastError().text()));
        return false;
    }
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec()) {
        qWarning("tbx-server: SQL failed: %s", qPrintable(query.lastError().text()));
        return false;
    }
    // Lets a caller tell an UPDATE or DELETE that matched no row from one that did its work; both
    // return true.
    if (rowsAffected)
        *rowsAffected = query.numRowsAffected();
    if (lastInsertId)
        *lastInsertId = query.lastInsertId();
    return true;
}

// Statements run through select() and exec() until commit() belong to the transaction, because
// they use the same named connection.
bool TBXDemoStore::transaction()
{
    return QSqlDatabase::database(m_connectionName, false).transaction();
}

bool TBXDemoStore::commit()
{
    return QSqlDatabase::database(m_connectionName, false).commit();
}

// A missing key gives an empty string. open() relies on this to recognise a store without a seed
// day.
QString TBXDemoStore::meta(const QString &key) const
{
    return selectOne(QStringLiteral("SELECT value FROM meta WHERE key = ?"), {key})
        .value(QStringLiteral("value"))
        .toString();
}

void TBXDemoStore::setMeta(const QString &key, const QString &value)
{
    // The key is the primary key, so an old value is replaced instead of a second row being added.
    exec(QStringLiteral("INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)"), {key, value});
}

QDate TBXDemoStore::today() const
{
    // The override starts as an invalid date, which means the real clock.
    return m_todayOverride.isValid() ? m_todayOverride : QDate::currentDate();
}

qint64 TBXDemoStore::storedToday() const
{
    // In the stored frame today is the seed day, however much real time has passed, because
    // wireDate() adds the difference later. New rows must use this value, or they would be shifted
    // twice.
    return m_seedDay;
}

QString TBXDemoStore::wireDate(qint64 storedDay) const
{
    // With seed day 2460000 and today at 2460010 the shift is 10. A loan due on day 2459998, two
    // days before seeding, comes out as day 2460008, still two days before today.
    const qint64 shift = today().toJulianDay() - m_seedDay;
    return QDate::fromJulianDay(storedDay + shift).toString(QStringLiteral("yyyy-MM-dd"));
}
