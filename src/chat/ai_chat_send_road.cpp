/*
 * Takes one message from the input or another caller to a finished reply. sendWithText picks the
 * road: a connected multiplex host comes first, and the local engine is used only without one.
 * Both roads start the reply, ask for the generation, and feed the text their wait sees into the
 * same ChatReply. followReply then joins the end of the wait to the end of the reply, so the
 * returned future finishes only after both.
 */
#include "chat/ai_chat_send_road.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include <QPromise>

#include "app/storage_error.h"
#include "base/json_member.h"
#include "base/kessal_json.h"
#include "base/when_finished.h"
#include "chat/ai_chat_controller.h"
#include "chat/ai_chat_generate_wait.h"
#include "chat/chat_hub.h"
#include "chat/chat_reply.h"
#include "chat/plex_generate_wait.h"
#include "chat/reply_phase.h"
#include "engine/kessal_engine.h"

namespace {

constexpr int kPlexStepMs = 80;
constexpr std::chrono::seconds kSendNoticeDuration{4};

// The setting is 64-bit and has no limits of its own, so it is narrowed by clamping: 5000000000
// becomes 2147483647 instead of wrapping to an unrelated number.
std::int32_t replyTokenLimit(const AIChatSettings& settings) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        settings.max_reply_tokens, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

bool AIChatSendRoad::submitInput(const QString& input) {
    const QString message = input.trimmed();
    if (message.isEmpty() || !m_chat.state().repoId()) {
        return false;
    }
    // Text from the input restarts the count of relayed replies. sendWithText leaves the count
    // alone, so a caller that goes there directly keeps it.
    m_chat.update([](AIChatState& state) { state.relayRounds = 0; });
    sendWithText(message);
    return true;
}

bool AIChatSendRoad::plexClientConnected() const {
    return json_member::boolAt(m_chat.engine().plexStatus(), "connected").value_or(false);
}

QFuture<void> AIChatSendRoad::sendWithText(const QString& text) {
    if (!m_chat.mounted() || text.isEmpty() || m_chat.state().busy()) {
        return QtFuture::makeReadyFuture();
    }
    try {
        if (plexClientConnected()) {
            return sendThroughPlex(text);
        }
        // Checked only after the host road, which needs no local model.
        if (!m_chat.state().repoId()) {
            return QtFuture::makeReadyFuture();
        }
        return sendLocally(text);
    } catch (const std::exception& error) {
        // The entry check let only an idle chat through, so busy here means this call had already
        // started a reply, and the failure must end that reply. Before the start, a notice is
        // enough.
        if (m_chat.state().busy()) {
            m_reply.refused(QString::fromUtf8(error.what()));
        } else {
            m_chat.snack(QString::fromUtf8(error.what()), kSendNoticeDuration, true);
        }
        return QtFuture::makeReadyFuture();
    }
}

QFuture<void> AIChatSendRoad::sendLocally(const QString& text) {
    if (!json_member::boolAt(m_chat.state().status, "loaded").value_or(false)) {
        m_chat.snack(QStringLiteral("Model still loading…"), kSendNoticeDuration, true);
        return QtFuture::makeReadyFuture();
    }
    // Started before the engine is asked, so that a refusal (a negative result) has a reply to
    // end.
    m_reply.start(ChatReply::Road::local, text);
    KessalEngine& engine = m_chat.engine();
    if (engine.aiChatGenerate(text.toStdString(), replyTokenLimit(m_chat.state().settings)) < 0) {
        m_reply.refused(QString::fromStdString(engine.lastError()));
        return QtFuture::makeReadyFuture();
    }
    // The wait's steps take the stream as the poll does, parsed through the background.
    const AIChatServices& services = m_chat.services();
    // The callbacks hold a plain `this`, so the road must outlive the wait's steps.
    auto wait = waitForChatGenerate(
        engine, m_chat.context(),
        {[this] { m_reply.generatingStep(); }, [this](const QString& reply) { m_reply.text(reply); }}, services.nowMs,
        services.timing);
    return followReply(wait);
}

QFuture<void> AIChatSendRoad::sendThroughPlex(const QString& text) {
    m_reply.start(ChatReply::Road::plex, text);
    KessalEngine& engine = m_chat.engine();
    if (engine.plexClientGenerate(text.toStdString(), replyTokenLimit(m_chat.state().settings)) < 0) {
        m_reply.refused(QString::fromStdString(engine.lastError()));
        return QtFuture::makeReadyFuture();
    }
    const AIChatServices& services = m_chat.services();
    // Unlike the local wait, this one reports only text, no generating step, and polls at its own
    // pace; the reply's time limit is the same.
    auto wait = waitForPlexGenerate(
        engine, m_chat.context(), [this](const QString& reply) { m_reply.text(reply); }, services.nowMs, kPlexStepMs,
        services.timing.replyLimitMs);
    return followReply(wait);
}

QFuture<void> AIChatSendRoad::followReply(QFuture<void> wait) {
    // Shared because the promise has to live through two nested callbacks, until the reply is
    // over.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QObject* const context = m_chat.context();
    whenFinished(wait, context, [this, promise, context](QFuture<void> finished) {
        QString failure;
        try {
            // The wait is already finished, so this does not block; it rethrows the exception the
            // future carries. The general handler stands last, so the two named types keep their
            // own wording.
            finished.waitForFinished();
        } catch (const ChatWaitError& error) {
            failure = QStringLiteral("Exception: ") + QString::fromUtf8(error.what());
        } catch (const StorageError& error) {
            failure = error.message();
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
        // An empty failure means the wait ended well. The error goes to the reply, not into the
        // returned future, so callers just see that future finish.
        m_reply.waitEnded(failure);
        whenFinished(m_reply.whenOver(), context, [promise](QFuture<void>) { promise->finish(); });
    });
    return promise->future();
}
