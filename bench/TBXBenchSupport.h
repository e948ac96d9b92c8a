#pragma once

// What several benchmarks measure with: the calling thread's CPU time and
// its worst frame, the median of a run's figures, the first paint after a
// moment, and the event loop run until something happened.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace TBXBench {

// Milliseconds of CPU time the calling thread has used.
inline double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// The middle value (the upper one of an even count); 0 of none.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Calls onPaint whenever a watched widget paints.
class PaintWatch : public QObject
{
public:
    std::function<void()> onPaint;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && onPaint)
            onPaint();
        return false;
    }
};

// The main thread's CPU time from start() to stop(), and the longest stretch
// of it between two turns of the event loop (a 2 ms timer): the worst frame.
class CpuSampler
{
public:
    struct Figures
    {
        double cpuMs = 0;
        double worstFrameMs = 0;
    };

    CpuSampler()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_worst = 0;
        m_start = m_last = threadCpuMs();
        m_timer.start();
    }
    Figures stop()
    {
        m_timer.stop();
        tick();
        return {m_last - m_start, m_worst};
    }

private:
    void tick()
    {
        const double now = threadCpuMs();
        m_worst = std::max(m_worst, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    double m_start = 0;
    double m_last = 0;
    double m_worst = 0;
};

// Runs the event loop until `done` or ten seconds passed; whether done.
inline bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
    return done();
}

} // namespace TBXBench
