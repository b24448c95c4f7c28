/*
 * Passes model, chat and document-library requests to the engine library and turns its answers
 * into the program's own types. Requests that change something go out through call or withRepo,
 * and the int32 results come back as they are. Reads fetch a reply through one of the take
 * helpers, and kessal_reply then shapes it into rows, an object or text, except where the bytes
 * are handed on raw. Unlike the echo calls, the argument lists here never name m_handle.
 */
#include "engine/kessal_engine.h"

#include "engine/kessal_json_argument.h"
#include "engine/kessal_reply.h"

// ---- Models and the background task ----

void KessalEngine::setAIStorageRoot(const std::string& path) {
    call<KessalExport::KessalSetAIStorageRoot>(path.c_str());
}

KessalRows KessalEngine::aiCatalog() const {
    return kessal_reply::arrayReply(takeOwned<KessalExport::KessalAIGetCatalogJSON>());
}

// Polled on the UI thread, so read with the statuses' bound.
KessalJson KessalEngine::aiTask() const {
    return kessal_reply::objectReply(takeStatus<KessalExport::KessalAIGetTaskJSON>());
}

void KessalEngine::aiResetTask() {
    call<KessalExport::KessalAIResetTask>();
}

// withRepo is enough where the id is the sole argument. Exports that take more, such as the
// conversion with its bit count, go through call directly.
std::int32_t KessalEngine::aiDownloadModel(const std::string& repoId) {
    return withRepo<KessalExport::KessalAIDownloadModel>(repoId);
}

std::int32_t KessalEngine::aiConvertEntity(const std::string& repoId) {
    // Fixed here, so a caller picks the model but not the bit width: every conversion started
    // through this method is sent with 4.
    constexpr std::int32_t kQ4Bits = 4;
    return call<KessalExport::KessalAIConvertEntity>(repoId.c_str(), kQ4Bits);
}

std::int32_t KessalEngine::aiTestLoadEntity(const std::string& repoId) {
    return withRepo<KessalExport::KessalAITestLoadEntity>(repoId);
}

// The reply length is capped at 48 tokens whatever the prompt, and the bool crosses the library
// boundary as 1 or 0.
std::int32_t KessalEngine::aiTestGenerate(const std::string& repoId, const std::string& prompt, bool useGpu) {
    constexpr std::int32_t kTestReplyTokens = 48;
    return call<KessalExport::KessalAITestGenerate>(repoId.c_str(), prompt.c_str(), kTestReplyTokens, useGpu ? 1 : 0);
}

std::int32_t KessalEngine::aiDeleteEntity(const std::string& repoId) {
    return withRepo<KessalExport::KessalAIDeleteEntity>(repoId);
}

std::int32_t KessalEngine::aiDeleteSafetensors(const std::string& repoId) {
    return withRepo<KessalExport::KessalAIDeleteSafetensors>(repoId);
}

// ---- Chat ----

std::int32_t KessalEngine::aiChatLoadModel(const std::string& repoId, std::int32_t backend) {
    return call<KessalExport::KessalAIChatLoadModel>(repoId.c_str(), backend);
}

std::int32_t KessalEngine::aiChatSetGenConfig(const KessalJson& config) {
    // The encoded text needs a name of its own because c_str() points into it, and it has to stay
    // alive until the call returns.
    const std::string text = encodeJsonArgument(config);
    return call<KessalExport::KessalAIChatSetGenConfigJSON>(text.c_str());
}

void KessalEngine::aiChatSetProject(const std::string& projectId) {
    call<KessalExport::KessalAIChatSetProject>(projectId.c_str());
}

std::int32_t KessalEngine::aiChatSetZarnikThread(const std::string& threadId, const std::string& style) {
    return call<KessalExport::KessalAIChatSetZarnikThread>(threadId.c_str(), style.c_str());
}

