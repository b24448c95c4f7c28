/*
 * Polls and commands the surface, patch and tower features of one engine instance. Polls go
 * through pollReply(), so a reply that is missing or is not a JSON object gives the fallback value
 * and the next poll can simply try again. Commands that return bool read the engine's code 0 as
 * success, so every other code becomes false and its value is lost.
 */
#include "engine/kessal_engine.h"

#include "engine/kessal_json_argument.h"
#include "engine/kessal_reply.h"

KessalJson KessalEngine::surfaceGuidePoll() const {
    return kessal_reply::pollReply(takeStatus<KessalExport::KessalSurfaceGuidePollJSON>(m_handle));
}

KessalJson KessalEngine::patchClaimPoll() const {
    return kessal_reply::pollReply(takeStatus<KessalExport::KessalPatchClaimPollJSON>(m_handle));
}

KessalJson KessalEngine::towerTransitPoll() const {
    return kessal_reply::pollReply(takeStatus<KessalExport::KessalTowerTransitPollJSON>(m_handle));
}

KessalJson KessalEngine::planetResourcesPoll() {
    return kessal_reply::pollReply(takeStatus<KessalExport::KessalPlanetResourcesPollJSON>(m_handle));
}

bool KessalEngine::patchClaimSync(const std::string& claimsJson) {
    // The text goes to the engine as it stands, with no parse on this side.
    return call<KessalExport::KessalPatchClaimSyncJSON>(m_handle, claimsJson.c_str()) == 0;
}

bool KessalEngine::patchClaimSync(const KessalJson& claims) {
    // Encodes, then uses the text overload, so both share one success test. Claims with text that
    // is not UTF-8 throw KessalEncodeError instead of returning false.
    return patchClaimSync(encodeJsonArgument(claims));
}

bool KessalEngine::patchClaimPlanet() {
    return call<KessalExport::KessalPatchClaimPlanet>(m_handle) == 0;
}

std::int32_t KessalEngine::patchBuild(std::int32_t sceneIndex) {
    // The integer is returned unread, unlike the neighbouring commands: a 0 from here converted to
    // bool would be false, where theirs means true.
    return call<KessalExport::KessalPatchBuild>(m_handle, sceneIndex);
}

bool KessalEngine::patchEnter() {
    return call<KessalExport::KessalPatchEnter>(m_handle) == 0;
}

void KessalEngine::patchExit() {
    call<KessalExport::KessalPatchExit>(m_handle);
}

void KessalEngine::patchScenePlay() {
    call<KessalExport::KessalPatchScenePlay>(m_handle);
}

void KessalEngine::patchScenePause() {
    call<KessalExport::KessalPatchScenePause>(m_handle);
}

bool KessalEngine::patchSceneRestart() {
    return call<KessalExport::KessalPatchSceneRestart>(m_handle) == 0;
}

bool KessalEngine::towerTransitLaunch(std::int32_t tower) {
    return call<KessalExport::KessalTowerTransitLaunch>(m_handle, tower) == 0;
}
