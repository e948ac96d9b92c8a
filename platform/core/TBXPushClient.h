#pragma once

#include "TBXBackoff.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

class QNetworkAccessManager;
class QNetworkReply;
class QWebSocket;
class TBXPushInstallation;

// Client of the push service. Initialised once with the endpoint, the
// application id and the client key (settings of the build); every request
// carries the two keys.
//
// The service speaks HTTP with JSON bodies under the endpoint (an http(s) or
// ws(s) URL; the scheme is mapped for each use):
//   PUT  <endpoint>/installations/<id>           the whole installation record
//   POST <endpoint>/installations/<id>/register  -> {"deviceToken": "<hex>"}
//   POST <endpoint>/events/appOpened             {"installationId", "source", "pushId"}
//   GET  <endpoint>/connect?deviceToken=<hex>    WebSocket: one JSON text frame per
//                                                notification, {"pushId", "aps": {...}, ...}
// Registration and the WebSocket are retried with back-off while the service
// cannot be reached.
class TBXPushClient : public QObject
{
    Q_OBJECT
public:
    explicit TBXPushClient(QObject *parent = nullptr);
    ~TBXPushClient() override;

    // The application's client (created on first use, or the one set).
    static TBXPushClient *shared();
    static void setShared(TBXPushClient *client);

    // Once, before anything else. The installation is kept in
    // dataDirectory/push-installation.json.
    void initialize(const QUrl &endpoint,
                    const QString &applicationId,
                    const QString &clientKey,
                    const QString &dataDirectory);
    bool isInitialized() const { return m_installation != nullptr; }

    // The same object every time (null before initialize()).
    TBXPushInstallation *currentInstallation() const { return m_installation; }

    // Asks the service for a device token; didRegisterForRemoteNotifications
    // follows. Once the installation has a token, notifications are received.
    void registerForRemoteNotifications();

    // Statistics of application openings: from a launch, or from a
    // notification (its payload's "pushId" is recorded).
    void trackAppOpened(const QVariantMap &launchOptions = {});
    void trackAppOpenedWithRemoteNotificationPayload(const QVariantMap &payload);

    bool isConnected() const { return m_connected; }

    // For tests: shorter waits between retries.
    void setRetryLimits(int initialMilliseconds, int maximumMilliseconds);

    // The service URL of `path` (below the endpoint), for HTTP or WebSocket.
    QUrl httpUrl(const QString &path) const;
    QUrl webSocketUrl(const QString &path) const;
    // Sends a JSON body with the keys; the reply is the caller's to delete.
    // Carries the installation's device token once it has one (the service
    // lets only its holder read or change the installation) and memberToken
    // when given (the proof that the member it names is signed in here), and
    // accountTokens (X-TBX-Account-Tokens) for the device's other accounts.
    QNetworkReply *send(const QByteArray &method,
                        const QString &path,
                        const QJsonObject &body,
                        const QString &memberToken = QString(),
                        const QByteArray &accountTokens = QByteArray());

    // Failures after which trying again may help (no answer, a server error).
    static bool isRetryable(QNetworkReply *reply);

signals:
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &token);
    void didReceiveRemoteNotification(const QVariantMap &payload);
    void connectedChanged(bool connected);

private:
    void connectWebSocket();
    void scheduleReconnect();
    void onTextMessage(const QString &text);
    void postEvent(const QString &source, const QVariant &pushId);

    QUrl m_endpoint;
    QString m_applicationId;
    QString m_clientKey;
    QNetworkAccessManager *m_network = nullptr;
    TBXPushInstallation *m_installation = nullptr;

    bool m_registering = false;
    TBXBackoff m_registerBackoff{1000, 60000};
    QTimer m_registerTimer;

    QWebSocket *m_socket = nullptr;
    bool m_connected = false;
    TBXBackoff m_reconnectBackoff{500, 30000};
    QTimer m_reconnectTimer;
};
