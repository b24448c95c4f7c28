#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QFuture>

#include "base/kessal_json_fwd.h"
#include "engine/kessal_exports.h"
#include "engine/kessal_frame.h"
#include "engine/kessal_gpu_release.h"
#include "engine/kessal_library.h"
#include "engine/multiverse_cell_info.h"

class KessalRows;

// One engine handle over the opened engine library, with one lazily looked-up entry point per export.
// Objects live in shared_ptrs (pages, scopes and workers share them); the shared engine instance() is never
// shut down. Wrappers are named after their export without the "Kessal" prefix.
//
// Texts go to the engine as NUL-terminated UTF-8 that lives for the one call; owned replies are freed with
// KessalAIFreeString exactly once, also when decoding fails. Errors are raised as KessalError and kin.
class KessalEngine : public std::enable_shared_from_this<KessalEngine> {
public:
    KessalEngine(const KessalEngine&) = delete;
    KessalEngine& operator=(const KessalEngine&) = delete;
    ~KessalEngine() = default;

    // ---- Library and handles ----

    // A new engine instance inside the process-wide library (opened on first use); throws KessalLoadError.
    static std::shared_ptr<KessalEngine> create();
    static std::shared_ptr<KessalEngine> create(std::shared_ptr<const KessalLibrary> library);
    // An object over an existing handle value; no native call.
    static std::shared_ptr<KessalEngine> fromHandle(std::uint64_t handle);
    static std::shared_ptr<KessalEngine> fromHandle(std::shared_ptr<const KessalLibrary> library, std::uint64_t handle);
    // The process-wide shared engine: created on the first call, never shut down.
    static KessalEngine& instance();

    std::uint64_t handle() const { return m_handle; }
    const std::shared_ptr<const KessalLibrary>& library() const { return m_library; }

    // KessalShutdown on the calling thread and the handle becomes 0; nothing at handle 0. While a boot or
    // shutdown worker is still inside the engine with this handle, the shutdown is left to that worker.
    void destroy();
    std::int32_t init(std::uint32_t width, std::uint32_t height, double devicePixelRatio);
    std::int32_t initState() const;

    // The physics library beside the executable; the application never calls it.
    static std::string joltLibPath();
    void setJoltLib(const std::string& path);
    void bindJoltLibForNativeBoot();

    // The last error text of the handle; "" when there is none. Never throws for a null or malformed text.
    std::string lastError() const;

    // ---- Boots, shutdown and GPU release (kessal_engine_boot.cpp) ----

    static constexpr int kMultiverseBootLimitMs = 120'000;
    static constexpr int kBootLimitMs = 90'000;
    static constexpr int kBootTimedOut = -2;
    static constexpr int kGpuReleaseSettleMs = 48;

    // Each boot runs on a worker thread and resolves on the UI thread with the status of its last native call,
    // or kBootTimedOut when it outran its limit (the late result is dropped). A boot while a worker is still
    // inside the engine with this handle is refused with kBootTimedOut.
    QFuture<int> bootMultiverseAsync(std::uint32_t width, std::uint32_t height, const std::string& charactersDir,
                                     const std::string& dataRoot, std::int32_t introAnimationId,
                                     double devicePixelRatio);
    QFuture<int> bootSceneAsync(std::uint32_t width, std::uint32_t height, const std::string& scenesDir,
                                std::int32_t sceneIndex, double devicePixelRatio);
    QFuture<int> bootCharacterCreatorAsync(std::uint32_t width, std::uint32_t height, double devicePixelRatio);
    QFuture<int> bootMorviFeedAsync(std::uint32_t width, std::uint32_t height, double devicePixelRatio);
    QFuture<int> bootEmojiPowerLabAsync(std::uint32_t width, std::uint32_t height, double devicePixelRatio);
    // For an engine whose GPU may already run: resizes instead of initialising when it does.
    QFuture<int> enterEmojiPowerLabAsync(std::uint32_t width, std::uint32_t height, double devicePixelRatio);
    // enterEmojiPowerLabAsync when the GPU runs, else bootEmojiPowerLabAsync.
    QFuture<int> enterEmojiPowerLab(std::uint32_t width, std::uint32_t height, double devicePixelRatio);

