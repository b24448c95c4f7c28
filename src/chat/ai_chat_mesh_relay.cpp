/*
 * Brings the engine's mesh events into the open chat and lets the local model answer a peer's
 * reply. drain() asks the engine, takeOfDrain() picks out the new events through the background
 * runner, and handleDrain() then applies them as notices and turns. The cursor is held twice: as
 * meshLastSeq in the page's state, which a drain asks from, and in a list keyed by engine, which
 * outlives the page. Both move before the events are handled. m_parsing allows one drain at a
 * time, because the cursor stands still until a parse has been applied.
 */
#include "chat/ai_chat_mesh_relay.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QDebug>
#include <QPromise>

#include "base/json_member.h"
#include "base/kessal_json.h"
#include "base/when_finished.h"
#include "chat/ai_chat_controller.h"
#include "chat/ai_chat_mesh.h"
#include "chat/background_result.h"
#include "chat/chat_hub.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_reply.h"

namespace {

constexpr const char* kDrainEdge = "Chat mesh drain";

// The drain cursor of each engine, on the UI thread. An engine that is gone drops its cursor; one not held by a
// shared pointer is known by its address alone.
struct KeptCursor {
    // Compared as an address only and not dereferenced, so it may outlive the engine.
    const KessalEngine* engine = nullptr;
    std::weak_ptr<const KessalEngine> owner;
    // Tells an engine that is gone from one that had no shared owner: the weak pointer reports
    // expired in both cases.
    bool owned = false;
    std::int64_t seq = 0;
};

std::vector<KeptCursor>& keptCursors() {
    static std::vector<KeptCursor> cursors;
    return cursors;
}

// Expired entries go first, so a new engine placed at a dead one's address does not inherit its
// cursor. The pointer returned points into the vector and holds only until the next insertion or
// erasure.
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
    // An event without an integer "seq" does not count as seen. A number that cannot be converted
    // counts as 0, which any cursor from 0 up has passed.
    return seq != event.end() && seq->is_number_integer() &&
           json_member::toInt64(*seq, json_member::IntRule::Truncate).value_or(0) <= cursor;
}

// None rather than 0 when the number is missing, so that a caller can leave the cursor where it
// is.
std::optional<std::int64_t> seqOf(const KessalJson& event, const char* key) {
    const auto seq = event.is_object() ? event.find(key) : event.end();
    if (!event.is_object() || seq == event.end() || !seq->is_number_integer()) {
        return std::nullopt;
    }
    return json_member::toInt64(*seq, json_member::IntRule::Truncate);
}

