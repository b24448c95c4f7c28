// The multiplex: hosting one .entity model for client chats (sim-phone joins a host), scanning for hosts, and
// the client link whose remote replies stream into the status word by word.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "zarurireruda/ai_models.h"
#include "zarurireruda/call_entry.h"
#include "zarurireruda/chat_reply.h"
#include "zarurireruda/chat_state.h"
#include "zarurireruda/clock.h"
#include "zarurireruda/lan_control.h"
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

// Delay between starting a host and sim-phone asking for a slot, before scaledMs is applied.
constexpr double kClientJoinMs = 2000.0;
// The error text in startHost spells these bounds out as "1 to 8", so they have to change
// together.
constexpr int32_t kMinSlots = 1;
constexpr int32_t kMaxSlots = 8;
constexpr const char* kSimPhone = "sim-phone";
// What sim-desk serves.
constexpr const char* kSimRepo = kSmallModelId;
constexpr const char* kSimBackend = "gpu";
// A fixed figure for the scan hit; joining sim-desk does not lower it.
constexpr int32_t kSimSlotsFree = 3;

// The device name is also the key by which dropLink finds the client to remove.
struct PlexClient {
    std::string device;
    std::string slotId;
};

// One running host. Slot numbers only grow, so an id is not given out twice while the host lives;
// a new host counts from 1 again.
struct Host {
    std::string repoId;
    std::string backend;
    int32_t slotsMax = 0;
    int32_t port = kMultiplexPort;
    double simPhoneDueMs = 0.0;
    // Set once the due time has passed, whether or not sim-phone got a slot, so the attempt is
    // made once per host.
    bool simPhoneJoined = false;
    int32_t nextSlot = 1;
    std::vector<PlexClient> clients;
};

// The client side of a connection. With peer ThisProcess the link also occupies an entry in the
// clients of the host in this process, which has to be released with it.
struct Link {
    LanPeer peer = LanPeer::Nobody;
    std::string host;
    int32_t port = kMultiplexPort;
    std::string repoId;
    std::string backend;
    std::size_t requests = 0;  // the host keeps the conversation of this link's slot
};

// The reply a request is getting: pieces shown one at a time from its start.
struct Generation {
    std::vector<std::string> pieces;
    double startMs = 0.0;
    double msPerPiece = 0.0;
    std::size_t shown = 0;
};

// A generation exists only while a link does: generate demands the link and dropLink ends both.
// The stream fields outlive the generation, so a finished reply can still be read from the status.
struct PlexState {
    std::optional<Host> host;
    std::optional<Link> link;
    std::optional<Generation> generation;
    // Grows when the stream text advances and is not set back by a new request, so a poller can
    // compare it with the last value it saw.
    int64_t streamSeq = 0;
    std::string streamText;
    bool streamDone = false;
    bool streamActive = false;
    LanScan scan;
    LanEvents events;
};

// Built on first use and never deleted, so no destructor runs at process exit. The Held parameter
// makes a caller show that it has the state lock.
PlexState& plex(const Held&) {
    static PlexState& state = *new PlexState();
    return state;
}

// Records the message in the global error slot and returns the failure status, so that callers can
// fail in one statement.
int32_t plexFail(const Held& held, const std::string& error) {
    setError(held, kGlobalSlot, error);
    return -1;
}

std::optional<std::string> backendWord(int32_t backend) {
    switch (backend) {
        case kBackendCpuTiled:
            return "cpu";
        case kBackendGpu:
            return "gpu";
        case kBackendCpuSimd:
            return "cpu_simd";
        default:
            return std::nullopt;
    }
}

// Takes a slot of the host for a client; none when every slot is taken.
std::optional<std::string> takeSlot(Host& host, const std::string& device) {
    // The number is consumed only after this check, so a refused client leaves no gap: the first
    // two clients get "1" and "2" whatever was refused between them.
    if (static_cast<int32_t>(host.clients.size()) >= host.slotsMax) {
        return std::nullopt;
    }
    const std::string slot = std::to_string(host.nextSlot++);
    host.clients.push_back(PlexClient{device, slot});
    return slot;
}

