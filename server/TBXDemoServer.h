#pragma once

// The stand-in directory and school servers: the directory ("getSchools")
// on one port and every demo school on a port of its own, all answered from
// one SQLite store in a data folder.

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class TBXDemoSchool;
class TBXDemoStore;
class TBXHttpListener;

class TBXDemoServer : public QObject
{
    Q_OBJECT
public:
    using LogHandler = std::function<void(const QString &line)>;

    explicit TBXDemoServer(QObject *parent = nullptr);
    ~TBXDemoServer() override;

    // Opens (seeding on first use) the store in dataDir and listens on
    // 127.0.0.1: the directory on `port`, school n on port + n. With port 0
    // every server takes a free port.
    bool start(const QString &dataDir, quint16 port, QString *error = nullptr);
    void stop();

    QUrl directoryUrl() const;
    QList<TBXDemoSchool *> schools() const;
    TBXDemoSchool *school(const QString &schoolid) const;
    TBXDemoStore *store() const { return m_store.get(); }
    void setLogHandler(LogHandler handler);

private:
    QByteArray schoolsJson() const;
    QByteArray manualHtml() const;

    std::unique_ptr<TBXDemoStore> m_store;
    TBXHttpListener *m_directory = nullptr;
    QList<TBXDemoSchool *> m_schools;
    LogHandler m_log;
};
