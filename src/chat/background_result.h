#pragma once

#include <functional>
#include <memory>
#include <utility>

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

// Runs `work` through `background` and hands what it gives to `apply` on the UI thread, unless `context` is gone by
// then. Without a background both run at once. `work` must not throw.
template <typename Work, typename Apply>
void runThenApply(const std::function<void(std::function<void()> job)>& background, QObject* context, Work work,
                  Apply apply) {
    if (!background) {
        apply(work());
        return;
    }
    // The guard is followed on the UI thread only.
    background([guard = QPointer<QObject>(context), work = std::move(work), apply = std::move(apply)]() {
        QObject* const ui = QCoreApplication::instance();
        if (ui == nullptr) {
            return;
        }
        auto result = std::make_shared<decltype(work())>(work());
        QMetaObject::invokeMethod(
            ui,
            [guard, result, apply]() {
                if (guard) {
                    apply(std::move(*result));
                }
            },
            Qt::QueuedConnection);
    });
}
