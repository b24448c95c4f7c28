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
#include "chat/ai_chat_turns.h"
#include "chat/chat_turn.h"
#include "chat/plex_generate_wait.h"
#include "chat/reply_phase.h"
#include "engine/kessal_engine.h"

namespace {

constexpr int kPlexStepMs = 80;
constexpr std::chrono::seconds kSendNoticeDuration{4};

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
    m_chat.update([](AIChatState& state) { state.relayRounds = 0; });
    sendWithText(message);
    return true;
}

QFuture<void> AIChatSendRoad::sendWithText(const QString& text) {
    if (!m_chat.mounted() || text.isEmpty() || m_chat.state().busy()) {
        return QtFuture::makeReadyFuture();
    }
    try {
        if (m_chat.plexClientConnected()) {
            return sendThroughPlex(text);
        }
        if (!m_chat.state().repoId()) {
            return QtFuture::makeReadyFuture();
        }
        return sendLocally(text);
    } catch (const std::exception& error) {
        m_chat.update([](AIChatState& state) {
            state.replyPhase = reply_phase::next(state.replyPhase, reply_phase::Event::refused);
        });
        m_chat.snack(::text(error.what()), kSendNoticeDuration, true);
        return QtFuture::makeReadyFuture();
    }
}

QFuture<void> AIChatSendRoad::sendLocally(const QString& text) {
    if (!json_member::boolAt(m_chat.state().status, "loaded").value_or(false)) {
        m_chat.snack(QStringLiteral("Model still loading…"), kSendNoticeDuration, true);
        return QtFuture::makeReadyFuture();
    }
    ++m_chat.m_replyCount;
    m_chat.update([&text](AIChatState& state) {
        KessalJson turns = state.turns;
        turns.push_back(ChatTurn::sent(text).toJson());
        state.turns = std::move(turns);
        state.replyPhase = reply_phase::next(state.replyPhase, reply_phase::Event::sentLocally);
        state.lastStreamSeq = -1;
        state.lastStreamPhase.clear();
        state.lastStreamDetail.clear();
    });
    m_chat.resetStreamReactions();
    m_chat.scrollToEnd();
    KessalEngine& engine = m_chat.engine();
    if (engine.aiChatGenerate(text.toStdString(), replyTokenLimit(m_chat.state().settings)) < 0) {
        refuseReply();
        return QtFuture::makeReadyFuture();
    }
    streamIntoLastTurn();
    // The wait's steps take the stream as the poll does, parsed through the background.
    const AIChatServices& services = m_chat.services();
    auto wait = waitForChatGenerate(engine, &m_chat, {[this] { m_chat.applyStreamChunk(); }, replyTextSink(true)},
                                    services.nowMs, services.timing);
    return followReply(wait, [this] { m_chat.completeReply(m_chat.engine().aiTask(), true); });
}

QFuture<void> AIChatSendRoad::sendThroughPlex(const QString& text) {
    m_chat.update([&text](AIChatState& state) {
        KessalJson turns = state.turns;
        turns.push_back(ChatTurn::sent(text).toJson());
        state.turns = std::move(turns);
        state.replyPhase = reply_phase::next(state.replyPhase, reply_phase::Event::sentToHost);
    });
    m_chat.scrollToEnd();
    KessalEngine& engine = m_chat.engine();
    if (engine.plexClientGenerate(text.toStdString(), replyTokenLimit(m_chat.state().settings)) < 0) {
        refuseReply();
        return QtFuture::makeReadyFuture();
    }
    streamIntoLastTurn();
    const AIChatServices& services = m_chat.services();
    auto wait = waitForPlexGenerate(engine, &m_chat, replyTextSink(false), services.nowMs, kPlexStepMs,
                                    services.timing.replyLimitMs);
    return followReply(wait, {});
}

std::function<void(const QString&)> AIChatSendRoad::replyTextSink(bool withReactions) {
    return [this, withReactions](const QString& reply) {
        if (!m_chat.mounted() || m_chat.state().turns.empty()) {
            return;
        }
        m_chat.update([&reply](AIChatState& state) {
            state.turns = chat_turns::withTurn(std::move(state.turns), state.streamTurnIndex,
                                               [&reply](ChatTurn& turn) { turn.setAssistant(reply); });
        });
        if (withReactions) {
            m_chat.processStreamReactions(reply);
        }
        m_chat.scrollToEnd();
    };
}

QFuture<void> AIChatSendRoad::followReply(QFuture<void> wait, std::function<void()> complete) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    const bool local = static_cast<bool>(complete);
    whenFinished(wait, &m_chat, [this, promise, local, complete = std::move(complete)](QFuture<void> finished) {
        if (m_chat.mounted()) {
            QString failure;
            try {
                finished.waitForFinished();
                if (complete) {
                    complete();
                }
            } catch (const ChatWaitError& error) {
                failure = QStringLiteral("Exception: ") + ::text(error.what());
            } catch (const StorageError& error) {
                failure = error.message();
            } catch (const std::exception& error) {
                failure = ::text(error.what());
            }
            if (!failure.isEmpty() && local) {
                failReply(failure);
            } else if (!failure.isEmpty()) {
                m_chat.snack(failure, kSendNoticeDuration, true);
            }
            endReply();
        }
        promise->finish();
    });
    return promise->future();
}

void AIChatSendRoad::refuseReply() {
    const QString error = QString::fromStdString(m_chat.engine().lastError());
    m_chat.update([](AIChatState& state) {
        state.replyPhase = reply_phase::next(state.replyPhase, reply_phase::Event::refused);
    });
    m_chat.snack(error, kSendNoticeDuration, true);
}

void AIChatSendRoad::streamIntoLastTurn() {
    m_chat.update([](AIChatState& state) { state.streamTurnIndex = static_cast<int>(state.turns.size()) - 1; });
}

void AIChatSendRoad::failReply(const QString& text) {
    m_chat.snack(text, kSendNoticeDuration, true);
    m_chat.update([](AIChatState& state) {
        state.turns = chat_turns::withoutEmptyReply(std::move(state.turns), state.streamTurnIndex);
    });
}

void AIChatSendRoad::endReply() {
    ++m_chat.m_replyCount;
    m_chat.update([](AIChatState& state) {
        state.replyPhase = reply_phase::next(state.replyPhase, reply_phase::Event::replyEnded);
        state.streamTurnIndex.reset();
    });
}
