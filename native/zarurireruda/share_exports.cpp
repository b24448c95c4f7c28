// Model sharing: serving this device's .entity models, scanning for serving peers, and copying a peer's models
// through the AI task slot (phases "share_connect" and "share_download").

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "zarurireruda/ai_models.h"
#include "zarurireruda/ai_task.h"
#include "zarurireruda/call_entry.h"
#include "zarurireruda/clock.h"
#include "zarurireruda/lan_control.h"
#include "zarurireruda/lan_reply.h"
#include "zarurireruda/lan_services.h"
#include "zarurireruda/last_error.h"
#include "zarurireruda/standin_api.h"
#include "zarurireruda/state_lock.h"
#include "zarurireruda/virtual_lan.h"

using namespace zarurireruda;
using nlohmann::ordered_json;

namespace {

// The listing time is passed through scaledMs when a refresh starts; the other two go into the
// task job as they are.
constexpr double kLocalListingMs = 300.0;
constexpr double kConnectMs = 600.0;
constexpr double kCopyMsPerModel = 2000.0;
// In a download request this stands for the peer's whole offer, even when other ids are listed
// beside it.
constexpr const char* kAllModels = "*";

struct ShareState {
    bool serving = false;
    int32_t port = kModelSharingPort;
    std::vector<std::string> offered;
    std::optional<double> listingStartMs;  // the last RefreshLocal
    double listingMs = 0.0;
    // Stays true through later refreshes, so the models remain visible while a new listing runs;
    // only a reset takes it back.
    bool listed = false;  // a listing has finished once
    LanScan scan;
};

ShareState& share(const Held&) {
    // Created on first use and never freed, so no destructor runs on it at exit. A reset assigns
    // into this same object, so references to it stay valid.
    static ShareState& state = *new ShareState();
    return state;
}

// A model as a peer offers it (also the rows of local_entities).
struct OfferedModel {
    std::string repoId;
    std::string title;
    std::string dtype;
    uint64_t bytes = 0;

