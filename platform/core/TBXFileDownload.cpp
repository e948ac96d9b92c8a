/*
 * Fetches one URL into a file and reports the outcome through a completion. start() opens a
 * temporary save file and sends the request, received() appends the chunks while counting bytes,
 * and finished() settles on one outcome and either commits the file over the target or drops it;
 * complete() then schedules the object's deletion and hands the result over. Problems met on the
 * way are only noted in m_tooLarge, m_refused or m_writeError, to be reported later. The size
 * limit is one value for all downloads.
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

const QString &downloadTooLargeText()
{
    static const QString text = QStringLiteral("The file is too large.");
    return text;
}

const QString &downloadRefusedText()
{
    static const QString text = QStringLiteral("The link is not a web address.");
    return text;
}

qint64 s_downloadMaximumBytes = 200LL * 1024 * 1024;

} // namespace

TBXFileDownload::TBXFileDownload(const QString &path,
                                 Completion completion,
                                 StillWanted stillWanted,
                                 QObject *context)
    : QObject(context)
    , m_path(path)
    , m_completion(std::move(completion))
    , m_stillWanted(std::move(stillWanted))
{}

TBXFileDownload::~TBXFileDownload()
{
    // An unfinished download leaves nothing behind: the save file drops its
    // temporary copy when it goes without commit().
    if (m_reply) {
        // Disconnected first, because abort() emits finished() and would otherwise call into an
        // object that is being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

TBXFileDownload *TBXFileDownload::download(const QUrl &url,
                                           const QString &path,
                                           QObject *context,
                                           Completion completion,
                                           StillWanted stillWanted)
{
    // The object is a child of the context and deletes itself after completing, so a caller that
    // keeps the pointer must expect it to go.
    auto *download
        = new TBXFileDownload(path, std::move(completion), std::move(stillWanted), context);
    download->start(url);
    return download;
}

qint64 TBXFileDownload::maximumBytes()
{
    return s_downloadMaximumBytes;
}

void TBXFileDownload::setMaximumBytes(qint64 bytes)
{
    s_downloadMaximumBytes = bytes;
}

bool TBXFileDownload::isTooLarge(const TBXError &error)
{
    // BadResponse also stands for a bad status and an empty body, so the text decides. finished()
    // takes its text from the same function, which keeps the two equal.
    return error.code() == TBXError::Code::BadResponse
           && error.description() == downloadTooLargeText();
}

bool TBXFileDownload::isRefusedUrl(const TBXError &error)
{
    return error.code() == TBXError::Code::Transport
           && error.description() == downloadRefusedText();
}

bool TBXFileDownload::isAllowedUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString TBXFileDownload::loggableUrl(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

void TBXFileDownload::start(const QUrl &url)
{
    m_file = new QSaveFile(m_path, this);
    // The mode is narrowed to owner read and write (0600) while the temporary file is still empty,
    // so no byte of the body is stored under wider permissions. The rename in commit() keeps that
    // mode.
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_writeError = writeError();
    } else if (::fchmod(m_file->handle(), S_IRUSR | S_IWUSR) != 0) {
        m_writeError = writeError();
        m_file->cancelWriting();
    }
    if (!m_writeError && !isAllowedUrl(url)) {
        m_writeError = TBXError(TBXError::Code::Transport, downloadRefusedText());
        m_file->cancelWriting();
    }
    if (m_writeError) {
        // Reported like every other outcome: after download() returned.
        QTimer::singleShot(0, this, [this] { complete(m_writeError); });
        return;
    }
    QNetworkRequest request(url);
    // Every redirect is looked at: only to http or https, never down from
    // https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    m_reply = TBXHTTPClient::shared().networkAccessManager()->get(request);
    connect(m_reply, &QNetworkReply::redirected, this, [this](const QUrl &target) {
        const QUrl from = m_reply->url();
        const bool downgrade
            = from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
              && target.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
        if (isAllowedUrl(target) && !downgrade) {
            emit m_reply->redirectAllowed();
            return;
        }
        // Set before abort(), which leads to finished(): there the flag tells a refusal from a
        // time-out, as both end in OperationCanceledError.
        m_refused = true;
        m_reply->abort();
    });
    const qint64 maximum = maximumBytes();
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this, maximum] {
        bool known = false;
        const qint64 length
            = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        // Without a usable Content-Length nothing is decided here, and the count in received()
        // holds the limit.
        if (known && length > maximum) {
            m_tooLarge = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &TBXFileDownload::received);
    connect(m_reply, &QNetworkReply::finished, this, &TBXFileDownload::finished);
    // The whole download, not only a quiet spell, has the requests' deadline:
    // a server that never answers does not keep the member waiting.
    auto *deadline = new QTimer(m_reply);
    deadline->setSingleShot(true);
    // This abort sets no flag, so finished() falls through to the reply's own error, which
    // transportErrorDescription() words as a time-out.
    connect(deadline, &QTimer::timeout, m_reply, &QNetworkReply::abort);
    deadline->start(TBXHTTPClient::shared().transferTimeout());
}

void TBXFileDownload::received()
{
    // Read before the checks, so that bytes arriving after a failure are discarded and do not pile
    // up in the reply.
    const QByteArray chunk = m_reply->readAll();
    if (m_writeError || m_tooLarge || m_refused || chunk.isEmpty())
        return;
    // The sum is tested before writing: with a limit of 100 and 90 written, a chunk of 10 is kept
    // and one of 11 ends the download.
    if (m_written + chunk.size() > maximumBytes()) {
        m_tooLarge = true;
        m_file->cancelWriting();
        // Aborting from inside the reply's own signal: finished() follows.
        QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
        return;
    }
    if (m_file->write(chunk) != chunk.size()) {
        m_writeError = writeError();
        m_file->cancelWriting();
        return;
    }
    m_written += chunk.size();
}

void TBXFileDownload::finished()
{
    // Takes in whatever is still unread. It uses m_reply, so it must run before the pointer is
    // cleared; clearing it keeps the destructor from aborting a reply that is done.
    received();
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    TBXError error;
    // The order matters. The first two cases aborted the reply, so its own error would read as a
    // time-out. Qt also reports a status such as 404 as an error, so the status is tested first
    // and named by its number; a 200 whose transfer broke falls to the next branch.
    if (m_tooLarge) {
        error = TBXError(TBXError::Code::BadResponse, downloadTooLargeText());
    } else if (m_refused) {
        error = TBXError(TBXError::Code::Transport, downloadRefusedText());
    } else if (status != 0 && (status < 200 || status > 299)) {
        error = TBXError(TBXError::Code::BadResponse,
                         QStringLiteral("The server answered with status %1.").arg(status));
    } else if (reply->error() != QNetworkReply::NoError) {
        error = TBXError(TBXError::Code::Transport,
                         TBXHTTPClient::transportErrorDescription(reply->error()));
    } else if (m_writeError) {
        error = m_writeError;
    } else if (m_written == 0) {
        error = TBXError(TBXError::Code::BadResponse, QStringLiteral("The server sent no data."));
    } else if (m_stillWanted && !m_stillWanted()) {
        error = TBXError(TBXError::Code::Transport, QStringLiteral("The download was cancelled."));
    } else if (!m_file->commit()) {
        error = writeError();
    }
    if (error)
        m_file->cancelWriting();
    complete(error);
}

void TBXFileDownload::complete(const TBXError &error)
{
    // The completion may delete the context, and this object with it. It is therefore moved into a
    // local, and the deletion is scheduled before it runs.
    Completion completion = std::move(m_completion);
    deleteLater();
    if (completion)
        completion(error);
}
