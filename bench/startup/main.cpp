// bench-libs: tbx_shell tbx_server
// Start-up: from process start to the first frame of the main area with a
// stored session (offscreen, settings from a local server), against a bare
// Qt window that quits on its first frame. Each run is a fresh process. The
// clock starts just before the process is started and stops when the child
// begins to paint its first frame (read on the monotonic clock in the child);
// the time until the process has ended, which adds its teardown, is printed
// as well. The main area's runs also print their resident memory at that
// frame.
//   A third window, the bare one with one line of text, shows what the first
// text on screen costs any Qt program (the font configuration and the first
// font loaded); the main area is compared with it too.
//   bench-startup --memory   the member "demo" of the stand-in server signs
//                            in, every tab of the client is shown in turn and
//                            its memory printed after each (rss_mb=…
//                            anon_mb=…); with DISPLAY set the client runs on
//                            that display (X11), else offscreen.
#include "TBXAppDelegate.h"
#include "TBXDemoSchool.h"
#include "TBXDemoServer.h"
#include "TBXFixtureServer.h"
#include "TBXInterfaceIdiom.h"
#include "TBXStorage.h"
#include "TBXTabBarController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// Resident memory in megabytes from /proc/self/status: all of it, and the
// process's own (anonymous) part, without the files it maps.
struct Memory
{
    double rss = 0;
    double anon = 0;
};

Memory residentMemory()
{
    Memory memory;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return memory;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        if (parts[0] == "VmRSS:")
            memory.rss = parts[1].toDouble() / 1024;
        else if (parts[0] == "RssAnon:")
            memory.anon = parts[1].toDouble() / 1024;
    }
    return memory;
}

qint64 monotonicNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The variable that carries the parent's clock at the start of a run.
constexpr char kStartedVariable[] = "TBX_BENCH_STARTED_NS";

// Ends the process at once when the watched widget paints for the first
// time, printing the milliseconds since the parent started the process and
// the memory resident then.
class FirstFrame : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const qint64 started = qEnvironmentVariable(kStartedVariable).toLongLong();
            const double frame = started > 0 ? double(monotonicNanoseconds() - started) / 1e6 : -1;
            const Memory memory = residentMemory();
            std::printf("%.3f %.1f %.1f\n", frame, memory.rss, memory.anon);
            std::fflush(stdout);
            ::_exit(0);
        }
        return false;
    }
};

// The main area of a signed-in member (documents holds the stored state):
// each tab is shown in turn and given a moment to load, and the memory
// printed after each.
int runMemoryApp(int argc, char **argv, const QString &documents)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else
        qunsetenv("QT_QPA_PLATFORM");
    TBXAppDelegate app(argc, argv);
    TBXStorage::setDocumentsDirectory(documents);
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);
    app.start();
    const auto settle = [](int ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    const auto print = [](const char *where) {
        const Memory memory = residentMemory();
        std::printf("%-9s rss_mb=%.1f anon_mb=%.1f\n", where, memory.rss, memory.anon);
        std::fflush(stdout);
    };
    settle(1500);
    print("start");
    auto *tabs = qobject_cast<TBXTabBarController *>(app.root());
    if (!tabs && app.root())
        tabs = app.root()->findChild<TBXTabBarController *>();
    if (!tabs) {
        std::fprintf(stderr, "main area not shown\n");
        return 1;
    }
    const char *names[] = {"featured", "items", "search", "inbox", "user"};
    for (int tab = 0; tab < 5; ++tab) {
        tabs->setSelectedIndex(tab);
        settle(1500);
        print(names[tab]);
    }
    std::fflush(stdout);
    ::_exit(0);
}