std::size_t relayedTextSize(const KessalJson& event) {
    const auto found = event.is_object() ? event.find("text") : event.end();
    return event.is_object() && found != event.end() && found->is_string() ? found->get_ref<const std::string&>().size()
                                                                           : 0;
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

// The m_parsing check keeps a second drain from asking with the same cursor, which would bring the
// same events in twice.
void AIChatMeshRelay::drain() {
    // A conversation still being read takes no relayed turns: its turns are about to be replaced.
    if (!m_chat.state().inChat() || m_chat.state().conversationReading() || m_parsing) {
        return;
    }
    const std::int64_t cursor = m_chat.state().meshLastSeq;
    // The engine takes 32 bits while the cursor has 64. A cursor of 3000000000 is asked as
    // 2147483647, and takeOfDrain() still filters by the full value.
    const auto asked = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        cursor, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    // The engine is called here; its reply is decoded and parsed through the background, and no drain is asked for
    // until then.
    std::optional<std::string> bytes = m_chat.engine().zarnikMeshDrainBytes(asked);
    // Set after the engine call, so a call that throws leaves the flag false and a later drain can
    // run.
    m_parsing = true;
    struct Parsed {
        DrainTake take;
        std::exception_ptr failure;
    };
    const bool away = static_cast<bool>(m_chat.services().runInBackground);
    runThenApply(
        m_chat.services().runInBackground, m_chat.context(),
        [bytes = std::move(bytes), asked, cursor] {
            Parsed parsed;
            try {
                // What the drain does not take is dropped here too, not on the UI thread.
                parsed.take = takeOfDrain(kessal_reply::drainReplyOfBytes(bytes, asked), cursor);
            } catch (...) {
                // The failure travels as a value, so the apply step still gets a result and can
                // clear m_parsing.
                parsed.failure = std::current_exception();
            }
            return parsed;
        },
        [this, away, cursor](Parsed parsed) {
            // Cleared ahead of the early return below; otherwise leaving the chat during a parse
            // would stop later drains.
            m_parsing = false;
            // The page may have changed during the parse. Returning here leaves the cursor
            // unmoved, so the next drain asks from the same number.
            if (!m_chat.mounted() || !m_chat.state().inChat() || m_chat.state().conversationReading()) {
                return;
            }
            if (!parsed.failure) {
                handleDrain(parsed.take);
                m_chat.failures().succeeded(kDrainEdge);
                return;
            }
            chat_hub::unreadable(m_chat.failures(), parsed.failure, away, kDrainEdge);
        });
}

// Uses only its arguments, so it can run off the UI thread. The first pass finds where to stop,
// the second moves the events out. With cursor 10 and 300 short events numbered 11 to 310, it
// stops at index 256, whose predecessor has number 266; the next cursor is 266 and the following
// drain starts with 267.
AIChatMeshRelay::DrainTake AIChatMeshRelay::takeOfDrain(KessalJson reply, std::int64_t cursor) {
    DrainTake take;
    const auto events = reply.find("events");
    KessalJson noEvents = KessalJson::array();
    KessalJson& list = events != reply.end() && events->is_array() ? *events : noEvents;
    // The events this drain takes: the first ones after the cursor, up to the bounds, at least one.
    std::size_t end = 0;
    std::size_t taken = 0;
    std::size_t text = 0;
    for (; end < list.size(); ++end) {
        if (seenBefore(list[end], cursor)) {
            continue;
        }
        // The size is tested before the next event is added, so the total may pass the bound by
        // one event: after 900000 bytes a text of 400000 is still taken, and the one after it
        // waits.
        if (taken == kMaxEventsPerDrain || (taken > 0 && text >= kMaxTextPerDrain)) {
            break;
        }
        text += relayedTextSize(list[end]);
        ++taken;
    }
    take.nextCursor = seqOf(reply, "last_seq");
    // The loop breaks only after taking an event, so end is at least 1 here. The reply's last_seq
    // would skip the events left over, hence the number of the last one passed.
    if (end < list.size()) {
        if (const std::optional<std::int64_t> last = seqOf(list[end - 1], "seq")) {
            take.nextCursor = last;
        } else {
            // With no number to resume from, the cursor stays at last_seq and the list's size is
            // kept for the warning.
            take.unnumberedListed = list.size();
        }
    }
    for (std::size_t at = 0; at < end; ++at) {
        if (list[at].is_object() && !seenBefore(list[at], cursor)) {
            take.events.push_back(std::move(list[at]));
        }
    }
    return take;
}

void AIChatMeshRelay::handleDrain(const DrainTake& take) {
    if (take.unnumberedListed > 0) {
        qWarning().noquote() << "Chat: a mesh drain of" << take.unnumberedListed << "unnumbered events; the first"
                             << take.events.size() << "are shown";
    }
    const std::optional<std::int64_t>& nextCursor = take.nextCursor;
    // A drain, its cursor and its many relays, redraws the conversation once.
    m_chat.holdChanges();
    // The cursor moves first, so an event whose handling fails is not handled again by the next drain.
    if (nextCursor) {
        const std::int64_t seq = *nextCursor;
        keepCursor(m_chat.engine(), seq);
        if (seq != m_chat.state().meshLastSeq) {
            m_chat.update([seq](AIChatState& state) { state.meshLastSeq = seq; });
        }
    }
    DrainStatus status;
    // An event of another type is passed over, though the cursor has already moved beyond it.
    for (const KessalJson& event : take.events) {
        if (const std::optional<QString> notice = chat_mesh::notice(event)) {
            m_chat.snack(*notice);
        } else if (json_member::stringAt(event, "type").value_or(std::string()) == "relay") {
            handleRelay(event, status);
        }
    }
    m_chat.letChangesGo();
}

// The relayed text is shown first, and whether to answer it is decided afterwards. A peer's prompt
// is only shown; only a peer's reply can lead to an answer.
void AIChatMeshRelay::handleRelay(const KessalJson& event, DrainStatus& status) {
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
    if (!status.read) {
        // Marked before the call, so a status that fails is not asked for again by the other
        // relays of this drain.
        status.read = true;
        try {
            status.status = m_chat.engine().zarnikMeshStatus();
        } catch (const std::exception&) {
            // An unreadable mesh status answers no relay.
        }
    }
    if (!status.status || !chat_mesh::answersRelay(m_chat.state(), *status.status)) {
        return;
    }
    // Set before sending, so a further reply in the same drain finds a relay already being
    // answered. The count goes from 0 to 3 over three answers, and answersRelay() then refuses the
    // fourth.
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
    // The send's own result is not looked at: relaying is cleared whatever it was. The promise
    // finishes after that, so whoever waits on it sees the flag already down.
    whenFinished(m_send(chat_mesh::relayPrompt(device, personaName, text)), m_chat.context(),
                 [this, promise](QFuture<void>) {
                     m_chat.update([](AIChatState& state) { state.relaying = false; });
                     promise->finish();
                 });
    return promise->future();
}
