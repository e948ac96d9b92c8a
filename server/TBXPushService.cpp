/*
 * Runs a small push service on one loopback HTTP port, with JSON routes for apps, one route for an
 * administrator and a WebSocket path for delivery. A client registers an installation to get a
 * device token, saves a record naming that token, then connects a WebSocket with it. pushToMember
 * picks the matching records and passes each payload to deliver, which sends it to the token's
 * open sockets or queues it until accept sees that token connect. Installations and tokens are
 * loaded by start and written back after each change, while sockets, queues and events live in
 * memory.
 */
#include "TBXPushService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTcpServer>
#include <QUrlQuery>
#include <QUuid>
#include <QWebSocket>

#include <sys/stat.h>

namespace {
using Status = QHttpServerResponse::StatusCode;
// Counted in raw bytes before parsing: a body of 16384 bytes passes, one of 16385 is refused.
constexpr qsizetype kMaximumBody = 16 * 1024;
// The limit holds per device token, not for the whole service.
constexpr int kMaximumQueued = 20;
// A WebSocket close code in the range for applications.
constexpr int kCloseUnauthorized = 4401;

// Each byte becomes two hex digits, so randomHex(24) yields 48 characters. The system generator is
// used because the results serve as keys and tokens.
QString randomHex(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(data.begin(), data.end());
    return QString::fromLatin1(data.toHex());
}

// HTTP header names ignore case, hence the comparison. The first match wins, and an absent header
// gives an empty value.
QByteArray headerValue(const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &name)
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

QHttpServerResponse error(Status status, const QString &text)
{
    return QHttpServerResponse(QJsonObject{{QStringLiteral("error"), text}}, status);
}

// An empty body counts as {}, so a request without content still parses. Valid JSON that is not an
// object, such as an array, is refused. The output object is assigned only on success.
bool parseObject(const QByteArray &body, QJsonObject &object)
{
    if (body.size() > kMaximumBody)
        return false;
    QJsonParseError parseError;
    const QJsonDocument document
        = QJsonDocument::fromJson(body.isEmpty() ? QByteArrayLiteral("{}") : body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return false;
    object = document.object();
    return true;
}

// Keeps records flat: strings, numbers, booleans and null pass, nested objects and arrays do not.
// A key may have up to 64 characters.
bool isPlainInstallation(const QJsonObject &o)
{
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.key().size() > 64 || it.value().isObject() || it.value().isArray())
            return false;
    }
    return true;
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a reader finds either
// the old content or the new, not half of it.
bool writePrivately(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    ::fchmod(file.handle(), S_IRUSR | S_IWUSR);
    // The mode is narrowed to the owner before any content goes in. A failed write needs no check
    // here, since QSaveFile remembers it and commit then returns false.
    file.write(content);
    return file.commit();
}
} // namespace

// The admin key is drawn anew for each service object, so a key from an earlier run does not open
// the admin route.
TBXPushService::TBXPushService(const QString &applicationId,
                               const QString &clientKey,
                               QObject *parent)
    : QObject(parent)
    , m_applicationId(applicationId)
    , m_clientKey(clientKey)
    , m_adminKey(randomHex(24))
{}

TBXPushService::~TBXPushService()
{
    for (const auto &sockets : std::as_const(m_sockets)) {
        for (QWebSocket *socket : sockets) {
            // Must come before abort: the disconnected handler edits m_sockets, which this loop is
            // still walking, and would also schedule a second deletion.
            socket->disconnect(this);
            socket->abort();
            delete socket;
        }
    }
}

QString TBXPushService::adminFilePath(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("push-admin.json"));
}

// Useful only after start has succeeded, because m_port is set there.
QString TBXPushService::endpoint() const
{
    return QStringLiteral("http://127.0.0.1:%1/push").arg(m_port);
}

// Both headers must match. A failure is counted in m_unauthorized, which accept also raises for
// refused sockets.
bool TBXPushService::authorized(const QHttpServerRequest &request)
{
    const auto headers = request.headers();
    const bool ok = headerValue(headers, "X-TBX-Application-Id") == m_applicationId.toUtf8()
                    && headerValue(headers, "X-TBX-Client-Key") == m_clientKey.toUtf8();
    if (!ok)
        ++m_unauthorized;
    return ok;
}

