#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

// Work off the main thread whose result comes back to an object that may be
// gone by then.
//
// QFuture::then(context, ...) must not outlive its context: when the context
// is deleted while the work runs, the continuation asserts (and would hand
// the result to nobody). Here the hand-back is a watcher owned by the
// context, so deleting the context drops the result and nothing else.
namespace TBXBackground {

// Runs work() on pool and then done(result) on context's thread, unless
// context has been deleted by then.
template<typename Work, typename Done>
void run(QThreadPool *pool, QObject *context, Work &&work, Done &&done)
{
    using Result = std::invoke_result_t<std::decay_t<Work>>;
    static_assert(!std::is_void_v<Result>, "the work hands back a result");
    auto *watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher,
                     &QFutureWatcherBase::finished,
                     watcher,
                     [watcher, done = std::forward<Done>(done)]() mutable {
                         watcher->deleteLater();
                         done(watcher->result());
                     });
    watcher->setFuture(QtConcurrent::run(pool, std::forward<Work>(work)));
}

template<typename Work, typename Done>
void run(QObject *context, Work &&work, Done &&done)
{
    run(QThreadPool::globalInstance(), context, std::forward<Work>(work), std::forward<Done>(done));
}

} // namespace TBXBackground
