/*
 * Turns a catalog entry, the task record and the tested flag into the texts, tones, steps, buttons
 * and progress banner of a sheet, keeping no state between calls. busyFor reduces the task record
 * to two flags; control uses them to enable buttons, while steps combines the flag for this model
 * with the task's phase. startingTask writes a record that busyFor and banner then read exactly
 * like one from the engine. overviewStatus and banner are ordered chains of tests in which an
 * earlier match hides the later ones, so moving a branch changes what is shown.
 */
#include "models/model_pipeline_rules.h"

#include <algorithm>
#include <cmath>

#include "app/number_text.h"
#include "base/json_member.h"
#include "base/kessal_json.h"

namespace model_pipeline {

namespace {

bool activePhase(const std::optional<QString>& phase) {
    return !phaseIdle(phase);
}

QString plainValue(const KessalJson& value) {
    // A string is taken out as its bare text, because dump() would put it in quotes and escape it;
    // numbers, booleans and nested values appear as JSON.
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString::fromStdString(value.dump());
}

QString fileCount(const ModelCatalogEntry& entry) {
    // The count is -1 when the catalog gives none, so the download button then reads "Download (?
    // files)".
    return entry.requiredFileCount < 0 ? QStringLiteral("?") : QString::number(entry.requiredFileCount);
}

}  // namespace

QString formatBytes(long long bytes) {
    // Zero and negative sizes both end here, so an unknown size shows as a dash and not as "0 B".
    if (bytes < 1) {
        return QStringLiteral("—");
    }
    return QString::fromStdString(byteSizeText(static_cast<double>(bytes)));
}

QString prettyJson(const QString& text) {
    const KessalJson value = kessal_json::parseOrDiscarded(text.toStdString());
    if (value.is_discarded()) {
        return text;
    }
    // The lookup by key is made only on an object. For other kinds end() merely gives the iterator
    // a value, and the is_object() test that follows decides before it is compared.
    const auto response = value.is_object() ? value.find("response") : value.end();
    if (!value.is_object() || response == value.end()) {
        return QString::fromStdString(value.dump(2));
    }
    // The figures keep the order of this key list, not that of the JSON, and absent or null ones
    // are skipped. {"response":"Hi","ram_mb":512,"use_gpu":false} gives "Response:", "Hi", a blank
    // line and "use_gpu: false · ram_mb: 512".
    QStringList figures;
    for (const char* key : {"use_gpu", "decode_tps", "total_tps", "ram_mb"}) {
        const auto figure = value.find(key);
        if (figure != value.end() && !figure->is_null()) {
            figures << QString::fromLatin1(key) + ": " + plainValue(*figure);
        }
    }
    return "Response:\n" + plainValue(*response) + "\n\n" + figures.join(QStringLiteral(" · "));
}

QString quantLabel(std::string_view repoId) {
    return isBitNetRepo(repoId) ? QStringLiteral("BitNet") : QStringLiteral("Q4");
}

QString testPromptTitle(bool gpu) {
    return QStringLiteral("Test prompt · ") + (gpu ? QStringLiteral("GPU (WebGPU)") : QStringLiteral("CPU"));
}

QString startFailureNotice(const QString& lastError, int status) {
    return lastError.isEmpty() ? QStringLiteral("Operation failed (%1)").arg(status) : lastError;
}

bool phaseIdle(const std::optional<QString>& phase) {
    return !phase || phase->isEmpty() || *phase == QLatin1String("idle");
}

// Both flags need an active phase and a repo id in the record. With repo id "a" in a "convert"
// record, the sheet of "a" gets thisModel and the sheet of "b" gets other; once the phase is
// "idle" neither is set.
Busy busyFor(const KessalJson& task, const std::string& repoId) {
    const std::optional<QString> phase = json_member::textAt(task, "phase");
    const std::optional<QString> taskRepo = json_member::textAt(task, "repo_id");
    const QString own = QString::fromStdString(repoId);
    Busy busy;
    // A missing repo id is an empty optional, which compares unequal to every QString, even an
    // empty one.
    busy.thisModel = taskRepo == own && activePhase(phase);
    busy.other = taskRepo && !taskRepo->isEmpty() && *taskRepo != own && activePhase(phase);
    return busy;
}

// Because "starting" is not an idle phase, busyFor reports this model as busy as soon as the
// returned record is in place, before the engine has been read again.
KessalJson startingTask(const KessalJson& task, const std::string& repoId) {
    // The assignments by key below need an object, so a record of another kind is replaced by an
    // empty one. The argument itself is not changed.
    KessalJson starting = task.is_object() ? task : KessalJson::object();
    starting["phase"] = "starting";
    starting["repo_id"] = repoId;
    starting["detail"] = "starting…";
    starting["progress"] = 0.02;
    return starting;
}

Banner banner(const KessalJson& task) {
    const AITaskRecord record = AITaskRecord::fromJson(task);
    const QString detail = QString::fromStdString(record.detail);
    Banner view;
    // The phase picks the headline: a fixed text for "starting", a file count for a download with
    // a known total, and the detail text for everything else, including a download whose total is
    // still 0. File 2 of 5 named "a.bin" gives "File 2 of 5 · a.bin".
    if (record.phase == "starting") {
        view.headline = QStringLiteral("Starting…");
    } else if (record.phase == "download" && record.fileTotal >= 1) {
        view.headline = QStringLiteral("File %1 of %2").arg(record.fileIndex).arg(record.fileTotal);
        if (!record.fileName.empty()) {
            view.headline += " · " + QString::fromStdString(record.fileName);
        }
    } else {
        view.headline = detail;
    }
    // std::clamp passes NaN through and std::lround has no defined result for it, so NaN is turned
    // into 0 first.
    const double progress = std::isnan(record.progress) ? 0.0 : record.progress;
    // The value is clamped before rounding, so the text stays within 0% and 100%: 0.02 gives "2%",
    // 0.125 gives "13%" and 1.7 gives "100%".
    view.percent = QString::number(std::lround(std::clamp(progress * 100.0, 0.0, 100.0))) + "%";
    // At zero or below barValue stays empty, so the bar runs indeterminate while the percent text
    // reads "0%".
    if (progress > 0.0) {
        view.barValue = std::min(progress, 1.0);
    }
    // When the headline is the detail itself, this keeps the same text from showing twice. The
    // comparison is case-sensitive, so a record from startingTask shows both "Starting…" and
    // "starting…".
    if (!detail.isEmpty() && detail != view.headline) {
        view.detailLine = detail;
    }
    return view;
}

OverviewStatus overviewStatus(const ModelCatalogEntry& entry, bool tested) {
    // The strongest state comes first. An entry that is standalone, tested and bundle-ready
    // matches the first three tests and gets this label; without the test run it falls to the
    // bundle label.
    if (entry.entityExists && tested && entry.standaloneEntity) {
        return {QStringLiteral("Standalone — safetensors optional"), Tone::green};
    }
    if (entry.entityExists && entry.bundleReady) {
        return {QStringLiteral("Ready — bundle + .entity"), Tone::green};
    }
    if (entry.entityExists && tested) {
        return {QStringLiteral("Ready — .entity verified"), Tone::green};
    }
    if (entry.entityExists) {
        return {QStringLiteral(".entity — re-convert to embed tokenizer"), Tone::orange};
    }
    // No .entity file exists from here on, since the tests above return for every entry that has
    // one.
    if (entry.hfInstalled && entry.entityConvertible) {
        return {QStringLiteral("Downloaded — convert next"), Tone::cyan};
    }
    if (!entry.hfInstalled) {
        return {QStringLiteral("Not started"), Tone::dim};
    }
    // Only an entry that is downloaded but cannot be converted gets this far.
    return {QStringLiteral("Downloaded"), Tone::cyan};
}

std::vector<StatusDot> overviewDots(const ModelCatalogEntry& entry, bool tested) {
    std::vector<StatusDot> dots{{QStringLiteral("HF"), entry.hfInstalled, Tone::cyan}};
    // The last three dots describe the .entity file, so a model that cannot be converted shows
    // only the HF dot.
    if (entry.entityConvertible) {
        dots.push_back({QStringLiteral(".entity"), entry.entityExists, Tone::amber});
        dots.push_back({QStringLiteral("Standalone"), entry.standaloneEntity, Tone::green});
        dots.push_back({QStringLiteral("Tested"), tested, Tone::green});
    }
    return dots;
}

std::vector<StepView> steps(const ModelCatalogEntry& entry, const KessalJson& task, bool busyThisModel, bool tested) {
    const QString phase = QString::fromStdString(aiTaskPhase(task));
    // A step is active only while the job belongs to this model and the phase is one of the given
    // names. "starting" is in none of the lists, so no step is marked until the engine reports a
    // real phase.
    const auto activeIn = [&](std::initializer_list<const char*> phases) {
        return busyThisModel && std::any_of(phases.begin(), phases.end(),
                                            [&](const char* name) { return phase == QLatin1String(name); });
    };
    std::vector<StepView> list;
    list.push_back({Step::download, 1, QStringLiteral("Download Hugging Face weights"),
                    QStringLiteral("Pulls config, tokenizer, and .safetensors from Hugging Face into on-device "
                                   "storage. These are the raw PyTorch checkpoints we import from."),
                    entry.hfInstalled, activeIn({"download"})});
    // Models that cannot be converted end here with two steps; the second is done together with
    // the download and is never active.
    if (!entry.entityConvertible) {
        list.push_back({Step::safetensorsOnly, 2, QStringLiteral("Safetensors only"),
                        QStringLiteral("BitNet uses a different inference path — ENTITY convert is not available "
                                       "for this model."),
                        entry.hfInstalled, false});
        return list;
    }
    const bool bitnet = isBitNetRepo(entry.repoId);
    // Done follows standaloneEntity, not entityExists: an .entity file without the embedded
    // tokenizer leaves this step open.
    list.push_back(
        {Step::convert, 2, "Convert to " + quantLabel(entry.repoId) + " .entity",
         bitnet ? QStringLiteral("Convert once: BitNet ternary weights + tokenizer embedded in one `.entity` file. CPU "
                                 "uses packed ternary inference (same as Dorrel ENTITY Talk [8]).")
                : QStringLiteral("Convert once: Q4 weights + tokenizer embedded in one `.entity` file. After that, "
                                 "load `.entity` only — no safetensors re-quant at runtime."),
         entry.standaloneEntity, activeIn({"convert"})});
    // Two phases mark this step, one for loading the file and one for generating a reply, so it
    // stays active through either kind of test.
    list.push_back(
        {Step::test, 3, QStringLiteral("Test .entity"),
         bitnet ? QStringLiteral("Load BitNet .entity and run a short chat on CPU (packed ternary).")
                : QStringLiteral("Load the checkpoint and run a short chat. CPU keeps baked Q4 on host. GPU test "
                                 "uploads Q4 to VRAM and drops the host copy (same as Dorrel ENTITY Talk / "
                                 "ZoziZadivo GPU)."),
         tested, activeIn({"test_load", "generate"})});
    // Missing source weights alone do not make this step done, or it would be ticked before the
    // first download; a standalone .entity file must exist too.
    list.push_back({Step::deleteSource, 4, QStringLiteral("Delete safetensors (optional)"),
                    QStringLiteral("Safe once standalone (tokenizer embedded in .entity). Removes multi-GB "
                                   "safetensors — chat loads the single .entity file only."),
                    entry.standaloneEntity && !entry.hfInstalled, false});
    return list;
}

Tone stepBadgeTone(bool done, bool active) {
    if (done) {
        return Tone::green;
    }
    return active ? Tone::amber : Tone::dim;
}

std::optional<Tone> stepBorderTone(bool done, bool active) {
    if (active) {
        return Tone::amber;
    }
    // The explicit optional gives both branches of the conditional a common type; a bare Tone and
    // std::nullopt have none.
    return done ? std::optional<Tone>(Tone::green) : std::nullopt;
}

// Each result is shown, enabled and label, in that order. A control can be shown but disabled:
// with no download yet, a convertible model shows its convert button greyed out because
// hfInstalled is false.
ControlView control(Control which, const ModelCatalogEntry& entry, Busy busy) {
    const bool free = !busy.any();
    const bool convertible = entry.entityConvertible;
    switch (which) {
        case Control::download:
            return {!entry.hfInstalled, free, "Download (" + fileCount(entry) + " files)"};
        case Control::convert:
            return {convertible && !entry.entityExists, entry.hfInstalled && free,
                    "Convert to .entity (" + quantLabel(entry.repoId) + ")"};
        case Control::reconvert:
            // The entityExists test makes this the counterpart of convert, so the two are never
            // shown together. It disappears once the file is standalone and the bundle is ready;
            // with only one of these true it stays, and the label depends on standaloneEntity.
            return {convertible && entry.entityExists && entry.hfInstalled &&
                        !(entry.standaloneEntity && entry.bundleReady),
                    free,
                    entry.standaloneEntity ? QStringLiteral("Re-convert .entity")
                                           : QStringLiteral("Re-convert (embed tokenizer)")};
        case Control::verifyLoad:
            return {convertible, entry.entityExists && free, QStringLiteral("Verify load")};
        case Control::testChatCpu:
            return {convertible, entry.entityExists && free, QStringLiteral("Test chat (CPU)")};
        case Control::testChatGpu:
            return {convertible, entry.entityExists && free, QStringLiteral("Test chat (GPU)")};
        case Control::deleteSource:
            // The source weights can be deleted only while an .entity file exists and the bundle
            // is ready, because converting again needs those weights.
            return {convertible, entry.hfInstalled && entry.entityExists && entry.bundleReady && free,
                    QStringLiteral("Delete HF safetensors")};
        case Control::deleteEntity:
            return {entry.entityExists, free, QStringLiteral("Delete .entity file")};
        case Control::reset:
            // Reset ignores the busy flags for enabling, since it is wanted exactly while a job
            // runs, and it shows only on the sheet of the model that owns the job.
            return {busy.thisModel, true, QStringLiteral("Reset")};
    }
    // Every enumerator returns above; a value outside the enum yields a hidden, disabled control.
    return {};
}

QString downloadedLine(const ModelCatalogEntry& entry) {
    return fileCount(entry) + " files on disk · " + formatBytes(entry.hfBytes);
}

std::optional<EntityStatus> entityStatus(const ModelCatalogEntry& entry) {
    if (!entry.entityExists) {
        return std::nullopt;
    }
    if (entry.standaloneEntity) {
        return EntityStatus{
            "Standalone · " + QString::fromStdString(entry.entityDtype) + " · " + formatBytes(entry.entityBytes),
            Tone::amber};
    }
    return EntityStatus{QStringLiteral("Weights only — re-convert (HF must be downloaded) to embed tokenizer"),
                        Tone::orange};
}

}  // namespace model_pipeline
