/*
 * Serves HTTP/1.0 and 1.1 from the event loop, with one Connection object for each accepted
 * socket. onNewConnection() wires the socket's signals to pump(), which reads bytes, lets
 * parseOne() cut them into requests and queues these. dispatchNext() gives the handler one request
 * at a time, and writeResponse() sends the reply and schedules the next pump(). The flags busy and
 * closing and the upgrade pointer decide what a connection may do next. One timer per connection
 * enforces the time limits, and drop() is the abrupt end that timeouts, eviction and close()
 * share.
 */
#include "TBXHttpListener.h"

#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Bytes taken from a socket at a time; also the socket's own read buffer, so
// a peer that sends faster than we answer is held back by TCP.
constexpr qint64 kReadChunk = 64 * 1024;
// How long accepting rests after a failure for lack of resources.
constexpr int kAcceptPauseMs = 100;
// Upper bound on the connections given up for one such failure.
constexpr int kEvictOnAcceptError = 16;

// Accepts the characters HTTP allows in a method or header name. The test for zero is needed
// because strchr() also finds the string's terminator, so a zero byte would pass as a token
// character.
bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                        || (c != 0 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
        if (!ok)
            return false;
    }
    return true;
}

// At most 18 digits, because the largest such number, 999999999999999999, still fits in 64 bits
// and the later conversion cannot overflow.
bool isDigits(const QByteArray &text)
{
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

QByteArray withoutCarriageReturn(const QByteArray &line)
{
    return line.endsWith('\r') ? line.chopped(1) : line;
}
} // namespace

