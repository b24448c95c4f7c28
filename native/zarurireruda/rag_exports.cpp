// The document library group: libraries, ingests and the embedder.

#include <cstdint>

#include "zarurireruda/ai_task.h"
#include "zarurireruda/call_entry.h"
#include "zarurireruda/owned_strings.h"
#include "zarurireruda/rag_library.h"
#include "zarurireruda/standin_api.h"
#include "zarurireruda/state_lock.h"

using namespace zarurireruda;

extern "C" char* KessalRAGListProjectsJSON(void) {
    return callExport<KessalExport::KessalRAGListProjectsJSON>([] {
        const Held held = lockState();
        // Task progress is brought up to date before the libraries are read, so an ingest that
        // ends in this call already shows in the counts.
        advanceTask(held);
        return makeOwnedText(held, libraryListJson(held).dump(), TextOwner::Engine);
    });
}

extern "C" char* KessalRAGGetStatusJSON(void) {
    return callExport<KessalExport::KessalRAGGetStatusJSON>([] {
        const Held held = lockState();
        advanceTask(held);
        return makeOwnedText(held, ragStatusJson(held).dump(), TextOwner::Engine);
    });
}

extern "C" char* KessalRAGCreateProject(const char* name) {
    return callExport<KessalExport::KessalRAGCreateProject>(
        [&] {
            const Held held = lockState();
            // A failed creation returns an empty text rather than null, with the reason in the
            // error slot; null means that memory ran out. Either way, a non-null result belongs to
            // the caller.
            return makeOwnedText(held, createLibrary(held, name), TextOwner::Engine);
        },
        name);
}

extern "C" int32_t KessalRAGDeleteProject(const char* projectId) {
    // The lock taken in the argument list is held until deleteLibrary has returned.
    return callExport<KessalExport::KessalRAGDeleteProject>([&] { return deleteLibrary(lockState(), projectId); },
                                                            projectId);
}

extern "C" int32_t KessalRAGIngestFile(const char* projectId, const char* path) {
    // Returns 0 once the file is queued. Its chunks are written when the task ends, so they cannot
    // be searched straight away.
    return callExport<KessalExport::KessalRAGIngestFile>([&] { return startIngest(lockState(), projectId, path); },
                                                         projectId, path);
}

extern "C" int32_t KessalRAGDownloadEmbedder(void) {
    return callExport<KessalExport::KessalRAGDownloadEmbedder>([] { return startEmbedderDownload(lockState()); });
}
