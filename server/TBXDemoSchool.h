#pragma once

// One demo school's server: every command of the client on its own port,
// answered from the shared demo store.

#include "TBXFixtureServer.h"
#include "TBXHttpListener.h"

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

    TBXDemoSchool(TBXDemoStore *store, const QString &schoolid, QObject *parent = nullptr);

    bool listen(quint16 port, QString *error);
    void close();
    quint16 port() const;
    QString schoolid() const { return m_schoolid; }
    QString baseUrl() const; // "http://127.0.0.1:<port>"
    void setLogHandler(LogHandler handler) { m_log = std::move(handler); }

    // Answers one request; public so that tests can call it without a socket.
    Response answer(const Request &request);

private:
    Response dispatch(const Request &request);

    Response getSettings();
    Response amLogin(const Request &request);
    Response amRegister(const Request &request);
    Response getPW(const Request &request);
    Response getBook(const Request &request);
    Response getItem(const Request &request);
    Response search(const Request &request);
    Response searchOB(const Request &request);
    Response getBorrowed(const QVariantMap &member);
    Response getReservations(const QVariantMap &member);
    Response getHistory(const QVariantMap &member);
    Response extend(const QVariantMap &member, const Request &request);
    Response addReservation(const QVariantMap &member, const Request &request);
    Response cancelReservation(const QVariantMap &member, const Request &request);
    Response getFeatured();
    Response getReviews(const QVariantMap &member, const Request &request);
    Response getUserReviews(const QVariantMap &member);
    Response addReview(const QVariantMap &member, const Request &request);
    Response deleteReview(const QVariantMap &member, const Request &request);
    Response getMessages(const QVariantMap &member);
    Response deleteMessage(const QVariantMap &member, const Request &request);
    Response getFee(const QVariantMap &member);
    Response getPhoto(const QVariantMap &member);
    Response getNewBarcode(const Request &request);
    Response staticPath(const Request &request);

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
};