QByteArray TBXHttpListener::Request::header(const QByteArray &name) const
{
    // The first match wins when a header is repeated. A missing header gives a null array, which
    // parseOne() relies on to tell whether Transfer-Encoding was sent.
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

TBXHttpListener::TBXHttpListener(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
    , m_resumeTimer(new QTimer(this))
{
    m_resumeTimer->setSingleShot(true);
    connect(m_resumeTimer, &QTimer::timeout, this, [this] {
        // The notifier exists only between listen() and close().
        if (m_acceptNotifier)
            m_acceptNotifier->setEnabled(true);
    });
}

TBXHttpListener::~TBXHttpListener()
{
    close();
}

void TBXHttpListener::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

bool TBXHttpListener::listen(const QHostAddress &address, quint16 port)
{
    if (!m_server->listen(address, port))
        return false;
    // QTcpServer only listens: it hides why an accept failed (and retries at
    // once when descriptors run out), so accepting is done here.
    m_server->pauseAccepting();
    m_acceptNotifier
        = new QSocketNotifier(m_server->socketDescriptor(), QSocketNotifier::Read, this);
    connect(m_acceptNotifier, &QSocketNotifier::activated, this, &TBXHttpListener::onNewConnection);
    return true;
}

void TBXHttpListener::close()
{
    m_resumeTimer->stop();
    // The notifier goes first, because closing the server closes the descriptor it watches.
    delete m_acceptNotifier;
    m_acceptNotifier = nullptr;
    m_server->close();
    // Works on a copy, since drop() removes entries from m_connections.
    const auto connections = m_connections;
    for (const auto &c : connections)
        drop(c);
    m_connections.clear();
}

bool TBXHttpListener::isListening() const
{
    return m_server->isListening();
}

quint16 TBXHttpListener::port() const
{
    return m_server->serverPort();
}

QString TBXHttpListener::errorString() const
{
    return m_server->errorString();
}

int TBXHttpListener::pausedConnectionCount() const
{
    int paused = 0;
    for (const auto &c : m_connections) {
        if (isPaused(*c))
            ++paused;
    }
    return paused;
}

qsizetype TBXHttpListener::heldBytes() const
{
    // Counts unparsed input, the targets and bodies of queued requests, and the bytes in both
    // directions of the socket. Headers of queued requests and the request being handled are not
    // included.
    qsizetype held = 0;
    for (const auto &c : m_connections) {
        held += c->buffer.size();
        for (const Queued &q : c->pending)
            held += q.request.target.size() + q.request.body.size();
        if (c->socket)
            held += c->socket->bytesAvailable() + c->socket->bytesToWrite();
    }
    return held;
}

QByteArray TBXHttpListener::reasonPhrase(int status)
{
    switch (status) {
    case 101:
        return "Switching Protocols";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 426:
        return "Upgrade Required";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    // An unlisted code still gets a phrase, so the status line keeps its usual form.
    default:
        return "Status";
    }
}

QString TBXHttpListener::decodeComponent(const QByteArray &encoded, bool plusIsSpace)
{
    QByteArray bytes = encoded;
    // Done before percent-decoding, so that an encoded plus survives: "a+b%2Bc" becomes "a b+c".
    if (plusIsSpace)
        bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

QList<QPair<QString, QString>> TBXHttpListener::decodeQuery(const QByteArray &query)
{
    QList<QPair<QString, QString>> pairs;
    if (query.isEmpty())
        return pairs;
    // Splitting comes before decoding, so an encoded "&" or "=" stays inside its key or value.
    // "a=b=c&&d" gives a with "b=c" and d with an empty value; the empty part is skipped.
    const QList<QByteArray> parts = query.split('&');
    for (const QByteArray &part : parts) {
        if (part.isEmpty())
            continue;
        const qsizetype eq = part.indexOf('=');
        const QByteArray key = eq < 0 ? part : part.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1);
        pairs.append({decodeComponent(key, true), decodeComponent(value, true)});
    }
    return pairs;
}

void TBXHttpListener::onNewConnection()
{
    // Takes whatever is waiting in one go, until accept reports that nothing is left or that a
    // resource ran out.
    for (;;) {
        const int descriptor = ::accept4(
            int(m_server->socketDescriptor()), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor < 0) {
            // These concern one attempt only, so the loop goes on with the next connection.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                onAcceptError();
            return; // EAGAIN: nothing more waiting
        }
        auto *socket = new QTcpSocket(m_server);
        // A descriptor the socket did not take over has no owner and must be closed by hand.
        if (!socket->setSocketDescriptor(descriptor)) {
            ::close(descriptor);
            delete socket;
            continue;
        }
        // At the limit a newcomer replaces the waiting connection that has been silent longest. If
        // none is merely waiting, the newcomer is turned away with 503; its socket is not entered
        // in m_connections and deletes itself.
        if (m_connections.size() >= m_limits.maxConnections && !evictOneWaiting()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: "
                          "close\r\n\r\n");
            socket->disconnectFromHost();
            // Ends the refused connection if the peer does not let it close. The socket is the
            // timer's context, so nothing runs once it has been deleted.
            QTimer::singleShot(m_limits.headerTimeoutMs, socket, [socket] { socket->abort(); });
            continue;
        }
        socket->setReadBufferSize(kReadChunk);
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        // A child of the socket, so it is deleted together with it.
        connection->timer = new QTimer(socket);
        connection->timer->setSingleShot(true);
        connection->activity.start();
        m_connections.insert(socket, connection);
        // The timer's callback holds a weak pointer, so it does not keep a dropped connection
        // alive. The socket callbacks below look the connection up in the map instead and do
        // nothing once it has been removed.
        const std::weak_ptr<Connection> weak = connection;
        connect(connection->timer, &QTimer::timeout, this, [this, weak] {
            if (const auto c = weak.lock())
                onTimer(c);
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            if (const auto c = m_connections.value(socket)) {
                c->activity.restart();
                pump(c);
            }
        });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
            if (const auto c = m_connections.value(socket)) {
                if (c->upgrade)
                    return; // only the peer's bytes keep a taken-over connection
                // Progress in sending counts as activity. It can also end a pause caused by too
                // many unsent bytes, hence the pump; while the handler is busy, writeResponse()
                // sees to that later.
                c->activity.restart();
                if (!c->busy)
                    pump(c);
            }
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Removed from the map before onClosed runs, so that callback no longer finds the
            // connection there.
            if (const auto c = m_connections.take(socket)) {
                c->pending.clear();
                endUpgrade(*c);
            }
            socket->deleteLater();
        });
        // Even with no bytes yet this call matters: it arms the timer, without which a silent peer
        // could stay for good.
        pump(connection);
    }
}

