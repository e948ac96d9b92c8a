/*
 * Runs a push service on the local machine over TBXHttpListener, taking plain HTTP requests and
 * WebSocket connections on one port. A device registers its installation id for a token, stores a
 * record naming that token and its member, then connects with the token. pushToMember picks the
 * installations whose record and proven bindings match and passes each payload to deliver, which
 * writes it to the token's open sockets or queues it until one connects. Tokens, records and
 * bindings are reloaded at start and saved on change, while queued pushes and events live in
 * memory only.
 */
#include "TBXPushService.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>

#include <sys/stat.h>

namespace {
// Stricter than the listener's own body limit of 1 MiB: parseObject refuses anything above 16384
// bytes before parsing it.
constexpr qsizetype kMaximumBody = 16 * 1024;
// Per device token; when a queue is full, deliver drops the oldest payload first.
constexpr int kMaximumQueued = 20;
// WebSocket close codes (RFC 6455, 7.4.1).
constexpr int kCloseNormal = 1000;
constexpr int kCloseProtocolError = 1002;
constexpr int kCloseTooBig = 1009;
// The fixed text RFC 6455 has the server append to the client's key before hashing it for
// Sec-WebSocket-Accept.
const QByteArray kWebSocketGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

// The bytes come from the operating system's generator, because the results serve as secrets. The
// text is twice as long as the count: 24 bytes give 48 hex digits.
QString randomHex(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(data.begin(), data.end());
    return QString::fromLatin1(data.toHex());
}

TBXHttpListener::Response jsonResponse(int status, const QJsonObject &body)
{
    TBXHttpListener::Response response;
    response.status = status;
    response.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return response;
}

TBXHttpListener::Response error(int status, const QString &text)
{
    return jsonResponse(status, QJsonObject{{QStringLiteral("error"), text}});
}

// Equal texts, compared in a time that does not depend on where they differ.
bool sameSecret(const QByteArray &a, const QByteArray &b)
{
    // Hashing first gives both sides 32 bytes, so the loop below runs the same number of rounds
    // whatever the lengths of a and b.
    const QByteArray x = QCryptographicHash::hash(a, QCryptographicHash::Sha256);
    const QByteArray y = QCryptographicHash::hash(b, QCryptographicHash::Sha256);
    unsigned char diff = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        diff |= static_cast<unsigned char>(x.at(i) ^ y.at(i));
    // An empty a never matches, not even an empty b, so a missing header cannot pass for a secret.
    return diff == 0 && !a.isEmpty();
}

// Whether a comma-separated header holds token (case-insensitive).
bool headerHasToken(const QByteArray &value, const QByteArray &token)
{
    // Whole tokens are compared after trimming: "keep-alive, Upgrade" holds "upgrade", while
    // "upgraded" does not.
    const QList<QByteArray> parts = value.split(',');
    return std::any_of(parts.begin(), parts.end(), [&token](const QByteArray &part) {
        return part.trimmed().compare(token, Qt::CaseInsensitive) == 0;
    });
}

// A Sec-WebSocket-Key is the base64 form of 16 bytes: 24 characters.
bool isWebSocketKey(const QByteArray &key)
{
    if (key.size() != 24)
        return false;
    const auto decoded
        = QByteArray::fromBase64Encoding(key, QByteArray::AbortOnBase64DecodingErrors);
    // Encoding the bytes again catches keys that decode but are not in canonical form: the last
    // character before "==" carries four unused bits, which must be zero.
    return decoded.decodingStatus == QByteArray::Base64DecodingStatus::Ok
           && decoded.decoded.size() == 16 && decoded.decoded.toBase64() == key;
}

// A frame from the service: final, unmasked.
QByteArray webSocketFrame(int opcode, const QByteArray &payload)
{
    // The length takes the shortest of three forms. A payload of 125 bytes has the single byte
    // 125; 300 bytes give 126, 0x01, 0x2c; 70000 bytes give 127 and eight bytes, highest first.
    // The first byte is the final bit plus the opcode, so a ping (0x9) starts with 0x89.
    QByteArray frame;
    frame.append(char(0x80 | opcode));
    const qsizetype size = payload.size();
    if (size < 126) {
        frame.append(char(size));
    } else if (size <= 0xffff) {
        frame.append(char(126));
        frame.append(char(size >> 8));
        frame.append(char(size & 0xff));
    } else {
        frame.append(char(127));
        for (int shift = 56; shift >= 0; shift -= 8)
            frame.append(char((quint64(size) >> shift) & 0xff));
    }
    return frame + payload;
}

QByteArray closePayload(int code)
{
    // The code goes out highest byte first: 1002 is 0x03ea and becomes 0x03, 0xea.
    QByteArray payload;
    payload.append(char(code >> 8));
    payload.append(char(code & 0xff));
    return payload;
}

// Leaves object untouched when it returns false. An empty body counts as an empty object, so
// callers must check for themselves the fields they depend on.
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

// Accepts only a flat record: names of at most 64 characters, and no nested objects or arrays. An
// empty object passes.
bool isPlainInstallation(const QJsonObject &o)
{
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.key().size() > 64 || it.value().isObject() || it.value().isArray())
            return false;
    }
    return true;
}