    // Handle not 0 and init state 1; no native call at handle 0.
    bool isGpuRunning() const;
    // The text a page shows for a failed boot.
    std::string bootError(int bootResult) const;
    // When the GPU runs: pointer up, the worker shutdown, then kGpuReleaseSettleMs of waiting. Refused without a
    // native call while a boot or shutdown worker is inside the engine with this handle: that worker keeps the GPU
    // until it leaves (kessal_workers::whenLeft).
    QFuture<KessalGpuRelease> releaseGpu();
    // When the GPU runs: KessalShutdown on a worker (no limit), then the handle becomes 0. Refused like releaseGpu.
    QFuture<KessalGpuRelease> shutdownAsync();
    // KessalShutdown at a non-zero handle; the handle is not changed.
    void shutdown();

    // Boot steps and reloads on a running engine.
    void setDataRoot(const std::string& path);
    void setCharactersRoot(const std::string& path);
    void setScenesRoot(const std::string& path);
    void setIntroAnimation(std::int32_t animationId);
    std::int32_t loadMultiverse();
    std::int32_t loadScene(std::int32_t sceneIndex);
    std::int32_t loadCharacterCreator();
    std::int32_t loadMorviFeed();
    std::int32_t loadEmojiPowerLab();
    // Index of the loaded scene; -3 while the multiverse is loaded.
    std::int32_t sceneIndex() const;

    // ---- Frames (kessal_engine_frames.cpp) ----

    void tick(double seconds);
    // The current frame, or none when the engine has no frame yet or wrote other than width × height × 4 bytes. Read
    // into bytes taken from `bytes` when given, which keeps the frame's bytes to take again.
    std::optional<KessalFrame> readFrame(KessalFrameBytes* bytes = nullptr);
    void resize(std::uint32_t width, std::uint32_t height);
    double fps() const;
    std::int32_t bodyCount() const;
    std::int32_t morviEventCount() const;

    // ---- Input (kessal_engine_input.cpp) ----

    void pointerDown(double x, double y);
    void pointerMove(double x, double y);
    void pointerUp();
    void scroll(double delta);
    void key(const std::string& name, bool down);

    // ---- AI models, background task, chat and document libraries (kessal_engine_ai.cpp) ----
    // No handle: the catalog, the one background task, the chat and the libraries are global to the library.

    void setAIStorageRoot(const std::string& path);
    KessalRows aiCatalog() const;
    KessalJson aiTask() const;
    void aiResetTask();
    std::int32_t aiDownloadModel(const std::string& repoId);
    // Always Q4 weights.
    std::int32_t aiConvertEntity(const std::string& repoId);
    std::int32_t aiTestLoadEntity(const std::string& repoId);
    // Always a 48-token reply; the GPU when useGpu is set.
    std::int32_t aiTestGenerate(const std::string& repoId, const std::string& prompt, bool useGpu);
    std::int32_t aiDeleteEntity(const std::string& repoId);
    std::int32_t aiDeleteSafetensors(const std::string& repoId);

    // backend: the code of the inference backend (0 CPU tiled, 1 GPU, 2 CPU SIMD).
    std::int32_t aiChatLoadModel(const std::string& repoId, std::int32_t backend);
    std::int32_t aiChatSetGenConfig(const KessalJson& config);
    void aiChatSetProject(const std::string& projectId);
    std::int32_t aiChatSetZarnikThread(const std::string& threadId, const std::string& style = "spark");
    std::int32_t aiChatSetHistory(const KessalJson& turns);
    // The same with the turns already encoded (encodeJsonArgument), so that a long history is encoded away from
    // the UI thread.
    std::int32_t aiChatSetHistoryEncoded(const std::string& encodedTurns);
    void aiChatClearHistory();
    void aiChatSetSystemPrompt(const std::string& prompt);
    // Profile 0 is the ordinary reply (KessalAIChatGenerate); any other goes through KessalAIChatGenerateEx.
    std::int32_t aiChatGenerate(const std::string& prompt, std::int32_t maxTokens, std::int32_t profile = 0);
    KessalJson aiChatStatus() const;
    KessalJson aiChatStream() const;
    // The stream record's bytes as the engine gave them, not yet decoded, so that they can be decoded and parsed
    // away from the UI thread (kessal_reply::objectReplyOfBytes gives what aiChatStream gives).
    std::optional<std::string> aiChatStreamBytes() const;
    KessalRows aiChatHistory() const;
    // The history, or none when the read failed: an absent reply, text that is not JSON or JSON that is not an
    // array (which aiChatHistory reads as an empty history).
    std::optional<KessalRows> aiChatHistoryRead() const;
    // The history's bytes, not yet decoded (kessal_reply::historyOfBytes gives what aiChatHistoryRead gives).
    std::optional<std::string> aiChatHistoryBytes() const;

