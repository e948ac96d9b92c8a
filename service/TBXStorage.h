#pragma once

#include "TBXRecord.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class TBXInboxStorage;
class TBXSchool;
class TBXUser;

// The stored state: the session's school and member, the inbox read-state and
// the due-date reminders (on or off, and which were shown), kept in
// "storage.json" in the documents directory.
class TBXStorage : public TBXRecord
{
    TBX_RECORD(TBXStorage)
public:
    TBXStorage();
    ~TBXStorage() override;

    static std::shared_ptr<TBXStorage> sharedStorage();
    static QString storagePath();
    static bool isOnDisk();
    // Reads and maps the file; an unreadable or invalid file is removed and
    // nothing is returned.
    static std::shared_ptr<TBXStorage> loadStorage();
    // The same for a stored state at `path` (a kept account's, TBXAccounts).
    static std::shared_ptr<TBXStorage> loadStorageFrom(const QString &path);

    // The documents directory: TBX_DATA_DIR when set, else the platform's
    // application data location. Tests may set it directly.
    static QString documentsDirectory();
    static void setDocumentsDirectory(const QString &path);

    // The application's private cache folder: below the documents directory
    // when that was chosen (TBX_DATA_DIR, tests), else the platform's cache
    // location for the application.
    static QString cacheDirectory();
    // The folder `name` in it, created owner-only (0700, as is the cache
    // folder when made here); empty when it cannot be made or what is there
    // is not a private folder of this user (a link, another owner).
    static QString privateCacheFolder(const QString &name);
    // Removes the folder `name` of the cache folder with all it holds (a link
    // inside is removed, never followed).
    static void removePrivateCacheFolder(const QString &name);
    // Makes `path` a folder of this user's, owner-only (0700); false when
    // something else is there (a link, a file, another user's folder).
    static bool makePrivateFolder(const QString &path);
    // The cache folders that hold files of the signed-in member (e-books,
    // calendar files); log out removes them.
    static QStringList memberCacheFolders();

    // Writes the record as compact JSON to storagePath(). The file is
    // replaced atomically and is readable by its owner only (it holds the
    // member's token). On failure the "Failed to store session" alert is
    // shown and false returned; the in-memory state stays.
    bool save();
    // Writes the record to `path` the same way, without the alert; false
    // when it could not be written.
    bool writeTo(const QString &path);
    // Removes the file; true when it was removed.
    bool destroy();

    // Created empty on first access.
    std::shared_ptr<TBXInboxStorage> inbox();
    void setInbox(std::shared_ptr<TBXInboxStorage> inbox);

    void setNeedsSave() { m_needsSave = true; }
    // Log out: the state in memory is no longer anybody's to save.
    void clearNeedsSave() { m_needsSave = false; }
    bool needsSave() const { return m_needsSave; }

    std::shared_ptr<TBXSchool> school() const { return m_school; }
    void setSchool(std::shared_ptr<TBXSchool> school) { m_school = std::move(school); }
    std::shared_ptr<TBXUser> user() const { return m_user; }
    void setUser(std::shared_ptr<TBXUser> user) { m_user = std::move(user); }

    // Takes over what belongs to the device rather than to its member (the
    // reminders switch); log out keeps that and nothing else.
    void keepDeviceChoicesOf(const TBXStorage &other)
    {
        m_reminders = other.m_reminders;
        m_appearance = other.m_appearance;
    }

    // Due-date reminders: on unless the member switched them off.
    bool remindersEnabled() const { return m_reminders.value_or(true); }
    void setRemindersEnabled(bool on) { m_reminders = on; }
    // The appearance chosen in Settings: "light", "dark" or (also when
    // never chosen) "automatic", which follows the desktop.
    QString appearance() const { return m_appearance.value_or(QStringLiteral("automatic")); }
    void setAppearance(const QString &choice) { m_appearance = choice; }
    // The reminders already shown, by TBXLoanReminders' keys.
    QHash<QString, bool> remindersShown() const
    {
        return m_remindersShown.value_or(QHash<QString, bool>());
    }
    void setRemindersShown(const QHash<QString, bool> &shown)
    {
        // Left out of the file while empty.
        m_remindersShown = shown.isEmpty() ? std::nullopt : std::make_optional(shown);
    }

private:
    QByteArray boundedJSONData();

    std::atomic_bool m_needsSave = false;
    std::shared_ptr<TBXSchool> m_school;
    std::shared_ptr<TBXUser> m_user;
    std::shared_ptr<TBXInboxStorage> m_inbox;
    QMutex m_inboxLock;
    std::optional<bool> m_reminders;
    std::optional<QString> m_appearance;
    std::optional<QHash<QString, bool>> m_remindersShown;
};
