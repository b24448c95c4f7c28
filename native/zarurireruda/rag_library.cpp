/*
 * Keeps document libraries on disk and searches them by shared words. Each library is a folder
 * holding project.json, with its name and document list, and rows.jsonl, with one text chunk per
 * line. startIngest only queues a file on a timed task; when the task ends, finishIngest takes the
 * queue and ingestAll rewrites both files. Memory holds just that queue and the last issued id, so
 * listing and searching read the disk each time. Ids become folder names and must pass
 * isValidLibraryId before they are joined to a path.
 */
#include "zarurireruda/rag_library.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

#include "zarurireruda/ai_models.h"
#include "zarurireruda/ai_task.h"
#include "zarurireruda/chat_state.h"
#include "zarurireruda/file_text.h"
#include "zarurireruda/last_error.h"

namespace zarurireruda {
namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

// Used both for starting an ingest and for extending it, so the task's length stays in step with
// the number of queued files.
constexpr double kIngestMsPerFile = 1000.0;
constexpr double kEmbedderDownloadMs = 2000.0;
constexpr std::size_t kChunkBytes = 400;
constexpr const char* kNoLibraryRoot = "AI storage root not set";

// The name is the key under which rows are stored. Two files of the same name from different
// folders therefore replace each other's rows in a library.
struct IngestFile {
    fs::path path;
    std::string name;
};

// The ingest library's id stays set after the ingest ends, so it does not by itself mean that one
// is running. The queue holds files for that one library only.
struct RagState {
    std::string lastIssuedId;
    // the files of the running ingest, in the order they were given
    std::string ingestLibrary;
    std::vector<IngestFile> ingestQueue;
};

RagState& ragState(const Held&) {
    static RagState& rag = *new RagState();
    return rag;
}

std::optional<fs::path> projectsRoot(const Held& held) {
    const auto root = storageRoot(held);
    return root ? std::optional<fs::path>(*root / "rag" / "projects") : std::nullopt;
}

// The embedder counts as ready when this file exists; its contents are not read here.
std::optional<fs::path> embedderMarker(const Held& held) {
    const auto root = storageRoot(held);
    return root ? std::optional<fs::path>(*root / "rag" / "embedder" / "ready") : std::nullopt;
}

// Parsing does not throw. A missing file gives null and bad JSON a discarded value; neither is an
// object, so callers test is_object to catch both.
ordered_json readJsonFile(const fs::path& path) {
    const auto text = readFileText(path);
    return text ? ordered_json::parse(*text, nullptr, false) : ordered_json();
}

// A member of the wrong type is treated like a missing one, so a damaged file yields the fallback
// instead of an exception.
std::string textMember(const ordered_json& object, const char* key, std::string fallback = std::string()) {
    return object.is_object() && object.contains(key) && object[key].is_string() ? object[key].get<std::string>()
                                                                                 : std::move(fallback);
}

std::vector<ordered_json> readRows(const fs::path& projectDir) {
    std::vector<ordered_json> rows;
    const auto text = readFileText(projectDir / "rows.jsonl");
    if (!text) {
        return rows;
    }
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        ordered_json row = ordered_json::parse(line, nullptr, false);
        // A line that does not parse to an object is skipped and the rest still load. The next
        // ingest writes back only what was loaded, so such a line then leaves the file.
        if (row.is_object()) {
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// dump with indent -1 keeps a row on one line and escapes newlines inside the text, which the
// line-by-line reader depends on.
bool writeRows(const fs::path& projectDir, const std::vector<ordered_json>& rows) {
    std::string text;
    for (const ordered_json& row : rows) {
        // A document's bytes need not be UTF-8 (a binary file named .txt); such bytes are stored as U+FFFD.
        text += row.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "\n";
    }
    return writeFileText(projectDir / "rows.jsonl", text);
}

// 1500 ms after the epoch becomes 1970-01-01T00:00:01.500Z. The zero-padded fields make text order
// equal time order, and libraryListJson sorts on that.
std::string isoTimeUtc(std::chrono::system_clock::time_point when) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(ms % 1000));
    return text;
}

// Only ASCII letters change. Bytes from 0x80 up are left alone so that UTF-8 sequences stay whole,
// which also means that accented capitals do not match their small forms.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c < 0x80 ? std::tolower(c) : c); });
    return text;
}