// The "accounts" field: the device's other accounts, "schoolid/userid"
// each percent-encoded, separated by ";"; the tokens that prove them come in
// X-TBX-Account-Tokens in the same order and form.
QStringList splitPercentEncoded(const QByteArray &text)
{
    // Splitting comes before decoding, so an encoded separator stays inside its part:
    // "s1/u1;s2/u%3B2" gives "s1/u1" and "s2/u;2". Empty parts between separators are kept, which
    // keeps accounts and tokens aligned by index. Empty text gives no parts, where a plain split
    // would give one empty part.
    QStringList parts;
    if (text.isEmpty())
        return parts;
    for (const QByteArray &part : text.split(';'))
        parts << QString::fromUtf8(QByteArray::fromPercentEncoding(part));
    return parts;
}

bool writePrivately(const QString &path, const QByteArray &content)
{
    // QSaveFile writes to a temporary file that commit renames over the target, so a failure
    // leaves the earlier file in place. The mode is set on the open handle before the content is
    // written, so the secrets do not sit in the file under wider rights first.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    ::fchmod(file.handle(), S_IRUSR | S_IWUSR);
    file.write(content);
    return file.commit();
}
} // namespace

// A connected device: its socket (owned by the listener), what was read of
// its next frame, and the size of the message its frames are building.
struct TBXPushService::Device
{
    // Becomes null when the socket object is destroyed, so code that writes tests it first.
    QPointer<QTcpSocket> socket;
    QString token;
    // Raw bytes, still masked; onDeviceData removes a frame from the front once it is complete.
    QByteArray input;
    // Payload bytes of the fragments received so far of an unfinished message; back to 0 with the
    // final one.
    qsizetype messageSize = 0;
    bool inMessage = false;
    // Set once by closeDevice and not taken back: from then on input is ignored, and neither pings
    // nor pushes are written.
    bool closing = false;
};

// The admin key is drawn anew for each service object, so a key read from an earlier run's admin
// file no longer works.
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
    // The listener is a child object, and QObject deletes children only after this class's members
    // are gone. Its callbacks capture this and use m_devices, so connections are closed here,
    // while the members still exist. With m_devices emptied first, onClosed finds no entry to
    // remove.
    if (m_listener) {
        m_listener->disconnect(this);
        m_devices.clear();
        m_listener->close();
    }
}

QString TBXPushService::adminFilePath(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("push-admin.json"));
}

// Useful only after start has succeeded, since that is where m_port is set.
QString TBXPushService::endpoint() const
{
    return QStringLiteral("http://127.0.0.1:%1/push").arg(m_port);
}

// Both headers must match. Not const, because each refusal is counted in m_unauthorized.
bool TBXPushService::authorized(const Request &request)
{
    const bool ok = request.header("X-TBX-Application-Id") == m_applicationId.toUtf8()
                    && request.header("X-TBX-Client-Key") == m_clientKey.toUtf8();
    if (!ok)
        ++m_unauthorized;
    return ok;
}

