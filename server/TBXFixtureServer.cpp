/*
 * Puts a table of prepared replies, keyed by command, behind an HTTP listener. A request is
 * parsed, recorded and announced through requestReceived before its reply is looked up, so a
 * directly connected slot can still set the reply for that very request. Registered replies serve
 * any number of requests until replaced or removed. parseTarget() needs no instance, and the demo
 * directory uses it too.
 */
#include "TBXFixtureServer.h"

#include "TBXHttpListener.h"

#include <QFile>
#include <QPointer>
#include <QTimer>

// The first pair wins when a key is repeated.
QString TBXFixtureServer::Request::value(const QString &key) const
{
    for (const auto &pair : query) {
        // A key that is present without a value gives an empty but non-null string, so that null
        // only ever means the key is absent.
        if (pair.first == key)
            return pair.second.isNull() ? QString(QLatin1String("")) : pair.second;
    }
    return QString();
}

// Searches the untouched query text. For "?a=1%2F2" it returns "1%2F2" where value() returns
// "1/2".
QByteArray TBXFixtureServer::Request::rawValue(const QString &key) const
{
    const qsizetype q = rawPathAndQuery.indexOf('?');
    if (q < 0)
        return QByteArray();
    const QList<QByteArray> parts = rawPathAndQuery.mid(q + 1).split('&');
    for (const QByteArray &part : parts) {
        const qsizetype eq = part.indexOf('=');
        const QByteArray rawKey = eq < 0 ? part : part.left(eq);
        // Keys are compared decoded, so a percent-encoded key is found as well.
        if (TBXHttpListener::decodeComponent(rawKey, true) == key)
            return eq < 0 ? QByteArray("") : part.mid(eq + 1);
    }
    return QByteArray();
}

TBXFixtureServer::TBXFixtureServer(QObject *parent)
    : QObject(parent)
    , m_listener(new TBXHttpListener(this))
{
    // Lets a Request be passed through queued signal connections.
    qRegisterMetaType<TBXFixtureServer::Request>();
    // Turns null when the server is destroyed, so a late call does nothing.
    QPointer<TBXFixtureServer> self(this);
    m_listener->setHandler(
        [self](const TBXHttpListener::Request &raw, TBXHttpListener::Respond respond) {
            if (!self)
                return;
            Request request = parseTarget(raw.target);
            self->m_requests.append(request);
            emit self->requestReceived(request);

            TBXHttpListener::Response response;
            const auto it = self->m_replies.constFind(request.command);
            if (it == self->m_replies.constEnd()) {
                // A command without a reply gets 404 but stays in the record, since it was added
                // above.
                response.status = 404;
                response.contentType.clear();
                respond(response);
                return;
            }
            // The reply is copied before any delay, so the table may change while the timer runs.
            response.status = it->status;
            response.body = it->body;
            response.contentType = it->contentType;
            if (it->delayMs > 0) {
                // With self as context the timer dies with the server. Other connections are
                // served meanwhile, but this one gets its next request only after the answer.
                QTimer::singleShot(it->delayMs, self, [respond, response] { respond(response); });
            } else {
                respond(response);
            }
        });
}

TBXFixtureServer::~TBXFixtureServer() = default;

TBXFixtureServer::Request TBXFixtureServer::parseTarget(const QByteArray &rawPathAndQuery)
{
    Request request;
    QByteArray target = rawPathAndQuery;
    // A request sent through a proxy names the whole URL; keep only the path
    // and query, untouched.
    if (target.startsWith("http://") || target.startsWith("https://")) {
        const qsizetype slash = target.indexOf('/', target.indexOf("//") + 2);
        target = slash < 0 ? QByteArray("/") : target.mid(slash);
    }
    request.rawPathAndQuery = target;
    const qsizetype q = target.indexOf('?');
    // Tells "/a?" from "/a", which both have an empty pair list.
    request.hasQuery = q >= 0;
    const QByteArray rawPath = q < 0 ? target : target.left(q);
    // A plus sign stays a plus in the path; it means a space only in the query.
    request.path = TBXHttpListener::decodeComponent(rawPath, false);
    if (q >= 0)
        request.query = TBXHttpListener::decodeQuery(target.mid(q + 1));

    // Drops one leading slash and the ending ".ashx", matched with case. Other endings stay:
    // "/manual.html" becomes "manual.html".
    QString command = request.path;
    if (command.startsWith(QLatin1Char('/')))
        command.remove(0, 1);
    if (command.endsWith(QLatin1String(".ashx")))
        command.chop(5);
    request.command = command;
    return request;
}

bool TBXFixtureServer::start()
{
    // A second start() keeps the port, so URLs already handed out stay valid.
    if (m_listener->isListening())
        return true;
    return m_listener->listen(QHostAddress::LocalHost, 0);
}

quint16 TBXFixtureServer::port() const
{
    return m_listener->port();
}

QUrl TBXFixtureServer::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

void TBXFixtureServer::setReply(const QString &command, const Reply &reply)
{
    m_replies.insert(command, reply);
}

void TBXFixtureServer::setReply(const QString &command,
                                int status,
                                const QByteArray &body,
                                int delayMs)
{
    // The content type keeps the default of Reply, which is JSON.
    Reply reply;
    reply.status = status;
    reply.body = body;
    reply.delayMs = delayMs;
    setReply(command, reply);
}

// Reads the file once, now; later changes to it are not seen. The content type follows the file
// ending regardless of case, and an ending not listed keeps JSON.
void TBXFixtureServer::setFileReply(const QString &command, const QString &fixturePath, int status)
{
    QFile file(fixturePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("TBXFixtureServer: cannot read fixture %s", qPrintable(fixturePath));
        // A missing fixture must not look like a valid empty reply.
        setReply(command, 500, QByteArray());
        return;
    }
    Reply reply;
    reply.status = status;
    reply.body = file.readAll();
    const QString lower = fixturePath.toLower();
    if (lower.endsWith(QLatin1String(".png")))
        reply.contentType = "image/png";
    else if (lower.endsWith(QLatin1String(".gif")))
        reply.contentType = "image/gif";
    else if (lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg")))
        reply.contentType = "image/jpeg";
    else if (lower.endsWith(QLatin1String(".pdf")))
        reply.contentType = "application/pdf";
    setReply(command, reply);
}

void TBXFixtureServer::removeReply(const QString &command)
{
    m_replies.remove(command);
}

QList<TBXFixtureServer::Request> TBXFixtureServer::requests() const
{
    return m_requests;
}

QList<TBXFixtureServer::Request> TBXFixtureServer::requestsFor(const QString &command) const
{
    QList<Request> result;
    for (const Request &r : m_requests) {
        if (r.command == command)
            result.append(r);
    }
    return result;
}

void TBXFixtureServer::clearRequests()
{
    m_requests.clear();
}