// Splits at anything that is neither alphanumeric nor a byte of a UTF-8 sequence. Length is
// counted in bytes, so "A red-hot é" gives red, hot and é: the A is one byte and dropped, the é is
// two and kept.
std::set<std::string> wordSet(std::string_view text) {
    std::set<std::string> words;
    std::string word;
    const auto flush = [&] {
        if (word.size() >= 2) {
            words.insert(lowered(word));
        }
        word.clear();
    };
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || byte >= 0x80) {
            word.push_back(c);
        } else {
            flush();
        }
    }
    // Stores the last word, which has no separator after it.
    flush();
    return words;
}

enum class DocumentKind { Text, Placeholder, Unsupported };

// Judges by the extension alone, in either case, without opening the file.
DocumentKind kindOf(const fs::path& path) {
    const std::string extension = lowered(path.extension().string());
    if (extension == ".txt" || extension == ".md") {
        return DocumentKind::Text;
    }
    if (extension == ".pdf" || extension == ".docx") {
        return DocumentKind::Placeholder;
    }
    return DocumentKind::Unsupported;
}

// Chunks of about kChunkBytes, cut at white space where there is some, never inside a UTF-8 sequence.
std::vector<std::string> chunksOf(const std::string& text) {
    std::vector<std::string> chunks;
    std::size_t start = 0;
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (start < text.size()) {
        // Each chunk starts on a character that is not white space, so a text of nothing but white
        // space produces no chunks.
        while (start < text.size() && isSpace(text[start])) {
            ++start;
        }
        if (start >= text.size()) {
            break;
        }
        std::size_t end = std::min(text.size(), start + kChunkBytes);
        if (end < text.size()) {
            std::size_t cut = end;
            // Looks back from the 400-byte limit for white space, but no further than byte 200, so
            // that a stray early space does not produce a tiny chunk. If none is found, the cut
            // stays at the limit.
            while (cut > start + kChunkBytes / 2 && !isSpace(text[cut])) {
                --cut;
            }
            if (isSpace(text[cut])) {
                end = cut;
            }
            // Steps back while the byte at the cut continues a UTF-8 sequence. For a three-byte
            // character starting at offset 399 the cut moves from 400 to 399. Stopping at start +
            // 1 guarantees that the outer loop advances.
            while (end > start + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
                --end;
            }
        }
        std::string chunk = text.substr(start, end - start);
        while (!chunk.empty() && isSpace(chunk.back())) {
            chunk.pop_back();
        }
        chunks.push_back(std::move(chunk));
        // Continues from the cut, not from the trimmed length; white space left at the cut is
        // skipped on the next pass.
        start = end;
    }
    return chunks;
}

// A placeholder document gives one fixed chunk and is not read. For the others, nullopt means that
// the read failed, while an empty list means a readable file with no text, which is not an error.
std::optional<std::vector<std::string>> documentTexts(const IngestFile& file) {
    if (kindOf(file.path) == DocumentKind::Placeholder) {
        return std::vector<std::string>{"[" + file.name + ": document text is not extracted by the simulated engine]"};
    }
    const auto text = readFileText(file.path);
    if (!text) {
        return std::nullopt;
    }
    return chunksOf(*text);
}

