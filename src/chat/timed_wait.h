#pragma once

#include <functional>
#include <stdexcept>

#include <QFuture>
#include <QObject>

// A failed wait for a reply; what() is the message without the "Exception: " of the notice.
class ChatWaitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class WaitStep { keepWaiting, done };

// Runs `step` every `stepMs` on the UI thread until it returns done (the future completes) or throws (the future
// fails: a ChatWaitError as it was thrown, any other exception as a ChatWaitError with its text). The wait is a
// child of `context`: when the context goes first, the steps stop and the future is cancelled, never completed.
QFuture<void> runTimedWait(QObject* context, int stepMs, std::function<WaitStep()> step);