// An installation without a token yet is nobody's device (nothing can reach
// it); once it has one, only its holder reads or changes it.
bool TBXPushService::holdsDeviceToken(const QString &id, const Request &request) const
{
    // m_tokens maps token to installation id, so this is a reverse search; an empty result means
    // that no token was issued for id.
    const QString issued = m_tokens.key(id);
    return issued.isEmpty() || sameSecret(request.header("X-TBX-Device-Token"), issued.toUtf8());
}

bool TBXPushService::start(const QString &dataDir, quint16 port, QString *errorText)
{
    // An empty dataDir keeps the service in memory: load and persist return at once and no admin
    // file is written. Stored state is loaded before listening, so the first request already sees
    // the tokens issued earlier.
    m_dataDir = dataDir;
    load();
    m_listener = new TBXHttpListener(this);
    m_listener->setLimits(m_limits);
    // Each request is answered before the handler returns; the listener's delayed replies are not
    // used here.
    m_listener->setHandler([this](const Request &request, TBXHttpListener::Respond respond) {
        respond(answer(request));
    });
    if (!m_listener->listen(QHostAddress::LocalHost, port)) {
        if (errorText)
            *errorText = QStringLiteral("push port %1: cannot listen").arg(port);
        return false;
    }
    // Read back from the listener because the port asked for may be 0, in which case the system
    // picks a free one.
    m_port = m_listener->port();
    m_pingTimer = new QTimer(this);
    connect(m_pingTimer, &QTimer::timeout, this, &TBXPushService::pingDevices);
    // The listener closes an upgraded connection when nothing was read for the idle time-out, and
    // a peer's pongs count as reading. Pinging at a third of that time leaves room for a late
    // pong: 60000 ms gives a ping every 20000 ms. The floor of 10 ms keeps a very short time-out
    // from making the timer spin.
    m_pingTimer->start(std::max(10, m_limits.idleTimeoutMs / 3));
    if (!m_dataDir.isEmpty()) {
        // Gives a local admin tool both things it needs to post messages: the port really in use
        // and this run's key.
        const QJsonObject admin{{QStringLiteral("port"), int(m_port)},
                                {QStringLiteral("adminKey"), m_adminKey}};
        writePrivately(adminFilePath(m_dataDir),
                       QJsonDocument(admin).toJson(QJsonDocument::Compact));
    }
    return true;
}

TBXHttpListener::Response TBXPushService::answer(const Request &request)
{
    // Only the path chooses the route; a query such as the deviceToken of a connect request does
    // not affect it. A known path with the wrong method falls through to the 404 at the end,
    // except for connect, which judges the method itself.
    const QUrl url(QString::fromLatin1(request.target));
    const QString path = url.path();
    const QByteArray method = request.method;
    static const QString installations = QStringLiteral("/push/installations/");
    if (path == QLatin1String("/push/connect"))
        return connectDevice(request);
    if (path == QLatin1String("/push/admin/messages") && method == "POST") {
        // The listener serves 127.0.0.1 only; the key is the admin's.
        if (!sameSecret(request.header("X-TBX-Admin-Key"), m_adminKey.toUtf8()))
            return error(403, QStringLiteral("forbidden"));
        QJsonObject body;
        if (!parseObject(request.body, body) || !m_messageHandler)
            return error(400, QStringLiteral("bad message"));
        // The reply carries the value status has after the handler ran; 200 stands unless the
        // handler changes it.
        int status = 200;
        const QJsonObject reply = m_messageHandler(body, status);
        return jsonResponse(status, reply);
    }
    if (path == QLatin1String("/push/events/appOpened") && method == "POST") {
        if (!authorized(request))
            return error(401, QStringLiteral("unauthorized"));
        QJsonObject body;
        if (!parseObject(request.body, body))
            return error(400, QStringLiteral("bad event"));
        Event event;
        event.installationId = body.value(QStringLiteral("installationId")).toString();
        event.source = body.value(QStringLiteral("source")).toString();
        event.pushId = body.value(QStringLiteral("pushId")).toString();
        m_events.append(event);
        emit eventRecorded();
        return jsonResponse(200, QJsonObject{{QStringLiteral("ok"), true}});
    }
    if (path.startsWith(installations)) {
        // What follows the prefix is split at slashes: "ID" gives one part, for PUT and GET, and
        // "ID/register" gives two. More parts match no route.
        const QStringList rest = path.mid(installations.size()).split(QLatin1Char('/'));
        if (rest.size() == 1 && method == "PUT")
            return putInstallation(rest.at(0), request);
        if (rest.size() == 1 && method == "GET")
            return getInstallation(rest.at(0), request);
        if (rest.size() == 2 && rest.at(1) == QLatin1String("register") && method == "POST")
            return registerInstallation(rest.at(0), request);
    }
    return error(404, QStringLiteral("not found"));
}

