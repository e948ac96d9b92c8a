// bench-libs: tbx_server
// Fairness of the stand-in server's one event loop: the median and 90th
// percentile time of a small request ("getSettings") at one school, first
// alone, then while another connection fetches library-card barcodes in a
// loop at another school (no token needed): the largest one asked for again
// and again, then one of a new size each time (nothing from a cache). Both clients are blocking
// sockets on threads of their own; the server runs on the main thread as in tbx-server.
//
//   bench-server [requests] [--port P]
//
// requests defaults to 300. With --port, a tbx-server already running with
// its directory on port P is measured instead of one started in-process
// (schools 1001 and 1002 on P+1 and P+2), so that other builds of the server
// can be compared.

#include "TBXDemoSchool.h"
#include "TBXDemoServer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// Sends one GET and reads the whole reply; false on any failure.
bool fetch(QTcpSocket &socket, const QByteArray &target)
{
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    if (!socket.waitForBytesWritten(30000))
        return false;
    QByteArray in;
    qsizetype need = -1;
    while (need < 0 || in.size() < need) {
        if (!socket.waitForReadyRead(30000))
            return false;
        in += socket.readAll();
        const qsizetype headEnd = in.indexOf("\r\n\r\n");
        if (need < 0 && headEnd >= 0) {
            const QByteArray head = in.left(headEnd).toLower();
            const qsizetype at = head.indexOf("content-length: ");
            need = headEnd + 4 + (at < 0 ? 0 : head.mid(at + 16).split('\r').first().toLongLong());
        }
    }
    return true;
}

struct Figures
{
    double median = 0;
    double p90 = 0;
    int failures = 0;
};

Figures measure(quint16 port, int requests)
{
    Figures f;
    std::vector<double> times;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000)) {
        f.failures = requests;
        return f;
    }
    for (int i = 0; i < requests; ++i) {
        QElapsedTimer t;
        t.start();
        if (!fetch(socket, "/getSettings.ashx"))
            ++f.failures;
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    f.median = times.at(times.size() / 2);
    f.p90 = times.at(times.size() * 9 / 10);
    return f;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int requests = 300;
    int externalPort = 0;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--port") && i + 1 < args.size())
            externalPort = args.at(++i).toInt();
        else
            requests = std::max(10, args.at(i).toInt());
    }

    QTemporaryDir dir;
    TBXDemoServer server;
    quint16 hogPort = 0;
    quint16 victimPort = 0;
    if (externalPort > 0) {
        hogPort = quint16(externalPort + 1);
        victimPort = quint16(externalPort + 2);
    } else {
        server.setLogHandler([](const QString &) {});
        QString error;
        if (!server.start(dir.path(), 0, &error)) {
            std::fprintf(stderr, "bench-server: %s\n", qPrintable(error));
            return 1;
        }
        hogPort = quint16(QUrl(server.schools().at(0)->baseUrl()).port());
        victimPort = quint16(QUrl(server.schools().at(1)->baseUrl()).port());
    }

    enum Hog { None, Largest, NewSizes };
    auto runPhase = [&](Hog mode) {
        const bool withHog = mode != None;
        std::atomic_bool stop = false;
        std::atomic_int barcodes = 0;
        std::atomic_bool hogDone = !withHog;
        std::thread hog;
        if (withHog) {
            hog = std::thread([&] {
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, hogPort);
                if (socket.waitForConnected(5000)) {
                    for (int i = 0; !stop; ++i) {
                        const QByteArray width
                            = QByteArray::number(mode == Largest ? 4000 : 1400 - i % 700);
                        const QByteArray height = QByteArray::number(mode == Largest ? 4000 : 1400);
                        if (!fetch(socket,
                                   "/getNewBarcode.ashx?id=anna&dpi=326&width=" + width
                                       + "&height=" + height))
                            break;
                        ++barcodes;
                    }
                }
                hogDone = true;
            });
        }
        Figures f;
        std::thread victim([&] {
            if (withHog) {
                while (barcodes < 2 && !stop)
                    QThread::msleep(10); // let the loop get going first
            }
            f = measure(victimPort, requests);
            stop = true;
        });
        while (!stop)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        victim.join();
        // Serve the loop's last request so that its thread can end.
        while (!hogDone)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (hog.joinable())
            hog.join();
        std::printf("getSettings %-24s median %8.2f ms   p90 %8.2f ms   failures %d   barcodes "
                    "fetched %d\n",
                    mode == None      ? "alone:"
                    : mode == Largest ? "largest barcode loop:"
                                      : "new-size barcode loop:",
                    f.median,
                    f.p90,
                    f.failures,
                    int(barcodes));
    };
    runPhase(None);
    runPhase(Largest);
    runPhase(NewSizes);
    return 0;
}
