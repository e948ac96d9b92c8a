#pragma once

// A small HTTP/1.1 listener on a QTcpServer. It hands every request to one
// handler together with a reply function that may be called later (delayed
// replies) and keeps the request line exactly as it arrived, which the
// fixture server needs to show what a client really sent.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

class TBXHttpListener : public QObject
{
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target;  // the request target exactly as on the request line
        QByteArray version; // "HTTP/1.1"
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray header(const QByteArray &name) const;
    };
    struct Response {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> extraHeaders;
    };
    // Call exactly once per request; later calls are ignored. Safe to call after
    // the connection went away.
    using Respond = std::function<void(const Response &response)>;
    using Handler = std::function<void(const Request &request, Respond respond)>;

    explicit TBXHttpListener(QObject *parent = nullptr);
    ~TBXHttpListener() override;

    void setHandler(Handler handler);
    bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    void close();
    bool isListening() const;
    quint16 port() const;
    QString errorString() const;

    static QByteArray reasonPhrase(int status);
    // Splits "a=b&c=d" into decoded pairs; "+" stands for a space as in forms.
    static QList<QPair<QString, QString>> decodeQuery(const QByteArray &query);
    static QString decodeComponent(const QByteArray &encoded, bool plusIsSpace);

private:
    struct Connection {
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
        QList<Request> pending;
        bool busy = false;
        bool closeAfterReply = false;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void dispatchNext(const std::shared_ptr<Connection> &connection);
    void writeResponse(const std::shared_ptr<Connection> &connection, const Request &request,
                       const Response &response);
    bool parseOne(Connection &connection, Request *request, bool *malformed);

    QTcpServer *m_server = nullptr;
    Handler m_handler;
    QHash<QTcpSocket *, std::shared_ptr<Connection>> m_connections;
};
