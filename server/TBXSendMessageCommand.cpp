/*
 * Sends one message request to a push service that is already running and waits for its answer.
 * The port and admin key come from the admin file in the data folder, so the caller gives neither.
 * The message fields travel as JSON to the loopback admin route, and a local event loop turns the
 * asynchronous reply into a plain exit code: 0 for HTTP status 200, otherwise 1.
 */
#include "TBXSendMessageCommand.h"

#include "TBXPushService.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

int TBXSendMessageCommand::run(const Options &options)
{
    QFile adminFile(TBXPushService::adminFilePath(options.dataDir));
    if (!adminFile.open(QIODevice::ReadOnly)) {
        qCritical("tbx-server send-message: no push service has run on %s (start tbx-server --data "
                  "%s first)",
                  qPrintable(options.dataDir),
                  qPrintable(options.dataDir));
        return 1;
    }
    // Text that is not a JSON object gives an empty object here, so its port reads as 0 and is
    // reported as damaged below.
    const QJsonObject admin = QJsonDocument::fromJson(adminFile.read(4096)).object();
    const int port = admin.value(QStringLiteral("port")).toInt();
    if (port <= 0 || port > 65535) {
        qCritical("tbx-server send-message: %s is damaged", qPrintable(adminFile.fileName()));
        return 1;
    }
    QNetworkRequest request(
        QUrl(QStringLiteral("http://127.0.0.1:%1/push/admin/messages").arg(port)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("X-TBX-Admin-Key",
                         admin.value(QStringLiteral("adminKey")).toString().toUtf8());
    // Bounds the wait in loop.exec(): a server that accepts the connection but stays silent ends
    // the request after 10 seconds.
    request.setTransferTimeout(10000);
    const QJsonObject body{{QStringLiteral("school"), options.school},
                           {QStringLiteral("user"), options.user},
                           {QStringLiteral("subject"), options.subject},
                           {QStringLiteral("text"), options.text},
                           {QStringLiteral("push"), options.push}};
    QNetworkAccessManager network;
    QNetworkReply *reply
        = network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Deletion is deferred, so the reply can still be read for its error text below.
    reply->deleteLater();
    // Without an HTTP response the status attribute is missing and converts to 0.
    if (status == 0) {
        qCritical("tbx-server send-message: the server for %s is not running (%s)",
                  qPrintable(options.dataDir),
                  qPrintable(reply->errorString()));
        return 1;
    }
    if (status != 200) {
        qCritical(
            "tbx-server send-message: %s",
            qPrintable(answer.value(QStringLiteral("error")).toString(QStringLiteral("refused"))));
        return 1;
    }
    qInfo("tbx-server send-message: message %lld created, pushed to %d device(s)",
          answer.value(QStringLiteral("msgid")).toVariant().toLongLong(),
          answer.value(QStringLiteral("devices")).toInt());
    return 0;
}
