/*
 * Controls the multiverse view and the construct of one engine instance. Arguments are converted
 * to the exports' types on the way in: flags to 1 or 0, distances to float. Results follow two
 * opposite conventions: a state query is true for a nonzero answer, while a command is true when
 * the engine returns 0. Cell queries receive their values through output pointers, and text
 * replies are returned unparsed.
 */
#include "engine/kessal_engine.h"

#include "engine/kessal_reply.h"
#include "engine/multiverse_grid_seed.h"

void KessalEngine::multiverseSetViewPreset(std::int32_t preset) {
    call<KessalExport::KessalMultiverseSetViewPreset>(m_handle, preset);
}

void KessalEngine::multiverseReturnHome() {
    call<KessalExport::KessalMultiverseReturnHome>(m_handle);
}

std::int32_t KessalEngine::multiverseViewPreset() const {
    return call<KessalExport::KessalMultiverseGetViewPreset>(m_handle);
}

std::int32_t KessalEngine::multiverseCameraMode() const {
    return call<KessalExport::KessalMultiverseGetCameraMode>(m_handle);
}

void KessalEngine::multiverseSetDetailDistance(double distance) {
    // Narrowing to float keeps about seven significant digits, so 16777217 reaches the engine as
    // 16777216. The other distance setters narrow in the same way.
    call<KessalExport::KessalMultiverseSetDetailDistance>(m_handle, static_cast<float>(distance));
}

void KessalEngine::multiverseSetMaxOrbitDistance(double distance) {
    call<KessalExport::KessalMultiverseSetMaxOrbitDistance>(m_handle, static_cast<float>(distance));
}

void KessalEngine::multiverseSetDrawDistance(double distance) {
    call<KessalExport::KessalMultiverseSetDrawDistance>(m_handle, static_cast<float>(distance));
}

void KessalEngine::multiverseSetStreamMax(std::int32_t count) {
    call<KessalExport::KessalMultiverseSetStreamMax>(m_handle, count);
}

void KessalEngine::multiverseSetBackgroundPlanetsVisible(bool visible) {
    call<KessalExport::KessalMultiverseSetBackgroundPlanetsVisible>(m_handle, visible ? 1 : 0);
}

std::int32_t KessalEngine::multiverseRefreshBackground() {
    return call<KessalExport::KessalMultiverseRefreshBackground>(m_handle);
}

MultiverseCellInfo KessalEngine::multiverseHomeCell() const {
    // The export's result is not looked at, so the coordinates start at 0: if it writes nothing,
    // the cell is taken as (0, 0, 0) instead of being read uninitialized.
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    call<KessalExport::KessalMultiverseGetHomePlanet>(m_handle, &x, &y, &z);
    // The export yields only coordinates, so the kind is worked out on this side: coordinates to
    // seed, then seed to kind. multiverseViewerCell() gets its kind from the engine instead, so
    // the two agree on the same cell only while both sides derive kinds alike. A change to the
    // seed or kind functions has to keep that match.
    return MultiverseCellInfo(multiversePlanetKind(multiverseGridSeed(x, y, z)));
}

MultiverseCellInfo KessalEngine::multiverseViewerCell() const {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    std::int32_t kind = 0;
    // The engine fills in the kind itself. The three coordinates are here because the export takes
    // a pointer for each, and only kind goes into the result.
    call<KessalExport::KessalMultiverseGetViewerCell>(m_handle, &x, &y, &z, &kind);
    return MultiverseCellInfo(kind);
}

std::int32_t KessalEngine::constructViewMode() const {
    return call<KessalExport::KessalConstructGetViewMode>(m_handle);
}

void KessalEngine::constructSetViewMode(std::int32_t mode) {
    call<KessalExport::KessalConstructSetViewMode>(m_handle, mode);
}

void KessalEngine::constructSetViewerPaused(bool paused) {
    call<KessalExport::KessalConstructSetViewerPaused>(m_handle, paused ? 1 : 0);
}

std::string KessalEngine::constructStatusJSON() const {
    // The JSON is handed on as text without a parse. When there is no reply the text is [], an
    // array, so a caller that parses it has to cope with something other than an object.
    return kessal_reply::rawReply(takeOwned<KessalExport::KessalConstructStatusJSON>(m_handle));
}

bool KessalEngine::constructIntroAnimActive() const {
    // A state query, so nonzero means yes. The spawn commands below compare with 0 instead, and
    // using one test in place of the other would invert the answer.
    return call<KessalExport::KessalConstructIntroAnimActive>(m_handle) != 0;
}

bool KessalEngine::constructIsRunning() const {
    return call<KessalExport::KessalConstructIsRunning>(m_handle) != 0;
}

void KessalEngine::constructSetPlayerOrbDetail(std::int32_t level) {
    call<KessalExport::KessalConstructSetPlayerOrbDetail>(m_handle, level);
}

void KessalEngine::constructSetAutoOrbit(bool on) {
    call<KessalExport::KessalConstructSetAutoOrbit>(m_handle, on ? 1 : 0);
}

bool KessalEngine::constructToggleSquadLimp() {
    // True says that the engine returned 0 for the toggle, not that the squad is limp now.
    return call<KessalExport::KessalConstructToggleSquadLimp>(m_handle) == 0;
}

bool KessalEngine::constructSpawnCapsuleSquad() {
    return call<KessalExport::KessalConstructSpawnCapsuleSquad>(m_handle) == 0;
}

bool KessalEngine::constructSpawnStarterSquad() {
    return call<KessalExport::KessalConstructSpawnStarterSquad>(m_handle) == 0;
}

bool KessalEngine::constructSpawnWildCapsule() {
    return call<KessalExport::KessalConstructSpawnWildCapsule>(m_handle) == 0;
}

std::string KessalEngine::constructBefriendWild() {
    // The reply is used as plain text, not JSON; no reply becomes an empty string.
    return kessal_reply::ownedText(takeOwned<KessalExport::KessalConstructBefriendWild>(m_handle));
}

void KessalEngine::constructCyclePlayer() {
    call<KessalExport::KessalConstructCyclePlayer>(m_handle);
}

void KessalEngine::constructToggleSplit() {
    call<KessalExport::KessalConstructToggleSplit>(m_handle);
}

void KessalEngine::constructToggleFirstPerson() {
    call<KessalExport::KessalConstructToggleFirstPerson>(m_handle);
}

std::int32_t KessalEngine::constructSetPlayers(std::int32_t players) {
    // The engine's integer is returned as it is, so a caller should not assume that it equals the
    // number asked for.
    return call<KessalExport::KessalConstructSetPlayers>(m_handle, players);
}

std::int32_t KessalEngine::constructHostStart(std::int32_t players) {
    // The export's second parameter is passed as null, and players comes third.
    return call<KessalExport::KessalConstructHostStart>(m_handle, nullptr, players);
}

void KessalEngine::constructHostStop() {
    call<KessalExport::KessalConstructHostStop>(m_handle);
}
