/*
 * Keeps telemetry projects as folders on disk and holds at most one of them open in memory.
 * Opening parses project.json into a record; imports and state changes edit that record and write
 * the whole file again, while run results go to a file of their own beside it. Calls that need an
 * open project must follow a successful openProject, since createProject only writes the new
 * project and does not open it. Status calls report through the global error slot, setting it on
 * failure and clearing it on success.
 */
#include "zarurireruda/telemetry_projects.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "zarurireruda/ai_models.h"
#include "zarurireruda/file_text.h"
#include "zarurireruda/last_error.h"
#include "zarurireruda/telemetry_bench.h"

namespace zarurireruda {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

constexpr std::size_t kMaxIdLength = 64;
constexpr const char* kProjectFile = "project.json";
constexpr const char* kResultsFile = "results.json";
constexpr const char* kEntityFile = "model.entity";
constexpr const char* kIdPrefix = "ir_";
// Folder numbers at or above this are ignored when the next id is chosen, so highest + 1 is at
// most 1,000,000,000 and fits even a 32-bit long.
constexpr long kMaxIdNumber = 1'000'000'000;

struct OpenProject {
    fs::path dir;
    ordered_json record;  // project.json as it is on disk
};

struct Projects {
    std::optional<OpenProject> open;
};

// Allocated once and never freed, so no destructor runs at process exit while another thread might
// still use it. The Held parameter makes callers show that they hold the state lock.
Projects& projects(const Held&) {
    static Projects& state = *new Projects();
    return state;
}

// Returns -1 so that status calls can write "return fail(...)"; callers that return JSON or an
// optional ignore the value.
int32_t fail(const Held& held, const std::string& error) {
    setError(held, kGlobalSlot, error);
    return -1;
}

// Passes on the lack of a storage root as an empty optional and sets no error, leaving each caller
// to decide whether that is a failure.
std::optional<fs::path> reportProjectsRoot(const Held& held) {
    const auto root = storageRoot(held);
    return root ? std::optional<fs::path>(*root / "infer_report") : std::nullopt;
}

std::optional<ordered_json> readProject(const fs::path& dir) {
    const auto text = readFileText(dir / kProjectFile);
    if (!text) {
        return std::nullopt;
    }
    // With exceptions turned off, malformed JSON yields a discarded value. That is not an object,
    // so it ends as nullopt just like a file holding an array or a number.
    ordered_json record = ordered_json::parse(*text, nullptr, false);
    return record.is_object() ? std::optional<ordered_json>(std::move(record)) : std::nullopt;
}

// The replace handler puts U+FFFD where a string holds malformed UTF-8; the default handler would
// throw from dump, and titles and names come from callers unchecked.
std::string fileJson(const ordered_json& value) {
    return value.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

bool writeProject(const OpenProject& project) {
    return writeFileText(project.dir / kProjectFile, fileJson(project.record));
}

// The folder of a project id named by the caller, or none after setting the error.
std::optional<fs::path> projectDir(const Held& held, const std::string& id) {
    // This check must come before the id is joined to the root: it refuses dots and slashes, so an
    // id such as "../x" cannot name a folder outside the root.
    if (!isSafeProjectId(id)) {
        fail(held, "bad project id");
        return std::nullopt;
    }
    const auto root = reportProjectsRoot(held);
    if (!root) {
        fail(held, kNoStorageRoot);
        return std::nullopt;
    }
    // The error_code overload keeps a file system failure from throwing; it then counts as a
    // missing project.
    std::error_code error;
    if (!fs::is_regular_file(*root / id / kProjectFile, error)) {
        fail(held, "no such project");
        return std::nullopt;
    }
    return *root / id;
}

// The next free id: one more than the highest number used so far.
std::string nextProjectId(const fs::path& root) {
    long highest = 0;
    std::error_code error;
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Names without the prefix count as 0, and strtol also gives 0 when no digits follow it,
        // so both are dropped by the range test below.
        const long number =
            name.rfind(kIdPrefix, 0) == 0 ? std::strtol(name.c_str() + std::strlen(kIdPrefix), nullptr, 10) : 0;
        if (number > 0 && number < kMaxIdNumber) {
            highest = std::max(highest, number);
        }
    }
    char id[32];
    std::snprintf(id, sizeof id, "%s%04ld", kIdPrefix, highest + 1);
    return id;
}

// A key that is absent or holds something other than a string gives the fallback, so a hand-edited
// project.json cannot cause a type exception here.
std::string textAt(const ordered_json& record, const char* key, const std::string& fallback) {
    const auto found = record.find(key);
    return found != record.end() && found->is_string() ? found->get<std::string>() : fallback;
}

// Only the text is lowered, so the suffix must be given in lower case: "Model.ENTITY" matches
// ".entity". The unsigned char parameter matters because tolower is undefined for negative values.
bool endsWithLowered(std::string text, std::string_view suffix) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Ready once the project has both its model and its samples.
void updateReadiness(ordered_json& record) {
    const bool hasEntity = record.contains("entity_file");
    const auto samples = record.find("samples");
    const bool hasSamples = samples != record.end() && samples->is_array() && !samples->empty();
    // Only a draft is promoted, so a new import does not overwrite a state set through
    // setOpenProjectState. Either import may come last, which is why both call this before
    // writing.
    if (textAt(record, "state", "") == "draft" && hasEntity && hasSamples) {
        record["state"] = "ready";
    }
}

}  // namespace