// The stand-in server in this process, the member demo signed in with it (as
// the sign-in screen would), the client in a process of its own.
int runMemory(int argc, char **argv)
{
    QCoreApplication core(argc, argv);
    QTemporaryDir data;
    TBXDemoServer demo;
    demo.setLogHandler([](const QString &) {});
    QString error;
    if (!demo.start(data.filePath(QStringLiteral("server")), 0, &error)) {
        std::fprintf(stderr, "stand-in server: %s\n", qPrintable(error));
        return 1;
    }
    TBXDemoSchool *school = demo.schools().value(0);
    QNetworkAccessManager network;
    QNetworkReply *login = network.get(QNetworkRequest(
        QUrl(school->baseUrl() + QStringLiteral("/amLogin.ashx?id=demo&password=demo"))));
    while (!login->isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const QJsonObject member = QJsonDocument::fromJson(login->readAll()).object();
    const QJsonObject stored{{"school",
                              QJsonObject{{"schoolid", school->schoolid()},
                                          {"name", "Demo"},
                                          {"place", "Utrecht"},
                                          {"residence", "Utrecht"},
                                          {"country", "NL"},
                                          {"url", school->baseUrl()}}},
                             {"user",
                              QJsonObject{{"userid", "demo"},
                                          {"auth", member.value("accountid").toString()},
                                          {"name", member.value("name").toString()},
                                          {"email", member.value("email").toString()},
                                          {"retrievedFee", false}}},
                             {"inbox", QJsonObject{{"readMessages", QJsonObject{}}}}};
    const QString documents = data.filePath(QStringLiteral("client"));
    QDir().mkpath(documents);
    QFile file(documents + QStringLiteral("/storage.json"));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QJsonDocument(stored).toJson(QJsonDocument::Compact));
    file.close();

    QProcess client;
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--memory-app"), documents});
    // The stand-in server answers from this process's event loop.
    while (client.state() != QProcess::NotRunning && !client.waitForFinished(5)) {
        QCoreApplication::processEvents();
        std::fputs(client.readAllStandardOutput().constData(), stdout);
    }
    std::fputs(client.readAllStandardOutput().constData(), stdout);
    return client.exitCode();
}

int runBare(int argc, char **argv, bool withText)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(375, 667);
    if (withText) {
        auto *label = new QLabel(QStringLiteral("Featured"), &window);
        label->move(16, 16);
    }
    FirstFrame first;
    window.installEventFilter(&first);
    window.show();
    return app.exec();
}

// Runs in the child process. The documents directory has to be set before start(), which picks the
// screen from the session stored there.
int runApp(int argc, char **argv, const QString &documents)
{
    TBXAppDelegate app(argc, argv);
    TBXStorage::setDocumentsDirectory(documents);
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);
    FirstFrame first;
    app.start();
    // Guards against timing the wrong screen: if the stored session did not lead to the main area,
    // the child ends with 1 and the parent counts the run as failed.
    if (!app.root() || app.root()->objectName() != QLatin1String("mainArea")) {
        std::fprintf(stderr, "main area not shown\n");
        return 1;
    }
    // Any widget of the window painting means the first frame is being drawn.
    app.installEventFilter(&first);
    return app.exec();
}

