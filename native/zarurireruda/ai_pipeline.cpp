/*
 * Turns requests about one model into jobs for the task slot, or deletes its files at once. Each
 * start function resolves the id and root, checks what the job needs, then hands startTask a
 * TaskJob: its progress callback rewrites the record on reads, and its done callback does the file
 * work or builds the reply at the end. The steps depend on each other through files on disk:
 * converting needs the source files a finished download writes, and the test runs need the .entity
 * file. The two deletes bypass the slot, so they also work while a job runs.
 */
#include "zarurireruda/ai_pipeline.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "zarurireruda/ai_models.h"
#include "zarurireruda/ai_task.h"
#include "zarurireruda/chat_reply.h"
#include "zarurireruda/chat_state.h"
#include "zarurireruda/last_error.h"

namespace zarurireruda {
namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

// Simulated durations: startTask passes them through scaledMs, so the real wait may differ.
constexpr double kDownloadMs = 3000.0;
constexpr double kConvertMs = 2000.0;
constexpr double kTestLoadMs = 1000.0;
constexpr double kTestGenerateMs = 1500.0;
constexpr int kConvertLayers = 24;
constexpr int32_t kQ4Bits = 4;

// The checked id and the models root, or none after setting the error.
struct ModelTarget {
    std::string repoId;
    fs::path root;
};

// The id is checked before the root, so a bad id is reported even when no storage root is set.
// Every function that starts a job or deletes files goes through here first; on none the error is
// already set and the caller just returns -1.
std::optional<ModelTarget> targetOf(const Held& held, const char* repoIdArg) {
    const auto repoId = checkedRepoId(held, repoIdArg);
    if (!repoId) {
        return std::nullopt;
    }
    const auto root = modelsRoot(held);
    if (!root) {
        setError(held, kGlobalSlot, kNoStorageRoot);
        return std::nullopt;
    }
    return ModelTarget{*repoId, *root};
}

// Gives -1 for a request that cannot be carried out, which callers can tell from the -3 startTask
// returns for a busy slot.
int32_t refuse(const Held& held, std::string error) {
    setError(held, kGlobalSlot, std::move(error));
    return -1;
}

// Cuts off rather than rounds: 0.999 gives "99%", so a job that is still running does not show
// "100%".
std::string percentText(double fraction) {
    return std::to_string(static_cast<int>(fraction * 100.0)) + "%";
}

}  // namespace

int32_t startDownload(const Held& held, const char* repoIdArg) {
    const auto target = targetOf(held, repoIdArg);
    if (!target) {
        return -1;
    }
    // A download needs the catalog entry itself, because writeSourceFiles takes the whole model
    // and not just its id.
    const auto model = catalogModel(held, target->repoId);
    if (!model) {
        return refuse(held, "Unknown model " + target->repoId);
    }
    TaskJob job;
    job.phase = "download";
    job.repoId = target->repoId;
    job.detail = "Downloading " + sourceFileNames().front();
    job.durationMs = kDownloadMs;
    job.progress = [](const Held&, double fraction, ordered_json& record) {
        const std::vector<std::string>& files = sourceFileNames();
        // Spreads the duration evenly over the files: with six names, a fraction of 0.5 gives
        // index 3, shown as file_index 4. The min keeps the index inside the list should the
        // fraction reach 1.
        const std::size_t index = std::min(files.size() - 1, static_cast<std::size_t>(fraction * files.size()));
        record["file_index"] = index + 1;
        record["file_total"] = files.size();
        record["file_name"] = files[index];
        record["detail"] = "Downloading " + files[index];
    };
    // Captures copies, since this runs on a later call when target and model are gone. The job
    // also keeps writing under the root it started with, even if the storage root changes
    // meanwhile.
    job.done = [root = target->root, model = *model](const Held&) {
        if (!writeSourceFiles(root, model)) {
            return TaskOutcome::failure("Could not write the weights of " + model.repoId);
        }
        return TaskOutcome{};
    };
    return startTask(held, std::move(job));
}

int32_t startConvert(const Held& held, const char* repoIdArg, int32_t quantBits) {
    const auto target = targetOf(held, repoIdArg);
    if (!target) {
        return -1;
    }
    if (quantBits != kQ4Bits) {
        return refuse(held, "Only 4-bit conversion is supported (asked for " + std::to_string(quantBits) + ")");
    }
    const auto model = catalogModel(held, target->repoId);
    // Only a model the catalog knows and marks as not convertible is refused here; an id missing
    // from the catalog passes and depends on the check for installed weights below.
    if (model && !model->entityConvertible) {
        return refuse(held, target->repoId + " cannot be converted to .entity");
    }
    if (!hfInstalled(target->root, target->repoId)) {
        return refuse(held, "Download the weights of " + target->repoId + " first");
    }
    // The label follows the model, not the request: a BitNet model must also be asked for with 4
    // bits, but its file is marked "BitNet".
    const std::string dtype = isBitnetModel(target->repoId) ? "BitNet" : "Q4";
    TaskJob job;
    job.phase = "convert";
    job.repoId = target->repoId;
    job.detail = "Quantizing layer 1/" + std::to_string(kConvertLayers);
    job.durationMs = kConvertMs;
    job.progress = [](const Held&, double fraction, ordered_json& record) {
        // Layers count from 1: a fraction of 0.5 gives 12 + 1 = 13 of 24, and 0.99 gives 23 + 1 =
        // 24. The min matters only at a fraction of 1, which would otherwise show layer 25.
        const int layer = std::min(kConvertLayers, static_cast<int>(fraction * kConvertLayers) + 1);
        record["detail"] = "Quantizing layer " + std::to_string(layer) + "/" + std::to_string(kConvertLayers);
    };
    job.done = [root = target->root, repoId = target->repoId, dtype](const Held&) {
        if (!writeEntityFile(root, repoId, dtype)) {
            return TaskOutcome::failure("Could not write the .entity file of " + repoId);
        }
        return TaskOutcome{};
    };
    return startTask(held, std::move(job));
}

