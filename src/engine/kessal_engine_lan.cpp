/*
 * Wraps the engine's network features: model sharing, the mesh link, multiplexed generation and
 * inference telemetry. None of the exports called here receives m_handle, so nothing in a call
 * tells the engine which instance made it. Lists and JSON values are encoded to text first, and
 * JSON replies pass through kessal_reply, which decides what a missing or misshapen reply becomes.
 * Integer results are handed on as the engine gave them, so their meaning is left to the caller.
 */
#include "engine/kessal_engine.h"

#include "engine/kessal_json_argument.h"
#include "engine/kessal_reply.h"

namespace {

// The list becomes a JSON array of strings: the ids a and b are sent as ["a","b"], and an empty
// list as []. An id that is not UTF-8 makes the encoder throw, and then the export is not called
// at all.
std::string idsText(const std::vector<std::string>& repoIds) {
    return encodeJsonArgument(KessalJson(repoIds));
}

}  // namespace

// ---- Model sharing ----

KessalJson KessalEngine::aiEntityShareStatus() const {
    // A missing reply and a JSON null both come out as an empty object, so a caller can look for
    // keys without first asking whether there was a reply. Text that is not JSON, or JSON of
    // another type, still throws.
    return kessal_reply::objectReply(takeStatus<KessalExport::KessalAIEntityShareStatusJSON>());
}

void KessalEngine::aiEntityShareRefreshLocal() {
    call<KessalExport::KessalAIEntityShareRefreshLocal>();
}

std::int32_t KessalEngine::aiEntityShareSetOffered(const std::vector<std::string>& repoIds) {
    // ids owns the characters that c_str() points at, so it has to live until the export has
    // returned.
    const std::string ids = idsText(repoIds);
    return call<KessalExport::KessalAIEntityShareSetOfferedJSON>(ids.c_str());
}

std::int32_t KessalEngine::aiEntityShareStart() {
    // The port is a constant of the class here, whereas fetching a catalogue or downloading takes
    // the other side's port from the caller.
    return call<KessalExport::KessalAIEntityShareStart>(kModelSharingPort);
}

void KessalEngine::aiEntityShareStop() {
    call<KessalExport::KessalAIEntityShareStop>();
}

std::int32_t KessalEngine::aiEntityShareScanStart() {
    return call<KessalExport::KessalAIEntityShareScanStart>();
}

std::int32_t KessalEngine::aiEntityShareFetchCatalogStart(const std::string& host, std::int32_t port) {
    return call<KessalExport::KessalAIEntityShareFetchCatalogStart>(host.c_str(), port);
}

std::int32_t KessalEngine::aiEntityShareDownload(const std::string& host, const std::vector<std::string>& repoIds,
                                                 std::int32_t port) {
    // Encoding comes before the call, so a bad id throws before any download is requested. The
    // export takes the port ahead of the ids, while this method takes it last.
    const std::string ids = idsText(repoIds);
    return call<KessalExport::KessalAIEntityShareDownload>(host.c_str(), port, ids.c_str());
}

// ---- Mesh link ----

void KessalEngine::zarnikMeshSetProfile(const KessalJson& profile) {
    // A profile holding text that is not UTF-8 throws KessalEncodeError here, and the engine keeps
    // whatever profile it had.
    const std::string text = encodeJsonArgument(profile);
    call<KessalExport::KessalZarnikMeshSetProfileJSON>(text.c_str());
}

KessalJson KessalEngine::zarnikMeshStatus() const {
    return kessal_reply::objectReply(takeStatus<KessalExport::KessalZarnikMeshStatusJSON>());
}

KessalJson KessalEngine::zarnikMeshDrainEvents(std::int32_t lastSeq) {
    // lastSeq is used twice: it goes to the engine with the call, and it is the cursor given back
    // when no reply comes. With lastSeq 41 and no reply, the result has an empty events array and
    // last_seq 41, so the caller keeps its place.
    return kessal_reply::drainReply(takeOwned<KessalExport::KessalZarnikMeshDrainEventsJSON>(lastSeq), lastSeq);
}

// Same export as zarnikMeshDrainEvents(), but the bytes are returned without being parsed here.
// kessal_reply::drainReplyOfBytes() can do the decoding later; it should be given the same lastSeq
// as its cursor, or an empty batch would move the caller's position.
std::optional<std::string> KessalEngine::zarnikMeshDrainBytes(std::int32_t lastSeq) {
    return takeOwnedBytes<KessalExport::KessalZarnikMeshDrainEventsJSON>(lastSeq);
}

std::int32_t KessalEngine::zarnikMeshHostStart() {
    return call<KessalExport::KessalZarnikMeshHostStart>(kMeshPort);
}

void KessalEngine::zarnikMeshHostStop() {
    call<KessalExport::KessalZarnikMeshHostStop>();
}

std::int32_t KessalEngine::zarnikMeshJoin(const std::string& host, std::int32_t port) {
    return call<KessalExport::KessalZarnikMeshJoin>(host.c_str(), port);
}