void TBXHttpListener::onAcceptError()
{
    // Out of descriptors (or another resource): make room by closing some of
    // the connections that only wait, and try again shortly rather than at
    // once.
    m_acceptNotifier->setEnabled(false);
    // The work is done in the condition; the loop ends early when no connection is left that only
    // waits.
    for (int i = 0; i < kEvictOnAcceptError && evictOneWaiting(); ++i) {
    }
    m_resumeTimer->start(kAcceptPauseMs);
}

bool TBXHttpListener::isWaitingOnPeer(const Connection &connection) const
{
    // True when we owe the peer nothing: no request with the handler, none queued, no unsent
    // bytes. A half-received request or a quiet upgraded connection qualifies too, so both can be
    // evicted.
    return connection.socket && !connection.busy && connection.pending.isEmpty()
           && connection.socket->bytesToWrite() == 0;
}

bool TBXHttpListener::isPaused(const Connection &connection) const
{
    if (!connection.socket || connection.closing)
        return false;
    // Two limits stop reading: a full queue, and a peer that does not collect its replies. Unread
    // bytes then stay in the socket, whose bounded buffer makes TCP slow the sender.
    return connection.pending.size() >= m_limits.maxQueuedRequests
           || connection.socket->bytesToWrite() > m_limits.maxUnsentBytes;
}

bool TBXHttpListener::evictOneWaiting()
{
    // Holds a reference of its own, which keeps the connection alive while drop() takes it out of
    // the map.
    std::shared_ptr<Connection> oldest;
    for (const auto &c : std::as_const(m_connections)) {
        if (isWaitingOnPeer(*c) && (!oldest || c->activity.elapsed() > oldest->activity.elapsed()))
            oldest = c;
    }
    if (!oldest)
        return false;
    drop(oldest);
    return true;
}

void TBXHttpListener::endUpgrade(Connection &connection)
{
    // The pointer is moved out before the callback, so onClosed runs once even if it leads back
    // here through drop().
    const std::shared_ptr<Upgrade> upgrade = std::move(connection.upgrade);
    if (upgrade && upgrade->onClosed)
        upgrade->onClosed();
}

void TBXHttpListener::drop(const std::shared_ptr<Connection> &connection)
{
    endUpgrade(*connection);
    connection->pending.clear();
    connection->busy = false;
    QTcpSocket *socket = connection->socket;
    // Cleared before the socket is aborted, so a second drop() returns early and a late reply from
    // the handler finds no socket and is discarded.
    connection->socket = nullptr;
    if (!socket)
        return;
    m_connections.remove(socket);
    // Without this, abort() would emit disconnected into our own handler for a connection already
    // dealt with.
    socket->disconnect(this);
    socket->abort();
    // Deferred, because drop() may be running inside one of this socket's signals.
    socket->deleteLater();
}

