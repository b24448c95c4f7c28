#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>

#include <QFuture>
#include <QObject>
#include <QString>

#include "chat/ai_chat_services.h"

class KessalEngine;

// A failed wait for a reply; what() is the message without the "Exception: " of the notice.
class ChatWaitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Waits for the running reply: every step reads the task and, while it generates, the stream, passing each new
// text to onText; completes when the task is idle again, fails with ChatWaitError on a task error (not blank)
// or after the time limit ("Chat generation timed out"). Stops quietly (never completes) when `context` goes.
QFuture<void> waitForChatGenerate(KessalEngine& engine, QObject* context, std::function<void(const QString&)> onText,
                                  std::function<std::int64_t()> nowMs, const AIChatTiming& timing = {});
// The stream's text, else the last reply of the history; trimmed.
QString readLatestAssistantText(KessalEngine& engine);
