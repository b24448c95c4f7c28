/*
 * Derives what one row of a model list displays from two raw JSON values, a catalog entry and the
 * current task record. row gathers the parts, and rowActive is the shared test that ties the task
 * to an entry: it steers the status line, the tints and whether progress is shown. Missing fields
 * fall back to defaults, so a sparse entry still gives a complete row.
 */
#include "models/models_page_rules.h"

#include <algorithm>
#include <string>

#include "base/json_member.h"
#include "base/kessal_json.h"
#include "base/qt_text.h"
#include "models/ai_task_record.h"

namespace models_page {

QString rowTitle(const KessalJson& entry) {
    // Falls back from the title to the repo id and then to "?".
    return toQString(
        json_member::stringAt(entry, "title").value_or(json_member::stringAt(entry, "repo_id").value_or("?")));
}

bool rowActive(const KessalJson& entry, const KessalJson& task) {
    const std::string repoId = json_member::stringAt(task, "repo_id").value_or(std::string());
    // The empty check matters because an entry without a repo id also reads as "": without it, a
    // job that belongs to no model would mark such a row as active.
    return aiTaskPhase(task) != "idle" && !repoId.empty() &&
           repoId == json_member::stringAt(entry, "repo_id").value_or(std::string());
}

QString statusLine(const KessalJson& entry, const KessalJson& task) {
    // A running job of this model hides the installed state. The texts below it describe the entry
    // at rest, the .entity file first.
    if (rowActive(entry, task)) {
        const std::string phase = aiTaskPhase(task);
        if (phase == "download") {
            const long long total =
                json_member::int64At(task, "file_total", json_member::IntRule::Truncate).value_or(0);
            // A count is shown only when the total is known: index 2 of total 5 gives "Downloading
            // 2 of 5…", while total 0 falls back to the detail text.
            if (total >= 1) {
                return QStringLiteral("Downloading %1 of %2…")
                    .arg(json_member::int64At(task, "file_index", json_member::IntRule::Truncate).value_or(0))
                    .arg(total);
            }
            return toQString(json_member::stringAt(task, "detail").value_or("Downloading…"));
        }
        if (phase == "share_download") {
            return toQString(json_member::stringAt(task, "detail").value_or("LAN download…"));
        }
        // Without a detail the raw phase name is shown, so a phase not handled above still gives a
        // text.
        return toQString(json_member::stringAt(task, "detail").value_or(phase));
    }
    const bool hf = json_member::boolAt(entry, "hf_installed").value_or(false);
    if (json_member::boolAt(entry, "entity_exists").value_or(false)) {
        return ".entity ready · " + toQString(json_member::stringAt(entry, "entity_dtype").value_or("Q4"));
    }
    if (hf && json_member::boolAt(entry, "entity_convertible").value_or(false)) {
        return QStringLiteral("Downloaded — tap to convert");
    }
    // Nothing is on disk at this point, so the approximate size stands in as a hint of what a
    // download would take.
    if (!hf) {
        return toQString(json_member::stringAt(entry, "approx_size").value_or("Tap to set up"));
    }
    return QStringLiteral("Downloaded");
}

std::vector<Chip> chips(const KessalJson& entry) {
    std::vector<Chip> shown{
        {QStringLiteral("HF"), json_member::boolAt(entry, "hf_installed").value_or(false), Tone::cyan}};
    // The second chip is left out, not just switched off, for a model that cannot be converted.
    if (json_member::boolAt(entry, "entity_convertible").value_or(false)) {
        shown.push_back(
            {QStringLiteral(".entity"), json_member::boolAt(entry, "entity_exists").value_or(false), Tone::amber});
    }
    return shown;
}

Mark mark(const KessalJson& entry) {
    return json_member::boolAt(entry, "entity_exists").value_or(false) ? Mark::check : Mark::brain;
}

Tone markTint(const KessalJson& entry, const KessalJson& task) {
    // The .entity file takes precedence here, while in border the running job does: a model with a
    // file that is being converted again gets a green mark inside an amber border.
    if (json_member::boolAt(entry, "entity_exists").value_or(false)) {
        return Tone::green;
    }
    return rowActive(entry, task) ? Tone::amber : Tone::cyan;
}

Tone border(const KessalJson& entry, const KessalJson& task) {
    if (rowActive(entry, task)) {
        return Tone::amber;
    }
    return json_member::boolAt(entry, "entity_exists").value_or(false) ? Tone::green : Tone::faint;
}

std::optional<double> taskProgress(const KessalJson& task) {
    if (!task.is_object()) {
        return std::nullopt;
    }
    const std::optional<double> value = json_member::doubleAt(task, "progress");
    // No value and zero are kept apart: a missing figure returns nothing, while 0.0 is a real
    // progress. Values outside the range are clamped, so 1.4 becomes 1.0.
    if (!value) {
        return std::nullopt;
    }
    return std::clamp(*value, 0.0, 1.0);
}

ModelRow row(const KessalJson& entry, const KessalJson& task) {
    ModelRow shown;
    shown.title = rowTitle(entry);
    shown.status = statusLine(entry, task);
    shown.active = rowActive(entry, task);
    shown.chips = chips(entry);
    shown.mark = mark(entry);
    shown.markTint = markTint(entry, task);
    shown.border = border(entry, task);
    // The task record is the same for every row, so its progress is copied only into the row that
    // owns the job.
    if (shown.active) {
        shown.progress = taskProgress(task);
    }
    return shown;
}

}  // namespace models_page
