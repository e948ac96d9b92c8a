/*
 * Keeps the device's push record in memory, mirrors its changes to a private file and sends it
 * whole to the service. The setters change the record and write the file but send nothing; a save
 * has to be asked for separately. The save methods set a wanted flag and call send(), which lets
 * one request run at a time and is called again when it finishes. Two counters tell whether an
 * eventual save is still owed, and the file keeps that as one flag, so a restart can take it up
 * again.
 */
#include "TBXPushInstallation.h"

#include "TBXPrivateFile.h"
#include "TBXPushClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QUuid>

#include <sys/stat.h>

namespace {
const QString kInstallationId = QStringLiteral("installationId");
const QString kFields = QStringLiteral("fields");
const QString kBadge = QStringLiteral("badge");
const QString kDeviceToken = QStringLiteral("deviceToken");
const QString kPendingSave = QStringLiteral("pendingSave");
// Bounds a file that someone else might have put there.
constexpr qint64 kMaximumFileSize = 64 * 1024;
} // namespace

TBXPushInstallation::TBXPushInstallation(TBXPushClient *client, const QString &filePath)
    : QObject(client)
    , m_client(client)
    , m_filePath(filePath)
{
    m_retryTimer.setSingleShot(true);
    // send() does nothing unless a save is wanted, so the flag is set again for the retry.
    connect(&m_retryTimer, &QTimer::timeout, this, [this] {
        m_wanted = true;
        send();
    });
    load();
    // The identifier is still empty when load() found no usable record. The new one is written at
    // once so that the next start finds the same.
    if (m_installationId.isEmpty()) {
        m_installationId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        persist();
    }
}

// A field set to the value it has, or removed when absent, leaves the file
// as it is: every start sets the member's fields again, and each write waits
// for the disk.
void TBXPushInstallation::setObject(const QVariant &value, const QString &key)
{
    // Looking for the entry itself tells an absent key from one that holds an invalid value;
    // value() would return the same for both.
    const auto existing = m_fields.constFind(key);
    if (existing != m_fields.cend() && *existing == value)
        return;
    m_fields.insert(key, value);
    persist();
}

void TBXPushInstallation::removeObjectForKey(const QString &key)
{
    if (m_fields.remove(key) == 0)
        return;
    persist();
}

void TBXPushInstallation::setBadge(int badge)
{
    // Limited before the comparison, so setting -3 while the badge is 0 neither writes nor emits.
    if (badge < 0)
        badge = 0;
    if (badge == m_badge)
        return;
    m_badge = badge;
    persist();
    emit badgeChanged(m_badge);
}

void TBXPushInstallation::setDeviceTokenFromData(const QByteArray &token)
{
    if (token == m_deviceToken)
        return;
    // The token is stored before the signal, because the client's handler reads it back through
    // deviceToken() to connect.
    m_deviceToken = token;
    persist();
    emit deviceTokenChanged(m_deviceToken);
}

// During a running request send() returns at once, and the flag makes the save follow when that
// request finishes.
void TBXPushInstallation::saveInBackground()
{
    m_wanted = true;
    send();
}

void TBXPushInstallation::saveEventually()
{
    // Counted and written before anything is sent: if the process ends before the answer, the file
    // still says that a save is owed.
    ++m_pendingEventual;
    persist();
    m_wanted = true;
    send();
}

void TBXPushInstallation::resume()
{
    if (hasPendingSave())
        m_wanted = true;
    send();
}

void TBXPushInstallation::setRetryLimits(int initialMilliseconds, int maximumMilliseconds)
{
    m_backoff.setLimits(initialMilliseconds, maximumMilliseconds);
}

QJsonObject TBXPushInstallation::toJson() const
{
    // The fixed keys are inserted after the fields and so replace fields of the same name.
    QJsonObject o = QJsonObject::fromVariantMap(m_fields);
    o.insert(QStringLiteral("deviceType"), QStringLiteral("desktop"));
    o.insert(kBadge, m_badge);
    if (!m_deviceToken.isEmpty())
        o.insert(kDeviceToken, QString::fromLatin1(m_deviceToken.toHex()));
    return o;
}

void TBXPushInstallation::send()
{
    if (m_inFlight || !m_wanted || !m_client->isInitialized())
        return;
    // Cleared before the request goes out, so that finding it set at the end means a save was
    // asked for meanwhile.
    m_wanted = false;
    m_inFlight = true;
    m_retryTimer.stop();
    // Say save 1 is sent, so covers is 1, and saveEventually() then raises the pending number to
    // 2. Acceptance sets the accepted number to 1; 2 > 1 still counts as owed, and the wanted flag
    // sends the newer record.
    const quint64 covers = m_pendingEventual;
    // Each token goes along only while the field it vouches for is in the record.
    QNetworkReply *reply = m_client->send(
        "PUT",
        QStringLiteral("/installations/") + m_installationId,
        toJson(),
        m_fields.contains(QStringLiteral("userid")) ? m_memberToken : QString(),
        m_fields.contains(QStringLiteral("accounts")) ? m_accountTokens : QByteArray());
    connect(reply, &QNetworkReply::finished, this, [this, reply, covers] {
        reply->deleteLater();
        m_inFlight = false;
        const bool accepted = reply->error() == QNetworkReply::NoError;
        if (accepted) {
            m_backoff.reset();
            // Unless an eventual save was settled by this request, the file would not change and
            // is not written.
            if (covers > m_acceptedEventual) {
                m_acceptedEventual = covers;
                persist();
            }
            emit saved();
        } else if (hasPendingSave()) {
            if (TBXPushClient::isRetryable(reply)) {
                // If another save is already wanted, the send() at the end goes out immediately
                // and no wait is needed.
                if (!m_wanted)
                    m_retryTimer.start(m_backoff.next());
            } else {
                // The service refuses the record itself; sending it again
                // cannot help.
                m_acceptedEventual = m_pendingEventual;
                persist();
            }
        }
        send();
    });
}

void TBXPushInstallation::load()
{
    TBXPrivateFile::removeStaleCopies(m_filePath);
    const std::optional<QByteArray> bytes = TBXPrivateFile::read(m_filePath, kMaximumFileSize);
    if (!bytes)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    if (!document.isObject())
        return;
    const QJsonObject o = document.object();
    const QString id = o.value(kInstallationId).toString();
    // Without a valid UUID nothing in the file is used, not even its fields or token, and the
    // constructor starts a new record.
    if (QUuid::fromString(id).isNull())
        return;
    m_installationId = id;
    m_fields = o.value(kFields).toObject().toVariantMap();
    m_badge = std::max(0, o.value(kBadge).toInt());
    m_deviceToken = QByteArray::fromHex(o.value(kDeviceToken).toString().toLatin1());
    // Both counters start at 0, so this gives 1 > 0: owed. How many saves were pending does not
    // matter, since one request carries the whole record.
    if (o.value(kPendingSave).toBool())
        m_pendingEventual = m_acceptedEventual + 1;
}

void TBXPushInstallation::persist() const
{
    QJsonObject o;
    o.insert(kInstallationId, m_installationId);
    o.insert(kFields, QJsonObject::fromVariantMap(m_fields));
    o.insert(kBadge, m_badge);
    o.insert(kDeviceToken, QString::fromLatin1(m_deviceToken.toHex()));
    o.insert(kPendingSave, hasPendingSave());
    // Owner-only: the device token and the member's identity are nobody
    // else's business.
    TBXPrivateFile::write(m_filePath, QJsonDocument(o).toJson(QJsonDocument::Compact));
}
