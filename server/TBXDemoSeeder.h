#pragma once

// Fills a new demo store: schools, members, the catalogue with its copies,
// loans, reservations, history, messages, reviews, fees, featured lists and
// the public library's catalogue. Deterministic, so tests can rely on it.

#include <QString>
#include <QStringList>

class TBXDemoStore;

class TBXDemoSeeder
{
public:
    struct DemoMember {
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
    // Folds text for searching: lower case, accents removed.
    static QString fold(const QString &text);
    // Cents as "EUR 12,50".
    static QString euro(int cents);
};
