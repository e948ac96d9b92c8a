#pragma once

// The stand-in push service: what a hosted push service does for the app,
// on 127.0.0.1. Installations are saved and read over HTTP with JSON bodies,
// every request checked against the application id and client key (401
// otherwise); registration issues a device token per installation;
// notifications go out over a WebSocket per device token; application
// openings are recorded. Routes, below "/push":
//
//   PUT  /installations/<id>           the whole record; fields left out are removed
//   GET  /installations/<id>
//   POST /installations/<id>/register  -> {"deviceToken": "<64 hex digits>"}
//   POST /events/appOpened             {"installationId", "source", "pushId"}
//   GET  /connect?deviceToken=<hex>    WebSocket upgrade; text frames
//                                      {"pushId", "aps": {"alert", "badge", "sound"}, ...}
//   POST /admin/messages               loopback and the admin key only (see below)
//
// Once an installation has its device token, reading, changing or
// registering it again takes that token in "X-TBX-Device-Token" (403
// otherwise). An installation receives a member's pushes only when the save
// that named the member ("schoolid", "userid") proved it with the member's
// token at that school in "X-TBX-Member-Token" (the member check); a save
// that names another member or none unbinds it.
//
// It runs on the servers' own listener (TBXHttpListener) and shares its
// limits: requests that come whole in time, idle connections closed, a cap
// on open connections. The WebSocket is its own small implementation, so
// that a handshake or frame the protocol forbids is refused as it says: a
// bad key, an unmasked client frame, a frame longer than the message limit
// (before its payload is read).
// The admin key is made at every start and written, with the port, to
// DATA/push-admin.json (owner-only), so that `tbx-server --data DATA
// send-message ...` can reach the running service.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "TBXHttpListener.h"

class QTcpSocket;
class QTimer;

class TBXPushService : public QObject
{
    Q_OBJECT
public:
    struct Event
    {
        QString installationId;
        QString source; // "launch" or "notification"
        QString pushId;
    };
    // Creates a message for a member and answers the admin route: the body
    // is the request's JSON; returns the reply and sets the status.
    using MessageHandler = std::function<QJsonObject(const QJsonObject &request, int &status)>;
    // Whether token is the member's at that school.
    using MemberCheck
        = std::function<bool(const QString &schoolid, const QString &userid, const QString &token)>;
    // The largest message a device may send (and the largest frame).
    static constexpr qsizetype kMaximumMessage = 4096;

    TBXPushService(const QString &applicationId,
                   const QString &clientKey,
                   QObject *parent = nullptr);
    ~TBXPushService() override;

    // Keeps installations in dataDir/push-installations.json (and the admin
    // file there) when dataDir is not empty.
    bool start(const QString &dataDir, quint16 port, QString *error = nullptr);
    quint16 port() const { return m_port; }
    QString endpoint() const;

    void setMessageHandler(MessageHandler handler) { m_messageHandler = std::move(handler); }
    void setMemberCheck(MemberCheck check) { m_memberCheck = std::move(check); }
    // Before start(); a live device is pinged at a third of the idle time-out.
    void setLimits(const TBXHttpListener::Limits &limits) { m_limits = limits; }
    TBXHttpListener *listener() const { return m_listener; }

    // Sends a notification to every installation of this member at this
    // school that has push enabled and a device token. Devices that are not
    // connected receive it when they connect. Returns how many devices it
    // was addressed to.
    int pushToMember(const QString &schoolid,
                     const QString &userid,
                     const QJsonObject &aps,
                     const QJsonObject &extra = {});

    QJsonObject installation(const QString &installationId) const;
    // Every accepted save, oldest first.
    QList<QJsonObject> saves() const { return m_saves; }
    QList<Event> events() const { return m_events; }
    int unauthorizedRequests() const { return m_unauthorized; }
    int connectedDevices() const;
    QString adminKey() const { return m_adminKey; }

    // The admin file of a data folder: port and key of the running service.
    static QString adminFilePath(const QString &dataDir);

signals:
    void installationSaved(const QString &installationId, const QJsonObject &record);
    void eventRecorded();
    void deviceConnected(const QString &deviceToken);
    void notificationSent(const QString &deviceToken, const QJsonObject &payload);

private:
    struct Device;
    using Request = TBXHttpListener::Request;
    using Response = TBXHttpListener::Response;

    Response answer(const Request &request);
    Response putInstallation(const QString &id, const Request &request);
    Response getInstallation(const QString &id, const Request &request) const;
    Response registerInstallation(const QString &id, const Request &request);
    Response connectDevice(const Request &request);
    bool authorized(const Request &request);
    bool holdsDeviceToken(const QString &id, const Request &request) const;
    void onDeviceData(const std::shared_ptr<Device> &device, const QByteArray &bytes);
    void closeDevice(const std::shared_ptr<Device> &device, int code);
    void pingDevices();
    void deliver(const QString &deviceToken, const QJsonObject &payload);
    void load();
    void persist() const;

    QString m_applicationId;
    QString m_clientKey;
    QString m_adminKey;
    QString m_dataDir;
    quint16 m_port = 0;
    TBXHttpListener *m_listener = nullptr;
    QTimer *m_pingTimer = nullptr;
    TBXHttpListener::Limits m_limits;
    MessageHandler m_messageHandler;
    MemberCheck m_memberCheck;

    QHash<QString, QJsonObject> m_installations; // by installation id
    QHash<QString, QString> m_tokens;            // device token -> installation id
    QHash<QString, QString> m_members;           // installation id -> proven "schoolid/userid"
    // installation id -> the device's other accounts ("accounts"), proven
    QHash<QString, QStringList> m_accountMembers;
    QHash<QString, QList<std::shared_ptr<Device>>> m_devices; // connected, by device token
    QHash<QString, QList<QJsonObject>> m_queued;              // for devices not connected
    QList<QJsonObject> m_saves;
    QList<Event> m_events;
    int m_unauthorized = 0;
};
