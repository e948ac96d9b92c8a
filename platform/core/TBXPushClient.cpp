/*
 * Connects the application to the push service: HTTP requests for registration, statistics and the
 * installation record, and one WebSocket for incoming notifications. A registration answer is
 * announced as a signal. When a token is set on the installation, its change signal makes the
 * client open the socket with that token. Registration and the socket each have their own
 * single-shot timer and back-off, so that trouble with one does not slow the other. initialize()
 * has to come first, because it creates the network manager and the installation that the rest
 * depends on.
 */
#include "TBXPushClient.h"

#include "TBXPushInstallation.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <QWebSocket>

namespace {
// Becomes null by itself when the client is destroyed, after which shared() makes a new one.
QPointer<TBXPushClient> s_sharedPushClient;
// In milliseconds.
constexpr int kTransferTimeout = 15000;
// Notifications are small; anything larger is not one of them.
constexpr qint64 kMaximumFrame = 64 * 1024;
const QByteArray kApplicationIdHeader = "X-TBX-Application-Id";
const QByteArray kClientKeyHeader = "X-TBX-Client-Key";
const QByteArray kDeviceTokenHeader = "X-TBX-Device-Token";
const QByteArray kMemberTokenHeader = "X-TBX-Member-Token";
} // namespace

// Both timers fire once per failure; the next wait is chosen only after the attempt they start has
// failed too.
TBXPushClient::TBXPushClient(QObject *parent)
    : QObject(parent)
{
    m_registerTimer.setSingleShot(true);
    connect(
        &m_registerTimer, &QTimer::timeout, this, &TBXPushClient::registerForRemoteNotifications);
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &TBXPushClient::connectWebSocket);
}

