#pragma once

// One demo school's server: every command of the client on its own port,
// answered from the shared demo store. Commands are dispatched through one
// route table; pictures and documents are drawn on a thread pool and kept in
// a size-capped cache, so that no request for a picture holds up the event
// loop that serves everybody else.

#include "TBXFixtureServer.h"
#include "TBXHttpListener.h"

#include <QCache>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

class TBXDemoStore;

class TBXDemoSchool : public QObject
{
    Q_OBJECT
public:
    using Request = TBXFixtureServer::Request;
    using Response = TBXHttpListener::Response;
    using LogHandler = std::function<void(const QString &line)>;

    // A reply, or a body still to be drawn: `render` runs off the event loop
    // and its result is cached under `cacheKey`.
    struct Reply
    {
        Reply(const Response &r = Response()) // NOLINT: every plain response is a reply
            : response(r)
        {}
        Response response;
        std::function<QByteArray()> render;
        QByteArray cacheKey;
    };

    // Who may send a command: anyone, or a signed-in member (refused with 401
    // for lists, with a refusing action reply for actions).
    enum class Access { Open, Member, MemberAction };
    using Handler = Reply (TBXDemoSchool::*)(const Request &request, const QVariantMap &member);
    struct Route
    {
        const char *command;
        Access access;
        Handler handler;
    };
    static const QList<Route> &routes();

    // The largest library-card barcode drawn: a tablet screen in points.
    static constexpr int kMaxBarcodeSide = 1400;
    static constexpr qsizetype kImageCacheBytes = 16 * 1024 * 1024;

    TBXDemoSchool(TBXDemoStore *store, const QString &schoolid, QObject *parent = nullptr);

    bool listen(quint16 port, QString *error);
    void close();
    quint16 port() const;
    QString schoolid() const { return m_schoolid; }
    // Whether token is the member's at this school (the push service's
    // member check).
    bool isMemberToken(const QString &userid, const QString &token) const;
    QString baseUrl() const; // "http://127.0.0.1:<port>"
    void setLogHandler(LogHandler handler) { m_log = std::move(handler); }
    TBXHttpListener *listener() const { return m_listener; }

    // Answers one request at once, drawing any picture on the caller's
    // thread; public so that tests can call it without a socket.
    Response answer(const Request &request);
    // Answers as the server does: pictures are drawn on the pool (or taken
    // from the cache) and `respond` is called on this object's thread.
    void answer(const Request &request, TBXHttpListener::Respond respond);

private:
    Reply dispatch(const Request &request);
    void log(const Request &request, int status, qint64 elapsedMs) const;

    Reply getSettings(const Request &request, const QVariantMap &member);
    Reply amLogin(const Request &request, const QVariantMap &member);
    Reply amRegister(const Request &request, const QVariantMap &member);
    Reply getPW(const Request &request, const QVariantMap &member);
    Reply getBook(const Request &request, const QVariantMap &member);
    Reply getItem(const Request &request, const QVariantMap &member);
    Reply search(const Request &request, const QVariantMap &member);
    Reply searchOB(const Request &request, const QVariantMap &member);
    Reply getBorrowed(const Request &request, const QVariantMap &member);
    Reply getReservations(const Request &request, const QVariantMap &member);
    Reply getHistory(const Request &request, const QVariantMap &member);
    Reply extend(const Request &request, const QVariantMap &member);
    Reply addReservation(const Request &request, const QVariantMap &member);
    Reply cancelReservation(const Request &request, const QVariantMap &member);
    Reply getFeatured(const Request &request, const QVariantMap &member);
    Reply getReviews(const Request &request, const QVariantMap &member);
    Reply getUserReviews(const Request &request, const QVariantMap &member);
    Reply addReview(const Request &request, const QVariantMap &member);
    Reply deleteReview(const Request &request, const QVariantMap &member);
    Reply getMessages(const Request &request, const QVariantMap &member);
    Reply deleteMessage(const Request &request, const QVariantMap &member);
    Reply getFee(const Request &request, const QVariantMap &member);
    Reply getPhoto(const Request &request, const QVariantMap &member);
    Reply getNewBarcode(const Request &request, const QVariantMap &member);
    Reply staticPath(const Request &request);

    QVariantMap authenticatedMember(const Request &request) const;
    QJsonObject elementJson(const QVariantMap &book) const;
    QJsonObject listBookJson(const QVariantMap &book) const;
    QString coverUrl(const QVariantMap &book) const;
    QString coverPlainUrl(const QVariantMap &book) const;
    QVariantMap bookRow(const QString &bookid) const;
    QString shortDate(qint64 storedDay) const;

    TBXDemoStore *m_store;
    QString m_schoolid;
    TBXHttpListener *m_listener;
    LogHandler m_log;
    QCache<QByteArray, QByteArray> m_images;
    // Replies waiting for a picture being drawn, by cache key.
    QHash<QByteArray, QList<std::function<void(const QByteArray &body)>>> m_drawing;
};