    KessalRows ragListProjects() const;
    KessalJson ragStatus() const;
    // The new library's id; "" when it was not created (lastError() tells why).
    std::string ragCreateProject(const std::string& name);
    std::int32_t ragDeleteProject(const std::string& projectId);
    std::int32_t ragIngestFile(const std::string& projectId, const std::string& path);
    std::int32_t ragDownloadEmbedder();

    // ---- LAN services and inference telemetry (kessal_engine_lan.cpp) ----
    // No handle: model sharing, the mesh link, the multiplex and the telemetry service are each one per process.
    // Their ports are fixed here; no member takes a port for a host start.

    static constexpr std::int32_t kModelSharingPort = 17482;
    static constexpr std::int32_t kMeshPort = 17483;
    static constexpr std::int32_t kTelemetryPort = 17484;
    static constexpr std::int32_t kMultiplexPort = 17485;

    // The longest status or poll reply read (mesh, multiplex and model sharing status, the world's polls), far
    // past any real one; a longer reply is unreadable.
    static constexpr std::size_t kMaxStatusBytes = 1024 * 1024;

    // Model sharing. The ids ["*"] ask a peer for every model it offers.
    KessalJson aiEntityShareStatus() const;
    void aiEntityShareRefreshLocal();
    std::int32_t aiEntityShareSetOffered(const std::vector<std::string>& repoIds);
    std::int32_t aiEntityShareStart();
    void aiEntityShareStop();
    std::int32_t aiEntityShareScanStart();
    std::int32_t aiEntityShareFetchCatalogStart(const std::string& host, std::int32_t port);
    std::int32_t aiEntityShareDownload(const std::string& host, const std::vector<std::string>& repoIds,
                                       std::int32_t port);

    // Mesh link. The drain gives the events after lastSeq and the "last_seq" to pass next time.
    void zarnikMeshSetProfile(const KessalJson& profile);
    KessalJson zarnikMeshStatus() const;
    KessalJson zarnikMeshDrainEvents(std::int32_t lastSeq);
    // The drain's bytes, not yet decoded (kessal_reply::drainReplyOfBytes gives what zarnikMeshDrainEvents gives).
    std::optional<std::string> zarnikMeshDrainBytes(std::int32_t lastSeq);
    std::int32_t zarnikMeshHostStart();
    void zarnikMeshHostStop();
    std::int32_t zarnikMeshJoin(const std::string& host, std::int32_t port);
    std::int32_t zarnikMeshScanStart();
    void zarnikMeshSetAutoRelay(bool on);
    void zarnikMeshDisconnect();

    // Multiplex. backend: the inference backend code (0 CPU tiled, 1 GPU, 2 CPU SIMD); clientSlots: 1 to 8.
    KessalJson plexStatus() const;
    // Always the events after sequence 0.
    KessalJson plexDrainEvents();
    std::int32_t plexHostStart(const std::string& repoId, std::int32_t backend, std::int32_t clientSlots);
    void plexHostStop();
    void plexScanStart();
    std::int32_t plexJoin(const std::string& host, std::int32_t port);
    void plexDisconnect();
    // Negative is failure; the reply then streams into plexStatus().
    std::int32_t plexClientGenerate(const std::string& prompt, std::int32_t maxTokens);

