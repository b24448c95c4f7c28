/*
 * Lists the available scenes and drives the one in this engine: batches, creator settings, gene
 * firing, and a line feed with its view controls. The catalogue and the count are asked for
 * without m_handle; the other calls address the instance behind it. Commands return nothing, so a
 * caller does not learn here whether the engine acted on them.
 */
#include "engine/kessal_engine.h"

#include "engine/kessal_reply.h"

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

KessalRows KessalEngine::sceneCatalog() const {
    // Only the outer array is checked at this point; a row that is not an object throws later,
    // when KessalRows::at() reads it.
    return kessal_reply::arrayReply(takeOwned<KessalExport::KessalGetSceneCatalogJSON>());
}

std::int32_t KessalEngine::sceneCount() const {
    return call<KessalExport::KessalGetSceneCount>();
}

void KessalEngine::dropBatch() {
    call<KessalExport::KessalDropBatch>(m_handle);
}

void KessalEngine::despawnLast() {
    call<KessalExport::KessalDespawnLast>(m_handle);
}

void KessalEngine::setCreatorColor(const std::string& key, double red, double green, double blue) {
    call<KessalExport::KessalSetCreatorColor>(m_handle, key.c_str(), red, green, blue);
}

void KessalEngine::setCreatorInt(const std::string& key, std::int32_t value) {
    call<KessalExport::KessalSetCreatorInt>(m_handle, key.c_str(), value);
}

void KessalEngine::emojiPowerLabFireGenes(std::int32_t radial, std::int32_t vertical, std::int32_t lateral,
                                          std::int32_t spin, std::int32_t pattern, std::int32_t phase, double magnitude,
                                          double radius, double bearingDegrees) {
    // Callers give degrees and the export is passed radians: 90 becomes 90 * kPi / 180, about
    // 1.5708. The conversion runs in double, and the result is narrowed to float only in the call.
    const double bearingRadians = bearingDegrees * kPi / 180.0;
    call<KessalExport::KessalEmojiPowerLabFireGenes>(m_handle, radial, vertical, lateral, spin, pattern, phase,
                                                     static_cast<float>(magnitude), static_cast<float>(radius),
                                                     static_cast<float>(bearingRadians));
}

void KessalEngine::morviIngestLine(const std::string& line) {
    call<KessalExport::KessalMorviIngestLine>(m_handle, line.c_str());
}

void KessalEngine::morviFitView() {
    call<KessalExport::KessalMorviFitView>(m_handle);
}

void KessalEngine::morviStepZoom(bool zoomIn) {
    call<KessalExport::KessalMorviStepZoom>(m_handle, zoomIn ? 1 : 0);
}