bool isSafeProjectId(std::string_view id) {
    // The cast is needed because isalnum is undefined for negative char values, which bytes above
    // 127 are where char is signed.
    return !id.empty() && id.size() <= kMaxIdLength && std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

ordered_json createProject(const Held& held, const std::string& title, const std::string& businessName, bool sweep) {
    const auto root = reportProjectsRoot(held);
    if (!root) {
        fail(held, kNoStorageRoot);
        return ordered_json::object();
    }
    const std::string id = nextProjectId(*root);
    // The empty samples array keeps the project a draft until importSamples stores at least one
    // sample; the entity keys are absent until importEntity adds them.
    const OpenProject project{*root / id, ordered_json{{"id", id},
                                                       {"title", title.empty() ? std::string("Untitled") : title},
                                                       {"state", "draft"},
                                                       {"business_name", businessName},
                                                       {"sweep", sweep},
                                                       {"created_at", isoTimeNow()},
                                                       {"samples", ordered_json::array()}}};
    if (!writeProject(project)) {
        fail(held, "could not write the project");
        return ordered_json::object();
    }
    clearError(held, kGlobalSlot);
    return ordered_json{{"id", id}, {"title", project.record["title"]}};
}

ordered_json listProjects(const Held& held) {
    ordered_json list = ordered_json::array();
    const auto root = reportProjectsRoot(held);
    // No error is set here, so an empty list can mean either no root or no projects.
    if (!root) {
        return list;
    }
    std::vector<std::string> ids;
    std::error_code error;
    for (fs::directory_iterator it(*root, error), end; !error && it != end; it.increment(error)) {
        const std::string id = it->path().filename().string();
        if (isSafeProjectId(id)) {
            ids.push_back(id);
        }
    }
    // Directory iteration has no defined order. The sort compares text, and the zero padding puts
    // ir_0002 before ir_0010.
    std::sort(ids.begin(), ids.end());
    for (const std::string& id : ids) {
        // Folders whose project.json is missing or unreadable are left out of the list rather than
        // failing the whole call.
        if (const auto record = readProject(*root / id)) {
            list.push_back(
                {{"id", id}, {"title", textAt(*record, "title", id)}, {"state", textAt(*record, "state", "")}});
        }
    }
    return list;
}

int32_t openProject(const Held& held, const std::string& id) {
    const auto dir = projectDir(held, id);
    if (!dir) {
        return -1;
    }
    auto record = readProject(*dir);
    if (!record) {
        return fail(held, "the project file cannot be read");
    }
    // The open project is replaced only after the new record was read, so a failed open leaves the
    // previous project open.
    projects(held).open = OpenProject{*dir, std::move(*record)};
    clearError(held, kGlobalSlot);
    return 0;
}

int32_t deleteProject(const Held& held, const std::string& id) {
    const auto dir = projectDir(held, id);
    if (!dir) {
        return -1;
    }
    std::error_code error;
    fs::remove_all(*dir, error);
    if (error) {
        return fail(held, "could not delete the project: " + error.message());
    }
    Projects& state = projects(held);
    // Both paths were built as root / id, so comparing them finds the open project. It is closed
    // only after the removal succeeded.
    if (state.open && state.open->dir == *dir) {
        state.open.reset();
    }
    clearError(held, kGlobalSlot);
    return 0;
}

int32_t importEntity(const Held& held, const std::string& path) {
    auto& open = projects(held).open;
    if (!open) {
        return fail(held, "no project is open");
    }
    std::error_code error;
    if (!endsWithLowered(path, ".entity")) {
        return fail(held, "not a .entity file");
    }
    if (!fs::is_regular_file(path, error)) {
        return fail(held, "no such file: " + path);
    }
    // The copy has a fixed name, so importing another model replaces the earlier one.
    fs::copy_file(path, open->dir / kEntityFile, fs::copy_options::overwrite_existing, error);
    if (error) {
        return fail(held, "could not copy the model: " + error.message());
    }
    // file_size resets the error code on success, so from here on it tells only whether the size
    // is known; an unknown size is recorded as 0.
    const uint64_t bytes = fs::file_size(open->dir / kEntityFile, error);
    ordered_json& record = open->record;
    record["entity_file"] = kEntityFile;
    record["entity_kind"] = "entity";
    record["entity_bytes"] = error ? 0 : bytes;
    // The stem comes from the caller's path, because the copy is called "model" whatever was
    // imported.
    record["model_arch"] = modelArchFor(fs::path(path).stem().string(), error ? 0 : bytes);
    updateReadiness(record);
    if (!writeProject(*open)) {
        return fail(held, "could not write the project");
    }
    clearError(held, kGlobalSlot);
    return 0;
}

int32_t importSamples(const Held& held, const std::string& path) {
    auto& open = projects(held).open;
    if (!open) {
        return fail(held, "no project is open");
    }
    const auto text = readFileText(path);
    if (!text) {
        return fail(held, "no such file: " + path);
    }
    const ordered_json parsed = ordered_json::parse(*text, nullptr, false);
    // Accepts both a bare array and an object with "samples". Malformed JSON passes through as a
    // discarded value and is refused by the array test below.
    const ordered_json samples = parsed.is_object() && parsed.contains("samples") ? parsed["samples"] : parsed;
    if (!samples.is_array()) {
        return fail(held, "not a samples file: a JSON array or {\"samples\": [...]} is needed");
    }
    open->record["samples"] = samples;
    updateReadiness(open->record);
    if (!writeProject(*open)) {
        return fail(held, "could not write the project");
    }
    clearError(held, kGlobalSlot);
    return 0;
}

std::optional<ordered_json> openProjectJson(const Held& held) {
    const auto& open = projects(held).open;
    if (!open) {
        return std::nullopt;
    }
    ordered_json project = open->record;
    // Erases from the copy only; the open record keeps its samples for openProjectSamples and
    // later writes.
    project.erase("samples");
    return project;
}

ordered_json openProjectSamples(const Held& held) {
    const auto& open = projects(held).open;
    if (!open) {
        return ordered_json::array();
    }
    const auto samples = open->record.find("samples");
    return samples != open->record.end() && samples->is_array() ? *samples : ordered_json::array();
}

void setOpenProjectState(const Held& held, const std::string& state) {
    auto& open = projects(held).open;
    if (open) {
        // The text is stored unchecked, and without an open project the call does nothing.
        open->record["state"] = state;
        writeProject(*open);
    }
}

ordered_json openProjectResults(const Held& held) {
    const auto& open = projects(held).open;
    if (!open) {
        return ordered_json::array();
    }
    const auto text = readFileText(open->dir / kResultsFile);
    const ordered_json results = text ? ordered_json::parse(*text, nullptr, false) : ordered_json();
    // The contains test must come first, since operator[] on a const object requires the key to
    // exist. A missing or malformed results file gives [].
    return results.is_object() && results.contains("devices") && results["devices"].is_array() ? results["devices"]
                                                                                               : ordered_json::array();
}

void saveOpenProjectResults(const Held& held, const ordered_json& devices) {
    const auto& open = projects(held).open;
    if (open) {
        writeFileText(open->dir / kResultsFile, fileJson(ordered_json{{"devices", devices}}));
    }
}

void resetTelemetryProjects(const Held& held) {
    projects(held).open.reset();
}

}  // namespace zarurireruda
