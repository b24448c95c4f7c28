#include "chat/chat_save_queue.h"

#include <exception>
#include <mutex>
#include <utility>

#include <QCoreApplication>
#include <QPointer>

#include "app/storage_error.h"
#include "app/zozizadivo_storage.h"

// A write on its way; it runs once, by its job, a later save or settle(), whichever comes first, after the write
// that was on its way before it.
struct ChatSaveQueue::Pending {
    struct Failure {
        QString message;
        bool shown = false;
    };
    std::mutex lock;
    bool claimed = false;
    std::function<void()> write;
    bool showFailure = false;
    std::shared_ptr<Pending> before;
    // This write's own failure, once it ran.
    std::optional<QString> failure;

    // The failures of the earlier writes and of this one; none for a write that went well or ran already.
    std::vector<Failure> run() {
        const std::lock_guard hold(lock);
        std::vector<Failure> failures;
        if (const std::shared_ptr<Pending> earlier = std::exchange(before, nullptr)) {
            failures = earlier->run();
        }
        if (std::exchange(claimed, true)) {
            return failures;
        }
        try {
            write();
        } catch (const StorageError& error) {
            failure = error.message();
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
        if (failure) {
            failures.push_back({*failure, showFailure});
        }
        write = nullptr;
        return failures;
    }
    std::optional<QString> ownFailure() {
        const std::lock_guard hold(lock);
        return failure;
    }
};

ChatSaveQueue::ChatSaveQueue(std::function<void(std::function<void()> job)> background, QObject* context, Failed failed)
    : m_background(std::move(background)), m_context(context), m_failed(std::move(failed)) {}

void ChatSaveQueue::save(std::function<void()> write, bool showFailure, Written written) {
    if (!m_background) {
        write();
        if (written) {
            written(std::nullopt);
        }
        return;
    }
    // The save folder's root is settled here, so the job only reads it.
    ZozizadivoStorage::root();
    auto pending = std::make_shared<Pending>();
    pending->write = std::move(write);
    pending->showFailure = showFailure;
    pending->before = std::exchange(m_pending, pending);
    m_background([pending, guard = QPointer<QObject>(m_context), failed = m_failed, written = std::move(written)] {
        std::vector<Pending::Failure> failures = pending->run();
        std::optional<QString> own = pending->ownFailure();
        QObject* const ui = QCoreApplication::instance();
        if (ui == nullptr) {
            return;
        }
        QMetaObject::invokeMethod(
            ui,
            [guard, failed, written, failures = std::move(failures), own = std::move(own)] {
                if (!guard) {
                    return;
                }
                for (const Pending::Failure& failure : failures) {
                    failed(failure.message, failure.shown);
                }
                if (written) {
                    written(own);
                }
            },
            Qt::QueuedConnection);
    });
}

void ChatSaveQueue::settle() {
    const std::shared_ptr<Pending> pending = std::exchange(m_pending, nullptr);
    if (!pending) {
        return;
    }
    for (const Pending::Failure& failure : pending->run()) {
        m_failed(failure.message, failure.shown);
    }
}
