#pragma once

#include <cstdint>
#include <functional>

#include <QDateTime>
#include <QObject>
#include <QString>

class SwarmVoteEngine;

// The waits of a vote: task reads (model load, vote word) at most taskReadLimit times; the spoken answer's stream
// reads until the chat's reply limit.
struct SwarmVoteTiming {
    int taskPollMs = 80;
    int taskReadLimit = 600;
    int streamPollMs = 60;
    std::int64_t streamLimitMs = 300'000;
};

// What a vote needs besides the store: the engine, the timer, the clock, the bubble sound and the models folder,
// injected so a test scripts every step.
struct SwarmVoteServices {
    // Made on first use.
    std::function<SwarmVoteEngine&()> engine;
    // Runs `step` once after `delayMs` on the UI thread; nothing runs when `context` is destroyed first.
    std::function<void(QObject* context, int delayMs, std::function<void()> step)> after;
    // Milliseconds since the epoch: the stream's limit and a result's id.
    std::function<std::int64_t()> nowMs;
    // A result's local time.
    std::function<QDateTime()> now;
    std::function<bool()> bubbleSfxEnabled;
    std::function<void()> playBubble;
    // Throws StorageError when the folder cannot be made.
    std::function<QString()> modelsDir;
    SwarmVoteTiming timing;
};

// The application's: the shared engine, single-shot QTimers, the system clock, the audio store and the save
// folder.
SwarmVoteServices defaultSwarmVoteServices();