// Takes one complete request off the front of the buffer. Until head and body are both there, it
// removes nothing but leading empty lines and returns NeedMore. On Refused, refusal holds the
// status to send, and the caller discards the buffer, as the start of a next request is no longer
// known.
TBXHttpListener::Parse
TBXHttpListener::parseOne(Connection &connection, Request *request, int *refusal) const
{
    QByteArray &buffer = connection.buffer;
    // Empty lines before a request line are skipped.
    qsizetype lead = 0;
    while (lead < buffer.size() && (buffer.at(lead) == '\r' || buffer.at(lead) == '\n'))
        ++lead;
    if (lead > 0) {
        buffer.remove(0, lead);
        // Positions have shifted, so the search has to start over.
        connection.scanned = 0;
    }
    if (buffer.isEmpty())
        return Parse::NeedMore;

    // The head ends at the first empty line; lines end in CRLF or a bare LF.
    qsizetype headEnd = -1;
    qsizetype bodyStart = -1;
    const qsizetype size = buffer.size();
    // For "GET / HTTP/1.1", CRLF, "Host: a", CRLF, CRLF the line feed at 24 is followed by the
    // empty line: headEnd is 24 and bodyStart 27.
    for (qsizetype i = buffer.indexOf('\n', connection.scanned); i >= 0;
         i = buffer.indexOf('\n', i + 1)) {
        if (i + 1 < size && buffer.at(i + 1) == '\n') {
            headEnd = i;
            bodyStart = i + 2;
            break;
        }
        if (i + 2 < size && buffer.at(i + 1) == '\r' && buffer.at(i + 2) == '\n') {
            headEnd = i;
            bodyStart = i + 3;
            break;
        }
        if (i > kMaxHeaderBytes)
            break;
    }
    if (headEnd < 0) {
        // The next call resumes here instead of at the start. Stepping back three bytes covers an
        // end of head that has arrived only in part, such as a line feed and a carriage return.
        connection.scanned = qMax<qsizetype>(0, size - 3);
        if (size > kMaxHeaderBytes) {
            *refusal = 431;
            return Parse::Refused;
        }
        return Parse::NeedMore;
    }
    // The loop tests for the end before the length, so an end can be found beyond the limit.
    if (headEnd > kMaxHeaderBytes) {
        *refusal = 431;
        return Parse::Refused;
    }

    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> parts = withoutCarriageReturn(lines.value(0)).split(' ');
    // Exactly one space between the parts: a doubled space yields a fourth, empty part and so 400.
    if (parts.size() != 3 || !isToken(parts.at(0)) || parts.at(1).isEmpty()) {
        *refusal = 400;
        return Parse::Refused;
    }
    // "HTTP/2.0" gets 505, while something that is no HTTP version at all gets 400.
    if (parts.at(2) != "HTTP/1.1" && parts.at(2) != "HTTP/1.0") {
        *refusal = parts.at(2).startsWith("HTTP/") ? 505 : 400;
        return Parse::Refused;
    }
    Request r;
    r.method = parts.at(0);
    r.target = parts.at(1);
    r.version = parts.at(2);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = withoutCarriageReturn(lines.at(i));
        const qsizetype colon = line.indexOf(':');
        // Refuses a missing colon, an empty name, a space before the colon and a continuation line
        // that starts with a space.
        if (colon <= 0 || !isToken(line.left(colon))) {
            *refusal = 400;
            return Parse::Refused;
        }
        r.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    // Chunked bodies are not supported; reading on would take the chunks for
    // requests.
    if (!r.header("Transfer-Encoding").isNull()) {
        *refusal = 501;
        return Parse::Refused;
    }
    QByteArray lengthText;
    for (const auto &h : std::as_const(r.headers)) {
        if (h.first.compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        // Two differing lengths would leave it open where the next request begins. They are
        // compared as text: "5" twice passes, "5" and "05" do not.
        if (!isDigits(h.second) || (!lengthText.isNull() && lengthText != h.second)) {
            *refusal = 400;
            return Parse::Refused;
        }
        lengthText = h.second;
    }
    const qsizetype length = lengthText.isNull() ? 0 : lengthText.toLongLong();
    // Decided from the header alone, before any waiting for the body.
    if (length > kMaxBodyBytes) {
        *refusal = 413;
        return Parse::Refused;
    }
    // The buffer stays whole and scanned still lies at or before the end of the head, so the next
    // call finds and parses the head again.
    if (size < bodyStart + length)
        return Parse::NeedMore;
    r.body = buffer.mid(bodyStart, length);
    // What remains belongs to the next request, which a peer may send without waiting for the
    // reply.
    buffer.remove(0, bodyStart + length);
    connection.scanned = 0;
    *request = std::move(r);
    return Parse::Complete;
}

// Moves a connection on as far as its bytes and limits allow. It is called for new bytes, for
// drained output and after each reply on a connection that stays open, and is harmless when there
// is nothing to do.
void TBXHttpListener::pump(const std::shared_ptr<Connection> &connection)
{
    QTcpSocket *socket = connection->socket;
    if (!socket)
        return;
    if (connection->upgrade) {
        // The handler bounds what it keeps; the socket's buffer bounds the rest.
        while (connection->upgrade && connection->socket && socket->bytesAvailable() > 0) {
            const QByteArray bytes = socket->read(kReadChunk);
            if (connection->upgrade->onData)
                connection->upgrade->onData(bytes);
        }
        rearm(connection);
        return;
    }
    // Parsing comes before reading, so bytes already buffered are used up first and the socket is
    // read only when a request is incomplete.
    while (!connection->closing && !isPaused(*connection)) {
        Request request;
        int refusal = 0;
        const Parse parse = parseOne(*connection, &request, &refusal);
        if (parse == Parse::Complete) {
            connection->pending.append({std::move(request), 0});
            // The leftover bytes begin another request, whose time starts now.
            if (!connection->buffer.isEmpty())
                connection->requestClock.restart();
            continue;
        }
        if (parse == Parse::Refused) {
            // Requests before the bad one are still answered, in order.
            connection->pending.append({Request(), refusal});
            connection->closing = true;
            connection->buffer.clear();
            break;
        }
        if (socket->bytesAvailable() <= 0)
            break;
        // Only the first bytes of a request start its clock. Later ones do not, so sending it in
        // tiny pieces gains no extra time.
        if (connection->buffer.isEmpty())
            connection->requestClock.restart();
        connection->buffer.append(socket->read(kReadChunk));
    }
    // Input after the last request to be answered is thrown away unread.
    if (connection->closing && socket->bytesAvailable() > 0)
        socket->skip(socket->bytesAvailable());
    dispatchNext(connection);
    rearm(connection);
}

// Runs pump() from the event loop. A direct call would nest pump(), dispatchNext() and
// writeResponse() once more for each queued request whose handler answers at once.
void TBXHttpListener::schedulePump(const std::shared_ptr<Connection> &connection)
{
    QPointer<TBXHttpListener> self(this);
    const std::weak_ptr<Connection> weak = connection;
    QMetaObject::invokeMethod(
        this,
        [self, weak] {
            const auto c = weak.lock();
            if (self && c)
                self->pump(c);
        },
        Qt::QueuedConnection);
}

void TBXHttpListener::dispatchNext(const std::shared_ptr<Connection> &connection)
{
    // One request at a time per connection, so replies keep request order even
    // when a handler answers later. A peer that does not read its replies gets
    // no more until they drain.
    if (connection->busy || connection->pending.isEmpty() || !connection->socket)
        return;
    // The bytesWritten signal pumps again once output drains.
    if (connection->socket->bytesToWrite() > m_limits.maxUnsentBytes)
        return;
    const Queued next = connection->pending.takeFirst();
    if (next.refusal != 0) {
        writeRefusal(connection, next.refusal);
        return;
    }
    // Set before the handler is called, because the handler may answer within the call and
    // writeResponse() clears the flag.
    connection->busy = true;
    connection->timer->stop();
    const Request &request = next.request;
    // Shared by the copies of respond, so that just the first answer is sent.
    auto answered = std::make_shared<bool>(false);
    QPointer<TBXHttpListener> self(this);
    // Holds the connection and a copy of the request, as the answer may come long after this
    // function has returned; the listener itself may be gone by then.
    Respond respond = [self, connection, request, answered](const Response &response) {
        if (*answered)
            return;
        *answered = true;
        if (!self)
            return;
        self->writeResponse(connection, request, response);
    };
    if (m_handler) {
        m_handler(request, respond);
    } else {
        Response notFound;
        notFound.status = 404;
        notFound.contentType.clear();
        respond(notFound);
    }
}

void TBXHttpListener::writeResponse(const std::shared_ptr<Connection> &connection,
                                    const Request &request,
                                    const Response &response)
{
    // Cleared even when the peer has left and the reply is discarded.
    connection->busy = false;
    QTcpSocket *socket = connection->socket;
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (response.status == 101 && response.upgrade) {
        QByteArray head = "HTTP/1.1 101 Switching Protocols\r\n";
        for (const auto &h : response.extraHeaders)
            head += h.first + ": " + h.second + "\r\n";
        socket->write(head + "\r\n");
        connection->upgrade = response.upgrade;
        // Requests queued behind the upgrade are dropped, since the connection no longer speaks
        // HTTP.
        connection->pending.clear();
        connection->closing = false;
        startUpgrade(connection);
        return;
    }
    const QByteArray connectionHeader = request.header("Connection").toLower();
    // HTTP/1.1 stays open unless the header says "close"; HTTP/1.0 closes unless it says
    // "keep-alive".
    const bool keepAlive = !response.close
                           && (request.version == "HTTP/1.1" ? connectionHeader != "close"
                                                             : connectionHeader == "keep-alive");
    QByteArray out;
    out += "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status)
           + "\r\n";
    if (!response.contentType.isEmpty())
        out += "Content-Type: " + response.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Cache-Control: no-store\r\n";
    for (const auto &h : response.extraHeaders)
        out += h.first + ": " + h.second + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    // For HEAD the Content-Length above still states the size of the body left out.
    if (request.method != "HEAD")
        out += response.body;
    socket->write(out);
    if (!keepAlive) {
        connection->pending.clear();
        connection->closing = true;
        // Unsent bytes still go out before the socket closes. The timer armed next ends the wait
        // if the peer does not read them.
        socket->disconnectFromHost();
        rearm(connection);
        return;
    }
    rearm(connection);
    schedulePump(connection);
}

void TBXHttpListener::startUpgrade(const std::shared_ptr<Connection> &connection)
{
    // A reference of its own, because onStart or onData may end the connection and clear its
    // pointer while the callbacks are in use.
    const std::shared_ptr<Upgrade> upgrade = connection->upgrade;
    connection->activity.restart();
    if (upgrade->onStart)
        upgrade->onStart(connection->socket);
    // What the peer sent after its request belongs to the new protocol.
    const QByteArray early = std::exchange(connection->buffer, QByteArray());
    connection->scanned = 0;
    if (!early.isEmpty() && connection->upgrade && upgrade->onData)
        upgrade->onData(early);
    // Bytes may still lie in the socket's buffer, and readyRead has already been emitted for them.
    if (connection->socket)
        schedulePump(connection);
    rearm(connection);
}

void TBXHttpListener::writeRefusal(const std::shared_ptr<Connection> &connection, int status)
{
    QTcpSocket *socket = connection->socket;
    // Nothing is parsed or answered after a refusal; the connection closes once the status line is
    // out.
    connection->pending.clear();
    connection->closing = true;
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status)
                  + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
    rearm(connection);
}