TBXHttpListener::Response TBXPushService::putInstallation(const QString &id, const Request &request)
{
    if (!authorized(request))
        return error(401, QStringLiteral("unauthorized"));
    QJsonObject record;
    // All checks come before the first change to m_members, m_accountMembers or m_installations,
    // so a refused request leaves the stored state as it was.
    if (QUuid::fromString(id).isNull() || !parseObject(request.body, record)
        || !isPlainInstallation(record))
        return error(400, QStringLiteral("bad installation"));
    if (!holdsDeviceToken(id, request))
        return error(403, QStringLiteral("not this installation's device"));
    // The token is the service's to issue: a record may only name the one
    // issued to it.
    const QString token = record.value(QStringLiteral("deviceToken")).toString();
    // An unknown token looks up as an empty string, which cannot equal id, because id has already
    // parsed as a UUID. A record without a token is accepted, but pushToMember skips it.
    if (!token.isEmpty() && m_tokens.value(token) != id)
        return error(400, QStringLiteral("unknown device token"));
    record.insert(QStringLiteral("installationId"), id);
    // The member it names receives its pushes only when proven; naming
    // another member (or none) without proof unbinds it.
    const QString schoolid = record.value(QStringLiteral("schoolid")).toString();
    const QString userid = record.value(QStringLiteral("userid")).toString();
    const QString member = schoolid + QLatin1Char('/') + userid;
    const QString memberToken = QString::fromUtf8(request.header("X-TBX-Member-Token"));
    // Three outcomes: no complete member removes the binding, a proven one sets it, and an
    // unproven one keeps it only if it is the member already bound. So a device bound to "s1/u1"
    // may save its record again without the member token, but naming "s1/u2" that way leaves it
    // bound to nobody.
    if (schoolid.isEmpty() || userid.isEmpty()) {
        m_members.remove(id);
    } else if (!memberToken.isEmpty() && m_memberCheck
               && m_memberCheck(schoolid, userid, memberToken)) {
        m_members.insert(id, member);
    } else if (m_members.value(id) != member) {
        m_members.remove(id);
    }
    // The other accounts: each bound when its token proves it, or when it
    // was proven before and is still listed; at most a family's.
    const QStringList accounts
        = splitPercentEncoded(record.value(QStringLiteral("accounts")).toString().toUtf8())
              .mid(0, 16);
    // Looked up by position, so a device must send an empty part for an account it has no token
    // for. Past the end of the list, value(i) gives an empty token, and only an earlier proof can
    // then bind the account.
    const QStringList accountTokens = splitPercentEncoded(request.header("X-TBX-Account-Tokens"));
    const QStringList before = m_accountMembers.value(id);
    QStringList bound;
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        const QString schoolOf = accounts.at(i).section(QLatin1Char('/'), 0, 0);
        // Everything after the first slash belongs to the user id, so a user id may itself hold a
        // slash.
        const QString userOf = accounts.at(i).section(QLatin1Char('/'), 1);
        if (schoolOf.isEmpty() || userOf.isEmpty())
            continue;
        const QString tokenOf = accountTokens.value(i);
        if ((!tokenOf.isEmpty() && m_memberCheck && m_memberCheck(schoolOf, userOf, tokenOf))
            || before.contains(accounts.at(i)))
            bound << accounts.at(i);
    }
    // The list is replaced, not extended: an account missing from this record loses its binding
    // and must be proven again if it returns.
    if (bound.isEmpty())
        m_accountMembers.remove(id);
    else
        m_accountMembers.insert(id, bound);
    // The new record replaces the old one whole; fields left out of this request are not carried
    // over.
    m_installations.insert(id, record);
    m_saves.append(record);
    persist();
    emit installationSaved(id, record);
    return jsonResponse(200, record);
}

