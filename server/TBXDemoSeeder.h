#pragma once

// Fills a new demo store: schools, members, the catalogue with its copies,
// loans, reservations, history, messages, reviews, fees, featured lists and
// the public library's catalogue. The content comes from the JSON files in
// server/seed (compiled in as resources); it is deterministic, so tests can
// rely on it, except for the members' tokens, which are random per install.

#include <QJsonObject>
#include <QString>
#include <QStringList>

class TBXDemoStore;

class TBXDemoSeeder
{
public:
    struct DemoMember
    {
        QString userid;
        QString password;
        QString prefix;
        QString name;
        QString email;
        bool withData; // loans, reservations, messages, ...
    };

    static bool seed(TBXDemoStore &store);
    static QList<DemoMember> demoMembers();
    static int schoolCount();
    // One of the seed files, ":/seed/<name>.json".
    static QJsonObject seedFile(const QString &name);
    // Folds text for searching: lower case, accents removed.
    static QString fold(const QString &text);
    // Cents as "EUR 12,50".
    static QString euro(int cents);
};
