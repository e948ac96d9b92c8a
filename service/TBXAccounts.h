#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class TBXSchool;
class TBXStorage;
class TBXUser;

// The device's other signed-in accounts. The active account's stored state
// stays in "storage.json" as it always was (a build that knows of one
// account reads it); each other account is kept beside it in a folder of its
// own, "accounts/<id>/", holding its stored state ("storage.json", written
// the same owner-only, atomic way) and its open screens ("screens.json").
// The id is a sequence number and random digits: it names neither member
// nor school, and a higher number was kept later. Offline copies stay in the
// one reply cache, whose rows are already kept by member. Used on the main
// thread.
class TBXAccounts
{
public:
    struct Kept
    {
        QString id;
        std::shared_ptr<TBXStorage> storage;
        // "<school id>/<member id>", as the reply cache keys its rows.
        QString member() const;
    };

    static QString directory();
    // The kept accounts, the one kept last first. A folder whose stored
    // state does not read is removed.
    static QList<Kept> kept();
    static bool hasKept();
    // The kept account of that member ("<school id>/<member id>"); empty
    // when none.
    static QString idOfMember(const QString &member);
    static QString memberOf(const TBXSchool *school, const TBXUser *user);

    // Keeps `storage` (an account that stops being the active one) in a new
    // folder, with the screens file at `screensPath` moved in. False when it
    // could not be written; then nothing was moved.
    static bool keep(const std::shared_ptr<TBXStorage> &storage, const QString &screensPath);
    // The stored state of a kept account; null when it is gone or does not
    // read.
    static std::shared_ptr<TBXStorage> load(const QString &id);
    // Hands the kept account's screens file to `screensPath` (or removes the
    // file there when it has none) and removes its folder: it is the active
    // account from now on.
    static void release(const QString &id, const QString &screensPath);
    // Log out of a kept account: its folder and its rows of the reply cache.
    static void remove(const QString &id);
    // Every kept account goes.
    static void removeAll();

    // Runs `send` with the kept account `id` as the session's member and
    // school, so that the requests it sends (which read the session when
    // they are made) go out for that account and keep their replies in its
    // offline copy; the active account is the session's again when it
    // returns. An empty id, or one not kept, runs it for the active account.
    // The replies still count only while the presence lasts (a switch or a
    // log out drops them).
    static void sendFor(const QString &id, const std::function<void()> &send);

private:
    TBXAccounts() = delete;
};
