// tbx-server: the stand-in directory and school servers for development,
// demos and tests.
#include "TBXDemoMessenger.h"
#include "TBXDemoSchool.h"
#include "TBXDemoServer.h"
#include "TBXPushService.h"
#include "TBXSendMessageCommand.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The handler writes to [0] and the event loop reads from [1]. They are global because a signal
// handler gets no pointer to its surroundings.
int s_signalFds[2] = {-1, -1};

// Runs in signal context, where Qt calls such as quit() are not allowed; write() is
// async-signal-safe. One byte wakes the notifier in main(), which does the stopping.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(s_signalFds[0], &byte, 1);
}
} // namespace

// Exits with 2 for a bad command line and 1 when the signal sockets or the demo server fail.
// Otherwise the code is that of send-message or of the event loop.
int main(int argc, char *argv[])
{
    // Images are drawn with fonts, which need a GUI application; no window
    // is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen in this constructor, so the variable must be set before it.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tbx-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Stand-in directory and school library servers."));
    parser.addHelpOption();
    QCommandLineOption dataOption(
        QStringLiteral("data"),
        QStringLiteral("Data folder (created and seeded on first start)."),
        QStringLiteral("DIR"));
    QCommandLineOption portOption(QStringLiteral("port"),
                                  QStringLiteral("Directory port; schools use the next ports."),
                                  QStringLiteral("P"),
                                  QStringLiteral("8480"));
    // No default value here: main() tells by isSet() whether to derive the port from --port.
    QCommandLineOption pushPortOption(
        QStringLiteral("push-port"),
        QStringLiteral("Port of the push service (default: the directory port minus one)."),
        QStringLiteral("P"));
    QCommandLineOption pushAppIdOption(QStringLiteral("push-app-id"),
                                       QStringLiteral("Application id the push service accepts."),
                                       QStringLiteral("ID"),
                                       QStringLiteral(TBX_PUSH_APPLICATION_ID));
    QCommandLineOption pushKeyOption(QStringLiteral("push-client-key"),
                                     QStringLiteral("Client key the push service accepts."),
                                     QStringLiteral("KEY"),
                                     QStringLiteral(TBX_PUSH_CLIENT_KEY));
    QCommandLineOption schoolOption(
        QStringLiteral("school"),
        QStringLiteral("send-message: schoolid or position (1 = first)."),
        QStringLiteral("N"),
        QStringLiteral("1"));
    QCommandLineOption userOption(QStringLiteral("user"),
                                  QStringLiteral("send-message: the member's user name."),
                                  QStringLiteral("U"),
                                  QStringLiteral("demo"));
    QCommandLineOption subjectOption(QStringLiteral("subject"),
                                     QStringLiteral("send-message: the subject."),
                                     QStringLiteral("S"));
    QCommandLineOption textOption(
        QStringLiteral("text"), QStringLiteral("send-message: the text."), QStringLiteral("T"));
    QCommandLineOption noPushOption(QStringLiteral("no-push"),
                                    QStringLiteral("send-message: store it without a push."));
    parser.addOption(dataOption);
    parser.addOption(portOption);
    parser.addOptions({pushPortOption,
                       pushAppIdOption,
                       pushKeyOption,
                       schoolOption,
                       userOption,
                       subjectOption,
                       textOption,
                       noPushOption});
    parser.addPositionalArgument(
        QStringLiteral("send-message"),
        QStringLiteral("Create a message for a member on the running server and push it."),
        QStringLiteral("[send-message]"));
    // Exits the process by itself for --help and for unknown options, so the code below sees only
    // options it knows.
    parser.process(app);
    if (!parser.isSet(dataOption)) {
        qCritical("tbx-server: --data DIR is required");
        return 2;
    }
    // Handled before the ports are checked and anything is started: this is a short-lived client
    // of a running server, and the port options play no part in it.
    if (parser.positionalArguments().value(0) == QLatin1String("send-message")) {
        TBXSendMessageCommand::Options options;
        options.dataDir = parser.value(dataOption);
        options.school = parser.value(schoolOption);
        options.user = parser.value(userOption);
        options.subject = parser.value(subjectOption);
        options.text = parser.value(textOption);
        options.push = !parser.isSet(noPushOption);
        return TBXSendMessageCommand::run(options);
    }
    if (!parser.positionalArguments().isEmpty()) {
        qCritical("tbx-server: unknown command %s",
                  qPrintable(parser.positionalArguments().constFirst()));
        return 2;
    }
    // Starts true because toUInt() does not run when the option is absent. A pushPort of 0, left
    // out or given, means the directory port minus one: --port 8480 gives 8479.
    bool ok = true;
    const uint pushPort
        = parser.isSet(pushPortOption) ? parser.value(pushPortOption).toUInt(&ok) : 0;
    if (!ok || pushPort > 65535) {
        qCritical("tbx-server: --push-port must be a port number");
        return 2;
    }
    ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // The upper bound of 65535 - 16 = 65519 keeps sixteen ports free above the directory's for the
    // schools.
    if (!ok || port == 0 || port > 65535 - 16) {
        qCritical("tbx-server: --port must be a port number between 1 and 65519");
        return 2;
    }

    // The pair must exist before the handlers are installed, or an early signal would write to
    // descriptor -1.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, s_signalFds) != 0) {
        qCritical("tbx-server: cannot set up signal handling");
        return 1;
    }
    // The slot runs in the event loop, where quitting is allowed. It reads the byte first, because
    // the notifier fires again as long as data is waiting.
    QSocketNotifier notifier(s_signalFds[1], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        char byte = 0;
        [[maybe_unused]] const ssize_t r = ::read(s_signalFds[1], &byte, 1);
        qInfo("tbx-server: stopping");
        app.quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Lets system calls that a signal interrupts resume where they can, instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    // From here on a signal no longer kills the process. One that comes before exec(), such as
    // during seeding, leaves its byte in the socket and stops the server once the loop runs.
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    TBXDemoServer server;
    QString error;
    // The directory and schools are the purpose of the process, so a failure here ends it, unlike
    // one of the push service below.
    if (!server.start(parser.value(dataOption), quint16(port), &error)) {
        qCritical("tbx-server: %s", qPrintable(error));
        return 1;
    }
    qInfo("tbx-server: directory on %s", qPrintable(server.directoryUrl().toString()));
    for (TBXDemoSchool *school : server.schools())
        qInfo("tbx-server: school %s on %s",
              qPrintable(school->schoolid()),
              qPrintable(school->baseUrl()));

    // Declared after the server and before the messenger: locals are destroyed in reverse, so the
    // messenger goes first, while the store and push service it was given still exist.
    TBXPushService push(parser.value(pushAppIdOption), parser.value(pushKeyOption));
    TBXDemoMessenger messenger(server.store(), &push);
    // Both handlers are set before start(), so no request can arrive while they are missing.
    push.setMessageHandler([&messenger](const QJsonObject &request, int &status) {
        return messenger.handleRequest(request, status);
    });
    // A device receives a member's pushes only with that member's token.
    push.setMemberCheck(
        [&server](const QString &schoolid, const QString &userid, const QString &token) {
            // An unknown schoolid yields null and so counts as no proof of membership.
            const TBXDemoSchool *school = server.school(schoolid);
            return school && school->isMemberToken(userid, token);
        });
    // Without push the directory and the schools still serve: a taken push
    // port is reported, not fatal.
    if (push.start(parser.value(dataOption), quint16(pushPort ? pushPort : port - 1), &error))
        qInfo("tbx-server: push service on %s", qPrintable(push.endpoint()));
    else
        qWarning("tbx-server: no push service: %s", qPrintable(error));

    // Blocks until the notifier's slot calls quit(), which makes the result 0.
    const int rc = app.exec();
    server.stop();
    ::close(s_signalFds[0]);
    ::close(s_signalFds[1]);
    return rc;
}
