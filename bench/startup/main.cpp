// bench-libs: tbx_shell tbx_server
// Start-up: from process start to the first frame of the main area with a
// stored session (offscreen, settings from a local server), against a bare
// Qt window that quits on its first frame. Each run is a fresh process.
#include "TBXAppDelegate.h"
#include "TBXFixtureServer.h"
#include "TBXInterfaceIdiom.h"
#include "TBXStorage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// Ends the process at once when the watched widget paints for the first time.
class FirstFrame : public QObject
{
public:
    using QObject::QObject;

protected:
    // Runs before the widget gets the event, so the process ends when the first paint is about to
    // start and the painting itself is not in the measured time. Other events pass through
    // untouched.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // _exit skips destructors, exit handlers and the flushing of stdio buffers, which
            // keeps shutdown out of the figure but would lose buffered output without this call.
            std::fflush(stdout);
            ::_exit(0);
        }
        return false;
    }
};

// The filter goes in before show(), so the first paint cannot slip past it. Normally exec() never
// returns, because the filter ends the process with code 0.
int runBare(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(375, 667);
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
    // Set before the roles split, and child processes inherit it, so all of them run offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // One executable plays three parts. The choice is made from the raw arguments, before any
    // application object exists, since each part creates its own kind and a process can have only
    // one at a time.
    if (argc >= 2 && QByteArray(argv[1]) == "--bare")
        return runBare(argc, argv);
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
    // Has to outlive all runs: every --app child reads its session from here, and the directory is
    // removed when this object goes.
    QTemporaryDir documents;
    TBXStorage::setDocumentsDirectory(documents.path());
    {
        // Can be written only after the server has started, because the school's url contains the
        // port in use. The child then asks this process for its settings.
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
        // The enclosing block closes the file, and so flushes it, before the first child starts
        // reading.
        QFile file(TBXStorage::storagePath());
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(QJsonDocument(stored).toJson(QJsonDocument::Compact));
    }

    // An unset, unreadable, zero or negative value falls back to 9 runs.
    const int runs = qEnvironmentVariableIntValue("TBX_BENCH_RUNS") > 0
                         ? qEnvironmentVariableIntValue("TBX_BENCH_RUNS")
                         : 9;
    // Gives the wall time in milliseconds from before the process is started until its end is
    // noticed, or -1 if it failed or took over 20 seconds. Loading the executable is therefore
    // part of the figure.
    auto measure = [&](const QStringList &arguments) -> double {
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(QCoreApplication::applicationFilePath(), arguments);
        // The local server answers from this process's event loop.
        while (process.state() != QProcess::NotRunning && !process.waitForFinished(5)) {
            // Without this the child would wait in vain for its settings. waitForFinished blocks
            // for at most 5 ms at a time, so a request is picked up soon after it arrives.
            QCoreApplication::processEvents();
            if (timer.elapsed() > 20000) {
                process.kill();
                return -1;
            }
        }
        if (process.exitCode() != 0)
            return -1;
        return double(timer.nsecsElapsed()) / 1e6;
    };
    QList<double> bare;
    QList<double> app;
    for (int i = 0; i < runs; ++i) {
        // Interleaved so that both see the same machine load.
        const double b = measure({QStringLiteral("--bare")});
        const double a = measure({QStringLiteral("--app"), documents.path()});
        // One failed run stops the bench, so the medians never rest on fewer runs than they state.
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        bare.append(b);
        app.append(a);
    }
    const double bareMedian = median(bare);
    const double appMedian = median(app);
    std::printf("bare window first frame: median %.1f ms over %d runs\n", bareMedian, runs);
    std::printf("main area first frame:   median %.1f ms over %d runs\n", appMedian, runs);
    // A ratio of 1.5 means, for instance, 60 ms for the main area against 40 ms for the bare
    // window.
    std::printf("startup ratio: %.2f\n", bareMedian > 0 ? appMedian / bareMedian : 0.0);
    return 0;
}
