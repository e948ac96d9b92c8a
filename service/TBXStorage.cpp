#include "TBXStorage.h"

#include "TBXAppContext.h"
#include "TBXInboxStorage.h"
#include "TBXLazyList.h"
#include "TBXPrivateFile.h"
#include "TBXSchool.h"
#include "TBXUser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutexLocker>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {
QString s_documentsDirectory;

// The largest stored state read; anything larger is left alone and ignored.
constexpr qint64 kMaxStoredBytes = 4 * 1024 * 1024;
// What a save writes at most, far below the read limit, so that no amount of
// marks or read-state a server's lists lead to makes the next start lose the
// session.
constexpr qint64 kStoredStateBudget = 512 * 1024;
// A message identifier is a decimal number; a longer one is no message's.
constexpr qsizetype kLongestMessageId = 20;
// Two marks for each loan a list keeps, the read-state of twice the messages
// an inbox keeps.
constexpr qsizetype kMostReminderMarks = 2 * kTBXMaximumListRows;
constexpr qsizetype kMostReadMessages = 10000;

} // namespace

TBXStorage::TBXStorage() = default;
TBXStorage::~TBXStorage() = default;

const TBXJSONSchema &TBXStorage::staticSchema()
{
    static const TBXJSONSchema schema
        = TBXJSONSchema()
              .field("school", &TBXStorage::m_school)
              .field("user", &TBXStorage::m_user)
              .custom<TBXStorage>(
                  "inbox",
                  [](TBXStorage &storage, const QJsonValue &value, TBXError &error) {
                      std::shared_ptr<TBXInboxStorage> inbox;
                      if (!TBXJSONTraits<std::shared_ptr<TBXInboxStorage>>::read(
                              value, inbox, error))
                          return false;
                      storage.setInbox(std::move(inbox));
                      return true;
                  },
                  [](const TBXStorage &storage) {
                      // The inbox is created on first access, so the file
                      // always has one.
                      return TBXJSONTraits<std::shared_ptr<TBXInboxStorage>>::write(
                          const_cast<TBXStorage &>(storage).inbox());
                  },
                  TBXFieldOption::Optional)
              .field("reminders", &TBXStorage::m_reminders, TBXFieldOption::Optional)
              .field("appearance", &TBXStorage::m_appearance, TBXFieldOption::Optional)
              .field("remindersShown", &TBXStorage::m_remindersShown, TBXFieldOption::Optional);
    return schema;
}

std::shared_ptr<TBXStorage> TBXStorage::sharedStorage()
{
    return TBXAppContext::shared().storage();
}

