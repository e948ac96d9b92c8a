#pragma once

#include <functional>

class QObject;

// When a table lays out its rows: at once, or queued to run once from the
// event loop however often it is asked for. A pass asked for while one runs
// is queued rather than nested; a pass run at once takes the place of a
// queued one.
class TBXTableLayoutPass
{
public:
    // context is the object the queued pass runs on (and dies with).
    TBXTableLayoutPass(QObject *context, std::function<void()> pass);

    void run();
    void schedule();
    // Runs a queued pass now, so questions about the rows see the latest state.
    void flush();
    bool isRunning() const;

private:
    QObject *m_context = nullptr;
    std::function<void()> m_pass;
    bool m_running = false;
    bool m_scheduled = false;
    bool m_pending = false;
};
