#include "chat/ai_chat_mesh_relay.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QPromise>
#include <QScopedValueRollback>

#include "base/json_member.h"
#include "base/kessal_json.h"
#include "base/when_finished.h"
#include "chat/ai_chat_controller.h"
#include "chat/ai_chat_mesh.h"
#include "chat/background_result.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_reply.h"

namespace {

constexpr const char* kDrainEdge = "Chat mesh drain";

// The drain cursor of each engine, on the UI thread. An engine that is gone drops its cursor; one not held by a
// shared pointer is known by its address alone.
struct KeptCursor {
    const KessalEngine* engine = nullptr;
    std::weak_ptr<const KessalEngine> owner;
    bool owned = false;
    std::int64_t seq = 0;
};

std::vector<KeptCursor>& keptCursors() {
    static std::vector<KeptCursor> cursors;
    return cursors;
}

KeptCursor* cursorOf(const KessalEngine& engine) {
    std::vector<KeptCursor>& cursors = keptCursors();
    std::erase_if(cursors, [](const KeptCursor& kept) { return kept.owned && kept.owner.expired(); });
    const auto found = std::find_if(cursors.begin(), cursors.end(),
                                    [&engine](const KeptCursor& kept) { return kept.engine == &engine; });
    return found == cursors.end() ? nullptr : &*found;
}

void keepCursor(const KessalEngine& engine, std::int64_t seq) {
    if (KeptCursor* kept = cursorOf(engine)) {
        kept->seq = seq;
        return;
    }
    std::weak_ptr<const KessalEngine> owner = engine.weak_from_this();
    const bool owned = !owner.expired();
    keptCursors().push_back({&engine, std::move(owner), owned, seq});
}

// An event the engine numbered at or below the cursor was handed over by an earlier drain.
bool seenBefore(const KessalJson& event, std::int64_t cursor) {
    const auto seq = event.find("seq");
    return seq != event.end() && seq->is_number_integer() &&
           json_member::toInt64(*seq, json_member::IntRule::Truncate).value_or(0) <= cursor;
}

}  // namespace

std::int64_t AIChatMeshRelay::keptCursor(const KessalEngine& engine) {
    const KeptCursor* kept = cursorOf(engine);
    return kept ? kept->seq : 0;
}

void AIChatMeshRelay::forgetCursorsForTesting() {
    keptCursors().clear();
}

KessalJson AIChatMeshRelay::profile() const {
    return chat_mesh::profile(m_chat.state());
}

void AIChatMeshRelay::syncProfile() {
    if (m_chat.state().inChat()) {
        m_chat.engine().zarnikMeshSetProfile(profile());
    }
}

void AIChatMeshRelay::drain() {
    if (!m_chat.state().inChat() || m_parsing) {
        return;
    }
    const std::int64_t cursor = m_chat.state().meshLastSeq;
    const auto asked = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        cursor, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    // The engine is called here; its reply is decoded and parsed through the background, and no drain is asked for
    // until then.
    std::optional<std::string> bytes = m_chat.engine().zarnikMeshDrainBytes(asked);
    m_parsing = true;
    struct Parsed {
        KessalJson reply;
        std::exception_ptr failure;
    };
    const bool away = static_cast<bool>(m_chat.services().runInBackground);
    runThenApply(
        m_chat.services().runInBackground, &m_chat,
        [bytes = std::move(bytes), asked] {
            Parsed parsed;
            try {
                parsed.reply = kessal_reply::drainReplyOfBytes(bytes, asked);
            } catch (...) {
                parsed.failure = std::current_exception();
            }
            return parsed;
        },
        [this, away, cursor](Parsed parsed) {
            m_parsing = false;
            if (!m_chat.mounted() || !m_chat.state().inChat()) {
                return;
            }
            if (!parsed.failure) {
                handleDrain(parsed.reply, cursor);
                m_chat.m_poll.failures().succeeded(kDrainEdge);
                return;
            }
            m_chat.unreadable(parsed.failure, away, kDrainEdge);
        });
}

void AIChatMeshRelay::handleDrain(const KessalJson& reply, std::int64_t cursor) {
    // A drain, its cursor and its many relays, redraws the conversation once.
    {
        const QScopedValueRollback hold(m_chat.m_holdingChanges, true);
        // The cursor moves first, so an event whose handling fails is not handled again by the next drain.
        const auto lastSeq = reply.find("last_seq");
        if (lastSeq != reply.end() && lastSeq->is_number_integer()) {
            const std::int64_t seq = json_member::toInt64(*lastSeq, json_member::IntRule::Truncate).value_or(0);
            keepCursor(m_chat.engine(), seq);
            if (seq != m_chat.state().meshLastSeq) {
                m_chat.update([seq](AIChatState& state) { state.meshLastSeq = seq; });
            }
        }
        const auto events = reply.find("events");
        static const KessalJson kNoEvents = KessalJson::array();
        const KessalJson& list = events != reply.end() && events->is_array() ? *events : kNoEvents;
        for (const KessalJson& event : list) {
            if (!event.is_object() || seenBefore(event, cursor)) {
                continue;
            }
            if (const std::optional<QString> notice = chat_mesh::notice(event)) {
                m_chat.snack(*notice);
            } else if (json_member::stringAt(event, "type").value_or(std::string()) == "relay") {
                handleRelay(event);
            }
        }
    }
    if (m_chat.m_changedWhileHeld) {
        m_chat.m_changedWhileHeld = false;
        emit m_chat.changed();
    }
}

void AIChatMeshRelay::handleRelay(const KessalJson& event) {
    const MeshRelay relay = chat_mesh::relayOf(event);
    const bool prompt = relay.role == QStringLiteral("user");
    if (relay.text.isEmpty() || (!prompt && relay.role != QStringLiteral("assistant"))) {
        return;
    }
    m_chat.update([&relay](AIChatState& state) { state.turns = chat_mesh::withRelay(std::move(state.turns), relay); });
    m_chat.scrollToEnd();
    if (prompt) {
        return;
    }
    KessalJson meshStatus;
    try {
        meshStatus = m_chat.engine().zarnikMeshStatus();
    } catch (const std::exception&) {
        // An unreadable mesh status answers no relay.
        return;
    }
    if (!chat_mesh::answersRelay(m_chat.state(), meshStatus)) {
        return;
    }
    m_chat.update([](AIChatState& state) {
        state.relaying = true;
        ++state.relayRounds;
    });
    relayFromPeer(relay.device, relay.personaName, relay.text);
}

QFuture<void> AIChatMeshRelay::relayFromPeer(const QString& device, const std::optional<QString>& personaName,
                                             const QString& text) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    whenFinished(m_chat.sendWithText(chat_mesh::relayPrompt(device, personaName, text)), &m_chat,
                 [this, promise](QFuture<void>) {
                     m_chat.update([](AIChatState& state) { state.relaying = false; });
                     promise->finish();
                 });
    return promise->future();
}