    // Inference telemetry.
    KessalJson inferReportStatus() const;
    KessalRows inferReportListProjects() const;
    // The reply's "id" is missing or empty when no project was made.
    KessalJson inferReportCreateProject(const std::string& title, bool sweep, const std::string& businessName);
    std::int32_t inferReportOpenProject(const std::string& projectId);
    std::int32_t inferReportDeleteProject(const std::string& projectId);
    std::int32_t inferReportImportEntity(const std::string& path);
    std::int32_t inferReportImportSamplesFile(const std::string& path);
    std::int32_t inferReportHostStart();
    void inferReportHostStop();
    std::int32_t inferReportScanStart();
    std::int32_t inferReportJoin(const std::string& host, std::int32_t port);
    std::int32_t inferReportStartRun();
    // The aggregate over all collected runs (no filter).
    KessalJson inferReportAggregate() const;

    // ---- Planet surface and echoes (kessal_engine_surface.cpp, kessal_engine_echo.cpp) ----
    // On the world view's engine. Polls give {} for an absent reply or one that is not a JSON object.

    KessalJson surfaceGuidePoll() const;
    KessalJson patchClaimPoll() const;
    KessalJson towerTransitPoll() const;
    // Each pickup event is listed by one poll only.
    KessalJson planetResourcesPoll();
    // The claim store's sync text ({"claimed": [...], "builds": {...}}), or the same as a JSON object.
    bool patchClaimSync(const std::string& claimsJson);
    bool patchClaimSync(const KessalJson& claims);
    bool patchClaimPlanet();
    // The index of the patch that receives the build; negative on failure.
    std::int32_t patchBuild(std::int32_t sceneIndex);
    bool patchEnter();
    void patchExit();
    void patchScenePlay();
    void patchScenePause();
    bool patchSceneRestart();
    bool towerTransitLaunch(std::int32_t tower);

    // The engine's codex as text, undecoded ("[]" when absent).
    std::string echoCodexJSON() const;
    KessalJson echoPoll() const;
    void echoLoadCodexJSON(const std::string& codexJson);
    // {"ok": false} for an absent reply or one that is not a JSON object.
    KessalJson echoTryMagnet();
    void echoSetFollow();
    void echoSetStay();
    void echoSetActiveIndex(std::int32_t slot);
    bool echoCallAll();
    bool echoRetractAll();
    bool echoSetLoadoutCalled(std::int32_t slot, bool called);
    bool echoClearLoadoutSlot(std::int32_t slot);
    bool echoAssignLoadoutTrait(std::int32_t slot, const std::string& traitKey);
    bool echoAssignPending(std::int32_t slot);
    // None when no echo is out; otherwise whether the party is limp now.
    std::optional<bool> echoToggleLoadoutLimp();
    // "repair" or "destruction".
    bool echoSetCombatMode(const std::string& mode);

    // ---- Scenes, creator, power lab and feed (kessal_engine_scenes.cpp) ----
    // The catalog calls take no handle; the others act on the engine's loaded scene.

    KessalRows sceneCatalog() const;
    std::int32_t sceneCount() const;
    void dropBatch();
    void despawnLast();
    // Channels from 0 to 1; the engine's verdict is not reported.
    void setCreatorColor(const std::string& key, double red, double green, double blue);
    void setCreatorInt(const std::string& key, std::int32_t value);
    // The bearing in degrees goes to the engine in radians; magnitude, radius and bearing as 32-bit floats.
    void emojiPowerLabFireGenes(std::int32_t radial, std::int32_t vertical, std::int32_t lateral, std::int32_t spin,
                                std::int32_t pattern, std::int32_t phase, double magnitude, double radius,
                                double bearingDegrees);
    void morviIngestLine(const std::string& line);
    void morviFitView();
    void morviStepZoom(bool zoomIn);

    // ---- World camera, cells and the planet-surface game (kessal_engine_world.cpp) ----
    // On the world view's engine. View presets: 0 orbit, 1 player view. Construct view modes: 0 orbit, 1..3
    // the surface views.

    static constexpr bool isSurfaceViewMode(std::int32_t mode) { return mode >= 1 && mode <= 3; }

