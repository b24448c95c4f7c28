#pragma once

#include <cstdint>
#include <functional>

#include <QFuture>
#include <QObject>
#include <QString>

#include "chat/ai_chat_generate_wait.h"

class KessalEngine;

// Waits for the reply a multiplex host streams to this client: every step reads the multiplex status and passes
// each new text to onText; after "stream_done" the events are read, and the first "error" event fails the wait
// with its text ("plex error" without one). A stream that stops being active after text arrived completes at
// once. Fails with ChatWaitError ("Doze generation timed out" after the limit, or the text of a status that
// cannot be read). Stops quietly (never completes) when `context` goes.
QFuture<void> waitForPlexGenerate(KessalEngine& engine, QObject* context, std::function<void(const QString&)> onText,
                                  std::function<std::int64_t()> nowMs, int stepMs = 80, std::int64_t limitMs = 300'000);