// Replaces the rows of each file's source with its new chunks and lists the document in project.json, in the
// order the files were given; the library's rows are read and written once for all of them.
std::optional<std::string> ingestAll(const fs::path& projectDir, const std::vector<IngestFile>& files) {
    std::vector<ordered_json> rows = readRows(projectDir);
    ordered_json project = readJsonFile(projectDir / "project.json");
    // Stops before anything is written, so the files of a damaged library remain as they are.
    if (!project.is_object()) {
        return "Library " + projectDir.filename().string() + " is damaged";
    }
    // Indexing creates the member when it is missing, and the check below turns that null, or a
    // value of another type, into an empty array.
    ordered_json& documents = project["documents"];
    if (!documents.is_array()) {
        documents = ordered_json::array();
    }
    // New ids continue after the highest one present: with row_3 and row_7 the next is row_8. The
    // scan comes before any rows are removed, so this ingest does not reuse the ids of the rows it
    // replaces.
    std::size_t nextRow = 1;
    for (const ordered_json& row : rows) {
        const std::string id = textMember(row, "row_id");
        if (id.rfind("row_", 0) == 0) {
            nextRow = std::max<std::size_t>(nextRow, std::strtoull(id.c_str() + 4, nullptr, 10) + 1);
        }
    }
    // A file that cannot be read ends the ingest; the files before it stay ingested.
    std::optional<std::string> failure;
    for (const IngestFile& file : files) {
        // Read before the old rows are erased, so a file that cannot be read keeps the rows of its
        // earlier ingest.
        const auto texts = documentTexts(file);
        if (!texts) {
            failure = "Could not read " + file.name;
            break;
        }
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const ordered_json& row) { return textMember(row, "source") == file.name; }),
                   rows.end());
        for (std::size_t part = 0; part < texts->size(); ++part) {
            rows.push_back({{"row_id", "row_" + std::to_string(nextRow++)},
                            {"source", file.name},
                            {"source_row", part + 1},
                            {"text", (*texts)[part]}});
        }
        // A file ingested again keeps its place in the list and is not entered twice.
        if (std::find(documents.begin(), documents.end(), ordered_json(file.name)) == documents.end()) {
            documents.push_back(file.name);
        }
    }
    // Reached after a read failure too, which is how the files before the failing one are kept. If
    // writing fails as well, that error is the one reported.
    if (!writeRows(projectDir, rows) ||
        !writeFileText(projectDir / "project.json",
                       project.dump(-1, ' ', false, ordered_json::error_handler_t::replace))) {
        return "Could not write library " + projectDir.filename().string();
    }
    return failure;
}

TaskOutcome finishIngest(const Held& held) {
    RagState& rag = ragState(held);
    // The queue is emptied before anything can fail, so a failed ingest does not leave its files
    // behind for the next one.
    const std::vector<IngestFile> files = std::move(rag.ingestQueue);
    rag.ingestQueue.clear();
    const auto root = projectsRoot(held);
    if (!root) {
        return TaskOutcome::failure(kNoLibraryRoot);
    }
    if (const auto error = ingestAll(*root / rag.ingestLibrary, files)) {
        return TaskOutcome::failure(*error);
    }
    // The document figure is the number of files in this ingest, not the library's total.
    return TaskOutcome::json({{"library_id", rag.ingestLibrary}, {"documents", files.size()}});
}

// The id is checked before it becomes part of a path, and a folder without project.json does not
// count as a library. The error_code overload makes a file system error read as "not there"
// instead of throwing.
std::optional<fs::path> existingProject(const Held& held, const std::string& id) {
    const auto root = projectsRoot(held);
    std::error_code error;
    if (!root || !isValidLibraryId(id) || !fs::is_regular_file(*root / id / "project.json", error)) {
        return std::nullopt;
    }
    return *root / id;
}

}  // namespace