// Destroys the generation, so a reference to it must not be used afterwards. The text stays in
// place as the final reply.
void endStream(PlexState& state) {
    state.generation.reset();
    state.streamActive = false;
    state.streamDone = true;
}

// Leaves the host: a slot taken on this process's own host is given back.
void dropLink(PlexState& state) {
    // The link must be set on entry. Only this process's own entry is removed; sim-phone keeps its
    // slot.
    if (state.link->peer == LanPeer::ThisProcess && state.host) {
        std::erase_if(state.host->clients, [](const PlexClient& client) { return client.device == kLocalDeviceName; });
    }
    // A reply cut short reports its error before the disconnect, so a reader of the events learns
    // of the failure first.
    if (state.generation) {
        endStream(state);
        state.events.push({{"type", "error"}, {"error", "connection closed"}});
    }
    state.link.reset();
    state.events.push({{"type", "disconnected"}});
}

// Brings the host's clients and the stream up to the clock.
void advancePlex(const Held& held) {
    // Nothing here runs on a timer; host and stream move only when a call comes in, and one late
    // call catches up on everything that fell due.
    PlexState& state = plex(held);
    const double now = clockMs();
    if (state.host && !state.host->simPhoneJoined && now >= state.host->simPhoneDueMs) {
        // The flag is set before the network is checked. If the network is off at that moment,
        // sim-phone does not join this host later either.
        state.host->simPhoneJoined = true;
        if (lanOn(held)) {
            takeSlot(*state.host, kSimPhone);
        }
    }
    if (!state.generation) {
        return;
    }
    Generation& generation = *state.generation;
    const double elapsed = now - generation.startMs;
    // At 50 ms a piece, 120 ms after the start gives floor(2.4) = 2 pieces, capped at the length
    // of the reply. A pace of zero shows everything at once and avoids dividing by zero.
    const std::size_t due =
        generation.msPerPiece <= 0.0
            ? generation.pieces.size()
            : std::min(generation.pieces.size(), static_cast<std::size_t>(std::floor(elapsed / generation.msPerPiece)));
    // However many pieces fell due since the last call, the sequence rises by one, because the
    // text is replaced as a whole.
    if (due > generation.shown) {
        generation.shown = due;
        state.streamText = firstPieces(generation.pieces, due);
        ++state.streamSeq;
    }
    // An empty reply ends here on the first pass, as 0 equals 0. This stays the last step because
    // endStream destroys what the reference points to.
    if (generation.shown == generation.pieces.size()) {
        endStream(state);
    }
}

ordered_json clientsJson(const Host& host) {
    ordered_json clients = ordered_json::array();
    for (const PlexClient& client : host.clients) {
        clients.push_back({{"device", client.device}, {"slot_id", client.slotId}});
    }
    return clients;
}

ordered_json plexStatusJson(const Held& held) {
    // Comes first so that the snapshot includes clients and words due by now.
    advancePlex(held);
    const PlexState& state = plex(held);
    ordered_json status{{"hosting", state.host.has_value()},
                        {"connected", state.link.has_value()},
                        {"port", state.host ? state.host->port : kMultiplexPort},
                        {"local_ips", localIpsJson(held)},
                        {"scanning", state.scan.running()},
                        {"scan_progress", state.scan.progress()},
                        {"scan_detail", state.scan.detail()},
                        {"scan_hits", ordered_json::array()}};
    if (state.scan.foundSimDevice()) {
        status["scan_hits"].push_back({{"ip", kSimDeviceIp},
                                       {"port", kMultiplexPort},
                                       {"device", kSimDeviceName},
                                       {"repo_id", kSimRepo},
                                       {"backend", kSimBackend},
                                       {"slots_free", kSimSlotsFree}});
    }
    // The host's keys appear only while hosting, and the remote keys below only while linked, so a
    // reader must allow for their absence. The stream keys are present in either case.
    if (state.host) {
        status["repo_id"] = state.host->repoId;
        status["backend"] = state.host->backend;
        status["slots_used"] = state.host->clients.size();
        status["slots_max"] = state.host->slotsMax;
        status["clients"] = clientsJson(*state.host);
    }
    if (state.link) {
        status["remote_host"] = state.link->host;
        status["remote_port"] = state.link->port;
        status["remote_repo"] = state.link->repoId;
        status["remote_backend"] = state.link->backend;
    }
    status["stream_seq"] = state.streamSeq;
    status["stream_text"] = state.streamText;
    status["stream_done"] = state.streamDone;
    status["stream_active"] = state.streamActive;
    return status;
}