// For an even count this takes the upper of the two middle values, not their mean: 10, 20, 30, 40
// gives 30. The default of 9 runs has a true middle.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && QByteArray(argv[1]) == "--memory")
        return runMemory(argc, argv);
    if (argc >= 3 && QByteArray(argv[1]) == "--memory-app")
        return runMemoryApp(argc, argv, QString::fromLocal8Bit(argv[2]));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 2 && QByteArray(argv[1]) == "--bare")
        return runBare(argc, argv, false);
    if (argc >= 2 && QByteArray(argv[1]) == "--text")
        return runBare(argc, argv, true);
    if (argc >= 3 && QByteArray(argv[1]) == "--app")
        return runApp(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication core(argc, argv);
    TBXFixtureServer server;
    if (!server.start())
        return 1;
    server.setReply("getSettings",
                    200,
                    R"({"allow_writereviews":true,"allow_showreviewer":true,"allow_extend":true,
"allow_extendifoverdue":false,"allow_reservation":true,"reserve_onlyborroweditems":false,"libraryname":"Bibliotheek",
"allow_publiclibrary":true})");
    QTemporaryDir documents;
    TBXStorage::setDocumentsDirectory(documents.path());
    {
        const QJsonObject stored{{"school",
                                  QJsonObject{{"schoolid", "1"},
                                              {"name", "Het Baken"},
                                              {"place", "Almere"},
                                              {"residence", "Almere"},
                                              {"country", "NL"},
                                              {"url", server.url().toString()}}},
                                 {"user",
                                  QJsonObject{{"userid", "demo"},
                                              {"auth", "TOKEN"},
                                              {"name", "Demo"},
                                              {"email", "demo@example.org"},
                                              {"retrievedFee", false}}},
                                 {"inbox", QJsonObject{{"readMessages", QJsonObject{}}}}};
        QFile file(TBXStorage::storagePath());
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(QJsonDocument(stored).toJson(QJsonDocument::Compact));
    }

    const int runs = qEnvironmentVariableIntValue("TBX_BENCH_RUNS") > 0
                         ? qEnvironmentVariableIntValue("TBX_BENCH_RUNS")
                         : 9;
    QList<double> appRss;
    QList<double> appAnon;
    struct Run
    {
        double frame = -1;
        double ended = -1;
    };
    auto measure = [&](const QStringList &arguments, bool app) -> Run {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        QElapsedTimer timer;
        const qint64 started = monotonicNanoseconds();
        environment.insert(QString::fromLatin1(kStartedVariable), QString::number(started));
        process.setProcessEnvironment(environment);
        timer.start();
        process.start(QCoreApplication::applicationFilePath(), arguments);
        // The local server answers from this process's event loop.
        while (process.state() != QProcess::NotRunning && !process.waitForFinished(5)) {
            QCoreApplication::processEvents();
            if (timer.elapsed() > 20000) {
                process.kill();
                return {};
            }
        }
        if (process.exitCode() != 0)
            return {};
        Run run;
        run.ended = double(monotonicNanoseconds() - started) / 1e6;
        const QList<QByteArray> printed = process.readAllStandardOutput().trimmed().split(' ');
        if (printed.size() != 3)
            return {};
        run.frame = printed[0].toDouble();
        if (app) {
            appRss.append(printed[1].toDouble());
            appAnon.append(printed[2].toDouble());
        }
        return run;
    };
    QList<double> bare;
    QList<double> text;
    QList<double> app;
    QList<double> bareEnded;
    QList<double> appEnded;
    for (int i = 0; i < runs; ++i) {
        // Interleaved so that all three see the same machine load.
        const Run b = measure({QStringLiteral("--bare")}, false);
        const Run t = measure({QStringLiteral("--text")}, false);
        const Run a = measure({QStringLiteral("--app"), documents.path()}, true);
        if (a.frame < 0 || b.frame < 0 || t.frame < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        bare.append(b.frame);
        text.append(t.frame);
        app.append(a.frame);
        bareEnded.append(b.ended);
        appEnded.append(a.ended);
    }
    const double bareMedian = median(bare);
    const double textMedian = median(text);
    const double appMedian = median(app);
    std::printf("bare window first frame: median %.1f ms over %d runs\n", bareMedian, runs);
    std::printf("with one line of text:   median %.1f ms over %d runs\n", textMedian, runs);
    std::printf("main area first frame:   median %.1f ms over %d runs\n", appMedian, runs);
    std::printf("until the process ended: bare %.1f ms, main area %.1f ms (medians)\n",
                median(bareEnded),
                median(appEnded));
    std::printf("main area at its first frame: rss_mb=%.1f anon_mb=%.1f (medians)\n",
                median(appRss),
                median(appAnon));
    std::printf("startup ratio: %.2f\n", bareMedian > 0 ? appMedian / bareMedian : 0.0);
    std::printf("one line of text over the bare window: %.2f; main area over it: %.2f\n",
                bareMedian > 0 ? textMedian / bareMedian : 0.0,
                textMedian > 0 ? appMedian / textMedian : 0.0);
    return 0;
}
