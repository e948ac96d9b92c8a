#pragma once

// A small HTTP/1.1 listener on a QTcpServer. It hands every request to one
// handler together with a reply function that may be called later (delayed
// replies) and keeps the request line exactly as it arrived, which the
// fixture server needs to show what a client really sent.
//
// It is the front door of every stand-in server, so it defends the one event
// loop it runs on: a request must arrive whole within the header time-out, an
// idle connection is closed after the idle time-out, the number of open
// connections is capped (the longest-waiting one is closed for a newcomer),
// a connection whose replies are not read stops being served and read until
// its output drains, and a failing accept pauses accepting for a moment
// instead of spinning.

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

#include <functional>
#include <memory>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;
class QTimer;

class TBXHttpListener : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QByteArray target;  // the request target exactly as on the request line
        QByteArray version; // "HTTP/1.1"
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray header(const QByteArray &name) const;
    };
    // A connection taken over by its handler after a 101 reply (a WebSocket):
    // every byte read goes to onData, nothing more is read as a request. The
    // listener keeps counting it against maxConnections and closes it once
    // nothing was read for the idle time-out (what it writes does not count:
    // the handler keeps a live peer talking, e.g. by pinging it). onClosed
    // runs once, however it ends.
    struct Upgrade
    {
        std::function<void(QTcpSocket *socket)> onStart;
        std::function<void(const QByteArray &bytes)> onData;
        std::function<void()> onClosed;
    };
    struct Response
    {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> extraHeaders;
        bool close = false; // close the connection after this reply
        // With status 101: the handler takes the connection over.
        std::shared_ptr<Upgrade> upgrade;
    };
    struct Limits
    {
        int headerTimeoutMs = 10000;            // first byte of a request to its last
        int idleTimeoutMs = 60000;              // no request and no progress in writing
        int maxConnections = 128;               // open at once
        int maxQueuedRequests = 16;             // parsed but not yet answered, per connection
        qsizetype maxUnsentBytes = 1024 * 1024; // reply bytes not yet taken by the peer
    };
    static constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
    static constexpr qsizetype kMaxBodyBytes = 1024 * 1024;

    // Call exactly once per request; later calls are ignored. Safe to call after
    // the connection went away.
    using Respond = std::function<void(const Response &response)>;
    using Handler = std::function<void(const Request &request, Respond respond)>;

    explicit TBXHttpListener(QObject *parent = nullptr);
    ~TBXHttpListener() override;

    void setHandler(Handler handler);
    void setLimits(const Limits &limits) { m_limits = limits; }
    Limits limits() const { return m_limits; }
    bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    void close();
    bool isListening() const;
    quint16 port() const;
    QString errorString() const;

    // What the listener holds now, for tests and benches: open connections,
    // connections paused because their peer does not read, and the bytes held
    // for all connections (unparsed input, queued requests, unsent output).
    int connectionCount() const { return int(m_connections.size()); }
    int pausedConnectionCount() const;
    qsizetype heldBytes() const;

    static QByteArray reasonPhrase(int status);
    // Splits "a=b&c=d" into decoded pairs; "+" stands for a space as in forms.
    static QList<QPair<QString, QString>> decodeQuery(const QByteArray &query);
    static QString decodeComponent(const QByteArray &encoded, bool plusIsSpace);

private:
    struct Queued
    {
        Request request;
        int refusal = 0; // an error status to answer with, then close
    };
    struct Connection
    {
        QPointer<QTcpSocket> socket;
        QPointer<QTimer> timer;
        QByteArray buffer;
        qsizetype scanned = 0; // bytes of buffer already searched for the end of the head
        QList<Queued> pending;
        bool busy = false;
        bool closing = false;             // a refusal is queued or sent: read nothing more
        QElapsedTimer requestClock;       // since the first byte of the incomplete request
        QElapsedTimer activity;           // since the last byte read or written
        std::shared_ptr<Upgrade> upgrade; // taken over by its handler
    };
    enum class Parse { Complete, NeedMore, Refused };

    void onNewConnection();
    void onAcceptError();
    void pump(const std::shared_ptr<Connection> &connection);
    void schedulePump(const std::shared_ptr<Connection> &connection);
    void dispatchNext(const std::shared_ptr<Connection> &connection);
    void writeResponse(const std::shared_ptr<Connection> &connection,
                       const Request &request,
                       const Response &response);
    void writeRefusal(const std::shared_ptr<Connection> &connection, int status);
    void rearm(const std::shared_ptr<Connection> &connection);
    void onTimer(const std::shared_ptr<Connection> &connection);
    void drop(const std::shared_ptr<Connection> &connection);
    void startUpgrade(const std::shared_ptr<Connection> &connection);
    static void endUpgrade(Connection &connection);
    bool evictOneWaiting();
    bool isWaitingOnPeer(const Connection &connection) const;
    bool isPaused(const Connection &connection) const;
    Parse parseOne(Connection &connection, Request *request, int *refusal) const;

    QTcpServer *m_server = nullptr;
    QSocketNotifier *m_acceptNotifier = nullptr;
    QTimer *m_resumeTimer = nullptr;
    Handler m_handler;
    Limits m_limits;
    QHash<QTcpSocket *, std::shared_ptr<Connection>> m_connections;
};