QString TBXStorage::documentsDirectory()
{
    if (!s_documentsDirectory.isEmpty())
        return s_documentsDirectory;
    const QString fromEnvironment = qEnvironmentVariable("TBX_DATA_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void TBXStorage::setDocumentsDirectory(const QString &path)
{
    s_documentsDirectory = path;
}

QString TBXStorage::cacheDirectory()
{
    if (!s_documentsDirectory.isEmpty() || !qEnvironmentVariableIsEmpty("TBX_DATA_DIR"))
        return QDir(documentsDirectory()).filePath(QStringLiteral("cache"));
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

bool TBXStorage::makePrivateFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return false;
    struct stat info;
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || info.st_uid != ::geteuid())
        return false;
    return (info.st_mode & 07777) == S_IRWXU || ::chmod(name.constData(), S_IRWXU) == 0;
}

QString TBXStorage::privateCacheFolder(const QString &name)
{
    const QString root = cacheDirectory();
    if (root.isEmpty())
        return {};
    // The levels above are the platform's (or the chosen data folder); the
    // cache folder itself and the named folder are ours.
    const QString parent = QFileInfo(root).absolutePath();
    if (!QFileInfo::exists(parent) && !QDir().mkpath(parent))
        return {};
    const QString folder = QDir(root).filePath(name);
    if (!makePrivateFolder(root) || !makePrivateFolder(folder))
        return {};
    return folder;
}

void TBXStorage::removePrivateCacheFolder(const QString &name)
{
    const QString root = cacheDirectory();
    if (root.isEmpty() || name.isEmpty())
        return;
    const QString folder = QDir(root).filePath(name);
    struct stat info;
    const QByteArray path = QFile::encodeName(folder);
    if (::lstat(path.constData(), &info) != 0)
        return;
    if (!S_ISDIR(info.st_mode)) {
        ::unlink(path.constData());
        return;
    }
    QDir(folder).removeRecursively();
}

QStringList TBXStorage::memberCacheFolders()
{
    return {QStringLiteral("ebooks"), QStringLiteral("calendar")};
}

QString TBXStorage::storagePath()
{
    return QDir(documentsDirectory()).filePath(QStringLiteral("storage.json"));
}

// Whatever is there counts, even a dangling link: it must not be written
// through.
bool TBXStorage::isOnDisk()
{
    struct stat info;
    return ::lstat(QFile::encodeName(storagePath()).constData(), &info) == 0;
}

// An invalid file is removed; what is not a small regular file is never read
// (see TBXPrivateFile::read) and the start goes on as without a file. The
// copies of a save cut short (they may hold the token) go first.
std::shared_ptr<TBXStorage> TBXStorage::loadStorage()
{
    return loadStorageFrom(storagePath());
}

std::shared_ptr<TBXStorage> TBXStorage::loadStorageFrom(const QString &path)
{
    TBXPrivateFile::removeStaleCopies(path);
    const std::optional<QByteArray> data = TBXPrivateFile::read(path, kMaxStoredBytes);
    if (!data)
        return nullptr;

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &parseError);
    TBXError error;
    std::shared_ptr<TBXStorage> storage;
    if (parseError.error == QJsonParseError::NoError && document.isObject())
        storage = TBXJSONMapper::modelOfClass<TBXStorage>(document.object(), error);
    if (!storage) {
        QFile::remove(path);
        return nullptr;
    }
    return storage;
}

// Over the budget, what can be rebuilt goes first: the reminders' marks (a
// reminder may show again), then read-state entries that belong to no
// message, then the read-state (messages show as unread again). The member
// and school always stay. Counts are checked before anything is written out:
// writing a map of a hundred thousand keys alone would hold up the screen.
QByteArray TBXStorage::boundedJSONData()
{
    if (m_remindersShown && m_remindersShown->size() > kMostReminderMarks)
        setRemindersShown({});
    QHash<QString, bool> read = inbox()->readMessages();
    if (read.size() > kMostReadMessages) {
        read.removeIf([](const auto &entry) { return entry.key().size() > kLongestMessageId; });
        inbox()->setReadMessages(read.size() > kMostReadMessages ? QHash<QString, bool>() : read);
    }
    QByteArray data = toJSONData();
    if (data.size() <= kStoredStateBudget)
        return data;
    setRemindersShown({});
    data = toJSONData();
    if (data.size() <= kStoredStateBudget)
        return data;
    read = inbox()->readMessages();
    read.removeIf([](const auto &entry) { return entry.key().size() > kLongestMessageId; });
    inbox()->setReadMessages(read);
    data = toJSONData();
    if (data.size() <= kStoredStateBudget)
        return data;
    inbox()->setReadMessages({});
    return toJSONData();
}

bool TBXStorage::writeTo(const QString &path)
{
    // The file is replaced, never written through a link, and readable by
    // its owner only.
    return TBXPrivateFile::write(path, boundedJSONData());
}

bool TBXStorage::save()
{
    const bool ok = writeTo(storagePath());
    if (!ok) {
        // The one text lookup (TBXTr spells it the same way); the service
        // layer sits below the text layer.
        TBXAppContext::shared().showAlert(
            QCoreApplication::translate("ui", "Failed to store session"),
            QCoreApplication::translate("ui", "Please report this to the developer."));
    }
    return ok;
}

bool TBXStorage::destroy()
{
    return QFile::remove(storagePath());
}

std::shared_ptr<TBXInboxStorage> TBXStorage::inbox()
{
    QMutexLocker locker(&m_inboxLock);
    if (!m_inbox)
        m_inbox = std::make_shared<TBXInboxStorage>();
    return m_inbox;
}

void TBXStorage::setInbox(std::shared_ptr<TBXInboxStorage> inbox)
{
    QMutexLocker locker(&m_inboxLock);
    m_inbox = std::move(inbox);
}
