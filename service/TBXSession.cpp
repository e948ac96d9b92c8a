/*
 * Ties the signed-in user and school to the stored state on disk. currentSession() creates the one
 * shared object on demand, and store() copies its school and user into the storage, first clearing
 * whatever belonged to a different member. end() removes the stored files but leaves the fields of
 * this object as they are.
 */
#include "TBXSession.h"

#include "TBXAppContext.h"
#include "TBXInboxStorage.h"
#include "TBXRecord.h"
#include "TBXReplyCache.h"
#include "TBXSchool.h"
#include "TBXStorage.h"
#include "TBXUser.h"

#include <QFile>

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
    if (TBXStorage::isOnDisk())
        QFile::remove(TBXStorage::storagePath());
    // The member's kept replies go with them.
    TBXReplyCache::destroy();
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
