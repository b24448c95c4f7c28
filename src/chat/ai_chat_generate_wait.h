#pragma once

#include <cstdint>
#include <functional>

#include <QFuture>
#include <QObject>
#include <QString>

#include "chat/ai_chat_services.h"
#include "chat/timed_wait.h"

class KessalEngine;

// What the wait hands its caller: each step of a generating task (the caller reads the stream its own way: a long
// reply is parsed off the UI thread), and the latest text of a reply that ended before the wait saw it generate.
struct ChatGenerateSinks {
    std::function<void()> onGenerating;
    std::function<void(const QString&)> onEndedUnseen;
};

// Waits for the running reply: every step reads the task; while it generates, the step goes to onGenerating; the
// wait completes when the task is idle again, passing the latest text (readLatestAssistantText, when not empty) to
// onEndedUnseen if no step saw it generate; it fails with ChatWaitError on a task error (not blank) or after the
// time limit ("Chat generation timed out"). Stops quietly (never completes) when `context` goes.
QFuture<void> waitForChatGenerate(KessalEngine& engine, QObject* context, ChatGenerateSinks sinks,
                                  std::function<std::int64_t()> nowMs, const AIChatTiming& timing = {});
// The stream's text, else the last reply of the history; trimmed.
QString readLatestAssistantText(KessalEngine& engine);
