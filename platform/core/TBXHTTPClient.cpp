#include "TBXHTTPClient.h"

#include "TBXBackground.h"

#include <QCoreApplication>
#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QtConcurrentRun>

namespace {

struct ParseResult
{
    QJsonObject object;
    TBXError error;
};

TBXHTTPClient *s_sharedHTTPClient = nullptr;

// The largest reply body accepted: 16 MB, or TBX_MAX_REPLY_BYTES when set.
qint64 maxReplyBytes()
{
    bool ok = false;
    const qint64 configured = qEnvironmentVariable("TBX_MAX_REPLY_BYTES").toLongLong(&ok);
    return ok && configured > 0 ? configured : qint64(16) * 1024 * 1024;
}

// Whether a reply's error stands for its HTTP status (4xx, 5xx) rather than
// for a failure of the transfer itself.
bool isStatusError(QNetworkReply::NetworkError code)
{
    const int value = int(code);
    return (value >= 201 && value <= 299) || (value >= 401 && value <= 499);
}

} // namespace

TBXHTTPClient::TBXHTTPClient(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

TBXHTTPClient &TBXHTTPClient::shared()
{
    if (!s_sharedHTTPClient) {
        s_sharedHTTPClient = new TBXHTTPClient(QCoreApplication::instance());
        QObject::connect(
            s_sharedHTTPClient, &QObject::destroyed, [] { s_sharedHTTPClient = nullptr; });
    }
    return *s_sharedHTTPClient;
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

// Every request has a whole-request deadline (transferTimeout(), 60 s unless
// changed): a server that trickles its reply is abandoned at the deadline, not
// only one that goes quiet. A reply over the size limit is abandoned before it
// is parsed.
void TBXHTTPClient::getJSON(const QUrl &url, JSONCompletion completion)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    QNetworkReply *reply = m_manager->get(request);
    auto tooLarge = std::make_shared<bool>(false);

    // Qt's transfer time-out counts idle time only; this deadline counts from
    // the start. Aborting gives OperationCanceledError, "The request timed out."
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(m_transferTimeout);

    const qint64 maxBytes = maxReplyBytes();
    auto checkSize = [reply, tooLarge, maxBytes](qint64 received, qint64 total) {
        if (*tooLarge
            || (received <= maxBytes && total <= maxBytes && reply->bytesAvailable() <= maxBytes))
            return;
        *tooLarge = true;
        reply->abort();
    };
    connect(reply, &QNetworkReply::downloadProgress, reply, checkSize);
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, checkSize] {
        bool known = false;
        const qint64 length
            = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        checkSize(0, known ? length : -1);
    });

    connect(reply,
            &QNetworkReply::finished,
            this,
            [this, reply, tooLarge, completion = std::move(completion)] {
                reply->deleteLater();
                if (*tooLarge) {
                    completion({},
                               TBXError(TBXError::Code::BadResponse,
                                        QStringLiteral("The server's reply is too large.")));
                    return;
                }
                const int status
                    = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                const auto networkError = reply->error();
                // An HTTP error status is a bad response; any other error is a failed
                // transfer, whatever status and part of a body arrived before it.
                if (networkError != QNetworkReply::NoError
                    && !(status != 0 && isStatusError(networkError))) {
                    completion({},
                               TBXError(TBXError::Code::Transport,
                                        transportErrorDescription(networkError)));
                    return;
                }
                const QByteArray body = reply->readAll();
                if (status < 200 || status > 299 || body.isEmpty()) {
                    completion({}, TBXError::badResponse());
                    return;
                }
                TBXBackground::run(
                    this,
                    [body] {
                        ParseResult result;
                        result.object = parseBody(body, result.error);
                        return result;
                    },
                    [completion](const ParseResult &result) {
                        completion(result.object, result.error);
                    });
            });
}
