#include "models/models_page_rules.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/json_read.h"
#include "engine/kessal_json.h"
#include "models/ai_task_record.h"

using json_read::boolAt;
using json_read::int64At;
using json_read::stringAt;

namespace models_page {

namespace {

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

}  // namespace

QString rowTitle(const KessalJson& entry) {
    return text(stringAt(entry, "title", stringAt(entry, "repo_id", "?")));
}

bool rowActive(const KessalJson& entry, const KessalJson& task) {
    const std::string repoId = stringAt(task, "repo_id");
    return aiTaskPhase(task) != "idle" && !repoId.empty() && repoId == stringAt(entry, "repo_id");
}

QString statusLine(const KessalJson& entry, const KessalJson& task) {
    if (rowActive(entry, task)) {
        const std::string phase = aiTaskPhase(task);
        if (phase == "download") {
            const long long total = int64At(task, "file_total");
            if (total >= 1) {
                return QStringLiteral("Downloading %1 of %2…").arg(int64At(task, "file_index")).arg(total);
            }
            return text(stringAt(task, "detail", "Downloading…"));
        }
        if (phase == "share_download") {
            return text(stringAt(task, "detail", "LAN download…"));
        }
        return text(stringAt(task, "detail", phase));
    }
    const bool hf = boolAt(entry, "hf_installed");
    if (boolAt(entry, "entity_exists")) {
        return ".entity ready · " + text(stringAt(entry, "entity_dtype", "Q4"));
    }
    if (hf && boolAt(entry, "entity_convertible")) {
        return QStringLiteral("Downloaded — tap to convert");
    }
    if (!hf) {
        return text(stringAt(entry, "approx_size", "Tap to set up"));
    }
    return QStringLiteral("Downloaded");
}

std::vector<Chip> chips(const KessalJson& entry) {
    std::vector<Chip> shown{{QStringLiteral("HF"), boolAt(entry, "hf_installed"), Tone::cyan}};
    if (boolAt(entry, "entity_convertible")) {
        shown.push_back({QStringLiteral(".entity"), boolAt(entry, "entity_exists"), Tone::amber});
    }
    return shown;
}

Mark mark(const KessalJson& entry) {
    return boolAt(entry, "entity_exists") ? Mark::check : Mark::brain;
}

Tone markTint(const KessalJson& entry, const KessalJson& task) {
    if (boolAt(entry, "entity_exists")) {
        return Tone::green;
    }
    return rowActive(entry, task) ? Tone::amber : Tone::cyan;
}

Tone border(const KessalJson& entry, const KessalJson& task) {
    if (rowActive(entry, task)) {
        return Tone::amber;
    }
    return boolAt(entry, "entity_exists") ? Tone::green : Tone::faint;
}

std::optional<double> taskProgress(const KessalJson& task) {
    if (!task.is_object()) {
        return std::nullopt;
    }
    const auto found = task.find("progress");
    if (found == task.end() || !found->is_number()) {
        return std::nullopt;
    }
    const double value = found->get<double>();
    if (std::isnan(value)) {
        return std::nullopt;
    }
    return std::clamp(value, 0.0, 1.0);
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
    if (shown.active) {
        shown.progress = taskProgress(task);
    }
    return shown;
}

}  // namespace models_page