std::int32_t KessalEngine::zarnikMeshScanStart() {
    return call<KessalExport::KessalZarnikMeshScanStart>();
}

void KessalEngine::zarnikMeshSetAutoRelay(bool on) {
    call<KessalExport::KessalZarnikMeshSetAutoRelay>(on ? 1 : 0);
}

void KessalEngine::zarnikMeshDisconnect() {
    call<KessalExport::KessalZarnikMeshDisconnect>();
}

// ---- Multiplex ----

KessalJson KessalEngine::plexStatus() const {
    return kessal_reply::objectReply(takeStatus<KessalExport::KessalPlexStatusJSON>());
}

KessalJson KessalEngine::plexDrainEvents() {
    // The cursor is 0 on each call, unlike the mesh drain, where the caller carries it along. An
    // empty batch therefore also reports last_seq 0.
    constexpr std::int32_t kFromStart = 0;
    return kessal_reply::drainReply(takeOwned<KessalExport::KessalPlexDrainEventsJSON>(kFromStart), kFromStart);
}

std::int32_t KessalEngine::plexHostStart(const std::string& repoId, std::int32_t backend, std::int32_t clientSlots) {
    return call<KessalExport::KessalPlexHostStart>(repoId.c_str(), backend, clientSlots, kMultiplexPort);
}

void KessalEngine::plexHostStop() {
    call<KessalExport::KessalPlexHostStop>();
}

void KessalEngine::plexScanStart() {
    call<KessalExport::KessalPlexScanStart>();
}

std::int32_t KessalEngine::plexJoin(const std::string& host, std::int32_t port) {
    const std::string reserved;
    return call<KessalExport::KessalPlexJoin>(host.c_str(), port, reserved.c_str());
}

void KessalEngine::plexDisconnect() {
    call<KessalExport::KessalPlexDisconnect>();
}

std::int32_t KessalEngine::plexClientGenerate(const std::string& prompt, std::int32_t maxTokens) {
    const std::string reserved;
    return call<KessalExport::KessalPlexClientGenerate>(prompt.c_str(), maxTokens, reserved.c_str());
}

// ---- Inference telemetry ----

// Polled on the UI thread, so read with the statuses' bound.
KessalJson KessalEngine::inferReportStatus() const {
    return kessal_reply::objectReply(takeStatus<KessalExport::KessalInferReportStatusJSON>());
}

KessalRows KessalEngine::inferReportListProjects() const {
    // No reply, or JSON that is not an array, gives empty rows instead of an exception, so empty
    // rows alone do not prove that there are no projects.
    return kessal_reply::arrayReply(takeOwned<KessalExport::KessalInferReportListProjectsJSON>());
}

KessalJson KessalEngine::inferReportCreateProject(const std::string& title, bool sweep,
                                                  const std::string& businessName) {
    // The export takes the business name second and the sweep flag last, so the order differs from
    // this method's. Both texts are plain C strings, and swapping them would compile without a
    // warning.
    return kessal_reply::objectReply(takeOwned<KessalExport::KessalInferReportCreateProjectJSON>(
        title.c_str(), businessName.c_str(), sweep ? 1 : 0));
}

std::int32_t KessalEngine::inferReportOpenProject(const std::string& projectId) {
    return call<KessalExport::KessalInferReportOpenProject>(projectId.c_str());
}

std::int32_t KessalEngine::inferReportDeleteProject(const std::string& projectId) {
    return call<KessalExport::KessalInferReportDeleteProject>(projectId.c_str());
}

std::int32_t KessalEngine::inferReportImportEntity(const std::string& path) {
    return call<KessalExport::KessalInferReportImportEntity>(path.c_str());
}

std::int32_t KessalEngine::inferReportImportSamplesFile(const std::string& path) {
    return call<KessalExport::KessalInferReportImportSamplesFile>(path.c_str());
}

std::int32_t KessalEngine::inferReportHostStart() {
    return call<KessalExport::KessalInferReportHostStart>(kTelemetryPort);
}

void KessalEngine::inferReportHostStop() {
    call<KessalExport::KessalInferReportHostStop>();
}

std::int32_t KessalEngine::inferReportScanStart() {
    return call<KessalExport::KessalInferReportScanStart>();
}

std::int32_t KessalEngine::inferReportJoin(const std::string& host, std::int32_t port) {
    return call<KessalExport::KessalInferReportJoin>(host.c_str(), port);
}

std::int32_t KessalEngine::inferReportStartRun() {
    return call<KessalExport::KessalInferReportStartRun>();
}

KessalJson KessalEngine::inferReportAggregate() const {
    const std::string noFilter;
    // Read with takeOwned, not takeStatus, so this reply does not get the bound that the polled
    // statuses are read with.
    return kessal_reply::objectReply(takeOwned<KessalExport::KessalInferReportAggregateJSON>(noFilter.c_str()));
}