bool isValidLibraryId(std::string_view id) {
    // With no dots or slashes allowed, an id is a single folder name and cannot be "..". Written
    // as explicit ranges, the test does not depend on the locale.
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

std::string createLibrary(const Held& held, const char* name) {
    if (name == nullptr || *name == '\0') {
        setError(held, kGlobalSlot, "library name is empty");
        return std::string();
    }
    const auto root = projectsRoot(held);
    if (!root) {
        setError(held, kGlobalSlot, kNoLibraryRoot);
        return std::string();
    }
    RagState& rag = ragState(held);
    const auto now = std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    std::string id;
    std::error_code error;
    // The id is the clock in milliseconds, moved on until it is free. Comparing with the last
    // issued id covers a library created and deleted within the same millisecond: after lib_1000
    // the next is lib_1001, even though the first folder is gone.
    do {
        id = "lib_" + std::to_string(ms++);
    } while (id == rag.lastIssuedId || fs::exists(*root / id, error));
    const ordered_json project{
        {"id", id}, {"name", name}, {"created_at", isoTimeUtc(now)}, {"documents", ordered_json::array()}};
    // Both files are written at creation, and the id is remembered only when both succeed.
    if (!writeFileText(*root / id / "project.json", project.dump()) || !writeFileText(*root / id / "rows.jsonl", "")) {
        setError(held, kGlobalSlot, "could not write library " + id);
        return std::string();
    }
    rag.lastIssuedId = id;
    clearError(held, kGlobalSlot);
    return id;
}

int32_t deleteLibrary(const Held& held, const char* id) {
    const std::string libraryId = id == nullptr ? std::string() : std::string(id);
    if (!isValidLibraryId(libraryId)) {
        setError(held, kGlobalSlot, "bad library id");
        return -1;
    }
    const auto project = existingProject(held, libraryId);
    if (!project) {
        setError(held, kGlobalSlot, "no library " + libraryId);
        return -1;
    }
    std::error_code error;
    fs::remove_all(*project, error);
    if (error) {
        setError(held, kGlobalSlot, "could not delete library " + libraryId + ": " + error.message());
        return -1;
    }
    ChatState& chat = chatState(held);
    // A chat that used this library is detached, so that it does not go on naming one that no
    // longer exists.
    if (chat.projectId == libraryId) {
        chat.projectId.clear();
    }
    clearError(held, kGlobalSlot);
    return 0;
}

ordered_json libraryListJson(const Held& held) {
    std::vector<ordered_json> libraries;
    const auto root = projectsRoot(held);
    std::error_code error;
    // Without a storage root or a projects folder the result is an empty array and no error is
    // set.
    if (root && fs::is_directory(*root, error)) {
        for (const auto& entry : fs::directory_iterator(*root, error)) {
            const std::string id = entry.path().filename().string();
            const ordered_json project = readJsonFile(entry.path() / "project.json");
            // Other folders and unreadable projects are passed over, so one damaged library does
            // not hide the rest.
            if (!isValidLibraryId(id) || !project.is_object()) {
                continue;
            }
            const std::vector<ordered_json> rows = readRows(entry.path());
            const ordered_json documents = project.value("documents", ordered_json::array());
            libraries.push_back({{"id", id},
                                 {"name", textMember(project, "name", id)},
                                 {"created_at", textMember(project, "created_at")},
                                 {"doc_count", documents.is_array() ? documents.size() : 0},
                                 {"chunk_count", rows.size()}});
        }
    }
    // Directory order is unspecified, so the list is sorted by creation time, with the id deciding
    // between equal times.
    std::sort(libraries.begin(), libraries.end(), [](const ordered_json& a, const ordered_json& b) {
        return std::pair(a["created_at"].get<std::string>(), a["id"].get<std::string>()) <
               std::pair(b["created_at"].get<std::string>(), b["id"].get<std::string>());
    });
    return ordered_json(libraries);
}

int32_t startIngest(const Held& held, const char* id, const char* path) {
    const std::string libraryId = id == nullptr ? std::string() : std::string(id);
    if (!isValidLibraryId(libraryId)) {
        setError(held, kGlobalSlot, "bad library id");
        return -1;
    }
    if (!existingProject(held, libraryId)) {
        setError(held, kGlobalSlot, "no library " + libraryId);
        return -1;
    }
    const fs::path file = path == nullptr ? fs::path() : fs::path(path);
    std::error_code error;
    if (file.empty() || !fs::is_regular_file(file, error)) {
        setError(held, kGlobalSlot, "no such file: " + file.string());
        return -1;
    }
    if (kindOf(file) == DocumentKind::Unsupported) {
        setError(held, kGlobalSlot, "unsupported document type: " + file.filename().string());
        return -1;
    }
    RagState& rag = ragState(held);
    const IngestFile next{file, file.filename().string()};
    // The library is compared first, so a running ingest is extended only with files for the same
    // library. When this does not apply, a task of its own is requested below.
    if (rag.ingestLibrary == libraryId && extendRunningTask(held, "rag_ingest", kIngestMsPerFile)) {
        rag.ingestQueue.push_back(next);
        clearError(held, kGlobalSlot);
        return 0;
    }
    TaskJob job;
    job.phase = "rag_ingest";
    job.detail = "Ingesting " + next.name;
    job.durationMs = kIngestMsPerFile;
    // Estimates the current file from the elapsed share: with 3 files, 0.5 gives 1.5, so index 1
    // and file 2 of 3. At 1.0 the product would be 3, hence the cap at the last index. The queue
    // is read anew each time, so files added meanwhile count.
    job.progress = [](const Held& progressHeld, double fraction, ordered_json& record) {
        const std::vector<IngestFile>& queue = ragState(progressHeld).ingestQueue;
        if (queue.empty()) {
            return;
        }
        const std::size_t index = std::min(queue.size() - 1, static_cast<std::size_t>(fraction * queue.size()));
        record["detail"] = "Ingesting " + queue[index].name;
        record["file_index"] = index + 1;
        record["file_total"] = queue.size();
        record["file_name"] = queue[index].name;
    };
    job.done = finishIngest;
    const int32_t status = startTask(held, std::move(job));
    // The queue is replaced only after the task has been accepted, so a refused start leaves the
    // files of an ingest already running untouched.
    if (status == 0) {
        rag.ingestLibrary = libraryId;
        rag.ingestQueue = {next};
    }
    return status;
}

int32_t startEmbedderDownload(const Held& held) {
    const auto marker = embedderMarker(held);
    if (!marker) {
        setError(held, kGlobalSlot, kNoLibraryRoot);
        return -1;
    }
    TaskJob job;
    job.phase = "rag_download";
    job.repoId = "";
    job.detail = "Downloading embedder";
    job.durationMs = kEmbedderDownloadMs;
    job.progress = [](const Held&, double fraction, ordered_json& record) {
        record["detail"] = "Downloading embedder · " + std::to_string(static_cast<int>(fraction * 100)) + "%";
    };
    // The path is copied into the callback, which runs after this function and its local marker
    // are gone. Writing the marker is all that the finished task does.
    job.done = [path = *marker](const Held&) {
        if (!writeFileText(path, "jina-embeddings-v2-small-en\n")) {
            return TaskOutcome::failure("Could not write the embedder");
        }
        return TaskOutcome::json({{"embedder_ready", true}});
    };
    return startTask(held, std::move(job));
}

ordered_json ragStatusJson(const Held& held) {
    const auto marker = embedderMarker(held);
    std::error_code error;
    // Without a storage root this is false rather than an error.
    return ordered_json{{"embedder_ready", marker && fs::is_regular_file(*marker, error)}};
}

// The score is the share of the query's distinct words found in a row. For "red hot stove", a row
// with hot and stove scores 2/3, stored as 0.667. A query with no usable words skips the loop,
// which also avoids dividing by zero.
ordered_json topHits(const std::vector<ordered_json>& rows, std::string_view query, std::size_t k) {
    const std::set<std::string> queryWords = wordSet(query);
    std::vector<std::pair<double, std::size_t>> scored;
    for (std::size_t i = 0; i < rows.size() && !queryWords.empty(); ++i) {
        const std::set<std::string> rowWords = wordSet(textMember(rows[i], "text"));
        std::size_t common = 0;
        for (const std::string& word : queryWords) {
            common += rowWords.count(word);
        }
        if (common > 0) {
            const double score = static_cast<double>(common) / static_cast<double>(queryWords.size());
            scored.emplace_back(std::round(score * 1000.0) / 1000.0, i);
        }
    }
    // Equal scores keep the order of the rows in the file, so the same query gives the same list
    // each time.
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    ordered_json hits = ordered_json::array();
    for (std::size_t i = 0; i < scored.size() && i < k; ++i) {
        const ordered_json& row = rows[scored[i].second];
        hits.push_back({{"source", textMember(row, "source", "source")},
                        {"score", scored[i].first},
                        {"row_id", textMember(row, "row_id")},
                        {"source_row", row.value("source_row", ordered_json())},
                        {"text", textMember(row, "text")}});
    }
    return hits;
}

ordered_json libraryHits(const Held& held, const std::string& id, std::string_view query, std::size_t k) {
    // An unknown library gives an empty array, just like a search without hits, and leaves the
    // error slot alone.
    const auto project = existingProject(held, id);
    return project ? topHits(readRows(*project), query, k) : ordered_json::array();
}

void resetRag(const Held& held) {
    // Clears only what is in memory; the libraries and the embedder marker stay on disk.
    ragState(held) = RagState{};
}

}  // namespace zarurireruda
