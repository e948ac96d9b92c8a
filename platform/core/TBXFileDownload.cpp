/*
 * Streams a network reply into a QSaveFile and commits it only when every check has passed.
 * start() opens the file and sends the request, received() appends chunks as they arrive, and
 * finished() picks the outcome and hands it to complete(), which reports it and schedules the
 * object's deletion. A write failure is kept in m_writeError until the reply ends, so the
 * completion has a single path.
 */
#include "TBXFileDownload.h"

#include "TBXHTTPClient.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

#include <sys/stat.h>

namespace {

TBXError writeError()
{
    return {TBXError::Code::Transport, QStringLiteral("The file could not be saved.")};
}

} // namespace

TBXFileDownload::TBXFileDownload(const QString &path, Completion completion, QObject *context)
    : QObject(context)
    , m_path(path)
    , m_completion(std::move(completion))
{}

TBXFileDownload::~TBXFileDownload()
{
    // An unfinished download leaves nothing behind: the save file drops its
    // temporary copy when it goes without commit().
    if (m_reply) {
        // Disconnected first because abort() emits finished(), which would otherwise call into
        // this object during its destruction.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

TBXFileDownload *TBXFileDownload::download(const QUrl &url,
                                           const QString &path,
                                           QObject *context,
                                           Completion completion)
{
    auto *download = new TBXFileDownload(path, std::move(completion), context);
    download->start(url);
    return download;
}

QString TBXFileDownload::loggableUrl(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

void TBXFileDownload::start(const QUrl &url)
{
    // Owner-only permissions are set on the temporary file before any data is written, and the
    // rename carries them to the final path.
    m_file = new QSaveFile(m_path, this);
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_writeError = writeError();
    } else if (::fchmod(m_file->handle(), S_IRUSR | S_IWUSR) != 0) {
        m_writeError = writeError();
        m_file->cancelWriting();
    }
    // No request is sent in this case. The queued call is bound to this object, so destroying the
    // context first drops it.
    if (m_writeError) {
        // Reported like every other outcome: after download() returned.
        QTimer::singleShot(0, this, [this] { complete(m_writeError); });
        return;
    }
    QNetworkRequest request(url);
    m_reply = TBXHTTPClient::shared().networkAccessManager()->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &TBXFileDownload::received);
    connect(m_reply, &QNetworkReply::finished, this, &TBXFileDownload::finished);
}

void TBXFileDownload::received()
{
    const QByteArray chunk = m_reply->readAll();
    // After a write failure the remaining chunks are still read, but discarded.
    if (m_writeError || chunk.isEmpty())
        return;
    if (m_file->write(chunk) != chunk.size()) {
        m_writeError = writeError();
        m_file->cancelWriting();
        return;
    }
    m_written += chunk.size();
}

void TBXFileDownload::finished()
{
    // Takes any bytes still buffered while m_reply is set; clearing it afterwards keeps the
    // destructor from aborting a finished reply.
    received();
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    TBXError error;
    // Status 0 means that no HTTP status arrived, which leaves the network error to decide. The
    // status comes first because Qt also sets an error for replies such as 404. commit() stands
    // last, so it runs only when nothing else failed.
    if (status != 0 && (status < 200 || status > 299)) {
        error = TBXError(TBXError::Code::BadResponse,
                         QStringLiteral("The server answered with status %1.").arg(status));
    } else if (reply->error() != QNetworkReply::NoError) {
        error = TBXError(TBXError::Code::Transport,
                         TBXHTTPClient::transportErrorDescription(reply->error()));
    } else if (m_writeError) {
        error = m_writeError;
    } else if (m_written == 0) {
        error = TBXError(TBXError::Code::BadResponse, QStringLiteral("The server sent no data."));
    } else if (!m_file->commit()) {
        error = writeError();
    }
    if (error)
        m_file->cancelWriting();
    complete(error);
}

void TBXFileDownload::complete(const TBXError &error)
{
    // Moved to a local so that it outlives this object if the callback destroys the context.
    // deleteLater() defers deletion until control returns to the event loop.
    Completion completion = std::move(m_completion);
    deleteLater();
    if (completion)
        completion(error);
}