// The checks run in a fixed order and the first one that fails names the error. The state is left
// as it was until all of them have passed.
int32_t startHost(const Held& held, const char* repoIdArg, int32_t backend, int32_t slots, int32_t port) {
    PlexState& state = plex(held);
    const auto repoId = checkedRepoId(held, repoIdArg);
    if (!repoId) {
        return -1;
    }
    const auto root = modelsRoot(held);
    if (!root) {
        return plexFail(held, kNoStorageRoot);
    }
    if (!entityExists(*root, *repoId)) {
        return plexFail(held, "No .entity file for " + *repoId);
    }
    const auto word = backendWord(backend);
    if (!word) {
        return plexFail(held, "unknown backend " + std::to_string(backend));
    }
    if (slots < kMinSlots || slots > kMaxSlots) {
        return plexFail(held, "client slots must be 1 to 8");
    }
    if (port <= 0 || port > 65535) {
        return plexFail(held, "bad port");
    }
    // A second start does not replace the running host; it has to be stopped first.
    if (state.host) {
        return plexFail(held, "The multiplex host is already running");
    }
    Host host;
    host.repoId = *repoId;
    host.backend = *word;
    host.slotsMax = slots;
    host.port = port;
    host.simPhoneDueMs = clockMs() + scaledMs(kClientJoinMs);
    state.host = host;
    clearError(held, kGlobalSlot);
    return 0;
}

int32_t joinPlex(const Held& held, const std::string& host, int32_t port) {
    PlexState& state = plex(held);
    if (host.empty()) {
        return plexFail(held, "no host given");
    }
    // The peer is resolved before the old link is touched, so a refused connection leaves the
    // present link working.
    const LanPeer peer = resolvePeer(held, host, port, kMultiplexPort, state.host.has_value());
    if (peer == LanPeer::Nobody) {
        return plexFail(held, kConnectionRefused);
    }
    // Must come before takeSlot. On a host in this process with a single slot, joining again would
    // otherwise find that slot held by our own old link.
    if (state.link) {
        dropLink(state);
    }
    // Starts with what sim-desk serves; a join to this process's own host replaces the model and
    // backend with the real ones.
    Link link{peer, host, port, kSimRepo, kSimBackend, 0};
    if (peer == LanPeer::ThisProcess) {
        if (!takeSlot(*state.host, kLocalDeviceName)) {
            return plexFail(held, "host busy: every client slot is taken");
        }
        link.repoId = state.host->repoId;
        link.backend = state.host->backend;
    }
    state.link = link;
    state.events.push({{"type", "connected"}, {"remote_host", host}});
    clearError(held, kGlobalSlot);
    return 0;
}

