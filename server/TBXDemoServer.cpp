/*
 * Runs the demo: one store, a directory listener and one TBXDemoSchool for each row of the schools
 * table. start() builds them in that order, and a step that fails after the store is open ends in
 * stop(), so a failed start leaves nothing behind. The directory's handler answers within the
 * call, building the school list from the store and from the ports the running schools really got.
 * Schools hold a plain pointer to the store, so stop() deletes them before it releases the store.
 */
#include "TBXDemoServer.h"

#include "TBXDemoSchool.h"
#include "TBXDemoSeeder.h"
#include "TBXDemoStore.h"
#include "TBXFixtureServer.h"
#include "TBXHttpListener.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The line goes through "%s", so a percent sign in a logged path is not read as a format.
TBXDemoServer::TBXDemoServer(QObject *parent)
    : QObject(parent)
    , m_log([](const QString &line) { qInfo("%s", qPrintable(line)); })
{}

TBXDemoServer::~TBXDemoServer()
{
    stop();
}

void TBXDemoServer::setLogHandler(LogHandler handler)
{
    // Kept as well as passed on: start() hands it to the schools it creates later, and the
    // directory's handler reads it anew for each request.
    m_log = std::move(handler);
    for (TBXDemoSchool *school : std::as_const(m_schools))
        school->setLogHandler(m_log);
}

bool TBXDemoServer::start(const QString &dataDir, quint16 port, QString *error)
{
    // Makes a second start() a restart: the old ports and store are released before new ones are
    // opened.
    stop();
    m_store = std::make_unique<TBXDemoStore>();
    if (!m_store->open(dataDir, error)) {
        m_store.reset();
        return false;
    }
    if (!m_store->isSeeded()) {
        if (!TBXDemoSeeder::seed(*m_store)) {
            if (error)
                *error = QStringLiteral("seeding the demo data failed");
            stop();
            return false;
        }
    }

    m_directory = new TBXHttpListener(this);
    m_directory->setHandler(
        [this](const TBXHttpListener::Request &raw, TBXHttpListener::Respond respond) {
            QElapsedTimer timer;
            timer.start();
            const TBXFixtureServer::Request request = TBXFixtureServer::parseTarget(raw.target);
            TBXHttpListener::Response response;
            // The method is tested before the path, so a POST to a known path gets 405 as well.
            // HEAD takes the same way as GET, and the listener leaves out the body.
            if (raw.method != "GET" && raw.method != "HEAD") {
                response.status = 405;
                // An empty content type makes the listener omit the Content-Type header.
                response.contentType.clear();
            } else if (request.path == QLatin1String("/getSchools.ashx")) {
                response.contentType = "application/json; charset=utf-8";
                response.body = schoolsJson();
            } else if (request.path == QLatin1String("/manual.html")) {
                response.contentType = "text/html; charset=utf-8";
                response.body = manualHtml();
            } else {
                response.status = 404;
                response.contentType.clear();
            }
            if (m_log) {
                // The path is already percent-decoded and may contain line breaks. Replacing what
                // is not printable keeps one request on one log line, and the cut bounds its
                // length.
                QString printable = request.path.left(120);
                for (QChar &c : printable) {
                    if (!c.isPrint())
                        c = QLatin1Char('?');
                }
                m_log(QStringLiteral("directory %1 %2 %3ms")
                          .arg(printable)
                          .arg(response.status)
                          .arg(timer.elapsed()));
            }
            respond(response);
        });
    // The error text is built before stop(), which deletes the listener that holds it.
    if (!m_directory->listen(QHostAddress::LocalHost, port)) {
        if (error)
            *error
                = QStringLiteral("directory port %1: %2").arg(port).arg(m_directory->errorString());
        stop();
        return false;
    }

    const auto rows
        = m_store->select(QStringLiteral("SELECT schoolid, ord FROM schools ORDER BY ord"));
    int n = 0;
    for (const QVariantMap &row : rows) {
        ++n;
        auto *school = new TBXDemoSchool(
            m_store.get(), row.value(QStringLiteral("schoolid")).toString(), this);
        school->setLogHandler(m_log);
        // n starts at 1, since the directory has the port itself: with port 8000 the first two
        // schools get 8001 and 8002.
        const quint16 schoolPort = port == 0 ? 0 : quint16(port + n);
        QString listenError;
        if (!school->listen(schoolPort, &listenError)) {
            if (error)
                *error = QStringLiteral("school port %1: %2").arg(schoolPort).arg(listenError);
            // This school is not in m_schools yet, so stop() would not delete it; it has to go
            // before the store it points to.
            delete school;
            stop();
            return false;
        }
        m_schools.append(school);
    }
    return true;
}

void TBXDemoServer::stop()
{
    // Also clears up a start that failed half way: the list may be short or empty and the
    // directory still null.
    for (TBXDemoSchool *school : std::as_const(m_schools)) {
        school->close();
        delete school;
    }
    m_schools.clear();
    if (m_directory) {
        m_directory->close();
        delete m_directory;
        m_directory = nullptr;
    }
    m_store.reset();
}

QUrl TBXDemoServer::directoryUrl() const
{
    if (!m_directory)
        return QUrl();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_directory->port()));
}

QList<TBXDemoSchool *> TBXDemoServer::schools() const
{
    return m_schools;
}

TBXDemoSchool *TBXDemoServer::school(const QString &schoolid) const
{
    for (TBXDemoSchool *school : m_schools) {
        if (school->schoolid() == schoolid)
            return school;
    }
    return nullptr;
}

QByteArray TBXDemoServer::schoolsJson() const
{
    QJsonArray list;
    const auto rows = m_store->select(QStringLiteral(
        "SELECT schoolid, name, place, residence, country FROM schools ORDER BY ord"));
    for (const QVariantMap &row : rows) {
        // A school without a running server has no address to give, so it is left out.
        const TBXDemoSchool *s = school(row.value(QStringLiteral("schoolid")).toString());
        if (!s)
            continue;
        QJsonObject o;
        for (const char *key : {"schoolid", "name", "place", "residence", "country"})
            o.insert(QLatin1String(key), row.value(QLatin1String(key)).toString());
        o.insert(QStringLiteral("url"), s->baseUrl());
        list.append(o);
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

QByteArray TBXDemoServer::manualHtml() const
{
    QString html
        = QStringLiteral("<!DOCTYPE html><html lang=\"en\"><head><meta "
                         "charset=\"utf-8\"><title>Manual</title>"
                         // The client marks the page's root in its dark appearance.
                         "<style>html.tbx-dark { color-scheme: dark; } html.tbx-dark body "
                         "{ color: #f2f2f7; background: #1c1c1e; }</style></head><body>"
                         "<h1>School library app</h1><p>Pick your school, log in with your library "
                         "account and use the tabs:"
                         " Featured, Items, Search, Inbox and User.</p><h2>Demo accounts</h2><ul>");
    // Names and passwords are escaped because they go into markup. Passing both to one arg() call
    // keeps a "%2" inside a userid from being replaced by the password.
    for (const auto &m : TBXDemoSeeder::demoMembers())
        html += QStringLiteral("<li>%1 / %2</li>")
                    .arg(m.userid.toHtmlEscaped(), m.password.toHtmlEscaped());
    html += QStringLiteral("</ul></body></html>");
    return html.toUtf8();
}
