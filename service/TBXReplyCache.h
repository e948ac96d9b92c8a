#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The last good replies of the member's lists (loans, reservations, history,
// messages, fees, featured lists), kept on the device so that a list can
// still be shown, labelled, when the school's server cannot be reached.
//
// One SQLite file, "cache.sqlite" beside the stored state, readable by its
// owner only; one row per member and command, replaced on every successful
// reply. Used on the main thread. Log out of the last account on the device
// removes the file; log out of one of several removes that member's rows.
class TBXReplyCache
{
public:
    struct Entry
    {
        QByteArray body;   // the reply's JSON, compact
        QDateTime updated; // when it was received (UTC)
    };

    static QString path();

    // The member of the current session ("<school id>/<member id>"); empty
    // without one. Never the token.
    static QString currentMember();

    // False when the file cannot be written (the reply is simply not kept).
    static bool store(const QString &member,
                      const QString &command,
                      const QByteArray &body,
                      const QDateTime &updated = QDateTime::currentDateTimeUtc());
    static std::optional<Entry> load(const QString &member, const QString &command);

    // Removes the rows of one member (log out of one of several accounts);
    // their bytes are overwritten in the file, not only unlinked.
    static void removeMember(const QString &member);
    // Closes and removes the file.
    static void destroy();
    static bool exists();

private:
    TBXReplyCache() = delete;
};