TBXHttpListener::Response TBXPushService::getInstallation(const QString &id,
                                                          const Request &request) const
{
    if (!const_cast<TBXPushService *>(this)->authorized(request))
        return error(401, QStringLiteral("unauthorized"));
    // A record saved before a token was issued is reported as missing. Without this test
    // holdsDeviceToken would let it through, since it accepts everyone while no token exists.
    if (!m_installations.contains(id) || m_tokens.key(id).isEmpty())
        return error(404, QStringLiteral("no such installation"));
    if (!holdsDeviceToken(id, request))
        return error(403, QStringLiteral("not this installation's device"));
    return jsonResponse(200, m_installations.value(id));
}

TBXHttpListener::Response TBXPushService::registerInstallation(const QString &id,
                                                               const Request &request)
{
    if (!authorized(request))
        return error(401, QStringLiteral("unauthorized"));
    if (QUuid::fromString(id).isNull())
        return error(400, QStringLiteral("bad installation"));
    // Issued once; repeated only to the device that holds it.
    if (!holdsDeviceToken(id, request))
        return error(403, QStringLiteral("not this installation's device"));
    // Asking again returns the same token, so a device that repeats the call while sending its
    // token does no harm. Only a new token is saved, and it is saved before the reply goes out.
    QString token = m_tokens.key(id);
    if (token.isEmpty()) {
        token = randomHex(32);
        m_tokens.insert(token, id);
        persist();
    }
    return jsonResponse(200, QJsonObject{{QStringLiteral("deviceToken"), token}});
}

