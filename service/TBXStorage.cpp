#include "TBXStorage.h"

#include "TBXAppContext.h"
#include "TBXInboxStorage.h"
#include "TBXSchool.h"
#include "TBXUser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString s_documentsDirectory;

// The largest stored state read; anything larger is left alone and ignored.
constexpr qint64 kMaxStoredBytes = 4 * 1024 * 1024;

// The bytes of a stored-state file, read only when it is a regular file of at
// most kMaxStoredBytes, without blocking and without following a link. A link
// or an empty file is removed; anything else (a pipe, a device, a directory,
// a huge file) is left alone. *ok tells whether the bytes were read.
QByteArray readStoredBytes(const QString &path, bool *ok)
{
    *ok = false;
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::lstat(name.constData(), &info) != 0)
        return {};
    // A link may point anywhere (a device that never ends); a pipe blocks.
    if (S_ISLNK(info.st_mode) || (S_ISREG(info.st_mode) && info.st_size == 0)) {
        ::unlink(name.constData());
        return {};
    }
    if (!S_ISREG(info.st_mode) || info.st_size > kMaxStoredBytes)
        return {};
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray data;
    struct stat opened;
    // The file read must be the one examined, and still a small regular file.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == info.st_dev
        && opened.st_ino == info.st_ino && opened.st_size <= kMaxStoredBytes) {
        data.resize(qsizetype(opened.st_size));
        qsizetype done = 0;
        while (done < data.size()) {
            const ssize_t n = ::read(fd, data.data() + done, size_t(data.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        *ok = done == data.size();
    }
    ::close(fd);
    return *ok ? data : QByteArray();
}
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

namespace {
// Makes `path` a folder of this user's, owner-only; false when something
// else is there (a link, a file, another user's folder).
bool makeOwnerOnlyFolder(const QString &path)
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
} // namespace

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
    if (!makeOwnerOnlyFolder(root) || !makeOwnerOnlyFolder(folder))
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
    // Whatever is there, even a dangling link: it must not be written through.
    struct stat info;
    return ::lstat(QFile::encodeName(storagePath()).constData(), &info) == 0;
}

// An invalid file is removed; what is not a small regular file is never read
// (see readStoredBytes) and the start goes on as without a file.
std::shared_ptr<TBXStorage> TBXStorage::loadStorage()
{
    const QString path = storagePath();
    bool readable = false;
    const QByteArray data = readStoredBytes(path, &readable);
    if (!readable)
        return nullptr;

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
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

bool TBXStorage::save()
{
    const QByteArray data = toJSONData();
    const QString path = storagePath();
    QDir().mkpath(QFileInfo(path).absolutePath());

    // The file is replaced, never written through a link: a link in its place
    // goes and a regular file is made in the data directory.
    struct stat info;
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &info) == 0 && S_ISLNK(info.st_mode))
        ::unlink(name.constData());

    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok)
        ok = file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (ok)
        ok = file.write(data) == data.size();
    if (ok)
        ok = file.commit();
    else
        file.cancelWriting();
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
