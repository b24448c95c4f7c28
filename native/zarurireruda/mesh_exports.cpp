// The mesh link: this device's channel, a link to a channel (sim-desk, or this process while it hosts), and the
// event queue the chat page drains. A link to sim-desk brings a relayed prompt and reply after kRelayPairMs; after
// each local chat reply the sim peer answers once more, at most kPeerAnswersPerJoin times per join.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "zarurireruda/ai_task.h"
#include "zarurireruda/call_entry.h"
#include "zarurireruda/chat_reply.h"
#include "zarurireruda/chat_state.h"
#include "zarurireruda/clock.h"
#include "zarurireruda/file_text.h"
#include "zarurireruda/lan_events.h"
#include "zarurireruda/lan_reply.h"
#include "zarurireruda/lan_services.h"
#include "zarurireruda/last_error.h"
#include "zarurireruda/standin_api.h"
#include "zarurireruda/state_lock.h"
#include "zarurireruda/virtual_lan.h"

using namespace zarurireruda;
using nlohmann::ordered_json;

namespace {

// These delays are unscaled; each use passes them through scaledMs before adding them to a clock
// reading.
constexpr double kRelayPairMs = 3000.0;
constexpr double kPeerAnswerMs = 1000.0;
constexpr int kPeerAnswersPerJoin = 3;
constexpr int32_t kPeerAnswerWords = 40;

struct Persona {
    std::string name;
    std::string file;
};

// One joined link. The fields from pairSent down, together with joinedAtMs, drive the sim peer's
// side of the talk, and advance uses them when peer is SimDevice. Each join builds a new object,
// which is what refills the answer quota.
struct MeshLink {
    LanPeer peer = LanPeer::Nobody;
    std::string device;
    Persona persona;
    std::string host;
    int32_t port = kMeshPort;
    std::string lane;
    double joinedAtMs = 0.0;
    bool pairSent = false;
    int answersLeft = kPeerAnswersPerJoin;
    int64_t replySeqSeen = 0;  // the chat stream's sequence of the last local reply seen
    // Set while one peer answer is pending. While it is set, a further local reply does not
    // schedule another answer.
    std::optional<double> answerDueMs;
    std::string answerTo;
};

// The link is empty while disconnected. The event queue lives beside it and not in it, so a leave
// event can still be drained after the link is gone.
struct MeshState {
    bool hosting = false;
    int32_t port = kMeshPort;
    bool autoRelay = true;
    ordered_json profile = ordered_json::object();
    std::optional<MeshLink> link;
    LanScan scan;
    LanEvents events;
};

MeshState& mesh(const Held&) {
    static MeshState& state = *new MeshState();
    return state;
}

// Records the error in the global slot and returns -1, so an export can report and leave in one
// statement.
int32_t fail(const Held& held, const std::string& error) {
    setError(held, kGlobalSlot, error);
    return -1;
}

// The fallback covers a missing key, a value that is not a text and an empty text. A value that is
// no object finds nothing and gets the fallback too, so odd entries of the emoji index do no harm.
std::string profileText(const ordered_json& profile, const char* key, const std::string& fallback) {
    const auto found = profile.find(key);
    return found != profile.end() && found->is_string() && !found->get<std::string>().empty()
               ? found->get<std::string>()
               : fallback;
}

// sim-desk's persona: the first entry of the packaged emoji index beside the executable, when there is one.
Persona simPersona() {
    // This default is returned at every step that fails below, so a join works without the
    // packaged index.
    Persona persona{"Nerd Face", "nerd_face.png"};
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return persona;
    }
    const std::filesystem::path index = exe.parent_path() / "assets" / "emoji" / "emoji_index.json";
    if (!std::filesystem::exists(index, error)) {
        return persona;
    }
    const auto text = readFileText(index);
    // Parsing runs without exceptions: a syntax error gives a discarded value and an unreadable
    // file a null one, and the array test turns both away.
    const ordered_json entries = text ? ordered_json::parse(*text, nullptr, false) : ordered_json();
    if (!entries.is_array()) {
        return persona;
    }
    for (const auto& entry : entries) {
        const std::string name = profileText(entry, "name", "");
        const std::string file = profileText(entry, "file", "");
        // Entries lacking either a name or a file are passed over, so the first complete one is
        // taken.
        if (!name.empty() && !file.empty()) {
            return Persona{name, file};
        }
    }
    return persona;
}

void pushRelay(MeshState& state, const MeshLink& link, const char* role, const std::string& text) {
    state.events.push({{"type", "relay"},
                       {"device", link.device},
                       {"emoji_name", link.persona.name},
                       {"emoji_file", link.persona.file},
                       {"role", role},
                       {"text", text}});
}

// Needs a link to be set, since it is dereferenced. The event is pushed before the reset because
// it takes the device name from the link.
void dropLink(MeshState& state) {
    state.events.push({{"type", "leave"}, {"device", state.link->device}});
    state.link.reset();
}