bool TBXPushService::start(const QString &dataDir, quint16 port, QString *errorText)
{
    m_dataDir = dataDir;
    // Loading comes before listening, so the first request already sees the stored tokens and
    // installations.
    load();
    m_http = std::make_unique<QHttpServer>();

    m_http->route(QStringLiteral("/push/installations/<arg>"),
                  QHttpServerRequest::Method::Put,
                  [this](const QString &id, const QHttpServerRequest &request) {
                      if (!authorized(request))
                          return error(Status::Unauthorized, QStringLiteral("unauthorized"));
                      QJsonObject record;
                      if (QUuid::fromString(id).isNull() || !parseObject(request.body(), record)
                          || !isPlainInstallation(record))
                          return error(Status::BadRequest, QStringLiteral("bad installation"));
                      // The token is the service's to issue: a record may only
                      // name the one issued to it.
                      const QString token = record.value(QStringLiteral("deviceToken")).toString();
                      // m_tokens maps token to installation id. A token issued to A fails in a
                      // record for B, and an unknown token fails too, as the lookup gives an empty
                      // string. A record without a token is accepted but gets no pushes.
                      if (!token.isEmpty() && m_tokens.value(token) != id)
                          return error(Status::BadRequest, QStringLiteral("unknown device token"));
                      // The id from the path replaces whatever installationId the body carried.
                      record.insert(QStringLiteral("installationId"), id);
                      // The new record replaces the old one whole; fields left out of this request
                      // are gone, not merged.
                      m_installations.insert(id, record);
                      m_saves.append(record);
                      persist();
                      emit installationSaved(id, record);
                      return QHttpServerResponse(record);
                  });
    m_http->route(QStringLiteral("/push/installations/<arg>"),
                  QHttpServerRequest::Method::Get,
                  [this](const QString &id, const QHttpServerRequest &request) {
                      if (!authorized(request))
                          return error(Status::Unauthorized, QStringLiteral("unauthorized"));
                      if (!m_installations.contains(id))
                          return error(Status::NotFound, QStringLiteral("no such installation"));
                      return QHttpServerResponse(m_installations.value(id));
                  });
    m_http->route(
        QStringLiteral("/push/installations/<arg>/register"),
        QHttpServerRequest::Method::Post,
        [this](const QString &id, const QHttpServerRequest &request) {
            if (!authorized(request))
                return error(Status::Unauthorized, QStringLiteral("unauthorized"));
            if (QUuid::fromString(id).isNull())
                return error(Status::BadRequest, QStringLiteral("bad installation"));
            // Searches the map by value, so registering the same id again returns the token it
            // already has. No saved installation is needed first, only a valid UUID.
            QString token = m_tokens.key(id);
            if (token.isEmpty()) {
                token = randomHex(32);
                m_tokens.insert(token, id);
                persist();
            }
            return QHttpServerResponse(QJsonObject{{QStringLiteral("deviceToken"), token}});
        });
    m_http->route(QStringLiteral("/push/events/appOpened"),
                  QHttpServerRequest::Method::Post,
                  [this](const QHttpServerRequest &request) {
                      if (!authorized(request))
                          return error(Status::Unauthorized, QStringLiteral("unauthorized"));
                      QJsonObject body;
                      if (!parseObject(request.body(), body))
                          return error(Status::BadRequest, QStringLiteral("bad event"));
                      Event event;
                      event.installationId
                          = body.value(QStringLiteral("installationId")).toString();
                      event.source = body.value(QStringLiteral("source")).toString();
                      event.pushId = body.value(QStringLiteral("pushId")).toString();
                      // Events are not part of what persist writes. Missing fields are kept as
                      // empty strings.
                      m_events.append(event);
                      emit eventRecorded();
                      return QHttpServerResponse(QJsonObject{{QStringLiteral("ok"), true}});
                  });
    m_http->route(QStringLiteral("/push/admin/messages"),
                  QHttpServerRequest::Method::Post,
                  [this](const QHttpServerRequest &request) {
                      // This route has its own key and does not use authorized, so a refusal here
                      // leaves m_unauthorized unchanged.
                      if (!request.remoteAddress().isLoopback()
                          || headerValue(request.headers(), "X-TBX-Admin-Key")
                                 != m_adminKey.toUtf8())
                          return error(Status::Forbidden, QStringLiteral("forbidden"));
                      QJsonObject body;
                      if (!parseObject(request.body(), body) || !m_messageHandler)
                          return error(Status::BadRequest, QStringLiteral("bad message"));
                      // The reply goes out with 200 if the handler leaves status as it is.
                      int status = 200;
                      const QJsonObject reply = m_messageHandler(body, status);
                      return QHttpServerResponse(reply, Status(status));
                  });

    // The WebSocket path: the server upgrades a request only when a route
    // takes it; this one answers nothing, so the handshake goes on.
    m_http->route(QStringLiteral("/push/connect"),
                  [](const QHttpServerRequest &, QHttpServerResponder &&) {});
    // Connected before listen, so no upgraded socket can arrive unnoticed.
    connect(m_http.get(), &QHttpServer::newWebSocketConnection, this, &TBXPushService::onWebSocket);

    // With port 0 the system picks a free port; listen returns the port in use, or 0 on failure.
    m_port = m_http->listen(QHostAddress::LocalHost, port);
    if (m_port == 0) {
        if (errorText)
            *errorText = QStringLiteral("push port %1: cannot listen").arg(port);
        return false;
    }
    // Written only now because the real port is known only after listening. Without a data
    // directory no file is made.
    if (!m_dataDir.isEmpty()) {
        const QJsonObject admin{{QStringLiteral("port"), int(m_port)},
                                {QStringLiteral("adminKey"), m_adminKey}};
        writePrivately(adminFilePath(m_dataDir),
                       QJsonDocument(admin).toJson(QJsonDocument::Compact));
    }
    return true;
}

