#include "TBXHTTPClient.h"

#include <QCoreApplication>
#include <QFuture>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QtConcurrent>

namespace {

struct ParseResult
{
    QJsonObject object;
    TBXError error;
};

TBXHTTPClient *s_shared = nullptr;

} // namespace

TBXHTTPClient::TBXHTTPClient(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

TBXHTTPClient &TBXHTTPClient::shared()
{
    if (!s_shared) {
        s_shared = new TBXHTTPClient(QCoreApplication::instance());
        QObject::connect(s_shared, &QObject::destroyed, [] { s_shared = nullptr; });
    }
    return *s_shared;
}

QByteArray TBXHTTPClient::wrapList(const QByteArray &body)
{
    if (!body.startsWith('['))
        return body;
    static const QByteArray open("{\"items\":");
    QByteArray wrapped;
    wrapped.reserve(body.size() + open.size() + 1);
    wrapped.append(open).append(body).append('}');
    return wrapped;
}

QJsonObject TBXHTTPClient::parseBody(const QByteArray &body, TBXError &error)
{
    // Parsing the array and placing it under "items" gives the same object as
    // parsing the wrapped text, without copying a large body once more.
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = TBXError(TBXError::Code::JSONSyntax, parseError.errorString());
        return {};
    }
    if (body.startsWith('[') && document.isArray())
        return QJsonObject{{QStringLiteral("items"), document.array()}};
    if (!document.isObject()) {
        error = TBXError::notAnObject();
        return {};
    }
    return document.object();
}

QString TBXHTTPClient::transportErrorDescription(QNetworkReply::NetworkError code)
{
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Could not connect to the server.");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("The network connection was lost.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("A server with the specified hostname could not be found.");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // our transfer time-out aborts the reply
        return QStringLiteral("The request timed out.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("A secure connection to the server could not be made.");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("The Internet connection appears to be offline.");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("The proxy server could not be reached.");
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return QStringLiteral("unsupported URL");
    default:
        return QStringLiteral("The network request failed (error %1).").arg(int(code));
    }
}

void TBXHTTPClient::getJSON(const QUrl &url, JSONCompletion completion)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(m_transferTimeout);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    QNetworkReply *reply = m_manager->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, completion = std::move(completion)] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const auto networkError = reply->error();
        // An HTTP error status is a bad response, not a transport failure.
        if (networkError != QNetworkReply::NoError && status == 0) {
            completion({}, TBXError(TBXError::Code::Transport, transportErrorDescription(networkError)));
            return;
        }
        const QByteArray body = reply->readAll();
        if (status < 200 || status > 299 || body.isEmpty()) {
            completion({}, TBXError::badResponse());
            return;
        }
        QtConcurrent::run([body] {
            ParseResult result;
            result.object = parseBody(body, result.error);
            return result;
        }).then(this, [completion](const ParseResult &result) {
            completion(result.object, result.error);
        });
    });
}