// Brings sim-desk's side of the conversation up to the clock.
void advance(const Held& held) {
    // No timer or thread runs the conversation here. The status and drain exports call this, so a
    // line that has come due is queued at the next poll, however late that is, and its place in
    // the queue follows the polls.
    MeshState& state = mesh(held);
    if (!state.link || state.link->peer != LanPeer::SimDevice) {
        return;
    }
    MeshLink& link = *state.link;
    const double now = clockMs();
    // The pair goes out once per link, after the scaled delay from the join. The texts use the
    // profile as it stands at this moment, so a profile set after joining still counts.
    if (!link.pairSent && now >= link.joinedAtMs + scaledMs(kRelayPairMs)) {
        link.pairSent = true;
        const std::string target = profileText(state.profile, "emoji_name", "friend");
        const std::string lane = profileText(state.profile, "lane", "zarnik");
        pushRelay(state, link, "user", "Hello " + target + ", what are you working on today?");
        pushRelay(state, link, "assistant",
                  "This is " + link.persona.name + " on " + link.device + ", trying the " + lane + " link with you.");
    }
    // The local chat is brought up to date first, so a reply that is finished by now is seen in
    // this call and not one poll later.
    advanceTask(held);
    const ChatStream& stream = chatState(held).stream;
    if (stream.phase == "done" && stream.seq != link.replySeqSeen) {
        // The reply is marked as seen even when no answer follows. One first seen before the relay
        // pair, during a pending answer or after the quota is used up is therefore skipped for
        // good, not answered later.
        link.replySeqSeen = stream.seq;
        if (link.pairSent && link.answersLeft > 0 && !link.answerDueMs) {
            link.answerDueMs = now + scaledMs(kPeerAnswerMs);
            // The text is copied now, because the stream may hold a different reply by the time
            // the answer is due.
            link.answerTo = stream.text;
        }
    }
    if (link.answerDueMs && now >= *link.answerDueMs) {
        // Counts the answers already given in this join and must be taken before the decrement: 3
        // - 3 = 0 for the first answer, 3 - 1 = 2 for the last. It is passed on as the history
        // length.
        const std::size_t answered = static_cast<std::size_t>(kPeerAnswersPerJoin - link.answersLeft);
        --link.answersLeft;
        link.answerDueMs.reset();
        pushRelay(state, link, "assistant",
                  chatReply(ReplyRequest{.systemPrompt = link.persona.name,
                                         .prompt = link.answerTo,
                                         .historyLength = answered,
                                         .profile = 1,
                                         .maxTokens = kPeerAnswerWords}));
    }
}

ordered_json statusJson(const Held& held) {
    // Asking for the status also moves the conversation on, so it can queue events that a later
    // drain returns.
    advance(held);
    const MeshState& state = mesh(held);
    ordered_json scanPeers = ordered_json::array();
    if (state.scan.foundSimDevice()) {
        scanPeers.push_back({{"device", kSimDeviceName}, {"ip", kSimDeviceIp}, {"port", kMeshPort}});
    }
    ordered_json peers = ordered_json::array();
    // There is one link at most, so peer_count is 0 or 1 and agrees with connected.
    if (state.link) {
        peers.push_back({{"emoji_name", state.link->persona.name},
                         {"device", state.link->device},
                         {"remote_host", state.link->host},
                         {"remote_port", state.link->port},
                         {"lane", state.link->lane}});
    }
    return ordered_json{{"hosting", state.hosting},
                        {"connected", state.link.has_value()},
                        {"peer_count", peers.size()},
                        {"port", state.port},
                        {"device", kLocalDeviceName},
                        {"local_ips", localIpsJson(held)},
                        {"auto_relay", state.autoRelay},
                        {"profile", state.profile},
                        {"scanning", state.scan.running()},
                        {"scan_progress", state.scan.progress()},
                        {"scan_detail", state.scan.detail()},
                        {"scan_peers", scanPeers},
                        {"peers", peers}};
}

