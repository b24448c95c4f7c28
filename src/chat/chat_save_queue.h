#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

class QObject;

// The writes of the open conversation's file, in the order they were asked for. A write goes through the
// background; a later one writes (or waits for) the earlier ones first, in its own job, and settle() writes every
// one still on its way before a write on the UI thread. Without a background a write runs at once and throws.
class ChatSaveQueue {
public:
    // A failed write, on the UI thread; `shown` when its caller asked for the failure to be shown.
    using Failed = std::function<void(const QString& failure, bool shown)>;

    ChatSaveQueue(std::function<void(std::function<void()> job)> background, QObject* context, Failed failed);
    ChatSaveQueue(const ChatSaveQueue&) = delete;
    ChatSaveQueue& operator=(const ChatSaveQueue&) = delete;

    // What `written` is given: the write's own failure, none when it went well.
    using Written = std::function<void(const std::optional<QString>& failure)>;

    // `written` runs on the UI thread once the write ran, by its own job or by an earlier settle(), whatever it gave
    // (a failure is told first). Without a background it runs after a write that went well; a failed one throws.
    void save(std::function<void()> write, bool showFailure, Written written = {});
    // Writes every save on its way now, or waits while one is written; failures are told.
    void settle();

private:
    struct Pending;

    std::function<void(std::function<void()> job)> m_background;
    QObject* m_context;
    Failed m_failed;
    std::shared_ptr<Pending> m_pending;
};
