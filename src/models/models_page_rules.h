#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "base/kessal_json_fwd.h"

// What one row of the models page shows, as pure functions of its catalog entry and the engine's task record.
// Flags count only when they are JSON true; the widgets turn the tones into the theme's colours.
namespace models_page {

enum class Tone { green, amber, cyan, dim, faint };
enum class Mark { check, brain };

struct Chip {
    QString label;
    bool on = false;
    Tone tone = Tone::cyan;  // the colour while on; an off chip is dim

    bool operator==(const Chip&) const = default;
};

struct ModelRow {
    QString title;
    QString status;
    bool active = false;
    std::vector<Chip> chips;
    Mark mark = Mark::brain;
    Tone markTint = Tone::cyan;
    Tone border = Tone::faint;
    // While active: the task's progress (0..1), none while it has none (an indeterminate ring).
    std::optional<double> progress;

    bool operator==(const ModelRow&) const = default;
};

// "title", else "repo_id", else "?".
QString rowTitle(const KessalJson& entry);
// A job runs (a phase other than empty or "idle") and belongs to this entry's non-empty repo id.
bool rowActive(const KessalJson& entry, const KessalJson& task);
// The first rule that holds: the running job's line, then the entry's pipeline state.
QString statusLine(const KessalJson& entry, const KessalJson& task);
// "HF" (cyan), and ".entity" (amber) only for a convertible model.
std::vector<Chip> chips(const KessalJson& entry);
Mark mark(const KessalJson& entry);
// Green with an .entity file, else amber while active, else cyan.
Tone markTint(const KessalJson& entry, const KessalJson& task);
// Amber while active, else green with an .entity file, else faint.
Tone border(const KessalJson& entry, const KessalJson& task);
// The task's "progress" clamped to 0..1; none when it is missing or not a number.
std::optional<double> taskProgress(const KessalJson& task);

ModelRow row(const KessalJson& entry, const KessalJson& task);

// Shown in place of the list while the catalog is empty.
inline constexpr const char* kEmptyCatalog = "No models — rebuild libkessalmvp and hot restart.";
inline constexpr const char* kIntro = "Tap a model → convert once to standalone .entity → test → delete safetensors.";

}  // namespace models_page