void TBXPushService::onWebSocket()
{
    // Takes every waiting connection, since more than one may be pending. Ownership passes through
    // release to accept, which gives the socket a parent.
    while (m_http->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = m_http->nextPendingWebSocketConnection();
        if (socket)
            accept(socket.release());
    }
}

void TBXPushService::accept(QWebSocket *socket)
{
    socket->setParent(this);
    socket->setMaxAllowedIncomingMessageSize(4096);
    const QNetworkRequest request = socket->request();
    const QUrl url = socket->requestUrl();
    const QString token = QUrlQuery(url).queryItemValue(QStringLiteral("deviceToken"));
    const bool keys = request.rawHeader("X-TBX-Application-Id") == m_applicationId.toUtf8()
                      && request.rawHeader("X-TBX-Client-Key") == m_clientKey.toUtf8();
    // The WebSocket path checks the keys itself, on the handshake request, and also needs a token
    // that was issued by the register route.
    if (url.path() != QLatin1String("/push/connect") || !keys || !m_tokens.contains(token)) {
        ++m_unauthorized;
        // Closing takes a handshake with the peer, so deletion waits for disconnected. A refused
        // socket never enters m_sockets.
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        socket->close(QWebSocketProtocol::CloseCode(kCloseUnauthorized),
                      QStringLiteral("unauthorized"));
        return;
    }
    // One token may have several sockets open; each gets every payload.
    m_sockets[token].append(socket);
    connect(socket, &QWebSocket::disconnected, this, [this, socket, token] {
        auto it = m_sockets.find(token);
        if (it != m_sockets.end()) {
            it->removeAll(socket);
            // Empty lists are removed so that connectedDevices counts only tokens with a socket.
            if (it->isEmpty())
                m_sockets.erase(it);
        }
        // Deferred because this runs inside a signal of the socket itself.
        socket->deleteLater();
    });
    emit deviceConnected(token);
    // The socket is already in m_sockets, so deliver sends these payloads, oldest first, instead
    // of queueing them again. take empties the queue in the same step.
    const QList<QJsonObject> queued = m_queued.take(token);
    for (const QJsonObject &payload : queued)
        deliver(token, payload);
}

