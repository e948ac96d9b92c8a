/*
 * Sets accounts aside on disk and brings them back, with one folder per account holding its
 * storage and its saved screens. Folder names begin with a rising number, so the names alone give
 * the order of keeping and no index is needed. An account is addressed by its folder name but
 * recognised by its school and user together. Bringing one back takes load() before release(),
 * since release() deletes the folder. Requests can also be sent on behalf of a kept account by
 * swapping the current session for a moment.
 */
#include "TBXAccounts.h"

#include "TBXAppContext.h"
#include "TBXPrivateFile.h"
#include "TBXReplyCache.h"
#include "TBXSchool.h"
#include "TBXSession.h"
#include "TBXStorage.h"
#include "TBXUser.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

namespace {
const QString kAccountsStorageName = QStringLiteral("storage.json");
const QString kAccountsScreensName = QStringLiteral("screens.json");
// More folders than this are not read: a device keeps a family's accounts,
// not a school's.
constexpr int kMostKeptAccounts = 32;

// "<sequence>-<random>": digits only, so that nothing else below the
// folder is ever taken for an account.
bool isAccountId(const QString &name)
{
    // Ids passed to load(), release() and remove() are matched too before a path is built, so
    // "../x" leads nowhere.
    static const QRegularExpression form(QStringLiteral("^[0-9]{6}-[0-9a-f]{16}$"));
    return form.match(name).hasMatch();
}

QStringList accountIds()
{
    QStringList ids;
    const QDir folder(TBXAccounts::directory());
    // The zero-padded number makes name order the order of keeping: 000009 sorts before 000010.
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (isAccountId(name))
            ids << name;
    }
    // The one kept last first.
    std::reverse(ids.begin(), ids.end());
    // Cut after the reversal, so the newest accounts stay in the list.
    if (ids.size() > kMostKeptAccounts)
        ids.resize(kMostKeptAccounts);
    return ids;
}

QString accountFolder(const QString &id)
{
    return QDir(TBXAccounts::directory()).filePath(id);
}

// Moves the file at `from` to `to`, replacing what is there; a missing
// `from` removes `to`.
void moveAccountFile(const QString &from, const QString &to)
{
    // QFile::rename() does not overwrite, so the target has to go first.
    QFile::remove(to);
    if (from.isEmpty())
        return;
    // A symbolic link is itself removed, not followed. A missing file also ends here, where the
    // removal does nothing.
    if (QFileInfo(from).isSymLink() || !QFileInfo(from).isFile()) {
        QFile::remove(from);
        return;
    }
    // If the move fails the source is dropped as well, so the screens do not stay at the old
    // place.
    if (!QFile::rename(from, to))
        QFile::remove(from);
}
} // namespace

QString TBXAccounts::Kept::member() const
{
    return storage ? memberOf(storage->school().get(), storage->user().get()) : QString();
}

QString TBXAccounts::directory()
{
    return QDir(TBXStorage::documentsDirectory()).filePath(QStringLiteral("accounts"));
}

QString TBXAccounts::memberOf(const TBXSchool *school, const TBXUser *user)
{
    if (!school || !user)
        return {};
    // The school is part of the key because the same userid may exist at two schools.
    return school->schoolid() + QLatin1Char('/') + user->userid();
}

QList<TBXAccounts::Kept> TBXAccounts::kept()
{
    // Reading also tidies up: a folder whose storage does not load is deleted, so even hasKept()
    // and idOfMember() can change the disk.
    QList<Kept> accounts;
    for (const QString &id : accountIds()) {
        if (auto storage = load(id))
            accounts.append({id, std::move(storage)});
        else
            QDir(accountFolder(id)).removeRecursively();
    }
    return accounts;
}

bool TBXAccounts::hasKept()
{
    return !kept().isEmpty();
}

QString TBXAccounts::idOfMember(const QString &member)
{
    if (member.isEmpty())
        return {};
    // Goes from newest to oldest, so a member kept twice is found under the later id.
    for (const Kept &account : kept()) {
        if (account.member() == member)
            return account.id;
    }
    return {};
}

// The screens file moves only after the storage is written; on an earlier failure it stays at
// screensPath.
bool TBXAccounts::keep(const std::shared_ptr<TBXStorage> &storage, const QString &screensPath)
{
    if (!storage || !storage->user() || !storage->school())
        return false;
    const QString root = directory();
    if (!TBXStorage::makePrivateFolder(root))
        return false;
    const QStringList ids = accountIds();
    // The first id is the newest: after "000012-..." comes 13, written as "000013". With nothing
    // kept, counting starts at 1.
    const int next = ids.isEmpty() ? 1 : ids.first().section(QLatin1Char('-'), 0, 0).toInt() + 1;
    const QString id = QStringLiteral("%1-%2")
                           .arg(next, 6, 10, QLatin1Char('0'))
                           .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    const QString folder = accountFolder(id);
    if (!TBXStorage::makePrivateFolder(folder))
        return false;
    if (!storage->writeTo(QDir(folder).filePath(kAccountsStorageName))) {
        QDir(folder).removeRecursively();
        return false;
    }
    moveAccountFile(screensPath, QDir(folder).filePath(kAccountsScreensName));
    return true;
}

std::shared_ptr<TBXStorage> TBXAccounts::load(const QString &id)
{
    if (!isAccountId(id))
        return nullptr;
    auto storage
        = TBXStorage::loadStorageFrom(QDir(accountFolder(id)).filePath(kAccountsStorageName));
    // A storage without a user or school names no member and is treated like an unreadable one.
    if (!storage || !storage->user() || !storage->school())
        return nullptr;
    return storage;
}

void TBXAccounts::release(const QString &id, const QString &screensPath)
{
    if (!isAccountId(id))
        return;
    const QString folder = accountFolder(id);
    // Must come before the folder is deleted, which would take the screens along. Cached replies
    // are left alone, unlike in remove().
    moveAccountFile(QDir(folder).filePath(kAccountsScreensName), screensPath);
    QDir(folder).removeRecursively();
}

void TBXAccounts::remove(const QString &id)
{
    if (!isAccountId(id))
        return;
    // Only the storage tells whose replies are cached, so it is read before the folder goes. If it
    // does not load, the folder is still deleted.
    if (auto storage = load(id))
        TBXReplyCache::removeMember(memberOf(storage->school().get(), storage->user().get()));
    QDir(accountFolder(id)).removeRecursively();
}

void TBXAccounts::removeAll()
{
    for (const QString &id : accountIds())
        remove(id);
    // Whatever else is there (a folder cut short) goes too.
    const QFileInfo root(directory());
    // For a link, only the link is removed, not the folder it points to.
    if (root.isSymLink())
        QFile::remove(directory());
    else if (root.isDir())
        QDir(directory()).removeRecursively();
}

void TBXAccounts::sendFor(const QString &id, const std::function<void()> &send)
{
    const auto storage = id.isEmpty() ? nullptr : load(id);
    auto &context = TBXAppContext::shared();
    const auto active = TBXSession::currentSession();
    // With no such kept account, or nobody signed in, send() runs once under the session as it is.
    if (!storage || !active->user()) {
        send();
        return;
    }
    auto other = std::make_shared<TBXSession>();
    other->setSchool(storage->school());
    other->setUser(storage->user());
    // The swap lasts only for the call, so send() must take what it needs from the session before
    // it returns; work it leaves for later finds the active session again.
    context.setSession(other);
    send();
    context.setSession(active);
}
