#include "TBXSession.h"

#include "TBXAccounts.h"
#include "TBXAppContext.h"
#include "TBXInboxStorage.h"
#include "TBXRecord.h"
#include "TBXReplyCache.h"
#include "TBXSchool.h"
#include "TBXStorage.h"
#include "TBXUser.h"

#include <QDir>
#include <QFile>

#include <atomic>

namespace {
std::atomic<quint64> s_sessionPresence{0};
std::function<void()> &sessionEndHandler()
{
    static std::function<void()> handler;
    return handler;
}
} // namespace

TBXSession::TBXSession() = default;
TBXSession::~TBXSession() = default;

std::shared_ptr<TBXSession> TBXSession::currentSession()
{
    auto &context = TBXAppContext::shared();
    if (!context.session())
        context.setSession(std::make_shared<TBXSession>());
    return context.session();
}

QString TBXSession::url() const
{
    if (!m_school || m_school->url().isEmpty())
        return {};
    return m_school->url().toString(QUrl::FullyEncoded);
}

void TBXSession::store()
{
    auto &context = TBXAppContext::shared();
    auto storage = context.storage();
    if (!storage) {
        storage = std::make_shared<TBXStorage>();
        context.setStorage(storage);
    }
    // The read marks and the reminders shown belong to one member of one
    // school: another member (or the same user name at another school)
    // starts with none.
    const auto previousSchool = storage->school();
    // The previous pair must be read before setSchool() and setUser() below overwrite it, or the
    // comparison would always find the same member.
    const auto previousUser = storage->user();
    // A missing school or user on either side counts as a different member, so a first sign-in
    // also starts with an empty inbox. User "7" moving from school "12" to "15" is a change too.
    const bool sameMember = previousSchool && previousUser && m_school && m_user
                            && previousSchool->schoolid() == m_school->schoolid()
                            && previousUser->userid() == m_user->userid();
    if (!sameMember) {
        storage->setInbox(std::make_shared<TBXInboxStorage>());
        storage->setRemindersShown({});
    }
    storage->setSchool(m_school);
    storage->setUser(m_user);
    storage->save();
}

void TBXSession::end()
{
    ++s_sessionPresence;
    auto &context = TBXAppContext::shared();
    const QString member = TBXAccounts::memberOf(m_school.get(), m_user.get());
    m_user.reset();
    if (auto storage = context.storage()) {
        // Whoever still holds the record can no longer write it back.
        storage->clearNeedsSave();
        storage->setUser(nullptr);
        storage->setInbox(std::make_shared<TBXInboxStorage>());
        storage->setRemindersShown({});
        // Only the device's own choices stay for the next member.
        auto next = std::make_shared<TBXStorage>();
        next->keepDeviceChoicesOf(*storage);
        context.setStorage(next);
    }
    if (auto session = context.session(); session && session.get() != this)
        session->setUser(nullptr);
    if (TBXAccounts::hasKept()) {
        // The others' offline copies stay; only this member's rows go.
        TBXReplyCache::removeMember(member);
        removeActiveMemberFiles();
    } else {
        removeMemberFiles();
    }
    if (const auto &handler = sessionEndHandler())
        handler();
}

void TBXSession::endAll()
{
    end();
    TBXAccounts::removeAll();
    removeMemberFiles();
}

void TBXSession::removeActiveMemberFiles()
{
    if (TBXStorage::isOnDisk())
        QFile::remove(TBXStorage::storagePath());
    QFile::remove(screensPath());
    for (const QString &folder : TBXStorage::memberCacheFolders())
        TBXStorage::removePrivateCacheFolder(folder);
}

QString TBXSession::screensPath()
{
    return QDir(TBXStorage::documentsDirectory()).filePath(QStringLiteral("screens.json"));
}

bool TBXSession::setAside()
{
    auto &context = TBXAppContext::shared();
    const auto storage = context.storage();
    if (!storage || !storage->user() || !m_user)
        return false;
    if (!TBXAccounts::keep(storage, screensPath()))
        return false;
    ++s_sessionPresence;
    storage->clearNeedsSave();
    auto next = std::make_shared<TBXStorage>();
    next->keepDeviceChoicesOf(*storage);
    context.setStorage(next);
    m_user.reset();
    m_school.reset();
    if (auto session = context.session(); session && session.get() != this) {
        session->setUser(nullptr);
        session->setSchool(nullptr);
    }
    removeActiveMemberFiles();
    return true;
}

bool TBXSession::switchTo(const QString &id)
{
    auto &context = TBXAppContext::shared();
    const auto target = TBXAccounts::load(id);
    if (!target)
        return false;
    const auto current = context.storage();
    const bool keepCurrent = current && current->user() && m_user;
    if (keepCurrent && !TBXAccounts::keep(current, screensPath()))
        return false;
    ++s_sessionPresence;
    if (current) {
        current->clearNeedsSave();
        target->keepDeviceChoicesOf(*current);
    }
    // The files that are the active member's alone (e-books, calendar
    // files) go with them; their offline copy stays in their rows.
    removeActiveMemberFiles();
    TBXAccounts::release(id, screensPath());
    context.setStorage(target);
    m_school = target->school();
    m_user = target->user();
    if (auto session = context.session(); session && session.get() != this) {
        session->setSchool(m_school);
        session->setUser(m_user);
    }
    // The file is as a one-account build wrote it; a write that fails shows
    // the store alert, and the account is still active for this run.
    target->save();
    return true;
}

void TBXSession::removeMemberFiles()
{
    removeActiveMemberFiles();
    // The member's kept replies and pictures go with them.
    TBXReplyCache::destroy();
}

void TBXSession::setEndHandler(std::function<void()> handler)
{
    sessionEndHandler() = std::move(handler);
}

quint64 TBXSession::presence()
{
    return s_sessionPresence.load();
}

bool TBXSession::isPresent(quint64 presence)
{
    return presence == s_sessionPresence.load() && currentSession()->user() != nullptr;
}

QUrl TBXSession::getBarcodeUrlForWidth(double width, double height) const
{
    TBXRecord::Parameters parameters;
    parameters.insert(QStringLiteral("height"), height);
    parameters.insert(QStringLiteral("width"), width);
    parameters.insert(QStringLiteral("dpi"), 326);
    // Without a user the id is sent as an empty string.
    parameters.insert(QStringLiteral("id"), m_user ? m_user->userid() : QString());
    return TBXRecord::getUrlWithHost(url(), QStringLiteral("getNewBarcode"), parameters);
}