// Counts tokens, not sockets: two sockets with the same token make one device.
int TBXPushService::connectedDevices() const
{
    return int(m_sockets.size());
}

// Returns how many installations were addressed, including those whose payload was only queued.
int TBXPushService::pushToMember(const QString &schoolid,
                                 const QString &userid,
                                 const QJsonObject &aps,
                                 const QJsonObject &extra)
{
    int addressed = 0;
    for (auto it = m_installations.cbegin(); it != m_installations.cend(); ++it) {
        const QJsonObject &record = it.value();
        const QString token = record.value(QStringLiteral("deviceToken")).toString();
        // A missing pushEnabled reads as false, so a record must switch pushes on explicitly.
        if (token.isEmpty() || record.value(QStringLiteral("schoolid")).toString() != schoolid
            || record.value(QStringLiteral("userid")).toString() != userid
            || record.value(QStringLiteral("pushEnabled")).toBool() != true)
            continue;
        // extra goes in first so that its own pushId or aps, if any, is overwritten. Each
        // installation gets a fresh pushId: a member with two devices gets two ids.
        QJsonObject payload = extra;
        payload.insert(QStringLiteral("pushId"),
                       QUuid::createUuid().toString(QUuid::WithoutBraces));
        payload.insert(QStringLiteral("aps"), aps);
        deliver(token, payload);
        ++addressed;
    }
    return addressed;
}

void TBXPushService::deliver(const QString &deviceToken, const QJsonObject &payload)
{
    const QList<QWebSocket *> sockets = m_sockets.value(deviceToken);
    if (sockets.isEmpty()) {
        QList<QJsonObject> &queue = m_queued[deviceToken];
        queue.append(payload);
        // With 20 payloads waiting, the 21st pushes out the oldest.
        while (queue.size() > kMaximumQueued)
            queue.removeFirst();
        return;
    }
    const QString text = QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    for (QWebSocket *socket : sockets)
        socket->sendTextMessage(text);
    // Emitted once per payload however many sockets took it, and not when a payload is queued; a
    // queued one is reported once it is sent after connecting.
    emit notificationSent(deviceToken, payload);
}

// An unknown id gives an empty object.
QJsonObject TBXPushService::installation(const QString &installationId) const
{
    return m_installations.value(installationId);
}

// A missing file is normal on a first start and leaves the maps as they are. Content that does not
// parse yields an empty object, so nothing is added.
void TBXPushService::load()
{
    if (m_dataDir.isEmpty())
        return;
    QFile file(QDir(m_dataDir).filePath(QStringLiteral("push-installations.json")));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject installations = o.value(QStringLiteral("installations")).toObject();
    for (auto it = installations.begin(); it != installations.end(); ++it)
        m_installations.insert(it.key(), it.value().toObject());
    const QJsonObject tokens = o.value(QStringLiteral("tokens")).toObject();
    for (auto it = tokens.begin(); it != tokens.end(); ++it)
        m_tokens.insert(it.key(), it.value().toString());
}

// Rewrites the whole file from both maps, under the same two names load reads. Call it after
// changing either map.
void TBXPushService::persist() const
{
    if (m_dataDir.isEmpty())
        return;
    QJsonObject installations;
    for (auto it = m_installations.cbegin(); it != m_installations.cend(); ++it)
        installations.insert(it.key(), it.value());
    QJsonObject tokens;
    for (auto it = m_tokens.cbegin(); it != m_tokens.cend(); ++it)
        tokens.insert(it.key(), it.value());
    const QJsonObject o{{QStringLiteral("installations"), installations},
                        {QStringLiteral("tokens"), tokens}};
    writePrivately(QDir(m_dataDir).filePath(QStringLiteral("push-installations.json")),
                   QJsonDocument(o).toJson(QJsonDocument::Compact));
}
