#pragma once

// Helpers shared by the record and command tests: a fixture server as the
// current school, a signed-in member, and waiting for one completion.

#include <QTest>

#include "TBXAppContext.h"
#include "TBXError.h"
#include "TBXFixtureServer.h"
#include "TBXJSONMapper.h"
#include "TBXSchool.h"
#include "TBXSentinel.h"
#include "TBXSession.h"
#include "TBXUser.h"

#include <QFile>
#include <QJsonDocument>
#include <QSet>

#include <functional>
#include <memory>

namespace RecordsTest {

inline void useSchoolServer(const QUrl &url)
{
    auto school = std::make_shared<TBXSchool>();
    school->setSchoolid(QStringLiteral("demo"));
    school->setName(QStringLiteral("Demo school"));
    school->setUrl(url);
    TBXSession::currentSession()->setSchool(school);
}

inline std::shared_ptr<TBXUser> signIn(const QString &userid, const QString &auth)
{
    auto user = std::make_shared<TBXUser>();
    user->setUserid(userid);
    user->setAuth(auth);
    user->setName(QStringLiteral("Member ") + userid);
    user->setEmail(userid + QStringLiteral("@example.org"));
    TBXSession::currentSession()->setUser(user);
    return user;
}

template<class T>
struct Outcome
{
    std::shared_ptr<T> record;
    TBXError error;
    int calls = 0;
    bool onMainThread = true;
};

// Starts a command through `start` (which receives the completion) and waits
// for its completion. calls stays 0 when none came within the time-out.
template<class T>
Outcome<T>
run(const std::function<void(std::function<void(std::shared_ptr<T>, const TBXError &)>)> &start,
    int timeoutMs = 15000)
{
    auto outcome = std::make_shared<Outcome<T>>();
    start([outcome](std::shared_ptr<T> record, const TBXError &error) {
        outcome->record = std::move(record);
        outcome->error = error;
        outcome->onMainThread
            = outcome->onMainThread
              && QThread::currentThread() == QCoreApplication::instance()->thread();
        ++outcome->calls;
    });
    (void)QTest::qWaitFor([outcome] { return outcome->calls > 0; }, timeoutMs);
    // A second call would be a fault; give it a turn of the loop to show.
    QCoreApplication::processEvents();
    return *outcome;
}

inline QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(TBX_TEST_DATA_DIR "/records/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

inline QString fixturePath(const QString &name)
{
    return QStringLiteral(TBX_TEST_DATA_DIR "/records/") + name;
}

// Maps a JSON object text onto a new record, as a reply would be mapped.
template<class T>
std::shared_ptr<T> mapJSON(const QByteArray &json, TBXError *errorOut = nullptr)
{
    TBXError error;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        qFatal("test JSON is not an object: %s", json.constData());
    auto record = TBXJSONMapper::modelOfClass<T>(document.object(), error);
    if (errorOut)
        *errorOut = error;
    return record;
}

// The decoded query of a request as a map (the keys must be unique).
inline QMap<QString, QString> queryOf(const TBXFixtureServer::Request &request)
{
    QMap<QString, QString> out;
    for (const auto &pair : request.query) {
        if (out.contains(pair.first))
            qWarning("query key %s sent twice", qPrintable(pair.first));
        out.insert(pair.first, pair.second);
    }
    return out;
}

// One command of an area: how to start it, and what it must send.
using Done = std::function<void(bool, const TBXError &)>;

struct CommandCase
{
    const char *name;
    QString command;
    bool member; // carries the member credentials
    QMap<QString, QString> ownParameters;
    QByteArray reply;
    // Starts the command; done(ok) receives whether a record arrived.
    std::function<void(Done)> start;
};

template<class T>
std::function<void(std::shared_ptr<T>, const TBXError &)> adapt(Done done)
{
    return [done](std::shared_ptr<T> r, const TBXError &e) {
        done(r != nullptr, e);
    };
}

// Starts a case and waits for its one completion; false when none came or
// more than one.
inline bool waitDone(const std::function<void(Done)> &start, bool *gotRecord, TBXError *error)
{
    auto calls = std::make_shared<int>(0);
    start([=](bool ok, const TBXError &e) {
        *gotRecord = ok;
        *error = e;
        ++*calls;
    });
    const bool finished = QTest::qWaitFor([calls] { return *calls > 0; }, 15000);
    QCoreApplication::processEvents();
    return finished && *calls == 1;
}

// Adds one data row per case (only the member commands with membersOnly).
inline void addCaseRows(const QList<CommandCase> &cases, bool membersOnly = false)
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < cases.size(); ++i) {
        if (!membersOnly || cases.at(i).member)
            QTest::newRow(cases.at(i).name) << i;
    }
}

// A member command started while nobody is signed in fails with
// NotSignedIn and sends nothing (proven by a sentinel request sent after it).
inline void verifySendsNothingWithoutMember(TBXFixtureServer &server, const CommandCase &c)
{
    server.setReply(c.command, 200, c.reply);
    TBXSession::currentSession()->setUser(nullptr);

    bool gotRecord = true;
    TBXError error;
    QVERIFY(waitDone(c.start, &gotRecord, &error));
    QVERIFY(!gotRecord);
    QCOMPARE(error.code(), TBXError::Code::NotSignedIn);
    QVERIFY(!error.description().isEmpty());
    QVERIFY(TestSupport::sentinelArrived(server));
    QVERIFY(TestSupport::requestsBesideSentinels(server).isEmpty());
}

} // namespace RecordsTest
