#pragma once

#include <utility>

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

// Calls `work` with the finished future on the UI thread, unless `context` (an object on the UI thread) was
// destroyed meanwhile. `work` takes the QFuture<T> itself, so it can read the result or catch what the future threw.
// A watcher, a child of `context`, is told of the end, so the future may be finished on any thread. Not
// QFuture::then: in Qt 6.4 a continuation attached on the UI thread races the thread that finishes the future
// (a crash inside the continuation), and then(context, …) asserts when the context goes away first.
template <typename T, typename Work>
void whenFinished(QFuture<T> future, QObject* context, Work work) {
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, work = std::move(work)]() mutable {
        watcher->deleteLater();
        work(watcher->future());
    });
    watcher->setFuture(std::move(future));
}
