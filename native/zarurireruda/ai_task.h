#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "zarurireruda/state_lock.h"

namespace zarurireruda {

// The one background AI task of the library. Model downloads and conversions, test runs, chat loads and
// replies, library work and model copies from a peer all run in this slot, one job at a time. There are no
// threads: a job's progress is computed from the clock whenever the slot is read, and its effects are applied
// on the first read after its (scaled) duration has passed.
//
// Use (everything under the state lock):
//
//     TaskJob job;
//     job.phase = "share_download";
//     job.repoId = firstId;                       // "" for jobs without a model
//     job.durationMs = 2000.0 * ids.size();       // simulated time; the time scale applies
//     job.progress = [](const Held&, double fraction, nlohmann::ordered_json& record) {
//         record["bytes_done"] = ...;             // detail, file_* and bytes_* as the job likes
//     };
//     job.done = [ids](const Held& held) {        // runs once, at the end; not run when the job fails
//         ...write files, addCatalogModel(...)...
//         return TaskOutcome::text("...");        // or TaskOutcome::json(...), or TaskOutcome::failure("...")
//     };
//     if (startTask(held, std::move(job)) != 0) return -3;  // error "Another AI task is running" is set
//
// The record: {phase, repo_id, detail, progress, file_index, file_total, file_name, bytes_done, bytes_total,
// error, result}. startTask sets the phase at once and clears error and result; when the job ends the phase is
// "idle", progress 1, and error or result (none for a job with an empty result) stay until the next start or reset. A
// reset clears the record to {} and drops the running job without its effects. The control switch {"task_fail":
// "<phase>"} makes a job of that phase end idle with the error "Simulated <phase> failure" instead of running `done`.

// How a job ended: its result text (a JSON object as text where the readers decode one; empty for a job that
// answers nothing, as a download or a conversion), or an error.
struct TaskOutcome {
    std::string result;
    std::string error;

    static TaskOutcome text(std::string result) { return TaskOutcome{std::move(result), std::string()}; }
    static TaskOutcome json(const nlohmann::ordered_json& result) { return text(result.dump()); }
    static TaskOutcome failure(std::string error) { return TaskOutcome{std::string(), std::move(error)}; }
};

struct TaskJob {
    std::string phase;
    std::string repoId;
    std::string detail;  // the detail shown from the start
    double durationMs = 0.0;
    // Called on every read while the job runs, with the elapsed fraction in [0, 1); may set any record key.
    std::function<void(const Held&, double fraction, nlohmann::ordered_json& record)> progress;
    // Called once when the duration has passed; the outcome becomes the record's result or error.
    std::function<TaskOutcome(const Held&)> done;
};

inline constexpr int32_t kTaskBusy = -3;
inline constexpr const char* kTaskBusyError = "Another AI task is running";

// 0 and the job runs (the global error slot is emptied); kTaskBusy with kTaskBusyError in the global error slot
// while another job runs.
int32_t startTask(const Held&, TaskJob job);

// Brings the slot up to the clock: progress of the running job, or its end.
void advanceTask(const Held&);
// After advancing: whether a job runs, and its phase ("idle" when none runs).
bool taskBusy(const Held&);
std::string taskPhase(const Held&);
// After advancing: the record as the task export replies it.
nlohmann::ordered_json taskRecord(const Held&);

// Lengthens the running job by extraMs of simulated time when its phase is `phase`; false when no such job
// runs (a document ingest takes further files this way).
bool extendRunningTask(const Held&, const std::string& phase, double extraMs);

// Clears the record to {} and cancels the running job (no effects are applied).
void resetTask(const Held&);

// The control switch: jobs of this phase fail at their end; none switches it off.
void setTaskFailPhase(const Held&, std::optional<std::string> phase);

// Reset of the whole slot and its switch (control reset).
void resetTaskSlot(const Held&);

}  // namespace zarurireruda
