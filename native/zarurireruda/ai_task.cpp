/*
 * Runs one job at a time against the clock, inside the calls that read or start it. startTask
 * fills the slot, and the reading functions call advanceTask first, which either refreshes the
 * progress or hands an expired job to finish. A job's effects therefore wait for the next such
 * call, however late it comes. The record outlives its job, so the outcome stays readable after
 * the slot is free.
 */
#include "zarurireruda/ai_task.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "zarurireruda/clock.h"
#include "zarurireruda/last_error.h"

namespace zarurireruda {
namespace {

using nlohmann::ordered_json;

// realDurationMs is the scaled duration, fixed at the start; a later change of the time scale
// affects only time added by extendRunningTask.
struct RunningJob {
    TaskJob job;
    double startMs = 0.0;
    double realDurationMs = 0.0;
};

struct TaskSlot {
    ordered_json record = ordered_json::object();
    std::optional<RunningJob> running;
    std::optional<std::string> failPhase;
};

TaskSlot& slot(const Held&) {
    // Allocated once and never freed, so no destructor runs at exit while something may still use
    // the slot.
    static TaskSlot& taskSlot = *new TaskSlot();
    return taskSlot;
}

ordered_json startRecord(const TaskJob& job) {
    return ordered_json{{"phase", job.phase}, {"repo_id", job.repoId}, {"detail", job.detail},
                        {"progress", 0.0},    {"file_index", 0},       {"file_total", 0},
                        {"file_name", ""},    {"bytes_done", 0},       {"bytes_total", 0}};
}

void finish(const Held& held, TaskSlot& taskSlot) {
    // The job leaves the slot before its effects run, so they may read the slot without seeing it again.
    RunningJob ended = std::move(*taskSlot.running);
    taskSlot.running.reset();
    TaskOutcome outcome;
    // An unset switch equals no phase. The switch stays on after a failure, so the next job of
    // that phase fails too.
    if (taskSlot.failPhase == ended.job.phase) {
        outcome = TaskOutcome::failure("Simulated " + ended.job.phase + " failure");
    } else if (ended.job.done) {
        // A job whose effects fail ends with the failure; the slot never stays in the job's phase.
        try {
            outcome = ended.job.done(held);
        } catch (const std::exception& error) {
            outcome = TaskOutcome::failure(ended.job.phase + ": " + error.what());
        }
    }
    ordered_json& record = taskSlot.record;
    record["phase"] = "idle";
    record["progress"] = 1.0;
    // An empty error text means success, so a failure must carry a message to be seen as one.
    if (!outcome.error.empty()) {
        record["error"] = outcome.error;
        record["detail"] = outcome.error;
    } else {
        // A job that answers nothing (a download, a conversion) leaves no result.
        if (!outcome.result.empty()) {
            record["result"] = outcome.result;
        }
        record["detail"] = "Done";
    }
}

}  // namespace

int32_t startTask(const Held& held, TaskJob job) {
    // Ends a job whose time has passed, so its effects are applied and it does not block the new
    // one.
    advanceTask(held);
    TaskSlot& taskSlot = slot(held);
    if (taskSlot.running) {
        setError(held, kGlobalSlot, kTaskBusyError);
        return kTaskBusy;
    }
    // error and result of the last job go; the new job's phase shows from here on
    taskSlot.record = startRecord(job);
    taskSlot.running = RunningJob{std::move(job), clockMs(), 0.0};
    // Reads the duration from the slot, because job has been moved from by now.
    taskSlot.running->realDurationMs = scaledMs(taskSlot.running->job.durationMs);
    clearError(held, kGlobalSlot);
    return 0;
}

void advanceTask(const Held& held) {
    TaskSlot& taskSlot = slot(held);
    if (!taskSlot.running) {
        return;
    }
    const double elapsed = clockMs() - taskSlot.running->startMs;
    // A duration of 0 always ends here, which keeps the division below from dividing by zero.
    if (elapsed >= taskSlot.running->realDurationMs) {
        finish(held, taskSlot);
        return;
    }
    const double fraction = std::clamp(elapsed / taskSlot.running->realDurationMs, 0.0, 1.0);
    taskSlot.record["progress"] = fraction;
    if (taskSlot.running->job.progress) {
        // Runs after progress is set, so the job may overwrite that value too.
        taskSlot.running->job.progress(held, fraction, taskSlot.record);
    }
}

bool taskBusy(const Held& held) {
    advanceTask(held);
    return slot(held).running.has_value();
}

std::string taskPhase(const Held& held) {
    advanceTask(held);
    const TaskSlot& taskSlot = slot(held);
    return taskSlot.running ? taskSlot.running->job.phase : std::string("idle");
}

ordered_json taskRecord(const Held& held) {
    advanceTask(held);
    return slot(held).record;
}

bool extendRunningTask(const Held& held, const std::string& phase, double extraMs) {
    advanceTask(held);
    TaskSlot& taskSlot = slot(held);
    if (!taskSlot.running || taskSlot.running->job.phase != phase) {
        return false;
    }
    taskSlot.running->job.durationMs += extraMs;
    // The start stays put, so shown progress can fall: at scale 1, 1500 of 2000 ms is 0.75, and
    // 1000 ms more makes it 0.5.
    taskSlot.running->realDurationMs += scaledMs(extraMs);
    return true;
}

// Does not advance first: even a job whose time has passed is dropped without its effects. The
// fail switch survives.
void resetTask(const Held& held) {
    TaskSlot& taskSlot = slot(held);
    taskSlot.running.reset();
    taskSlot.record = ordered_json::object();
}

void setTaskFailPhase(const Held& held, std::optional<std::string> phase) {
    slot(held).failPhase = std::move(phase);
}

void resetTaskSlot(const Held& held) {
    resetTask(held);
    slot(held).failPhase.reset();
}

}  // namespace zarurireruda
