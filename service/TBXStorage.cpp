#include "TBXStorage.h"

#include "TBXAppContext.h"
#include "TBXInboxStorage.h"
#include "TBXSchool.h"
#include "TBXUser.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
QString s_documentsDirectory;
}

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
                      if (!TBXJSONTraits<std::shared_ptr<TBXInboxStorage>>::read(value, inbox, error))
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
                  TBXFieldOption::Optional);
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

QString TBXStorage::storagePath()
{
    return QDir(documentsDirectory()).filePath(QStringLiteral("storage.json"));
}

bool TBXStorage::isOnDisk()
{
    return QFile::exists(storagePath());
}

std::shared_ptr<TBXStorage> TBXStorage::loadStorage()
{
    const QString path = storagePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QFile::remove(path);
        return nullptr;
    }
    const QByteArray data = file.readAll();
    file.close();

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
        TBXAppContext::shared().showAlert(QStringLiteral("Failed to store session"),
                                          QStringLiteral("Please report this to the developer."));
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