void TBXHttpListener::rearm(const std::shared_ptr<Connection> &connection)
{
    if (!connection->socket || !connection->timer)
        return;
    if (connection->busy) {
        connection->timer->stop(); // the handler is working; not the peer's time
        return;
    }
    // Unparsed bytes with nothing queued mean a request has begun but is incomplete, in its head
    // or its body. Its limit runs from its first bytes, otherwise from the last activity: with a
    // limit of 10000 ms and 4000 ms gone, the timer gets 6000 ms.
    const bool midRequest
        = !connection->closing && connection->pending.isEmpty() && !connection->buffer.isEmpty();
    const qint64 remaining = midRequest
                                 ? m_limits.headerTimeoutMs - connection->requestClock.elapsed()
                                 : m_limits.idleTimeoutMs - connection->activity.elapsed();
    // A deadline already passed becomes 0, so the timer fires on the next turn of the event loop.
    connection->timer->start(int(std::clamp<qint64>(remaining, 0, INT_MAX)));
}

void TBXHttpListener::onTimer(const std::shared_ptr<Connection> &connection)
{
    if (!connection->socket || connection->busy)
        return;
    const bool midRequest
        = !connection->closing && connection->pending.isEmpty() && !connection->buffer.isEmpty();
    const qint64 remaining = midRequest
                                 ? m_limits.headerTimeoutMs - connection->requestClock.elapsed()
                                 : m_limits.idleTimeoutMs - connection->activity.elapsed();
    // The clocks may have been restarted since the timer was set, so the deadline is worked out
    // again before the connection is dropped.
    if (remaining > 0) {
        rearm(connection);
        return;
    }
    drop(connection);
}