int32_t startTestLoad(const Held& held, const char* repoIdArg) {
    const auto target = targetOf(held, repoIdArg);
    if (!target) {
        return -1;
    }
    if (!entityExists(target->root, target->repoId)) {
        return refuse(held, "No .entity file for " + target->repoId);
    }
    TaskJob job;
    job.phase = "test_load";
    job.repoId = target->repoId;
    job.detail = "Loading .entity";
    job.durationMs = kTestLoadMs;
    job.progress = [](const Held&, double fraction, ordered_json& record) {
        record["detail"] = "Loading .entity · " + percentText(fraction);
    };
    job.done = [root = target->root, repoId = target->repoId](const Held&) {
        // Looks again at the end, because deleteEntity does not consult the slot and can remove
        // the file while this job runs.
        if (!entityExists(root, repoId)) {
            return TaskOutcome::failure("The .entity file of " + repoId + " is gone");
        }
        // load_ms is the nominal duration, not the time that passed under the time scale.
        return TaskOutcome::json({{"ok", true}, {"load_ms", kTestLoadMs}});
    };
    return startTask(held, std::move(job));
}

int32_t startTestGenerate(const Held& held, const char* repoIdArg, const char* promptArg, int32_t maxTokens,
                          int32_t useGpu) {
    const auto target = targetOf(held, repoIdArg);
    if (!target) {
        return -1;
    }
    if (!entityExists(target->root, target->repoId)) {
        return refuse(held, "No .entity file for " + target->repoId);
    }
    if (maxTokens <= 0) {
        return refuse(held, "reply-token limit must be positive");
    }
    // The GPU counts as used only when the caller asks for it and the chat state does not rule it
    // out. The choice is fixed here, so the detail text and the final figures agree even if that
    // state changes during the run.
    const bool gpu = useGpu != 0 && !chatState(held).noGpu;
    // The reply is worked out at the start and only handed over at the end, so a later change of
    // the reply mode does not touch a running test. It has no system prompt or history, and a null
    // prompt counts as an empty one.
    const std::string response = chatReply(ReplyRequest{.systemPrompt = "",
                                                        .prompt = promptArg == nullptr ? "" : promptArg,
                                                        .historyLength = 0,
                                                        .profile = 0,
                                                        .maxTokens = maxTokens,
                                                        .thinking = isThinkingModel(target->repoId),
                                                        .mode = chatState(held).replyMode});
    TaskJob job;
    job.phase = "generate";
    job.repoId = target->repoId;
    job.detail = gpu ? "Test reply on GPU" : "Test reply on CPU";
    job.durationMs = kTestGenerateMs;
    job.progress = [gpu](const Held&, double fraction, ordered_json& record) {
        record["detail"] = std::string(gpu ? "Test reply on GPU · " : "Test reply on CPU · ") + percentText(fraction);
    };
    job.done = [response, gpu](const Held&) {
        const double decodeTps = gpu ? 58.0 : 24.0;
        // total_tps is 85% of the decode rate, rounded to one decimal: 58 * 8.5 = 493 gives 49.3
        // on the GPU, and 24 * 8.5 = 204 gives 20.4 on the CPU.
        return TaskOutcome::json({{"response", response},
                                  {"use_gpu", gpu},
                                  {"decode_tps", decodeTps},
                                  {"total_tps", std::round(decodeTps * 8.5) / 10.0},
                                  {"ram_mb", gpu ? 214.0 : 388.0}});
    };
    return startTask(held, std::move(job));
}

int32_t deleteEntity(const Held& held, const char* repoIdArg) {
    const auto target = targetOf(held, repoIdArg);
    if (!target) {
        return -1;
    }
    std::error_code error;
    // remove returns false both for a missing file and for a failed delete; only the error code
    // tells them apart, and it picks the message.
    if (!fs::remove(entityPathFor(target->root, target->repoId), error)) {
        return refuse(held, error ? error.message() : "No .entity file for " + target->repoId);
    }
    clearError(held, kGlobalSlot);
    return 0;
}

int32_t deleteSourceWeights(const Held& held, const char* repoIdArg) {
    const auto target = targetOf(held, repoIdArg);
    if (!target) {
        return -1;
    }
    std::error_code error;
    const auto removed = fs::remove_all(hfDirFor(target->root, target->repoId), error);
    // The count is 0 when the folder was not there. On a failure it is the largest value of its
    // type, not 0, so the error code has to be tested as well; part of the folder may already be
    // gone then.
    if (error || removed == 0) {
        return refuse(held, error ? error.message() : "No downloaded weights for " + target->repoId);
    }
    clearError(held, kGlobalSlot);
    return 0;
}

}  // namespace zarurireruda
