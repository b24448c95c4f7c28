/*
 * Chains the steps of a chat action so that the future a caller holds finishes even when a step
 * throws or the hub has closed. queued hands a body to the controller's actions and savedThen puts
 * a save before the next step; both run the step through guarded, which turns an exception into a
 * notice, and tie its future to their own promise with finishWith. The remaining functions are
 * small checks, notices and engine resets that such steps are made of.
 */
#include "chat/ai_chat_action_steps.h"

#include <utility>

#include <QMetaType>

#include "app/storage_error.h"
#include "base/kessal_json.h"
#include "chat/ai_chat_lookups.h"
#include "chat/ai_chat_records.h"
#include "engine/kessal_engine.h"

namespace chat_action {

QFuture<void> done() {
    return QtFuture::makeReadyFuture();
}

namespace detail {

// Catches what `work` throws while it is called here. A failure stored in the future it returns is
// not looked at.
QFuture<void> guarded(AIChatController& chat, const std::function<QFuture<void>()>& work) {
    // A save on its way is written before an action's step touches the files.
    chat.settleSave();
    try {
        return work();
    } catch (const std::exception& failure) {
        showError(chat, QString::fromUtf8(failure.what()));
        return done();
    }
}

// Looks only at whether the future has ended, not at its outcome, so the promise finishes plainly
// even for a future that holds an exception.
void finishWith(AIChatController& chat, QFuture<void> future, std::shared_ptr<QPromise<void>> promise) {
    if (future.isFinished()) {
        promise->finish();
        return;
    }
    whenFinished(future, &chat, [promise](QFuture<void>) { promise->finish(); });
}

}  // namespace detail

QFuture<void> queued(AIChatController& chat, std::function<QFuture<void>()> body) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> result = promise->future();
    chat.runAction([&chat, promise, body = std::move(body)] {
        // Asked when the action runs, not when it was queued, since the hub may close in between.
        QFuture<void> ran = chat.mounted() ? detail::guarded(chat, body) : done();
        detail::finishWith(chat, ran, promise);
        return ran;
    });
    return result;
}

QFuture<void> savedThen(AIChatController& chat, std::function<QFuture<void>()> next) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> result = promise->future();
    // With nothing to save the callback runs before this call returns, so the promise is started
    // and its future taken beforehand.
    chat.saveCurrentChatThen([&chat, promise, next = std::move(next)](const std::optional<QString>& failure) {
        if (!chat.mounted()) {
            promise->finish();
            return;
        }
        if (failure) {
            showError(chat, *failure);
            promise->finish();
            return;
        }
        if (refusedWhileReplying(chat)) {
            promise->finish();
            return;
        }
        detail::finishWith(chat, detail::guarded(chat, next), promise);
    });
    return result;
}

// QVariant::toBool also converts numbers and strings, so the type is tested first: an int 1 does
// not confirm.
bool confirmed(const QVariant& answer) {
    return answer.typeId() == QMetaType::Bool && answer.toBool();
}

void showError(AIChatController& chat, const QString& text) {
    chat.snack(text, std::chrono::seconds(4), true);
}

// Tests and tells at once: on true the notice has been given and the caller only has to stop.
bool refusedWhileReplying(AIChatController& chat) {
    if (!chat.state().replyRunning()) {
        return false;
    }
    showError(chat, QStringLiteral("Wait for the reply to finish"));
    return true;
}

void showEngineError(AIChatController& chat) {
    showError(chat, QString::fromStdString(chat.engine().lastError()));
}

void requireSafeId(const QString& id, const char* what) {
    if (!isSafeChatId(id)) {
        throw StorageError(QString("Not a ") + what + " id: \"" + id + "\"", id);
    }
}

void leaveThread(KessalEngine& engine) {
    engine.aiChatSetZarnikThread("", "spark");
}

void leaveLibrary(KessalEngine& engine) {
    engine.aiChatSetProject("");
}

// Empties the engine's copy only; the turns in the controller's state stay.
void clearEngineHistory(KessalEngine& engine) {
    engine.aiChatSetHistory(KessalJson::array());
}

void clearSystemPrompt(KessalEngine& engine) {
    engine.aiChatSetSystemPrompt("");
}

QString styleWord(const std::optional<QString>& threadStyle) {
    return chat_lookups::styleWord(threadStyle, QStringLiteral("Spark"));
}

}  // namespace chat_action
