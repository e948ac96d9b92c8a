// tbx-server: the stand-in directory and school servers for development,
// demos and tests.
#include "TBXDemoSchool.h"
#include "TBXDemoServer.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int s_signalFds[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(s_signalFds[0], &byte, 1);
}
} // namespace

int main(int argc, char *argv[])
{
    // Images are drawn with fonts, which need a GUI application; no window
    // is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tbx-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in directory and school library servers."));
    parser.addHelpOption();
    QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Data folder (created and seeded on first start)."),
                                  QStringLiteral("DIR"));
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Directory port; schools use the next ports."),
                                  QStringLiteral("P"), QStringLiteral("8480"));
    parser.addOption(dataOption);
    parser.addOption(portOption);
    parser.process(app);
    if (!parser.isSet(dataOption)) {
        qCritical("tbx-server: --data DIR is required");
        return 2;
    }
    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port == 0 || port > 65535 - 16) {
        qCritical("tbx-server: --port must be a port number between 1 and 65519");
        return 2;
    }

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, s_signalFds) != 0) {
        qCritical("tbx-server: cannot set up signal handling");
        return 1;
    }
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
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    TBXDemoServer server;
    QString error;
    if (!server.start(parser.value(dataOption), quint16(port), &error)) {
        qCritical("tbx-server: %s", qPrintable(error));
        return 1;
    }
    qInfo("tbx-server: directory on %s", qPrintable(server.directoryUrl().toString()));
    for (TBXDemoSchool *school : server.schools())
        qInfo("tbx-server: school %s on %s", qPrintable(school->schoolid()), qPrintable(school->baseUrl()));

    const int rc = app.exec();
    server.stop();
    ::close(s_signalFds[0]);
    ::close(s_signalFds[1]);
    return rc;
}