// Encodes the turns and hands over to aiChatSetHistoryEncoded, so both entry points end in the
// same export. A caller that already holds encoded text can use the other one and skip the
// encoding.
std::int32_t KessalEngine::aiChatSetHistory(const KessalJson& turns) {
    return aiChatSetHistoryEncoded(encodeJsonArgument(turns));
}

std::int32_t KessalEngine::aiChatSetHistoryEncoded(const std::string& encodedTurns) {
    return call<KessalExport::KessalAIChatSetHistoryJSON>(encodedTurns.c_str());
}

void KessalEngine::aiChatClearHistory() {
    call<KessalExport::KessalAIChatClearHistory>();
}

void KessalEngine::aiChatSetSystemPrompt(const std::string& prompt) {
    call<KessalExport::KessalAIChatSetSystemPrompt>(prompt.c_str());
}

std::int32_t KessalEngine::aiChatGenerate(const std::string& prompt, std::int32_t maxTokens, std::int32_t profile) {
    // Profile 0 takes the export without a profile argument; any other value, negative ones
    // included, is passed on unchanged. With maxTokens 256, profile 0 sends (prompt, 256) and
    // profile 2 sends (prompt, 256, 2) to the Ex export.
    if (profile == 0) {
        return call<KessalExport::KessalAIChatGenerate>(prompt.c_str(), maxTokens);
    }
    return call<KessalExport::KessalAIChatGenerateEx>(prompt.c_str(), maxTokens, profile);
}

// Polled on the UI thread, so read with the statuses' bound.
KessalJson KessalEngine::aiChatStatus() const {
    return kessal_reply::objectReply(takeStatus<KessalExport::KessalAIChatGetStatusJSON>());
}

KessalJson KessalEngine::aiChatStream() const {
    return kessal_reply::objectReply(takeOwned<KessalExport::KessalAIChatGetStreamJSON>());
}

// Reads the same export as aiChatStream but leaves out the objectReply step, so the caller gets
// the bytes undecoded and must handle an empty optional.
std::optional<std::string> KessalEngine::aiChatStreamBytes() const {
    return takeOwnedBytes<KessalExport::KessalAIChatGetStreamJSON>();
}

KessalRows KessalEngine::aiChatHistory() const {
    return kessal_reply::arrayReply(takeOwned<KessalExport::KessalAIChatGetHistoryJSON>());
}

// Builds on aiChatHistoryBytes and decodes its result. The optional return can stand apart from an
// empty list of rows, a difference the plain KessalRows of aiChatHistory has no separate value
// for.
std::optional<KessalRows> KessalEngine::aiChatHistoryRead() const {
    return kessal_reply::historyOfBytes(aiChatHistoryBytes());
}

std::optional<std::string> KessalEngine::aiChatHistoryBytes() const {
    return takeOwnedBytes<KessalExport::KessalAIChatGetHistoryJSON>();
}

// ---- Document libraries ----

KessalRows KessalEngine::ragListProjects() const {
    return kessal_reply::arrayReply(takeOwned<KessalExport::KessalRAGListProjectsJSON>());
}

KessalJson KessalEngine::ragStatus() const {
    return kessal_reply::objectReply(takeOwned<KessalExport::KessalRAGGetStatusJSON>());
}

// The reply is read as plain text through ownedText, not parsed as JSON like the project list and
// the status.
std::string KessalEngine::ragCreateProject(const std::string& name) {
    return kessal_reply::ownedText(takeOwned<KessalExport::KessalRAGCreateProject>(name.c_str()));
}

// The helper is handed a project id here, so a change to withRepo also affects this call and not
// just the model calls.
std::int32_t KessalEngine::ragDeleteProject(const std::string& projectId) {
    return withRepo<KessalExport::KessalRAGDeleteProject>(projectId);
}

std::int32_t KessalEngine::ragIngestFile(const std::string& projectId, const std::string& path) {
    return call<KessalExport::KessalRAGIngestFile>(projectId.c_str(), path.c_str());
}

std::int32_t KessalEngine::ragDownloadEmbedder() {
    return call<KessalExport::KessalRAGDownloadEmbedder>();
}
