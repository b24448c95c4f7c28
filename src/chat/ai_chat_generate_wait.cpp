/*
 * Follows a running chat reply by polling the engine's task on a timer until it is idle, fails or
 * runs out of time. State that must last from one step to the next, the deadline and whether
 * generation was seen, sits in one shared record. The caller normally reads the text itself while
 * the task generates. The text is read here just for a reply that ended between two polls, from
 * the stream first and the history second.
 */
#include "chat/ai_chat_generate_wait.h"

#include <memory>
#include <string>
#include <utility>

#include "base/json_member.h"
#include "base/kessal_json.h"
#include "chat/chat_turn.h"
#include "chat/timed_wait.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_reply.h"
#include "models/ai_task_record.h"

namespace {

QString streamText(KessalEngine& engine) {
    return QString::fromStdString(json_member::stringAt(engine.aiChatStream(), "text").value_or(std::string()));
}

// The task's "error" when it is a text that is not blank.
std::optional<std::string> taskFailure(const KessalJson& task) {
    // A blank error counts as none, so an idle task with "  " in "error" completes the wait
    // normally.
    std::optional<std::string> error = json_member::stringAt(task, "error");
    if (error && QString::fromStdString(*error).trimmed().isEmpty()) {
        return std::nullopt;
    }
    return error;
}

}  // namespace

QFuture<void> waitForChatGenerate(KessalEngine& engine, QObject* context, ChatGenerateSinks sinks,
                                  std::function<std::int64_t()> nowMs, const AIChatTiming& timing) {
    struct Progress {
        std::int64_t deadlineMs = 0;
        bool sawGenerating = false;
    };
    // Shared ownership keeps the record alive after this function returns, and copies of the step
    // function would still see the same flag.
    auto progress = std::make_shared<Progress>();
    progress->deadlineMs = nowMs() + timing.replyLimitMs;
    // A limit of zero or less fails here without a step: at 1000 ms with limit 0 the deadline is
    // 1000, already reached.
    if (nowMs() >= progress->deadlineMs) {
        return QtFuture::makeExceptionalFuture<void>(
            std::make_exception_ptr(ChatWaitError("Chat generation timed out")));
    }
    return runTimedWait(context, timing.waitStepMs,
                        [&engine, sinks = std::move(sinks), nowMs = std::move(nowMs), progress]() {
                            const KessalJson task = engine.aiTask();
                            const std::string phase = aiTaskPhase(task);
                            if (phase == "chat_generate") {
                                progress->sawGenerating = true;
                                sinks.onGenerating();
                            } else if (phase == "idle") {
                                // The error is read just when the task is idle, and it wins over
                                // any text the reply left behind.
                                if (const auto failure = taskFailure(task)) {
                                    throw ChatWaitError(*failure);
                                }
                                if (!progress->sawGenerating) {
                                    const QString latest = readLatestAssistantText(engine);
                                    if (!latest.isEmpty()) {
                                        sinks.onEndedUnseen(latest);
                                    }
                                }
                                return WaitStep::done;
                            }
                            // The deadline is checked after the phase, so a task found idle at the
                            // last moment still completes. Phases other than the two above simply
                            // keep waiting until this limit.
                            if (nowMs() >= progress->deadlineMs) {
                                throw ChatWaitError("Chat generation timed out");
                            }
                            return WaitStep::keepWaiting;
                        });
}

QString readLatestAssistantText(KessalEngine& engine) {
    QString text = streamText(engine);
    // A stream of nothing but whitespace counts as empty and falls back to the history, where an
    // empty history gives an empty text.
    if (text.trimmed().isEmpty()) {
        const KessalRows history = engine.aiChatHistory();
        text = history.empty() ? QString() : ChatTurn::fromJson(history.json().back()).assistant();
    }
    return text.trimmed();
}
