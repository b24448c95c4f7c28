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
            failures.push_back({error.message(), showFailure});
        } catch (const std::exception& error) {
            failures.push_back({QString::fromUtf8(error.what()), showFailure});
        }
        write = nullptr;
        return failures;
    }
};

ChatSaveQueue::ChatSaveQueue(std::function<void(std::function<void()> job)> background, QObject* context, Failed failed)
    : m_background(std::move(background)), m_context(context), m_failed(std::move(failed)) {}

void ChatSaveQueue::save(std::function<void()> write, bool showFailure, std::function<void()> written) {
    if (!m_background) {
        write();
        if (written) {
            written();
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
        QObject* const ui = QCoreApplication::instance();
        if (ui == nullptr) {
            return;
        }
        QMetaObject::invokeMethod(
            ui,
            [guard, failed, written, failures = std::move(failures)] {
                if (!guard) {
                    return;
                }
                for (const Pending::Failure& failure : failures) {
                    failed(failure.message, failure.shown);
                }
                if (written) {
                    written();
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
