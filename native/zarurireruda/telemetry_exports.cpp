// The inference telemetry service: projects (telemetry_projects), the LAN session (a host that sim-worker and then
// sim-tablet join, scan, join as a worker) and benchmark runs whose device records (telemetry_bench) fill in over
// kRunMs, each device at its own pace; the aggregate adds the fleet figures (telemetry_fleet).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "zarurireruda/call_entry.h"
#include "zarurireruda/clock.h"
#include "zarurireruda/lan_control.h"
#include "zarurireruda/lan_reply.h"
#include "zarurireruda/lan_services.h"
#include "zarurireruda/last_error.h"
#include "zarurireruda/standin_api.h"
#include "zarurireruda/state_lock.h"
#include "zarurireruda/telemetry_bench.h"
#include "zarurireruda/telemetry_fleet.h"
#include "zarurireruda/telemetry_projects.h"
#include "zarurireruda/virtual_lan.h"

using namespace zarurireruda;
using nlohmann::ordered_json;

namespace {

// Run length before scaledMs is applied in startRun. A device finishes at pace times the run
// length, so at an unscaled 5000 ms a pace of 0.5 completes after 2500 ms. A device needs a pace
// of at most 1 to be complete when the run closes.
constexpr double kRunMs = 5000.0;
constexpr const char* kSimBenchTitle = "Sim bench";

// The simulated workers that join a hosted session from the virtual LAN, in order: when and from where.
struct SimWorker {
    // A function pointer, so the constexpr table need not hold the strings of a BenchDevice.
    const BenchDevice& (*device)();
    double joinMs;
    const char* ip;
};
// Keep the join times ascending: joinDueWorkers walks the table by index and stops at the first
// entry that is not yet due.
constexpr SimWorker kSimWorkers[] = {{simWorkerDevice, 2000.0, "192.0.2.57"}, {simTabletDevice, 4000.0, "192.0.2.58"}};

// One entry of the host's worker list. startRun matches deviceId against the simulated devices to
// decide what to benchmark.
struct Worker {
    std::string deviceName;
    std::string remoteAddr;
    std::string deviceId;
};

// A snapshot taken by startRun: devices and samples are copies, so workers or samples that change
// later do not affect a run under way. startMs is on the clockMs scale and drives progress, while
// startedAt is the text shown in the records. completedAt runs parallel to devices and must have
// the same size.
struct BenchRun {
    double startMs = 0.0;
    double durationMs = 0.0;
    std::vector<BenchDevice> devices;
    ordered_json samples;
    uint64_t entityBytes = 0;
    bool mismatch = false;
    std::string startedAt;
    // When each device finished, as first seen.
    std::vector<std::optional<std::string>> completedAt;
};

// Role and hosting are separate on purpose: a host that joins its own session has the role
// "worker" while hosting stays true. Code that asks whether this device hosts must test the flag,
// not the role.
struct TelemetryState {
    std::string role = "idle";
    bool hosting = false;
    int32_t port = kTelemetryPort;
    double hostStartMs = 0.0;
    std::size_t simWorkersJoined = 0;
    std::vector<Worker> workers;
    std::string hostAddr;
    LanScan scan;
    std::optional<BenchRun> run;
    ordered_json devices = ordered_json::array();  // the live run's records, else the open project's last run
};

// The Held parameter makes callers show that they have the state lock. The object is allocated
// once and not deleted, so no destructor runs on it at process exit.
TelemetryState& telemetry(const Held&) {
    static TelemetryState& state = *new TelemetryState();
    return state;
}

// Returns -1 so that a caller can record the error and leave in one statement.
int32_t telemetryFail(const Held& held, const std::string& error) {
    setError(held, kGlobalSlot, error);
    return -1;
}

// A missing key and a value that is not a string both give an empty text.
std::string projectText(const ordered_json& project, const char* key) {
    const auto found = project.find(key);
    return found != project.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The device records at `elapsed` ms of the run: each device works through the samples at its own pace and is
// complete once it has run them all.
ordered_json runRecords(BenchRun& run, double elapsed) {
    // The records are rebuilt from the elapsed time on each call; what carries over between calls
    // is completedAt, which this function fills in.
    const std::size_t sampleCount = run.samples.size();
    ordered_json records = ordered_json::array();
    for (std::size_t d = 0; d < run.devices.size(); ++d) {
        const BenchDevice& device = run.devices[d];
        // With a pace of 0.5, a run of 5000 ms and 1000 ms elapsed this is 1000 / 2500 = 0.4. The
        // clamp holds a device that finished early at 1.
        const double fraction = std::clamp(elapsed / (device.pace * run.durationMs), 0.0, 1.0);
        // Stamped once, so later calls keep the same time. It is the moment a call first noticed
        // the completion, which can be later than the moment the device reached its last sample.
        if (fraction >= 1.0 && !run.completedAt[d]) {
            run.completedAt[d] = isoTimeNow();
        }
        const bool complete = run.completedAt[d].has_value();
        // Rounding down counts finished samples only: 0.4 of 8 samples is 3.2, so 3 runs are
        // listed and the detail reads "Sample 4/8".
        const std::size_t done =
            complete ? sampleCount
                     : std::min(sampleCount,
                                static_cast<std::size_t>(std::floor(fraction * static_cast<double>(sampleCount))));
        ordered_json runs = ordered_json::array();
        for (std::size_t i = 0; i < done; ++i) {
            // In mismatch mode the device's index is the salt. Device 0 thus keeps the unsalted
            // digests and each later device gets a different salt, which makes the outputs
            // disagree across devices.
            runs.push_back(benchRun(device, run.samples[i], i, run.mismatch ? d : 0));
        }
        // The initializers are positional and must follow the field order of BenchProgress. The
        // cap on done + 1 keeps the sample number from passing the total.
        const BenchProgress progress{
            complete ? "complete" : "running", complete ? 1.0 : fraction,
            complete ? "Done"
                     : "Sample " + std::to_string(std::min(done + 1, sampleCount)) + "/" + std::to_string(sampleCount),
            run.startedAt, run.completedAt[d]};
        ordered_json record = benchDeviceRecord(device, run.entityBytes, progress, runs);
        // The status shows each device's GPU speed-up so far; the means themselves are the aggregate's.
        if (const ordered_json means = withMeanTimings(record); means.contains("speedup")) {
            record["speedup"] = means["speedup"];
        }
        records.push_back(std::move(record));
    }
    return records;
}

// The simulated workers whose join time has come, while this device hosts and the LAN is on.
void joinDueWorkers(const Held& held, TelemetryState& state, double now) {
    // A loop, because calls may be far apart: if the first one comes 4500 unscaled ms after
    // hosting began, both workers join in it, in table order.
    while (state.hosting && state.simWorkersJoined < std::size(kSimWorkers)) {
        const SimWorker& next = kSimWorkers[state.simWorkersJoined];
        if (now < state.hostStartMs + scaledMs(next.joinMs)) {
            return;
        }
        // Counted before the LAN check, so a worker whose time comes while the LAN is off is
        // passed over for this hosting session and does not join when the LAN returns.
        ++state.simWorkersJoined;
        if (lanOn(held)) {
            const BenchDevice& device = next.device();
            state.workers.push_back(Worker{device.name, next.ip, device.id});
        }
    }
}

// Brings the session up to the clock: the worker that joins a host, and the run.
void advanceTelemetry(const Held& held) {
    // The session moves when a call gets here, not on a timer. The status, the start of a run and
    // the aggregate call this before they read the state; between such calls joins and progress
    // stand still.
    TelemetryState& state = telemetry(held);
    const double now = clockMs();
    joinDueWorkers(held, state, now);
    if (!state.run) {
        return;
    }
    const double elapsed = now - state.run->startMs;
    // Refreshed before the end test, so the call that finds the time used up still builds the
    // final records, and those are what gets saved.
    state.devices = runRecords(*state.run, elapsed);
    if (elapsed < state.run->durationMs) {
        return;
    }
    // Ending the run leaves state.devices in place, so its records stay visible and can be saved
    // to the open project. afterProjectChange drops a run when another project is opened, which
    // keeps these results with the project they were made for.
    state.run.reset();
    saveOpenProjectResults(held, state.devices);
    setOpenProjectState(held, "complete");
}

// The share of the whole run's time, not of one device. Without a run it is 0, so a finished run
// reports 0 with "running" false rather than 1. The duration test avoids a division by zero.
double runFraction(const TelemetryState& state) {
    if (!state.run || state.run->durationMs <= 0.0) {
        return 0.0;
    }
    return std::clamp((clockMs() - state.run->startMs) / state.run->durationMs, 0.0, 1.0);
}

ordered_json telemetryStatusJson(const Held& held) {
    // Must come first: it can add workers, replace the device records and end the run, all of
    // which is read below.
    advanceTelemetry(held);
    const TelemetryState& state = telemetry(held);
    const auto project = openProjectJson(held);
    ordered_json status = ordered_json::object();
    if (const auto& error = lanSwitches(held).telemetryError) {
        status["error"] = *error;
    }
    // A default ordered_json is null, so without an open project this key is present as null and
    // the id below is an empty string.
    status["project"] = project ? *project : ordered_json();
    status["active_project_id"] = project ? projectText(*project, "id") : std::string();
    status["samples_count"] = openProjectSamples(held).size();
    status["hosting"] = state.hosting;
    status["running"] = state.run.has_value();
    status["progress"] = runFraction(state);
    // The detail key exists only during a run.
    if (state.run) {
        status["detail"] = "Benchmarking " + std::to_string(state.run->samples.size()) + " samples on " +
                           std::to_string(state.run->devices.size()) + " device(s)";
    }
    status["local_ips"] = localIpsJson(held);
    status["port"] = state.port;
    status["role"] = state.role;
    status["scanning"] = state.scan.running();
    status["scan_progress"] = state.scan.progress();
    status["scan_detail"] = state.scan.detail();
    status["scan_peers"] = ordered_json::array();
    if (state.scan.foundSimDevice()) {
        status["scan_peers"].push_back(
            {{"ip", kSimDeviceIp}, {"device", kSimDeviceName}, {"title", kSimBenchTitle}, {"port", kTelemetryPort}});
    }
    status["host_addr"] = state.hostAddr;
    status["device_name"] = localBenchDevice().name;
    status["connected_workers"] = ordered_json::array();
    for (const Worker& worker : state.workers) {
        status["connected_workers"].push_back(
            {{"device_name", worker.deviceName}, {"remote_addr", worker.remoteAddr}, {"device_id", worker.deviceId}});
    }
    status["devices"] = state.devices;
    return status;
}

// A change of the open project ends a run that belongs to the old one and shows the new one's results.
void afterProjectChange(const Held& held) {
    TelemetryState& state = telemetry(held);
    // The unfinished run is dropped without saving; its records would otherwise be written to the
    // newly opened project.
    state.run.reset();
    state.devices = openProjectResults(held);
}

int32_t startRun(const Held& held) {
    // Closes a run whose time is up, which would otherwise be refused below as still going, and
    // lets due workers join before the device list is fixed.
    advanceTelemetry(held);
    TelemetryState& state = telemetry(held);
    const auto project = openProjectJson(held);
    if (!project) {
        return telemetryFail(held, "Open a project first");
    }
    if (!project->contains("entity_file")) {
        return telemetryFail(held, "Import a .entity model first");
    }
    const ordered_json samples = openProjectSamples(held);
    if (samples.empty()) {
        return telemetryFail(held, "Import samples first");
    }
    // This also refuses a host that has joined its own session, since joining changed its role.
    if (state.role == "worker") {
        return telemetryFail(held, "Only the host starts the benchmark");
    }
    if (state.run) {
        return telemetryFail(held, "A benchmark run is already going");
    }
    BenchRun run;
    run.startMs = clockMs();
    run.durationMs = scaledMs(kRunMs);
    // The local device is always index 0, followed by the workers in join order. With hosting
    // begun 3000 unscaled ms ago only the first simulated worker is in, so the run has two
    // devices; one that joins later is not added.
    run.devices.push_back(localBenchDevice());
    for (const Worker& worker : state.workers) {
        for (const SimWorker& sim : kSimWorkers) {
            if (worker.deviceId == sim.device().id) {
                run.devices.push_back(sim.device());
            }
        }
    }
    // One empty slot per device; runRecords indexes this vector by device without a bounds check.
    run.completedAt.resize(run.devices.size());
    run.samples = samples;
    const auto bytes = project->find("entity_bytes");
    // A missing size, or one not stored as an unsigned number, becomes 0 instead of throwing.
    run.entityBytes = bytes != project->end() && bytes->is_number_unsigned() ? bytes->get<uint64_t>() : 0;
    run.mismatch = lanSwitches(held).telemetryMismatch;
    run.startedAt = isoTimeNow();
    state.run = run;
    setOpenProjectState(held, "running");
    // Replaces the previous results with the new run's first records at once, without waiting for
    // the next status call.
    advanceTelemetry(held);
    clearError(held, kGlobalSlot);
    return 0;
}

// Leaves role and hostAddr to the caller, because joining and stopping set them differently. A run
// under way goes on, as it has its own copy of the devices.
void stopHosting(TelemetryState& state) {
    state.hosting = false;
    state.workers.clear();
    state.simWorkersJoined = 0;
}

int32_t joinTelemetry(const Held& held, const std::string& host, int32_t port) {
    TelemetryState& state = telemetry(held);
    if (host.empty()) {
        return telemetryFail(held, "no host given");
    }
    // The hosting flag is passed on as part of the lookup. Until this has found a peer nothing is
    // changed, so a failed join keeps the current role and workers.
    const LanPeer peer = resolvePeer(held, host, port, kTelemetryPort, state.hosting);
    if (peer == LanPeer::Nobody) {
        return telemetryFail(held, kConnectionRefused);
    }
    // Joining the simulated device gives up this device's own session. Any other peer found here
    // leaves hosting alone and lists this device among its own workers, once even when the join is
    // repeated.
    if (peer == LanPeer::SimDevice) {
        stopHosting(state);
    } else {
        const BenchDevice& self = localBenchDevice();
        const bool listed = std::any_of(state.workers.begin(), state.workers.end(),
                                        [&](const Worker& worker) { return worker.deviceId == self.id; });
        if (!listed) {
            state.workers.push_back(Worker{self.name, host, self.id});
        }
    }
    state.role = "worker";
    state.hostAddr = host;
    clearError(held, kGlobalSlot);
    return 0;
}

}  // namespace

namespace zarurireruda {

void resetTelemetry(const Held& held) {
    // Assigns fresh contents to the same object, so references from telemetry() stay valid. The
    // projects keep their own state and are reset separately.
    telemetry(held) = TelemetryState{};
    resetTelemetryProjects(held);
}

}  // namespace zarurireruda

extern "C" char* KessalInferReportStatusJSON(void) {
    return callExport<KessalExport::KessalInferReportStatusJSON>([] {
        // The lock is held until the reply has been built, so the status is one consistent
        // snapshot.
        const Held held = lockState();
        return lanReply(held, telemetryStatusJson(held));
    });
}

extern "C" char* KessalInferReportListProjectsJSON(void) {
    return callExport<KessalExport::KessalInferReportListProjectsJSON>([] {
        const Held held = lockState();
        return lanReply(held, listProjects(held));
    });
}

extern "C" char* KessalInferReportCreateProjectJSON(const char* title, const char* businessName, int32_t sweep) {
    return callExport<KessalExport::KessalInferReportCreateProjectJSON>(
        [&] {
            const Held held = lockState();
            // Any non-zero sweep counts as true.
            return lanReply(held, createProject(held, textArg(title), textArg(businessName), sweep != 0));
        },
        title, businessName, sweep);
}

extern "C" int32_t KessalInferReportOpenProject(const char* projectId) {
    return callExport<KessalExport::KessalInferReportOpenProject>(
        [&] {
            const Held held = lockState();
            const int32_t status = openProject(held, textArg(projectId));
            // A failed open leaves the run and the shown results alone. A successful one ends the
            // run, even if the same project was already open.
            if (status == 0) {
                afterProjectChange(held);
            }
            return status;
        },
        projectId);
}

extern "C" int32_t KessalInferReportDeleteProject(const char* projectId) {
    return callExport<KessalExport::KessalInferReportDeleteProject>(
        [&] {
            const Held held = lockState();
            // Comparing before and after tells whether the open project was the one deleted.
            // Deleting another project must not end the run.
            const bool wasOpen = openProjectJson(held).has_value();
            const int32_t status = deleteProject(held, textArg(projectId));
            if (status == 0 && wasOpen && !openProjectJson(held)) {
                afterProjectChange(held);
            }
            return status;
        },
        projectId);
}

extern "C" int32_t KessalInferReportImportEntity(const char* path) {
    return callExport<KessalExport::KessalInferReportImportEntity>(
        [&] { return importEntity(lockState(), textArg(path)); }, path);
}

extern "C" int32_t KessalInferReportImportSamplesFile(const char* path) {
    return callExport<KessalExport::KessalInferReportImportSamplesFile>(
        [&] { return importSamples(lockState(), textArg(path)); }, path);
}

extern "C" int32_t KessalInferReportHostStart(int32_t port) {
    return callExport<KessalExport::KessalInferReportHostStart>(
        [&] {
            const Held held = lockState();
            if (port <= 0 || port > 65535) {
                return telemetryFail(held, "bad port");
            }
            TelemetryState& state = telemetry(held);
            // Starting again while hosting succeeds but changes nothing: the first port, the
            // workers and the join schedule stay as they are.
            if (!state.hosting) {
                state.hosting = true;
                state.port = port;
                state.role = "host";
                state.hostAddr.clear();
                state.workers.clear();
                // The join times of the simulated workers count from here, so a new session
                // replays them from the beginning.
                state.hostStartMs = clockMs();
                state.simWorkersJoined = 0;
            }
            clearError(held, kGlobalSlot);
            return 0;
        },
        port);
}

extern "C" void KessalInferReportHostStop(void) {
    callExport<KessalExport::KessalInferReportHostStop>([] {
        const Held held = lockState();
        TelemetryState& state = telemetry(held);
        // Read before stopHosting clears the flag. A worker joined to another host keeps its role
        // and host address; one joined to its own session becomes idle along with it.
        const bool joinedHere = state.role == "worker" && state.hosting;
        stopHosting(state);
        if (state.role == "host" || joinedHere) {
            state.role = "idle";
            state.hostAddr.clear();
        }
    });
}

extern "C" int32_t KessalInferReportScanStart(void) {
    return callExport<KessalExport::KessalInferReportScanStart>([] {
        const Held held = lockState();
        telemetry(held).scan.start(held);
        clearError(held, kGlobalSlot);
        return 0;
    });
}

extern "C" int32_t KessalInferReportJoin(const char* host, int32_t port) {
    return callExport<KessalExport::KessalInferReportJoin>(
        [&] { return joinTelemetry(lockState(), textArg(host), port); }, host, port);
}

extern "C" int32_t KessalInferReportStartRun(void) {
    return callExport<KessalExport::KessalInferReportStartRun>([] { return startRun(lockState()); });
}

extern "C" char* KessalInferReportAggregateJSON(const char* filter) {
    return callExport<KessalExport::KessalInferReportAggregateJSON>(
        [&] {
            const Held held = lockState();
            advanceTelemetry(held);
            // A reference into the shared state, valid here because the lock is held and the
            // records are not advanced again in this call.
            const ordered_json& devices = telemetry(held).devices;
            // This switch gives a reply with a null project, the records without means and a
            // summary without the fleet comparisons.
            if (lanSwitches(held).telemetryAggregateWithoutProject) {
                return lanReply(held, ordered_json{{"project", nullptr},
                                                   {"devices", devices},
                                                   {"summary", benchSummary(devices, std::nullopt, false)},
                                                   {"generated_at", isoTimeNow()}});
            }
            const auto project = openProjectJson(held);
            ordered_json withMeans = ordered_json::array();
            for (const ordered_json& device : devices) {
                // The means go into copies; the stored records stay without them.
                withMeans.push_back(withMeanTimings(device));
            }
            // Must be computed before the reply is built, since withMeans is moved into it.
            ordered_json summary = benchSummary(withMeans, project, true);
            return lanReply(held, ordered_json{{"project", project ? *project : ordered_json()},
                                               {"devices", std::move(withMeans)},
                                               {"summary", std::move(summary)},
                                               {"generated_at", isoTimeNow()}});
        },
        filter);
}
