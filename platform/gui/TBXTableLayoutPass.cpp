/*
 * Merges layout requests through three flags: one bars nesting, one says a pass is still owed, and
 * one says a call is already posted, so a burst of requests posts a single call.
 */
#include "TBXTableLayoutPass.h"

#include <QMetaObject>
#include <QObject>

TBXTableLayoutPass::TBXTableLayoutPass(QObject *context, std::function<void()> pass)
    : m_context(context)
    , m_pass(std::move(pass))
{}

void TBXTableLayoutPass::run()
{
    if (m_running) {
        schedule();
        return;
    }
    m_running = true;
    // Cleared before the pass, so a request made during it survives for the queued call.
    m_pending = false;
    m_pass();
    m_running = false;
}

void TBXTableLayoutPass::schedule()
{
    m_pending = true;
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            m_scheduled = false;
            if (m_pending)
                run();
        },
        Qt::QueuedConnection);
}

void TBXTableLayoutPass::flush()
{
    if (m_pending && !m_running)
        run();
}

bool TBXTableLayoutPass::isRunning() const
{
    return m_running;
}
