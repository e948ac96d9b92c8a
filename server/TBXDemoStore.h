#pragma once

// The demo server's SQLite store. Every statement goes through select() or
// exec(), which only take parameterised SQL with bound values.
//
// Days are stored as Julian day numbers in the frame of the day the store was
// seeded; they are moved forward to today when read (wireDate()), so an
// overdue loan stays overdue and "due today" stays today whenever the server
// runs.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class TBXDemoStore
{
public:
    TBXDemoStore();
    ~TBXDemoStore();
    TBXDemoStore(const TBXDemoStore &) = delete;
    TBXDemoStore &operator=(const TBXDemoStore &) = delete;

    // Opens (creating if needed) DIR/tbx-demo.sqlite and its schema.
    bool open(const QString &dataDir, QString *error);
    void close();
    bool isSeeded() const;
    void markSeeded();

    QList<QVariantMap> select(const QString &sql, const QVariantList &values = {}) const;
    QVariantMap selectOne(const QString &sql, const QVariantList &values = {}) const;
    bool exec(const QString &sql,
              const QVariantList &values = {},
              int *rowsAffected = nullptr,
              QVariant *lastInsertId = nullptr);
    bool transaction();
    bool commit();

    QString meta(const QString &key) const;
    void setMeta(const QString &key, const QString &value);

    // Today in the stored frame; a stored day for an offset from today.
    qint64 storedToday() const;
    qint64 storedDay(int offsetFromToday) const { return storedToday() + offsetFromToday; }
    // A stored day as "yyyy-MM-dd" of the corresponding real day.
    QString wireDate(qint64 storedDay) const;
    // Moves the clock for tests: the server then believes today is `today`.
    void setTodayForTesting(const QDate &today) { m_todayOverride = today; }
    QDate today() const;

private:
    QString m_connectionName;
    qint64 m_seedDay = 0;
    QDate m_todayOverride;
};