TBXPushClient::~TBXPushClient()
{
    // The signals are cut before abort(), whose disconnected signal would otherwise run a handler
    // that schedules a reconnect on an object being destroyed.
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

TBXPushClient *TBXPushClient::shared()
{
    if (!s_sharedPushClient)
        s_sharedPushClient = new TBXPushClient(QCoreApplication::instance());
    return s_sharedPushClient;
}

void TBXPushClient::setShared(TBXPushClient *client)
{
    // Only the pointer changes: the former client is not deleted, and the new one is not given a
    // parent here.
    s_sharedPushClient = client;
}

void TBXPushClient::initialize(const QUrl &endpoint,
                               const QString &applicationId,
                               const QString &clientKey,
                               const QString &dataDirectory)
{
    // A second call changes nothing, so the endpoint and the keys stay as first given.
    if (m_installation)
        return;
    m_endpoint = endpoint;
    m_applicationId = applicationId;
    m_clientKey = clientKey;
    m_network = new QNetworkAccessManager(this);
    // isInitialized() turns true only with this assignment, after the installation's constructor
    // has returned. The installation sends nothing before that, which is why resume() is called
    // from here and not by the constructor. The network manager has to exist by then.
    m_installation = new TBXPushInstallation(
        this, QDir(dataDirectory).filePath(QStringLiteral("push-installation.json")));
    connect(m_installation, &TBXPushInstallation::deviceTokenChanged, this, [this] {
        m_reconnectBackoff.reset();
        connectWebSocket();
    });
    m_installation->resume();
    // A token read from the file emits no deviceTokenChanged, so the connection for it is started
    // here.
    if (!m_installation->deviceToken().isEmpty())
        connectWebSocket();
}

// The installation's limits are set only if it exists, so a call before initialize() reaches just
// the two back-offs of the client.
void TBXPushClient::setRetryLimits(int initialMilliseconds, int maximumMilliseconds)
{
    m_registerBackoff.setLimits(initialMilliseconds, maximumMilliseconds);
    m_reconnectBackoff.setLimits(initialMilliseconds, maximumMilliseconds);
    if (m_installation)
        m_installation->setRetryLimits(initialMilliseconds, maximumMilliseconds);
}

static QUrl withScheme(QUrl url, bool webSocket)
{
    const QString scheme = url.scheme();
    const bool secure = scheme == QLatin1String("https") || scheme == QLatin1String("wss");
    url.setScheme(webSocket ? (secure ? QStringLiteral("wss") : QStringLiteral("ws"))
                            : (secure ? QStringLiteral("https") : QStringLiteral("http")));
    return url;
}

// With the base path "/push/" and the path "/connect?deviceToken=ab" the result has the path
// "/push/connect" and the query "deviceToken=ab". The trailing slashes go first, or the joined
// path would hold two in a row.
static QUrl below(QUrl base, const QString &path)
{
    QString basePath = base.path();
    while (basePath.endsWith(u'/'))
        basePath.chop(1);
    // Without a question mark this is -1, for which left() returns the whole path; a query of the
    // base is then kept.
    const qsizetype query = path.indexOf(u'?');
    base.setPath(basePath + path.left(query));
    if (query >= 0)
        base.setQuery(path.mid(query + 1));
    return base;
}

QUrl TBXPushClient::httpUrl(const QString &path) const
{
    return below(withScheme(m_endpoint, false), path);
}

QUrl TBXPushClient::webSocketUrl(const QString &path) const
{
    return below(withScheme(m_endpoint, true), path);
}

// Needs initialize() to have run, since the network manager is made there. Headers for values not
// available are left out rather than sent empty.
QNetworkReply *TBXPushClient::send(const QByteArray &method,
                                   const QString &path,
                                   const QJsonObject &body,
                                   const QString &memberToken,
                                   const QByteArray &accountTokens)
{
    QNetworkRequest request(httpUrl(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader(kApplicationIdHeader, m_applicationId.toUtf8());
    request.setRawHeader(kClientKeyHeader, m_clientKey.toUtf8());
    if (m_installation && !m_installation->deviceToken().isEmpty())
        request.setRawHeader(kDeviceTokenHeader, m_installation->deviceToken().toHex());
    if (!memberToken.isEmpty())
        request.setRawHeader(kMemberTokenHeader, memberToken.toUtf8());
    if (!accountTokens.isEmpty())
        request.setRawHeader(QByteArrayLiteral("X-TBX-Account-Tokens"), accountTokens);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // A request on which nothing moves for this long is aborted and finishes with an error, so
    // callers waiting for finished are released.
    request.setTransferTimeout(kTransferTimeout);
    return m_network->sendCustomRequest(
        request, method, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

bool TBXPushClient::isRetryable(QNetworkReply *reply)
{
    // Without an HTTP answer the attribute is an invalid variant, which toInt() turns into 0.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0)
        return true; // no answer at all
    // So 503, 408 and 429 are tried again, while 403 or 404 is final.
    return status >= 500 || status == 408 || status == 429;
}

// One request runs at a time; a call made during it is ignored, since its answer will serve both.
void TBXPushClient::registerForRemoteNotifications()
{
    if (!m_installation || m_registering)
        return;
    m_registering = true;
    // A call made while a retry is waiting takes that retry's place.
    m_registerTimer.stop();
    QNetworkReply *reply
        = send("POST",
               QStringLiteral("/installations/%1/register").arg(m_installation->installationId()),
               QJsonObject());
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // Cleared before the error is looked at, or the retry started below would be turned away
        // by the guard at the top.
        m_registering = false;
        if (reply->error() != QNetworkReply::NoError) {
            // A refusal stays a refusal: the installation gets no token and
            // everything else works without push.
            if (isRetryable(reply))
                m_registerTimer.start(m_registerBackoff.next());
            return;
        }
        m_registerBackoff.reset();
        const QJsonObject o = QJsonDocument::fromJson(reply->readAll()).object();
        // The token travels as hex: "0a1b" becomes two bytes. An answer without the field gives an
        // empty token, which is not announced. The token is not stored here;
        // setDeviceTokenFromData() on the installation does that and so starts the connection.
        const QByteArray token
            = QByteArray::fromHex(o.value(QStringLiteral("deviceToken")).toString().toLatin1());
        if (!token.isEmpty())
            emit didRegisterForRemoteNotificationsWithDeviceToken(token);
    });
}

void TBXPushClient::trackAppOpened(const QVariantMap &launchOptions)
{
    Q_UNUSED(launchOptions)
    postEvent(QStringLiteral("launch"), QVariant());
}

void TBXPushClient::trackAppOpenedWithRemoteNotificationPayload(const QVariantMap &payload)
{
    postEvent(QStringLiteral("notification"), payload.value(QStringLiteral("pushId")));
}

void TBXPushClient::postEvent(const QString &source, const QVariant &pushId)
{
    if (!m_installation)
        return;
    QJsonObject body;
    body.insert(QStringLiteral("installationId"), m_installation->installationId());
    body.insert(QStringLiteral("source"), source);
    // A payload without "pushId" yields an invalid variant, and the key is then omitted.
    if (pushId.isValid())
        body.insert(QStringLiteral("pushId"), QJsonValue::fromVariant(pushId));
    // Statistics only: a failure is dropped.
    QNetworkReply *reply = send("POST", QStringLiteral("/events/appOpened"), body);
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

// Always starts afresh: an existing connection is dropped first, because it was opened with a
// token that may have been replaced.
void TBXPushClient::connectWebSocket()
{
    if (!m_installation)
        return;
    const QByteArray token = m_installation->deviceToken();
    if (token.isEmpty())
        return;
    m_reconnectTimer.stop();
    if (m_socket) {
        // Without this, abort() would reach the disconnected handler and schedule a reconnect
        // beside the one being made here.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    // The old socket's handlers are cut off by now, so the loss of the connection has to be
    // announced here.
    if (m_connected) {
        m_connected = false;
        emit connectedChanged(false);
    }
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // A message can be spread over several frames, so the frame and the whole message are both
    // limited.
    m_socket->setMaxAllowedIncomingFrameSize(kMaximumFrame);
    m_socket->setMaxAllowedIncomingMessageSize(kMaximumFrame);
    QWebSocket *socket = m_socket;
    connect(socket, &QWebSocket::connected, this, [this] {
        // Only a connection that succeeded shortens the waits again; merely trying does not.
        m_reconnectBackoff.reset();
        m_connected = true;
        emit connectedChanged(true);
    });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        // Signals of a socket that has been replaced must not touch the state of its successor.
        if (socket != m_socket)
            return;
        if (m_connected) {
            m_connected = false;
            emit connectedChanged(false);
        }
        scheduleReconnect();
    });
    // An attempt that fails before connecting is caught here. The state test leaves out errors
    // during which the socket is not yet unconnected.
    connect(
        socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this, socket] {
            if (socket == m_socket && socket->state() == QAbstractSocket::UnconnectedState)
                scheduleReconnect();
        });
    connect(socket, &QWebSocket::textMessageReceived, this, &TBXPushClient::onTextMessage);

    QUrlQuery query;
    query.addQueryItem(QStringLiteral("deviceToken"), QString::fromLatin1(token.toHex()));
    QNetworkRequest request(
        webSocketUrl(QStringLiteral("/connect?") + query.toString(QUrl::FullyEncoded)));
    request.setRawHeader(kApplicationIdHeader, m_applicationId.toUtf8());
    request.setRawHeader(kClientKeyHeader, m_clientKey.toUtf8());
    socket->open(request);
}

// One failure can be reported by both error and disconnected. The second report finds the timer
// running and is ignored, so the back-off grows by one step, not two.
void TBXPushClient::scheduleReconnect()
{
    if (!m_reconnectTimer.isActive())
        m_reconnectTimer.start(m_reconnectBackoff.next());
}

void TBXPushClient::onTextMessage(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    const QVariantMap payload = document.object().toVariantMap();
    // A frame without an "aps" object is dropped silently, as is one that is not a JSON object.
    if (!payload.value(QStringLiteral("aps")).canConvert<QVariantMap>())
        return;
    emit didReceiveRemoteNotification(payload);
}
