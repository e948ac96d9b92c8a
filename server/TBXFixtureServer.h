#pragma once

// A replaying HTTP server for tests: it answers "/<command>.ashx" with canned
// replies registered per command and records every request exactly as it
// arrived. It runs on the caller's thread and never blocks its event loop.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

class TBXHttpListener;

class TBXFixtureServer : public QObject
{
    Q_OBJECT
public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        int delayMs = 0;
        QByteArray contentType = "application/json";
    };
    struct Request
    {
        QString command;            // path "/getFee.ashx" -> "getFee"
        QString path;               // decoded path as received
        QByteArray rawPathAndQuery; // exactly as on the request line (percent-encoding untouched;
                                    // of a proxy-style "http://host/..." target only the path on)
        bool hasQuery = false;      // a "?" was present
        QList<QPair<QString, QString>> query;    // decoded pairs in received order
        QString value(const QString &key) const; // decoded value or null QString
        // Added: the raw (still encoded) query value of the first pair named key,
        // or a null QByteArray.
        QByteArray rawValue(const QString &key) const;
    };

    explicit TBXFixtureServer(QObject *parent = nullptr);
    ~TBXFixtureServer() override;

    bool start(); // listens on 127.0.0.1, free port
    quint16 port() const;
    QUrl url() const; // "http://127.0.0.1:<port>"

    void setReply(const QString &command, const Reply &reply);
    void setReply(const QString &command, int status, const QByteArray &body, int delayMs = 0);
    void setFileReply(const QString &command, const QString &fixturePath, int status = 200);
    // Added: forget the reply of one command (it answers 404 again).
    void removeReply(const QString &command);

    QList<Request> requests() const; // arrival order
    QList<Request> requestsFor(const QString &command) const;
    void clearRequests();

    // Added: turns a request target ("/getFee.ashx?id=1") into a Request.
    static Request parseTarget(const QByteArray &rawPathAndQuery);

signals:
    void requestReceived(const TBXFixtureServer::Request &request);

private:
    TBXHttpListener *m_listener = nullptr;
    QHash<QString, Reply> m_replies;
    QList<Request> m_requests;
};

Q_DECLARE_METATYPE(TBXFixtureServer::Request)
