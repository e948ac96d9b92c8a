#pragma once

// "Nothing was sent" without sleeping: after the step under test, a sentinel
// request goes out through the application's one HTTP client. Whatever the
// step sent left before it, so once the server has seen the sentinel,
// counting the other requests proves what was (not) sent.
//
// Header-only: for tests that link the client's platform library and the
// stand-in servers.
#include "TBXFixtureServer.h"
#include "TBXHTTPClient.h"

#include <QJsonObject>
#include <QTest>

namespace TestSupport {

inline QString sentinelCommand()
{
    return QStringLiteral("sentinel");
}

[[nodiscard]] inline bool sentinelArrived(TBXFixtureServer &server, int timeoutMs = 5000)
{
    server.setReply(sentinelCommand(), 200, "{}");
    const qsizetype before = server.requestsFor(sentinelCommand()).size();
    TBXHTTPClient::shared().getJSON(server.url().resolved(QUrl("/" + sentinelCommand() + ".ashx")),
                                    [](const QJsonObject &, const TBXError &) {});
    return QTest::qWaitFor([&] { return server.requestsFor(sentinelCommand()).size() > before; },
                           timeoutMs);
}

// The requests other than sentinels, in arrival order.
inline QList<TBXFixtureServer::Request> requestsBesideSentinels(const TBXFixtureServer &server)
{
    QList<TBXFixtureServer::Request> result;
    for (const TBXFixtureServer::Request &request : server.requests()) {
        if (request.command != sentinelCommand())
            result.append(request);
    }
    return result;
}

} // namespace TestSupport
