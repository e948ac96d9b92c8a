#pragma once

#include "TBXError.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkReply;
class QSaveFile;

// Downloads a URL into a file: a plain GET with the default cache policy.
// Only http and https are fetched, also after a redirect (and never from
// https down to http); the whole download has the deadline of every other
// request (TBXHTTPClient::transferTimeout()) and a size limit
// (maximumBytes()). Only a complete 2xx reply with a body replaces the file,
// and it does so at once (written beside it, then renamed), readable by the
// owner only; an error page, an empty body, a broken or refused transfer, or
// a `stillWanted` check that fails when the body is in leave whatever was at
// the path untouched. The completion runs once, on the main thread, after
// download() has returned; error descriptions never name the URL.
class TBXFileDownload : public QObject
{
    Q_OBJECT
public:
    using Completion = std::function<void(const TBXError &error)>;
    // Asked when the body is in, before the file is replaced: false drops it.
    using StillWanted = std::function<bool()>;

    // The download lives until it completes, or goes with `context`
    // (its completion is then never called).
    static TBXFileDownload *download(const QUrl &url,
                                     const QString &path,
                                     QObject *context,
                                     Completion completion,
                                     StillWanted stillWanted = {});

    // The largest body kept (200 MB unless changed; tests make it small).
    static qint64 maximumBytes();
    static void setMaximumBytes(qint64 bytes);
    // Whether the download failed for its size, or because its URL (or a
    // redirect's) is not an http or https one.
    static bool isTooLarge(const TBXError &error);
    static bool isRefusedUrl(const TBXError &error);
    static bool isAllowedUrl(const QUrl &url);

    ~TBXFileDownload() override;

    // The URL as it may appear in a log: without user, query and fragment.
    static QString loggableUrl(const QUrl &url);

private:
    TBXFileDownload(const QString &path,
                    Completion completion,
                    StillWanted stillWanted,
                    QObject *context);
    void start(const QUrl &url);
    void received();
    void finished();
    void complete(const TBXError &error);

    QString m_path;
    Completion m_completion;
    StillWanted m_stillWanted;
    bool m_tooLarge = false;
    bool m_refused = false;
    QNetworkReply *m_reply = nullptr;
    QSaveFile *m_file = nullptr;
    TBXError m_writeError;
    qint64 m_written = 0;
};
