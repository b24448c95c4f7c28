#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "zarurireruda/state_lock.h"

namespace zarurireruda {

// The document libraries under <root>/rag/projects/<id>/: project.json {id, name, created_at, documents} and
// rows.jsonl, one row {row_id, source, source_row, text} a line. The embedder's readiness is the marker file
// <root>/rag/embedder/ready. Ingests and the embedder download run in the task slot.

inline constexpr int32_t kDefaultRagTopK = 4;

// [A-Za-z0-9_-]+
bool isValidLibraryId(std::string_view id);

// The new library's id ("lib_" and the milliseconds since the epoch, unique); "" with the error set when the
// name is empty or the library could not be written.
std::string createLibrary(const Held&, const char* name);
// 0, or -1 with the error set (a bad id, no such library, the folder could not be removed).
int32_t deleteLibrary(const Held&, const char* id);
// [{id, name, created_at, doc_count, chunk_count}] in creation order.
nlohmann::ordered_json libraryListJson(const Held&);
// Starts the ingest of one .txt, .md, .pdf or .docx file; a file given while an ingest of the same library
// runs joins that ingest. 0, or a negative status with the error set.
int32_t startIngest(const Held&, const char* id, const char* path);
int32_t startEmbedderDownload(const Held&);
// {embedder_ready}
nlohmann::ordered_json ragStatusJson(const Held&);

// The rows with the most words in common with the query, best first: at most k hits
// {source, score, row_id, source_row, text}, rows without a common word left out.
nlohmann::ordered_json topHits(const std::vector<nlohmann::ordered_json>& rows, std::string_view query, std::size_t k);
// The hits of a library for a query; none for an unknown or invalid id.
nlohmann::ordered_json libraryHits(const Held&, const std::string& id, std::string_view query, std::size_t k);

// Forgets the ingest queue (control reset); files stay on disk.
void resetRag(const Held&);

}  // namespace zarurireruda