    void multiverseSetViewPreset(std::int32_t preset);
    void multiverseReturnHome();
    std::int32_t multiverseViewPreset() const;
    std::int32_t multiverseCameraMode() const;
    void multiverseSetDetailDistance(double distance);
    void multiverseSetMaxOrbitDistance(double distance);
    void multiverseSetDrawDistance(double distance);
    void multiverseSetStreamMax(std::int32_t count);
    void multiverseSetBackgroundPlanetsVisible(bool visible);
    std::int32_t multiverseRefreshBackground();
    // The kind derived from the home cell's grid seed; (0, 0, 0) when the engine writes nothing.
    MultiverseCellInfo multiverseHomeCell() const;
    // The kind the engine reports for the viewer's cell, unchecked; 0 when it writes nothing.
    MultiverseCellInfo multiverseViewerCell() const;

    std::int32_t constructViewMode() const;
    void constructSetViewMode(std::int32_t mode);
    void constructSetViewerPaused(bool paused);
    // The status object as text, undecoded ("[]" when absent).
    std::string constructStatusJSON() const;
    bool constructIntroAnimActive() const;
    bool constructIsRunning() const;
    void constructSetPlayerOrbDetail(std::int32_t level);
    void constructSetAutoOrbit(bool on);
    bool constructToggleSquadLimp();
    bool constructSpawnCapsuleSquad();
    bool constructSpawnStarterSquad();
    bool constructSpawnWildCapsule();
    // The befriend reply, unread by every caller ("" when absent).
    std::string constructBefriendWild();
    void constructCyclePlayer();
    void constructToggleSplit();
    void constructToggleFirstPerson();
    std::int32_t constructSetPlayers(std::int32_t players);
    // Non-zero is failure; on 0 the status reports the host's port.
    std::int32_t constructHostStart(std::int32_t players);
    void constructHostStop();

protected:
    KessalEngine(std::shared_ptr<const KessalLibrary> library, std::uint64_t handle);

    // The export's entry point, looked up on first use by this object.
    template <KessalExport E>
    typename KessalExportTraits<E>::Fn fn() const {
        KessalSymbol& slot = m_slots[static_cast<std::size_t>(E)];
        if (slot == nullptr) {
            slot = m_library->resolve(KessalExportTraits<E>::name);
        }
        return reinterpret_cast<typename KessalExportTraits<E>::Fn>(slot);
    }

    template <KessalExport E, typename... Args>
    auto call(Args&&... args) const {
        return fn<E>()(std::forward<Args>(args)...);
    }

    // Runs a call that returns an owned reply and takes its text: null is absent (nothing to free); otherwise
    // the bytes are decoded as strict UTF-8 and freed exactly once, before a decoding error is raised.
    template <KessalExport E, typename... Args>
    std::optional<std::string> takeOwned(Args&&... args) const {
        char* reply = call<E>(std::forward<Args>(args)...);
        return adoptOwned(reply);
    }

    // takeOwned for a status or poll whose reply carries what peers or the world send, so that no reply takes long
    // to parse on the UI thread: a reply longer than kMaxStatusBytes is freed unread and raises KessalDecodeError,
    // as a reply that does not decode does.
    template <KessalExport E, typename... Args>
    std::optional<std::string> takeStatus(Args&&... args) const {
        char* reply = call<E>(std::forward<Args>(args)...);
        return adoptOwned(reply, kMaxStatusBytes);
    }

    // Runs a call that returns an owned reply and copies its bytes out, undecoded; the reply is freed exactly once.
    template <KessalExport E, typename... Args>
    std::optional<std::string> takeOwnedBytes(Args&&... args) const {
        char* reply = call<E>(std::forward<Args>(args)...);
        return copyOwned(reply);
    }

    // Runs a one-text call on a model repository id and returns its status.
    template <KessalExport E>
    std::int32_t withRepo(const std::string& repoId) const {
        return call<E>(repoId.c_str());
    }

private:
    std::optional<std::string> adoptOwned(char* reply, std::size_t maxBytes = SIZE_MAX) const;
    std::optional<std::string> copyOwned(char* reply) const;

    std::shared_ptr<const KessalLibrary> m_library;
    std::uint64_t m_handle = 0;
    mutable std::array<KessalSymbol, kKessalExportCount> m_slots{};
};
