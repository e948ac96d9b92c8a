#pragma once

#include "TBXBackoff.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

class TBXPushClient;

// This device's record at the push service: plain key-value fields, the
// badge and the device token, under an identifier made once per device.
//
// It is kept in the data directory (one owner-only file, replaced
// atomically). Saving sends the whole record to the service:
// saveInBackground() once, without reporting a failure; saveEventually()
// remembers on disk that the service still has to hear of it and retries with
// back-off until it accepts, also after a restart of the application.
class TBXPushInstallation : public QObject
{
    Q_OBJECT
public:
    // Reads the record kept in `filePath`, or starts a new one.
    TBXPushInstallation(TBXPushClient *client, const QString &filePath);

    QString installationId() const { return m_installationId; }

    QVariant objectForKey(const QString &key) const { return m_fields.value(key); }
    void setObject(const QVariant &value, const QString &key);
    void removeObjectForKey(const QString &key);
    QVariantMap fields() const { return m_fields; }

    int badge() const { return m_badge; }
    void setBadge(int badge);

    QByteArray deviceToken() const { return m_deviceToken; }
    void setDeviceTokenFromData(const QByteArray &token);

    // The signed-in member's token, sent with every save as the proof that
    // the member named in the fields is signed in on this device; held in
    // memory only (the stored state keeps it), empty after log out.
    void setMemberToken(const QString &token) { m_memberToken = token; }
    // The tokens of the device's other accounts, in the order the "accounts"
    // field lists them (each percent-encoded, ";" between), the same way in
    // memory only.
    void setAccountTokens(const QByteArray &tokens) { m_accountTokens = tokens; }

    void saveInBackground();
    void saveEventually();

    // Whether an eventual save has not reached the service yet.
    bool hasPendingSave() const { return m_pendingEventual > m_acceptedEventual; }
    // Whether a save is on its way or waiting for the one on its way.
    bool isSaving() const { return m_inFlight || m_wanted; }
    // The record as the service receives it.
    QJsonObject toJson() const;

    // Sends what is owed (called by the client once it is initialised).
    void resume();
    void setRetryLimits(int initialMilliseconds, int maximumMilliseconds);

signals:
    void badgeChanged(int badge);
    void deviceTokenChanged(const QByteArray &token);
    // The service accepted a save.
    void saved();

private:
    void load();
    void persist() const;
    void send();

    TBXPushClient *m_client;
    QString m_filePath;
    QString m_installationId;
    QVariantMap m_fields;
    int m_badge = 0;
    QByteArray m_deviceToken;
    QString m_memberToken;
    QByteArray m_accountTokens;

    // Saves are sent one at a time, each with the record as it is when sent;
    // a save asked for meanwhile follows when the one in flight is done.
    bool m_inFlight = false;
    bool m_wanted = false;
    // Eventual saves are numbered; one is done when a save sent after it was
    // accepted.
    quint64 m_pendingEventual = 0;
    quint64 m_acceptedEventual = 0;
    TBXBackoff m_backoff{1000, 60000};
    QTimer m_retryTimer;
};
