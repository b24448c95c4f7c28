#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "base/kessal_json_fwd.h"
#include "models/ai_task_record.h"

// What the model pipeline sheet shows and allows, as functions of the model's catalog entry, the engine task
// record and the sheet's tested flag. The sheet's widgets only read these.
namespace model_pipeline {

inline constexpr const char* kBusyNotice = "Another task is running — tap Reset in the progress bar or wait.";
inline constexpr const char* kTestPromptPreset = "Hello! Reply in one short sentence.";

// The colours the sheet's rules name; the widgets map them to the theme.
enum class Tone { green, amber, cyan, orange, dim };

// "—" below one byte; else B, KB, MB or GB (at most GB), with one decimal above bytes.
QString formatBytes(long long bytes);
// A job's result as shown: a test reply as "Response:" with its figures, other JSON indented by two spaces,
// text that is not JSON unchanged.
QString prettyJson(const QString& text);
// "BitNet" when the lower-cased repo id contains "bitnet", else "Q4".
QString quantLabel(std::string_view repoId);
// "Test prompt · CPU" or "Test prompt · GPU (WebGPU)".
QString testPromptTitle(bool gpu);
// The text to show for a failed start: the engine's last error, or "Operation failed (<status>)".
QString startFailureNotice(const QString& lastError, int status);

// A phase that is missing, empty or "idle" (a phase of another kind counts as missing). "starting" is not idle.
bool phaseIdle(const std::optional<QString>& phase);

// Whose job the task slot holds, seen from the sheet of one model.
struct Busy {
    bool thisModel = false;  // a job of this model is active (or "starting")
    bool other = false;      // a job of another model, named by a non-empty repo id, is active
    bool any() const { return thisModel || other; }
};
Busy busyFor(const KessalJson& task, const std::string& repoId);

// The task record with the sheet's optimistic start written over it: phase "starting", this model's repo id,
// detail "starting…" and progress 0.02; its other keys stay.
KessalJson startingTask(const KessalJson& task, const std::string& repoId);

// The progress banner of a running job.
struct Banner {
    QString headline;
    QString percent;                 // "0%".."100%"
    std::optional<double> barValue;  // 0..1; none runs the bar indeterminate
    QString detailLine;              // empty: no line under the bar
};
Banner banner(const KessalJson& task);

// The overview card: one label in its status colour, and the dots under it.
struct OverviewStatus {
    QString label;
    Tone tone = Tone::dim;
};
OverviewStatus overviewStatus(const ModelCatalogEntry& entry, bool tested);

struct StatusDot {
    QString label;
    bool on = false;
    Tone tone = Tone::dim;
};
std::vector<StatusDot> overviewDots(const ModelCatalogEntry& entry, bool tested);

// The numbered steps, in the order the sheet shows them.
enum class Step { download, convert, test, deleteSource, safetensorsOnly };

struct StepView {
    Step step = Step::download;
    int number = 0;
    QString title;
    QString description;
    bool done = false;
    bool active = false;
};
// Steps 1 to 4 for a convertible model, steps 1 and "Safetensors only" for the others. `busyThisModel` and the
// task's phase mark the active step.
std::vector<StepView> steps(const ModelCatalogEntry& entry, const KessalJson& task, bool busyThisModel, bool tested);
// A step's badge: green when done, else amber when active, else dim (done wins).
Tone stepBadgeTone(bool done, bool active);
// A step's border: amber when active, else green when done, else none for the faint one (active wins).
std::optional<Tone> stepBorderTone(bool done, bool active);

// The controls that start or delete something, and the banner's Reset.
enum class Control {
    download,
    convert,
    reconvert,
    verifyLoad,
    testChatCpu,
    testChatGpu,
    deleteSource,
    deleteEntity,
    reset,
};

struct ControlView {
    bool shown = false;
    bool enabled = false;
    QString label;
};
ControlView control(Control which, const ModelCatalogEntry& entry, Busy busy);

// The download step's line once the weights are there: "<n> files on disk · <size>".
QString downloadedLine(const ModelCatalogEntry& entry);

// The convert step's status line while an .entity file exists: amber when it is standalone, orange when it holds
// the weights only.
struct EntityStatus {
    QString text;
    Tone tone = Tone::amber;
};
std::optional<EntityStatus> entityStatus(const ModelCatalogEntry& entry);

}  // namespace model_pipeline
