#include "TBXHttpListener.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
constexpr qsizetype kMaxBodyBytes = 1024 * 1024;
} // namespace

QByteArray TBXHttpListener::Request::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

TBXHttpListener::TBXHttpListener(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &TBXHttpListener::onNewConnection);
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
    return m_server->listen(address, port);
}

void TBXHttpListener::close()
{
    m_server->close();
    const auto connections = m_connections;
    m_connections.clear();
    for (const auto &c : connections) {
        if (c->socket) {
            c->socket->disconnect(this);
            c->socket->abort();
            c->socket->deleteLater();
        }
    }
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

QByteArray TBXHttpListener::reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

QString TBXHttpListener::decodeComponent(const QByteArray &encoded, bool plusIsSpace)
{
    QByteArray bytes = encoded;
    if (plusIsSpace)
        bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

QList<QPair<QString, QString>> TBXHttpListener::decodeQuery(const QByteArray &query)
{
    QList<QPair<QString, QString>> pairs;
    if (query.isEmpty())
        return pairs;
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
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        m_connections.insert(socket, connection);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            socket->deleteLater();
        });
    }
}

bool TBXHttpListener::parseOne(Connection &connection, Request *request, bool *malformed)
{
    *malformed = false;
    const qsizetype headerEnd = connection.buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (connection.buffer.size() > kMaxHeaderBytes)
            *malformed = true;
        return false;
    }
    const QByteArray head = connection.buffer.left(headerEnd);
    const QList<QByteArray> lines = head.split('\n');
    const QByteArray requestLine = lines.value(0).trimmed();
    const QList<QByteArray> parts = requestLine.split(' ');
    if (parts.size() != 3 || !parts.at(2).startsWith("HTTP/")) {
        *malformed = true;
        return false;
    }
    Request r;
    r.method = parts.at(0);
    r.target = parts.at(1);
    r.version = parts.at(2);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        r.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    bool ok = true;
    const QByteArray lengthText = r.header("Content-Length");
    const qsizetype length = lengthText.isEmpty() ? 0 : lengthText.toLongLong(&ok);
    if (!ok || length < 0 || length > kMaxBodyBytes) {
        *malformed = true;
        return false;
    }
    if (connection.buffer.size() < headerEnd + 4 + length)
        return false;
    r.body = connection.buffer.mid(headerEnd + 4, length);
    connection.buffer.remove(0, headerEnd + 4 + length);
    *request = std::move(r);
    return true;
}

void TBXHttpListener::onReadyRead(QTcpSocket *socket)
{
    const auto connection = m_connections.value(socket);
    if (!connection)
        return;
    connection->buffer.append(socket->readAll());
    for (;;) {
        Request request;
        bool malformed = false;
        if (!parseOne(*connection, &request, &malformed)) {
            if (malformed) {
                const QByteArray reply = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                socket->write(reply);
                socket->disconnectFromHost();
                connection->buffer.clear();
            }
            break;
        }
        connection->pending.append(std::move(request));
    }
    dispatchNext(connection);
}

void TBXHttpListener::dispatchNext(const std::shared_ptr<Connection> &connection)
{
    // One request at a time per connection, so replies keep request order even
    // when a handler answers later.
    if (connection->busy || connection->pending.isEmpty() || !connection->socket)
        return;
    connection->busy = true;
    const Request request = connection->pending.takeFirst();
    auto answered = std::make_shared<bool>(false);
    QPointer<TBXHttpListener> self(this);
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
                                    const Request &request, const Response &response)
{
    QTcpSocket *socket = connection->socket;
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    const QByteArray connectionHeader = request.header("Connection").toLower();
    const bool keepAlive = request.version == "HTTP/1.1" ? connectionHeader != "close"
                                                          : connectionHeader == "keep-alive";
    QByteArray out;
    out += "HTTP/1.1 " + QByteArray::number(response.status) + ' '
        + reasonPhrase(response.status) + "\r\n";
    if (!response.contentType.isEmpty())
        out += "Content-Type: " + response.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Cache-Control: no-store\r\n";
    for (const auto &h : response.extraHeaders)
        out += h.first + ": " + h.second + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    if (request.method != "HEAD")
        out += response.body;
    socket->write(out);
    connection->busy = false;
    if (!keepAlive) {
        connection->pending.clear();
        socket->disconnectFromHost();
        return;
    }
    if (!connection->pending.isEmpty()) {
        QPointer<TBXHttpListener> self(this);
        QMetaObject::invokeMethod(this, [self, connection] {
            if (self)
                self->dispatchNext(connection);
        }, Qt::QueuedConnection);
    }
}