TBXHttpListener::Response TBXPushService::connectDevice(const Request &request)
{
    // The handshake as RFC 6455 (4.2.1) has it; anything else is answered and
    // the connection closed.
    Response refused;
    // Each refusal below sets close, so a client that failed the handshake has to open a new
    // connection to try again.
    if (request.method != "GET" || request.version != "HTTP/1.1"
        || !headerHasToken(request.header("Upgrade"), "websocket")
        || !headerHasToken(request.header("Connection"), "upgrade")) {
        refused = error(426, QStringLiteral("a WebSocket upgrade is required"));
        refused.close = true;
        refused.extraHeaders.append(qMakePair(QByteArray("Upgrade"), QByteArray("websocket")));
        refused.extraHeaders.append(
            qMakePair(QByteArray("Sec-WebSocket-Version"), QByteArray("13")));
        return refused;
    }
    if (request.header("Sec-WebSocket-Version") != "13") {
        refused = error(426, QStringLiteral("unsupported WebSocket version"));
        refused.close = true;
        refused.extraHeaders.append(
            qMakePair(QByteArray("Sec-WebSocket-Version"), QByteArray("13")));
        return refused;
    }
    const QByteArray key = request.header("Sec-WebSocket-Key");
    if (!isWebSocketKey(key)) {
        refused = error(400, QStringLiteral("bad Sec-WebSocket-Key"));
        refused.close = true;
        return refused;
    }
    const QString token = QUrlQuery(QUrl(QString::fromLatin1(request.target)))
                              .queryItemValue(QStringLiteral("deviceToken"));
    // The token must already have been issued by registerInstallation. authorized runs first, so
    // wrong application headers are counted in m_unauthorized and an unknown token is not.
    if (!authorized(request) || token.isEmpty() || !m_tokens.contains(token)) {
        refused = error(401, QStringLiteral("unauthorized"));
        refused.close = true;
        return refused;
    }

    auto device = std::make_shared<Device>();
    device->token = token;
    const std::weak_ptr<Device> weak = device;
    auto upgrade = std::make_shared<TBXHttpListener::Upgrade>();
    // This callback holds the strong reference that keeps the device alive between the reply and
    // the moment the listener hands over the socket. The other two hold weak ones and do nothing
    // once the device is gone.
    upgrade->onStart = [this, device](QTcpSocket *socket) {
        device->socket = socket;
        // The device is entered before the queue is delivered; otherwise deliver would find no
        // connection and queue the payloads again. take empties the queue first, and payloads go
        // out oldest first. Several connections may share one token.
        m_devices[device->token].append(device);
        emit deviceConnected(device->token);
        const QList<QJsonObject> queued = m_queued.take(device->token);
        for (const QJsonObject &payload : queued)
            deliver(device->token, payload);
    };
    upgrade->onData = [this, weak](const QByteArray &bytes) {
        if (const auto d = weak.lock())
            onDeviceData(d, bytes);
    };
    upgrade->onClosed = [this, weak] {
        const auto d = weak.lock();
        if (!d)
            return;
        // An entry whose last connection ended is erased, so m_devices holds only tokens with a
        // connection, and deliver goes back to queueing for this one.
        auto it = m_devices.find(d->token);
        if (it != m_devices.end()) {
            it->removeAll(d);
            if (it->isEmpty())
                m_devices.erase(it);
        }
    };
    // The reply has no body, hence no content type. Setting upgrade is what makes the listener
    // hand the connection over after the 101.
    Response accepted;
    accepted.status = 101;
    accepted.contentType.clear();
    accepted.upgrade = upgrade;
    accepted.extraHeaders
        = {{"Upgrade", "websocket"},
           {"Connection", "Upgrade"},
           {"Sec-WebSocket-Accept",
            QCryptographicHash::hash(key + kWebSocketGuid, QCryptographicHash::Sha1).toBase64()}};
    return accepted;
}