    ordered_json json() const { return {{"repo_id", repoId}, {"title", title}, {"dtype", dtype}, {"bytes", bytes}}; }
};

bool listingRuns(const ShareState& state) {
    // False before the first refresh. The comparison is strict, so a listing of zero length has
    // finished at once.
    return state.listingStartMs && clockMs() - *state.listingStartMs < state.listingMs;
}

// The local standalone .entity models, once a listing has finished.
std::vector<OfferedModel> localEntities(const Held& held) {
    ShareState& state = share(held);
    // No timer ends a listing: its end is noticed here, by the first read after the time has
    // passed. Reads before the first finished listing get an empty list.
    if (state.listingStartMs && !listingRuns(state)) {
        state.listed = true;
    }
    std::vector<OfferedModel> models;
    if (!state.listed) {
        return models;
    }
    // An absent key takes the default given here, so an entry without the standalone flag is
    // skipped and one without a size reports 0 bytes.
    for (const auto& entry : catalogJson(held)) {
        if (entry.value("standalone_entity", false)) {
            models.push_back(OfferedModel{entry.value("repo_id", std::string()), entry.value("title", std::string()),
                                          entry.value("entity_dtype", std::string("Q4")),
                                          entry.value("entity_bytes", uint64_t{0})});
        }
    }
    return models;
}

// What sim-desk offers; with the hostile-peer switch also an entry whose id would leave the models folder.
std::vector<OfferedModel> simDeviceOffer(const Held& held) {
    std::vector<OfferedModel> models{
        {"HuggingFaceTB/SmolLM2-360M-Instruct", "SmolLM2 360M Instruct", "Q4", 229'000'000},
        {"Qwen/Qwen2.5-0.5B-Instruct", "Qwen2.5 0.5B Instruct", "Q4", 398'000'000},
    };
    if (lanSwitches(held).hostilePeer) {
        models.push_back({"../escape", "Escape", "Q4", 1'000'000});
    }
    return models;
}

// The peer's offer as this device accepts it: entries whose id is not a valid repository id are refused.
std::vector<OfferedModel> peerOffer(const Held& held, LanPeer peer) {
    std::vector<OfferedModel> offer;
    if (peer == LanPeer::SimDevice) {
        offer = simDeviceOffer(held);
    } else if (peer == LanPeer::ThisProcess) {
        // The offer is the overlap of the offered ids and the local models, in catalog order. An
        // offered id with no local model drops out silently, and before the first finished listing
        // nothing is offered at all.
        const std::vector<std::string>& offered = share(held).offered;
        for (OfferedModel& model : localEntities(held)) {
            if (std::find(offered.begin(), offered.end(), model.repoId) != offered.end()) {
                offer.push_back(std::move(model));
            }
        }
    }
    // Runs for every kind of peer and must stay ahead of any use of the offer: copyJob later
    // passes these ids to writeEntityFile together with the models root.
    std::erase_if(offer, [](const OfferedModel& model) { return !isValidRepoId(model.repoId); });
    return offer;
}

LanPeer peerAt(const Held& held, const std::string& host, int32_t port) {
    return resolvePeer(held, host, port, kModelSharingPort, share(held).serving);
}

// A JSON array of texts; none when the text is anything else.
std::optional<std::vector<std::string>> idList(const char* text) {
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // array, so it leaves through the same check as a wrong type. An empty array is a valid, empty
    // list, and callers treat it differently from none.
    const ordered_json ids = ordered_json::parse(textArg(text), nullptr, false);
    if (!ids.is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> list;
    for (const auto& id : ids) {
        if (!id.is_string()) {
            return std::nullopt;
        }
        list.push_back(id.get<std::string>());
    }
    return list;
}

// Sharing has no engine handle, so its errors go to the global slot. Returning the -1 from here
// lets an export set the error and refuse in one statement.
int32_t shareFail(const Held& held, const std::string& error) {
    setError(held, kGlobalSlot, error);
    return -1;
}

// A job that connects for kConnectMs and then fails.
TaskJob failingJob(const std::string& phase, const std::string& error) {
    TaskJob job;
    job.phase = phase;
    job.detail = "Connecting to host\u2026";
    job.durationMs = kConnectMs;
    // The failure shows up only when the job ends, so starting the task can still succeed. The
    // text is captured by value because the job outlives this call.
    job.done = [error](const Held&) { return TaskOutcome::failure(error); };
    return job;
}

// The peer and its offer are read when the job is built. A change to the offer during the
// connection time therefore does not reach the catalog that the job delivers.
TaskJob fetchJob(const Held& held, const std::string& host, int32_t port) {
    const LanPeer peer = peerAt(held, host, port);
    if (peer == LanPeer::Nobody) {
        return failingJob("share_connect", kConnectionRefused);
    }
    ordered_json catalog = ordered_json::array();
    for (const OfferedModel& model : peerOffer(held, peer)) {
        catalog.push_back(model.json());
    }
    TaskJob job;
    job.phase = "share_connect";
    job.detail = "Connecting to host\u2026";
    job.durationMs = kConnectMs;
    job.done = [catalog, host, port](const Held&) {
        return TaskOutcome::json({{"catalog", catalog}, {"host", host}, {"port", port}});
    };
    return job;
}

// Gives each model an equal share of the time, whatever its size, and turns the position within
// that share into bytes. Models of 100 and 300 bytes at fraction 0.75: 0.75 * 2 = 1.5, so index 1
// and half of it done, which makes 100 + 150 = 250 of 400. The list must not be empty, or count -
// 1 wraps around.
void copyProgress(const std::vector<OfferedModel>& models, double fraction, ordered_json& record) {
    const std::size_t count = models.size();
    // At fraction 1 the floor equals count, one past the end. The cap keeps the last model current
    // with a share of 1, so the bytes done reach the total.
    const std::size_t index = std::min(count - 1, static_cast<std::size_t>(std::floor(fraction * count)));
    const double within = fraction * count - static_cast<double>(index);
    uint64_t total = 0;
    uint64_t done = 0;
    for (std::size_t i = 0; i < count; ++i) {
        total += models[i].bytes;
        if (i < index) {
            done += models[i].bytes;
        }
    }
    done += static_cast<uint64_t>(std::floor(within * static_cast<double>(models[index].bytes)));
    const OfferedModel& current = models[index];
    record["file_index"] = index + 1;
    record["file_total"] = count;
    // Only the file name is kept, so the folder passed in does not matter.
    record["file_name"] = entityPathFor(".", current.repoId).filename().string();
    record["bytes_done"] = done;
    record["bytes_total"] = total;
    record["detail"] =
        "Downloading " + current.title + " (" + std::to_string(index + 1) + "/" + std::to_string(count) + ")";
}

// Needs at least one model, because it reads the front. downloadJob ensures this: it tests the
// offer for the wildcard, and the export refuses an empty id list.
TaskJob copyJob(const std::vector<OfferedModel>& models, LanPeer peer, const std::string& host) {
    TaskJob job;
    job.phase = "share_download";
    job.repoId = models.front().repoId;
    job.detail = "Downloading " + models.front().title;
    job.durationMs = kCopyMsPerModel * static_cast<double>(models.size());
    // Progress is only reported here. No file is written until the done step, which then writes
    // all of them in one go.
    job.progress = [models](const Held&, double fraction, ordered_json& record) {
        copyProgress(models, fraction, record);
    };
    job.done = [models, peer, host](const Held& held) {
        // The export checked the root before starting the task, but the job ends later, so the
        // root is looked up again at the time of writing.
        const auto root = modelsRoot(held);
        if (!root) {
            return TaskOutcome::failure(kNoStorageRoot);
        }
        ordered_json copied = ordered_json::array();
        for (const OfferedModel& model : models) {
            // A model served by this process is already here.
            if (peer == LanPeer::SimDevice) {
                // The catalog entry follows only after the file is written. When a write fails,
                // the job ends there, and models copied before it keep their files and entries.
                if (!writeEntityFile(*root, model.repoId, model.dtype)) {
                    return TaskOutcome::failure("Could not write " + model.repoId);
                }
                addCatalogModel(held, CatalogModel{.repoId = model.repoId, .title = model.title});
            }
            copied.push_back(model.repoId);
        }
        return TaskOutcome::json({{"downloaded", copied}, {"host", host}});
    };
    return job;
}

// The job of a download: what the peer offers of the asked ids, or a job that fails like the connection.
TaskJob downloadJob(const Held& held, const std::string& host, int32_t port, const std::vector<std::string>& ids) {
    const LanPeer peer = peerAt(held, host, port);
    if (peer == LanPeer::Nobody) {
        return failingJob("share_download", kConnectionRefused);
    }
    const std::vector<OfferedModel> offer = peerOffer(held, peer);
    // The wildcard is looked for first, so ids next to it are not checked against the offer.
    if (std::find(ids.begin(), ids.end(), kAllModels) != ids.end()) {
        return offer.empty() ? failingJob("share_download", "The host offers no models") : copyJob(offer, peer, host);
    }
    std::vector<OfferedModel> models;
    // Keeps the order of the request. An id listed twice is added twice, which lengthens the job
    // and repeats it in the result. One id that is not offered fails the whole job before anything
    // is copied.
    for (const std::string& id : ids) {
        const auto found =
            std::find_if(offer.begin(), offer.end(), [&](const OfferedModel& model) { return model.repoId == id; });
        if (found == offer.end()) {
            return failingJob("share_download", "The host does not offer " + id);
        }
        models.push_back(*found);
    }
    return copyJob(models, peer, host);
}

// Port and offered ids are reported even while serving is off, since stopping keeps them. The
// peers list holds one entry at most.
ordered_json shareStatusJson(const Held& held) {
    ShareState& state = share(held);
    ordered_json local = ordered_json::array();
    for (const OfferedModel& model : localEntities(held)) {
        local.push_back(model.json());
    }
    ordered_json peers = ordered_json::array();
    if (state.scan.foundSimDevice()) {
        peers.push_back({{"ip", kSimDeviceIp}, {"device", kSimDeviceName}, {"port", kModelSharingPort}});
    }
    return ordered_json{{"serving", state.serving},
                        {"port", state.port},
                        {"local_ips", localIpsJson(held)},
                        {"local_loading", listingRuns(state)},
                        {"local_entities", local},
                        {"offered", state.offered},
                        {"scanning", state.scan.running()},
                        {"scan_progress", state.scan.progress()},
                        {"scan_detail", state.scan.detail()},
                        {"peers", peers}};
}

}  // namespace

namespace zarurireruda {

// Besides the serving flag this drops the offer, the finished listing and the scan, so local
// models stay hidden until another refresh has run its time.
void resetModelSharing(const Held& held) {
    share(held) = ShareState{};
}

}  // namespace zarurireruda

extern "C" char* KessalAIEntityShareStatusJSON(void) {
    return callExport<KessalExport::KessalAIEntityShareStatusJSON>([] {
        const Held held = lockState();
        return lanReply(held, shareStatusJson(held));
    });
}

extern "C" void KessalAIEntityShareRefreshLocal(void) {
    callExport<KessalExport::KessalAIEntityShareRefreshLocal>([] {
        const Held held = lockState();
        ShareState& state = share(held);
        // Only notes the start and length; listingRuns compares them with the clock. Calling again
        // during a listing starts the wait over.
        state.listingStartMs = clockMs();
        state.listingMs = scaledMs(kLocalListingMs);
    });
}

extern "C" int32_t KessalAIEntityShareSetOfferedJSON(const char* repoIdsJson) {
    return callExport<KessalExport::KessalAIEntityShareSetOfferedJSON>(
        [&] {
            const Held held = lockState();
            const auto ids = idList(repoIdsJson);
            if (!ids) {
                return shareFail(held, "model ids are not a JSON array of texts");
            }
            // All or nothing: one bad id leaves the previous offer in place. An empty array passes
            // and withdraws the offer. Ids without a local model are accepted here and left out
            // later by peerOffer.
            if (!std::all_of(ids->begin(), ids->end(), [](const std::string& id) { return isValidRepoId(id); })) {
                return shareFail(held, kBadRepoId);
            }
            share(held).offered = *ids;
            clearError(held, kGlobalSlot);
            return 0;
        },
        repoIdsJson);
}

extern "C" int32_t KessalAIEntityShareStart(int32_t port) {
    return callExport<KessalExport::KessalAIEntityShareStart>(
        [&] {
            const Held held = lockState();
            // Accepts 1 to 65535. Starting while already serving just changes the port.
            if (port <= 0 || port > 65535) {
                return shareFail(held, "bad port");
            }
            ShareState& state = share(held);
            state.serving = true;
            state.port = port;
            clearError(held, kGlobalSlot);
            return 0;
        },
        port);
}

extern "C" void KessalAIEntityShareStop(void) {
    // The temporary lock lives until the end of the full expression, so the flag is written under
    // it. Port and offer remain for the next start.
    callExport<KessalExport::KessalAIEntityShareStop>([] { share(lockState()).serving = false; });
}

extern "C" int32_t KessalAIEntityShareScanStart(void) {
    return callExport<KessalExport::KessalAIEntityShareScanStart>([] {
        const Held held = lockState();
        share(held).scan.start(held);
        clearError(held, kGlobalSlot);
        return 0;
    });
}

extern "C" int32_t KessalAIEntityShareFetchCatalogStart(const char* host, int32_t port) {
    return callExport<KessalExport::KessalAIEntityShareFetchCatalogStart>(
        [&] {
            const Held held = lockState();
            const std::string address = textArg(host);
            if (address.empty()) {
                return shareFail(held, "no host given");
            }
            // An address where nobody answers is not refused here: it gets a job that fails after
            // the connection time.
            return startTask(held, fetchJob(held, address, port));
        },
        host, port);
}

extern "C" int32_t KessalAIEntityShareDownload(const char* host, int32_t port, const char* repoIdsJson) {
    return callExport<KessalExport::KessalAIEntityShareDownload>(
        [&] {
            const Held held = lockState();
            const std::string address = textArg(host);
            const auto ids = idList(repoIdsJson);
            // The first check that fails decides the error text, and no task is started unless all
            // of them pass.
            if (address.empty()) {
                return shareFail(held, "no host given");
            }
            if (!ids) {
                return shareFail(held, "model ids are not a JSON array of texts");
            }
            if (ids->empty()) {
                return shareFail(held, "no models asked for");
            }
            // The wildcard is a request marker and not a repository id, so it is let through by
            // name.
            const bool allValid = std::all_of(
                ids->begin(), ids->end(), [](const std::string& id) { return id == kAllModels || isValidRepoId(id); });
            if (!allValid) {
                return shareFail(held, kBadRepoId);
            }
            if (!modelsRoot(held)) {
                return shareFail(held, kNoStorageRoot);
            }
            return startTask(held, downloadJob(held, address, port, *ids));
        },
        host, port, repoIdsJson);
}
