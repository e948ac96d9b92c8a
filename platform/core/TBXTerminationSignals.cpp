/*
 * Carries termination signals out of signal context through a pipe. install() makes the pipe, then
 * the object whose notifier watches it, and sets the signal actions last, so that no signal meets
 * a missing pipe. The object is a child of the application and goes with it, while the pipe stays
 * open for a later install().
 */
#include "TBXTerminationSignals.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

QPointer<TBXTerminationSignals> &instance()
{
    static QPointer<TBXTerminationSignals> object;
    return object;
}

extern "C" void onTerminationSignal(int signalNumber)
{
    // The signal may interrupt code that is about to check errno, and write() can change it.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Nothing to do when the pipe is full: a quit is on its way already.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

bool setAction(int signalNumber, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(signalNumber, &action, nullptr) == 0;
}

} // namespace

TBXTerminationSignals::TBXTerminationSignals(QObject *parent)
    : QObject(parent)
{
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TBXTerminationSignals::readSignal);
}

bool TBXTerminationSignals::install(Handler handler)
{
    auto *app = QCoreApplication::instance();
    if (!app)
        return false;
    if (g_pipe[0] < 0) {
        if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            g_pipe[0] = g_pipe[1] = -1;
            return false;
        }
    }
    if (!instance())
        instance() = new TBXTerminationSignals(app);
    instance()->m_handler = std::move(handler);
    bool ok = true;
    // setAction() stands left of && so that it runs for each signal even after one has failed.
    for (int s : kSignals)
        ok = setAction(s, onTerminationSignal) && ok;
    return ok;
}

void TBXTerminationSignals::uninstall()
{
    // The default actions come back before the reader goes. The deletion clears the QPointer,
    // which makes isInstalled() false.
    for (int s : kSignals)
        setAction(s, SIG_DFL);
    delete instance().data();
}

bool TBXTerminationSignals::isInstalled()
{
    return !instance().isNull();
}

void TBXTerminationSignals::readSignal()
{
    unsigned char byte = 0;
    // The pipe does not block, so read() returns -1 once it is empty and the loop ends.
    while (::read(g_pipe[0], &byte, 1) == 1) {
        const int signalNumber = byte;
        if (m_handler)
            m_handler(signalNumber);
        else
            QCoreApplication::quit();
    }
}
