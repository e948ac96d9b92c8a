// bench-libs: tbx_server
// Fairness of the stand-in server's one event loop: the median and 90th
// percentile time of a small request ("getSettings") at one school, first
// alone, then while another connection fetches library-card barcodes in a
// loop at another school (no token needed): the largest one asked for again
// and again, then one of a new size each time (nothing from a cache). Both clients are blocking
// sockets on threads of their own; the server runs on the main thread as in tbx-server.
//
//   bench-server [requests]    (default 300)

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
    const int requests = argc > 1 ? std::max(10, atoi(argv[1])) : 300;

    QTemporaryDir dir;
    TBXDemoServer server;
    server.setLogHandler([](const QString &) {});
    QString error;
    if (!server.start(dir.path(), 0, &error)) {
        std::fprintf(stderr, "bench-server: %s\n", qPrintable(error));
        return 1;
    }
    const quint16 hogPort = quint16(QUrl(server.schools().at(0)->baseUrl()).port());
    const quint16 victimPort = quint16(QUrl(server.schools().at(1)->baseUrl()).port());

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
