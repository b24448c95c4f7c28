#pragma once

#include <utility>

#include <QCoreApplication>
#include <QFuture>
#include <QPointer>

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
