#pragma once

#include "TBXError.h"

#include <QJsonObject>
#include <QNetworkReply>
#include <QObject>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

// The application's one HTTP client for commands: GET with no body, no extra
// headers, no cache and a transfer time-out (60 s unless changed). The body is
// list-wrapped and parsed on a pool thread; the completion runs on the main
// thread, always after getJSON has returned.
//
// Error descriptions never contain the URL: its query carries the member's
// token.
class TBXHTTPClient : public QObject
{
    Q_OBJECT
public:
    using JSONCompletion = std::function<void(const QJsonObject &object, const TBXError &error)>;

    static TBXHTTPClient &shared();

    void getJSON(const QUrl &url, JSONCompletion completion);

    int transferTimeout() const { return m_transferTimeout; }
    void setTransferTimeout(int milliseconds) { m_transferTimeout = milliseconds; }

    QNetworkAccessManager *networkAccessManager() const { return m_manager; }

    // A bare JSON array (the very first character is '[') becomes
    // {"items":<array>}; anything else is returned unchanged.
    static QByteArray wrapList(const QByteArray &body);
    // List wrapping and parsing; safe on any thread.
    static QJsonObject parseBody(const QByteArray &body, TBXError &error);
    static QString transportErrorDescription(QNetworkReply::NetworkError code);

private:
    explicit TBXHTTPClient(QObject *parent = nullptr);

    QNetworkAccessManager *m_manager;
    int m_transferTimeout = 60000;
};