// The host and peer are checked before the old link is touched, so a failed join leaves an
// existing link as it was. Joining again, even to the same host, drops the old link first; readers
// then see its leave event before the new join event.
int32_t join(const Held& held, const std::string& host, int32_t port) {
    MeshState& state = mesh(held);
    if (host.empty()) {
        return fail(held, "no host given");
    }
    const LanPeer peer = resolvePeer(held, host, port, kMeshPort, state.hosting);
    if (peer == LanPeer::Nobody) {
        return fail(held, kConnectionRefused);
    }
    if (state.link) {
        dropLink(state);
    }
    MeshLink link;
    link.peer = peer;
    link.host = host;
    link.port = port;
    link.joinedAtMs = clockMs();
    // The chat is advanced before its sequence is taken, so a reply that was already finished at
    // the join counts as seen and the peer does not answer it.
    advanceTask(held);
    link.replySeqSeen = chatState(held).stream.seq;
    if (peer == LanPeer::SimDevice) {
        link.device = kSimDeviceName;
        link.persona = simPersona();
        link.lane = "zarnik";
    } else {
        // This process's own channel: the peer is this device under its own profile.
        link.device = kLocalDeviceName;
        // Without a profile the name and file stay empty here; only the lane has a default.
        link.persona =
            Persona{profileText(state.profile, "emoji_name", ""), profileText(state.profile, "emoji_file", "")};
        link.lane = profileText(state.profile, "lane", "zarnik");
    }
    state.events.push({{"type", "join"}, {"device", link.device}, {"emoji_name", link.persona.name}});
    state.link = link;
    clearError(held, kGlobalSlot);
    return 0;
}

}  // namespace

namespace zarurireruda {

// Replaces the whole state, event queue included, so sequences start again at 1 and a reader must
// go back to 0 or it would miss the new events.
void resetMeshLink(const Held& held) {
    mesh(held) = MeshState{};
}

}  // namespace zarurireruda

extern "C" void KessalZarnikMeshSetProfileJSON(const char* profileJson) {
    callExport<KessalExport::KessalZarnikMeshSetProfileJSON>(
        [&] {
            const Held held = lockState();
            // A null argument reads as an empty text, which does not parse. Null, malformed JSON
            // and any value other than an object thus set an error and leave the current profile
            // in place.
            const ordered_json profile = ordered_json::parse(textArg(profileJson), nullptr, false);
            if (!profile.is_object()) {
                setError(held, kGlobalSlot, "mesh profile is not a JSON object");
                return;
            }
            mesh(held).profile = profile;
        },
        profileJson);
}

extern "C" char* KessalZarnikMeshStatusJSON(void) {
    return callExport<KessalExport::KessalZarnikMeshStatusJSON>([] {
        const Held held = lockState();
        return lanReply(held, statusJson(held));
    });
}

extern "C" char* KessalZarnikMeshDrainEventsJSON(int32_t lastSeq) {
    return callExport<KessalExport::KessalZarnikMeshDrainEventsJSON>(
        [&] {
            const Held held = lockState();
            // Advancing comes first so that a line due by now is part of this reply. The drained
            // events stay queued, so a caller that repeats an old lastSeq can receive them again.
            advance(held);
            return lanReply(held, mesh(held).events.drain(lastSeq));
        },
        lastSeq);
}

// Accepts ports 1 to 65535; 0 and 65536 are refused and change nothing. Calling it while already
// hosting replaces the port and leaves an existing link alone.
extern "C" int32_t KessalZarnikMeshHostStart(int32_t port) {
    return callExport<KessalExport::KessalZarnikMeshHostStart>(
        [&] {
            const Held held = lockState();
            if (port <= 0 || port > 65535) {
                return fail(held, "bad port");
            }
            MeshState& state = mesh(held);
            state.hosting = true;
            state.port = port;
            clearError(held, kGlobalSlot);
            return 0;
        },
        port);
}

// A link to sim-desk outlasts the end of hosting.
extern "C" void KessalZarnikMeshHostStop(void) {
    callExport<KessalExport::KessalZarnikMeshHostStop>([] {
        const Held held = lockState();
        MeshState& state = mesh(held);
        state.hosting = false;
        // A link to this process's own channel ends with it.
        if (state.link && state.link->peer == LanPeer::ThisProcess) {
            dropLink(state);
        }
    });
}

extern "C" int32_t KessalZarnikMeshJoin(const char* host, int32_t port) {
    // The temporary lock lives until the end of the full expression, so it is held for the whole
    // join.
    return callExport<KessalExport::KessalZarnikMeshJoin>([&] { return join(lockState(), textArg(host), port); }, host,
                                                          port);
}

extern "C" int32_t KessalZarnikMeshScanStart(void) {
    return callExport<KessalExport::KessalZarnikMeshScanStart>([] {
        const Held held = lockState();
        // Progress and found peers are read later through the status reply.
        mesh(held).scan.start(held);
        clearError(held, kGlobalSlot);
        return 0;
    });
}

extern "C" void KessalZarnikMeshSetAutoRelay(int32_t on) {
    // Any nonzero value turns the flag on. The temporary lock lasts to the end of the statement
    // and so covers the write.
    callExport<KessalExport::KessalZarnikMeshSetAutoRelay>([&] { mesh(lockState()).autoRelay = on != 0; }, on);
}

extern "C" void KessalZarnikMeshDisconnect(void) {
    callExport<KessalExport::KessalZarnikMeshDisconnect>([] {
        const Held held = lockState();
        MeshState& state = mesh(held);
        // Without a link this does nothing and queues no leave event.
        if (state.link) {
            dropLink(state);
        }
    });
}
