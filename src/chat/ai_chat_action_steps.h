#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QFuture>
#include <QPromise>
#include <QString>
#include <QVariant>

#include "base/when_finished.h"
#include "chat/ai_chat_controller.h"

class KessalEngine;

// The pieces the chat hub's navigation and housekeeping actions are built from.
namespace chat_action {

QFuture<void> done();

// Runs `body` as one of the controller's serialized actions, and only while the hub is open. Anything the body
// throws (a file that cannot be written, an id that storage refuses, an engine reply that cannot be read) ends
// the action with an error notice carrying the failure's text. The returned future finishes with the body's.
QFuture<void> queued(AIChatController& chat, std::function<QFuture<void>()> body);

namespace detail {
QFuture<void> guarded(AIChatController& chat, const std::function<QFuture<void>()>& work);
// Finishes the promise once the future has finished (at once when it already has).
void finishWith(AIChatController& chat, QFuture<void> future, std::shared_ptr<QPromise<void>> promise);

template <typename T>
T valueOf(QFuture<T>& future) {
    if (future.resultCount() == 0) {
        return T{};
    }
    try {
        return future.result();
    } catch (const std::exception&) {
        return T{};
    }
}
}  // namespace detail

// Goes on with `next` and the value the dialog, sheet or picker completed with, while the hub is still open.
// A future that ends without a value (cancelled) gives the value-initialized T, as a dismissal does. Failures
// end the action as in queued().
template <typename T>
QFuture<void> after(AIChatController& chat, QFuture<T> future, std::function<QFuture<void>(T)> next) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> result = promise->future();
    whenFinished(future, &chat, [&chat, promise, next = std::move(next)](QFuture<T> answered) mutable {
        if (!chat.mounted()) {
            promise->finish();
            return;
        }
        T value = detail::valueOf(answered);
        detail::finishWith(chat, detail::guarded(chat, [&] { return next(std::move(value)); }), promise);
    });
    return result;
}

// Saves the open conversation through the background (saveCurrentChatThen) and goes on with `next` once it is
// written, while the hub is open. A failed save ends the action with an error notice carrying the failure's text,
// and a reply started while it was written refuses the move as while replying; either way nothing else is done.
QFuture<void> savedThen(AIChatController& chat, std::function<QFuture<void>()> next);

// A confirmation dialog answered with its confirming button (an answer of exactly true).
bool confirmed(const QVariant& answer);
void showError(AIChatController& chat, const QString& text);
// An error notice with the engine's last error.
void showEngineError(AIChatController& chat);
// While a reply runs, moves that leave, replace or delete the open conversation are refused with an error
// notice: the reply's end would write into whatever conversation is open by then.
bool refusedWhileReplying(AIChatController& chat);

// Throws StorageError unless the id can name one file or folder (isSafeChatId); `what` names its kind.
void requireSafeId(const QString& id, const char* what);

// The engine's chat context.
void leaveThread(KessalEngine& engine);
void leaveLibrary(KessalEngine& engine);
void clearEngineHistory(KessalEngine& engine);
void clearSystemPrompt(KessalEngine& engine);

// "Echo", "Roots", else "Spark".
QString styleWord(const std::optional<QString>& threadStyle);

}  // namespace chat_action