// Frames from a device (RFC 6455, 5.2): masked, at most the message limit
// (refused from the length alone, before the payload is read), control
// frames short and final. The service reads nothing of what a device says
// but pings, pongs and closes.
void TBXPushService::onDeviceData(const std::shared_ptr<Device> &device, const QByteArray &bytes)
{
    if (device->closing)
        return;
    // Bytes arrive in arbitrary pieces: one call may bring half a frame or several. The loop
    // handles each complete frame and returns when more bytes are needed, leaving the rest in
    // input for the next call.
    device->input.append(bytes);
    for (;;) {
        const QByteArray &in = device->input;
        if (in.size() < 2)
            return;
        const auto b0 = quint8(in.at(0));
        const auto b1 = quint8(in.at(1));
        const int opcode = b0 & 0x0f;
        const bool final = b0 & 0x80;
        const bool control = opcode & 0x08;
        // Refuses set reserved bits (no extension was agreed), an unmasked frame, and the
        // undefined opcodes 0x3 to 0x7 and 0xb to 0xf.
        if ((b0 & 0x70) != 0 || !(b1 & 0x80)
            || (opcode > 0x2 && opcode != 0x8 && opcode != 0x9 && opcode != 0xa)) {
            closeDevice(device, kCloseProtocolError);
            return;
        }
        qsizetype headerSize = 2;
        // Values up to 125 are the length itself; 126 means that two more bytes hold it and 127
        // that eight do, highest first.
        quint64 length = b1 & 0x7f;
        if (length == 126) {
            if (in.size() < 4)
                return;
            length = (quint64(quint8(in.at(2))) << 8) | quint8(in.at(3));
            headerSize = 4;
        } else if (length == 127) {
            if (in.size() < 10)
                return;
            length = 0;
            for (int i = 0; i < 8; ++i)
                length = (length << 8) | quint8(in.at(2 + i));
            headerSize = 10;
        }
        if (control && (length > 125 || !final)) {
            closeDevice(device, kCloseProtocolError);
            return;
        }
        // The unsigned comparison must come first: a claimed length of 2^63 or more would turn
        // negative as qsizetype and slip past the sum. The sum limits a message as a whole, so
        // many small fragments cannot exceed what one frame may hold.
        if (length > quint64(kMaximumMessage)
            || (!control && device->messageSize + qsizetype(length) > kMaximumMessage)) {
            closeDevice(device, kCloseTooBig);
            return;
        }
        // The 4 is the masking key between header and payload. A ping with 5 bytes, starting 0x89
        // 0x85, takes 2 + 4 + 5 = 11 bytes.
        const qsizetype frameSize = headerSize + 4 + qsizetype(length);
        if (in.size() < frameSize)
            return;
        if (!control) {
            // A continuation continues a message; a new message starts one.
            if ((opcode == 0x0) != device->inMessage) {
                closeDevice(device, kCloseProtocolError);
                return;
            }
            // A text fragment of 10 bytes that is not final sets inMessage and a size of 10; a
            // final continuation of 20 bytes is checked as 30, then resets both. Control frames
            // may come between fragments and change neither.
            device->inMessage = !final;
            device->messageSize = final ? 0 : device->messageSize + qsizetype(length);
        }
        // The payload is copied and unmasked, byte i with key byte i % 4, before the frame is
        // removed, because in refers to the same buffer and the key is read from it.
        QByteArray payload = in.mid(headerSize + 4, qsizetype(length));
        for (qsizetype i = 0; i < payload.size(); ++i)
            payload[i] = char(payload.at(i) ^ in.at(headerSize + (i % 4)));
        device->input.remove(0, frameSize);
        if (!device->socket)
            return;
        // A close from the device is answered with a close frame. Text, binary and pong frames are
        // dropped once checked.
        if (opcode == 0x8) {
            closeDevice(device, kCloseNormal);
            return;
        }
        // A pong must carry back the payload of the ping it answers.
        if (opcode == 0x9)
            device->socket->write(webSocketFrame(0xa, payload));
    }
}

void TBXPushService::closeDevice(const std::shared_ptr<Device> &device, int code)
{
    // Set first, so that nothing else is written after the close frame. The input is dropped
    // because no later frame will be handled.
    device->closing = true;
    device->input.clear();
    if (!device->socket)
        return;
    device->socket->write(webSocketFrame(0x8, closePayload(code)));
    // Qt sends what is still waiting to be written before it closes the socket, so the close frame
    // is not cut off.
    device->socket->disconnectFromHost();
}

void TBXPushService::pingDevices()
{
    for (const auto &devices : std::as_const(m_devices)) {
        for (const auto &device : devices) {
            if (device->socket && !device->closing)
                device->socket->write(webSocketFrame(0x9, QByteArray()));
        }
    }
}

int TBXPushService::connectedDevices() const
{
    // Counts tokens, not sockets: two connections with the same token count as one.
    return int(m_devices.size());
}

