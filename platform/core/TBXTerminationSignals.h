#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (a desktop session ending, Ctrl+C, a
// closed terminal) into a call on the main thread's event loop, by default
// QCoreApplication::quit(): the process leaves by the same path as any other
// quit, so what is saved on quitting is saved. The signal handler itself
// only writes the signal's number into a pipe (the one thing that is safe
// there); a socket notifier reads it in the event loop.
class TBXTerminationSignals : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(int signalNumber)>;

    // Installs the handlers (once per process; a later call replaces the
    // handler function). Returns false when the pipe or a handler could not
    // be set up.
    static bool install(Handler handler = {});
    // Restores the default actions.
    static void uninstall();
    static bool isInstalled();

private:
    explicit TBXTerminationSignals(QObject *parent);
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
    Handler m_handler;
};