int32_t generate(const Held& held, const std::string& prompt, int32_t maxTokens) {
    // Lets a reply whose time is up finish first, so it does not block the next request as still
    // streaming.
    advancePlex(held);
    PlexState& state = plex(held);
    if (!state.link) {
        return plexFail(held, "Not connected to a multiplex host");
    }
    if (state.generation) {
        return plexFail(held, "A reply is still streaming");
    }
    Link& link = *state.link;
    state.streamText.clear();
    state.streamDone = false;
    state.streamActive = true;
    clearError(held, kGlobalSlot);
    // With this switch on, the call itself still returns 0 and the failure arrives as an event.
    // The sequence is raised so that a poller notices the empty, finished stream.
    if (lanSwitches(held).plexError) {
        endStream(state);
        ++state.streamSeq;
        state.events.push({{"type", "error"}, {"error", "host busy"}});
        return 0;
    }
    // The count is passed before it is raised, so the first request on a link has a history length
    // of 0. Requests failed by the switch above are not counted.
    const std::string reply = chatReply(ReplyRequest{.systemPrompt = {},
                                                     .prompt = prompt,
                                                     .historyLength = link.requests++,
                                                     .profile = 0,
                                                     .maxTokens = maxTokens,
                                                     .thinking = isThinkingModel(link.repoId),
                                                     .mode = currentReplyMode(held)});
    state.generation = Generation{replyPieces(reply), clockMs(), scaledMs(1000.0 / kStreamWordsPerSecond), 0};
    // When the scaled pace is zero, this makes the whole reply readable before the call returns.
    advancePlex(held);
    return 0;
}

}  // namespace

namespace zarurireruda {

void resetMultiplex(const Held& held) {
    // Drops the host, link, stream, scan and queued events together, without sending a
    // disconnected event.
    plex(held) = PlexState{};
}

}  // namespace zarurireruda

extern "C" char* KessalPlexStatusJSON(void) {
    return callExport<KessalExport::KessalPlexStatusJSON>([] {
        const Held held = lockState();
        return lanReply(held, plexStatusJson(held));
    });
}

extern "C" char* KessalPlexDrainEventsJSON(int32_t lastSeq) {
    return callExport<KessalExport::KessalPlexDrainEventsJSON>(
        [&] {
            const Held held = lockState();
            advancePlex(held);
            LanEvents& events = plex(held).events;
            // The reply is built before the queue is emptied below, or there would be nothing left
            // to return.
            const ordered_json reply = events.drain(lastSeq);
            // The queue hands each event over once.
            events.dropThrough(events.lastSeq());
            return lanReply(held, reply);
        },
        lastSeq);
}

extern "C" int32_t KessalPlexHostStart(const char* repoId, int32_t backend, int32_t slots, int32_t port) {
    // The temporary from lockState() lives until the full expression ends, so the whole of
    // startHost runs under the lock.
    return callExport<KessalExport::KessalPlexHostStart>(
        [&] { return startHost(lockState(), repoId, backend, slots, port); }, repoId, backend, slots, port);
}

extern "C" void KessalPlexHostStop(void) {
    callExport<KessalExport::KessalPlexHostStop>([] {
        const Held held = lockState();
        PlexState& state = plex(held);
        // Our own link goes first, while the host it refers to still exists; a link to another
        // peer survives the stop.
        if (state.link && state.link->peer == LanPeer::ThisProcess) {
            dropLink(state);
        }
        state.host.reset();
    });
}

extern "C" void KessalPlexScanStart(void) {
    callExport<KessalExport::KessalPlexScanStart>([] {
        const Held held = lockState();
        plex(held).scan.start(held);
    });
}

extern "C" int32_t KessalPlexJoin(const char* host, int32_t port, const char* reserved) {
    return callExport<KessalExport::KessalPlexJoin>([&] { return joinPlex(lockState(), textArg(host), port); }, host,
                                                    port, reserved);
}

extern "C" void KessalPlexDisconnect(void) {
    callExport<KessalExport::KessalPlexDisconnect>([] {
        const Held held = lockState();
        PlexState& state = plex(held);
        // dropLink reads the link without checking it, so disconnecting twice is caught here and
        // does nothing.
        if (state.link) {
            dropLink(state);
        }
    });
}

extern "C" int32_t KessalPlexClientGenerate(const char* prompt, int32_t maxTokens, const char* reserved) {
    return callExport<KessalExport::KessalPlexClientGenerate>(
        [&] { return generate(lockState(), textArg(prompt), maxTokens); }, prompt, maxTokens, reserved);
}
