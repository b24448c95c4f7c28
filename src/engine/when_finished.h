#pragma once

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include <QCoreApplication>
#include <QFuture>
#include <QPointer>
#include <QPromise>

// Calls `work` with the finished future on the UI thread, unless `context` was destroyed meanwhile. Use it instead
// of QFuture::then(context, …), which asserts in Qt 6.4 when the context goes away before the future finishes.
// `work` takes the QFuture<T> itself, so it can read the result or catch what the future threw.
template <typename T, typename Work>
void whenFinished(QFuture<T> future, QObject* context, Work work) {
    future.then(QtFuture::Launch::Sync,
                [guard = QPointer<QObject>(context), work = std::move(work)](QFuture<T> done) mutable {
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [guard, work = std::move(work), done]() mutable {
                            if (guard) {
                                work(done);
                            }
                        },
                        Qt::QueuedConnection);
                });
}

// The future of `work(result)`, run on the UI thread once `future` has its result: QFuture::then(qApp, work)
// without its assertion when the application is gone first (a work still queued then is cancelled). A failure of
// `future` or of `work` ends the returned future with that exception; a cancelled `future` cancels it.
template <typename T, typename Work>
auto thenOnUiThread(QFuture<T> future, Work work) -> QFuture<std::invoke_result_t<Work&, T>> {
    using Result = std::invoke_result_t<Work&, T>;
    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    QFuture<Result> next = promise->future();
    future.then(QtFuture::Launch::Sync, [promise, work = std::move(work)](QFuture<T> done) mutable {
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr) {
            promise->future().cancel();
            promise->finish();
            return;
        }
        QMetaObject::invokeMethod(
            app,
            [promise, work = std::move(work), done]() mutable {
                try {
                    done.waitForFinished();
                    if (done.isCanceled() || done.resultCount() == 0) {
                        promise->future().cancel();
                    } else {
                        promise->addResult(work(done.result()));
                    }
                } catch (...) {
                    promise->setException(std::current_exception());
                }
                promise->finish();
            },
            Qt::QueuedConnection);
    });
    return next;
}
