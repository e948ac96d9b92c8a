#pragma once

#include "TBXError.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkReply;
class QSaveFile;

// Downloads a URL into a file: a plain GET with the default cache policy and
// time-out. Only a complete 2xx reply with a body replaces the file, and it
// does so at once (written beside it, then renamed), readable by the owner
// only; an error page, an empty body or a broken transfer leave whatever was
// at the path untouched. The completion runs once, on the main thread, after
// download() has returned; error descriptions never name the URL.
class TBXFileDownload : public QObject
{
    Q_OBJECT
public:
    using Completion = std::function<void(const TBXError &error)>;

    // The download lives until it completes, or goes with `context`
    // (its completion is then never called).
    static TBXFileDownload *
    download(const QUrl &url, const QString &path, QObject *context, Completion completion);

    ~TBXFileDownload() override;

    // The URL as it may appear in a log: without user, query and fragment.
    static QString loggableUrl(const QUrl &url);

private:
    TBXFileDownload(const QString &path, Completion completion, QObject *context);
    void start(const QUrl &url);
    void received();
    void finished();
    void complete(const TBXError &error);

    QString m_path;
    Completion m_completion;
    QNetworkReply *m_reply = nullptr;
    QSaveFile *m_file = nullptr;
    TBXError m_writeError;
    qint64 m_written = 0;
};
