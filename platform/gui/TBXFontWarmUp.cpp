#include "TBXFontWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <thread>

namespace {

struct TBXFontWarmUpThread
{
    std::mutex mutex;
    std::thread thread;
    bool started = false;

    void join()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (thread.joinable())
            thread.join();
    }
    // A process that never laid out text still waits at its end.
    ~TBXFontWarmUpThread() { join(); }
};

TBXFontWarmUpThread &tbxFontWarmUpThread()
{
    static TBXFontWarmUpThread warmUp;
    return warmUp;
}

} // namespace

namespace TBXFontWarmUp {

void start()
{
    TBXFontWarmUpThread &warmUp = tbxFontWarmUpThread();
    const std::lock_guard<std::mutex> lock(warmUp.mutex);
    if (warmUp.started)
        return;
    warmUp.started = true;
    try {
        warmUp.thread = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
        // No thread to be had: the first text loads the configuration.
    }
}

void finish()
{
    tbxFontWarmUpThread().join();
}

} // namespace TBXFontWarmUp