int TBXPushService::pushToMember(const QString &schoolid,
                                 const QString &userid,
                                 const QJsonObject &aps,
                                 const QJsonObject &extra)
{
    // The result counts installations addressed, including those whose payload was only queued.
    int addressed = 0;
    for (auto it = m_installations.cbegin(); it != m_installations.cend(); ++it) {
        const QJsonObject &record = it.value();
        const QString token = record.value(QStringLiteral("deviceToken")).toString();
        const QString member = schoolid + QLatin1Char('/') + userid;
        // The record and the proven binding must both name the member; the record alone is merely
        // what the device claimed.
        const bool active = record.value(QStringLiteral("schoolid")).toString() == schoolid
                            && record.value(QStringLiteral("userid")).toString() == userid
                            && m_members.value(it.key()) == member;
        // One of the device's other accounts, listed and proven.
        const bool other
            = m_accountMembers.value(it.key()).contains(member)
              && splitPercentEncoded(record.value(QStringLiteral("accounts")).toString().toUtf8())
                     .contains(member);
        // An installation also needs a token in its record and pushEnabled set to a true boolean;
        // a missing field or the text "true" counts as off.
        if (token.isEmpty() || !(active || other)
            || record.value(QStringLiteral("pushEnabled")).toBool() != true)
            continue;
        // extra goes in first, so its own userid, pushId or aps would be overwritten below. Each
        // installation gets a pushId of its own, even for the same message.
        QJsonObject payload = extra;
        // The device may hold several accounts: the push names its member.
        payload.insert(QStringLiteral("userid"), userid);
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
    // A copy of the list, so the loop below does not depend on m_devices staying unchanged.
    const QList<std::shared_ptr<Device>> devices = m_devices.value(deviceToken);
    if (devices.isEmpty()) {
        // Nothing is signalled for a queued payload now; notificationSent follows when onStart
        // delivers it.
        QList<QJsonObject> &queue = m_queued[deviceToken];
        queue.append(payload);
        while (queue.size() > kMaximumQueued)
            queue.removeFirst();
        return;
    }
    const QByteArray frame
        = webSocketFrame(0x1, QJsonDocument(payload).toJson(QJsonDocument::Compact));
    for (const auto &device : devices) {
        if (device->socket && !device->closing)
            device->socket->write(frame);
    }
    emit notificationSent(deviceToken, payload);
}

QJsonObject TBXPushService::installation(const QString &installationId) const
{
    return m_installations.value(installationId);
}

void TBXPushService::load()
{
    if (m_dataDir.isEmpty())
        return;
    QFile file(QDir(m_dataDir).filePath(QStringLiteral("push-installations.json")));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Malformed JSON or a missing section reads as an empty object and adds nothing to its map.
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject installations = o.value(QStringLiteral("installations")).toObject();
    for (auto it = installations.begin(); it != installations.end(); ++it)
        m_installations.insert(it.key(), it.value().toObject());
    const QJsonObject tokens = o.value(QStringLiteral("tokens")).toObject();
    for (auto it = tokens.begin(); it != tokens.end(); ++it)
        m_tokens.insert(it.key(), it.value().toString());
    const QJsonObject members = o.value(QStringLiteral("members")).toObject();
    for (auto it = members.begin(); it != members.end(); ++it)
        m_members.insert(it.key(), it.value().toString());
    const QJsonObject accounts = o.value(QStringLiteral("accountMembers")).toObject();
    for (auto it = accounts.begin(); it != accounts.end(); ++it)
        m_accountMembers.insert(it.key(), it.value().toVariant().toStringList());
}

void TBXPushService::persist() const
{
    // Each call writes the whole state, so the four sections in the file always come from the same
    // moment. The section names must stay those that load reads. Tokens are keyed by token, the
    // other three by installation id.
    if (m_dataDir.isEmpty())
        return;
    QJsonObject installations;
    for (auto it = m_installations.cbegin(); it != m_installations.cend(); ++it)
        installations.insert(it.key(), it.value());
    QJsonObject tokens;
    for (auto it = m_tokens.cbegin(); it != m_tokens.cend(); ++it)
        tokens.insert(it.key(), it.value());
    QJsonObject members;
    for (auto it = m_members.cbegin(); it != m_members.cend(); ++it)
        members.insert(it.key(), it.value());
    QJsonObject accountMembers;
    for (auto it = m_accountMembers.cbegin(); it != m_accountMembers.cend(); ++it)
        accountMembers.insert(it.key(), QJsonArray::fromStringList(it.value()));
    const QJsonObject o{{QStringLiteral("installations"), installations},
                        {QStringLiteral("tokens"), tokens},
                        {QStringLiteral("members"), members},
                        {QStringLiteral("accountMembers"), accountMembers}};
    writePrivately(QDir(m_dataDir).filePath(QStringLiteral("push-installations.json")),
                   QJsonDocument(o).toJson(QJsonDocument::Compact));
}
