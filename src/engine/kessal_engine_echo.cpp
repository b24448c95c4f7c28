/*
 * Forwards the echo commands and reads to the engine behind m_handle, which goes first in each
 * call. Commands that can be turned down return an int32, read as true when it isn't zero; the
 * toggle has a third outcome. Reads go through kessal_reply, either parsed or as raw text.
 */
#include "engine/kessal_engine.h"

#include "engine/kessal_reply.h"

// Returns the reply as text without parsing it; echoLoadCodexJSON likewise takes text, so neither
// direction builds a KessalJson.
std::string KessalEngine::echoCodexJSON() const {
    return kessal_reply::rawReply(takeOwned<KessalExport::KessalEchoCodexJSON>(m_handle));
}

KessalJson KessalEngine::echoPoll() const {
    return kessal_reply::pollReply(takeStatus<KessalExport::KessalEchoPollJSON>(m_handle));
}

void KessalEngine::echoLoadCodexJSON(const std::string& codexJson) {
    call<KessalExport::KessalEchoLoadCodexJSON>(m_handle, codexJson.c_str());
}

KessalJson KessalEngine::echoTryMagnet() {
    // Supplies pollReply with an object whose ok is false, a second argument that echoPoll leaves
    // out.
    return kessal_reply::pollReply(takeOwned<KessalExport::KessalEchoTryMagnet>(m_handle), KessalJson{{"ok", false}});
}

void KessalEngine::echoSetFollow() {
    call<KessalExport::KessalEchoSetFollow>(m_handle);
}

void KessalEngine::echoSetStay() {
    call<KessalExport::KessalEchoSetStay>(m_handle);
}

void KessalEngine::echoSetActiveIndex(std::int32_t slot) {
    call<KessalExport::KessalEchoSetActiveIndex>(m_handle, slot);
}

bool KessalEngine::echoCallAll() {
    return call<KessalExport::KessalEchoCallAll>(m_handle) != 0;
}

bool KessalEngine::echoRetractAll() {
    return call<KessalExport::KessalEchoRetractAll>(m_handle) != 0;
}

bool KessalEngine::echoSetLoadoutCalled(std::int32_t slot, bool called) {
    return call<KessalExport::KessalEchoSetLoadoutCalled>(m_handle, slot, called ? 1 : 0) != 0;
}

bool KessalEngine::echoClearLoadoutSlot(std::int32_t slot) {
    return call<KessalExport::KessalEchoClearLoadoutSlot>(m_handle, slot) != 0;
}

bool KessalEngine::echoAssignLoadoutTrait(std::int32_t slot, const std::string& traitKey) {
    return call<KessalExport::KessalEchoAssignLoadoutTrait>(m_handle, slot, traitKey.c_str()) != 0;
}

bool KessalEngine::echoAssignPending(std::int32_t slot) {
    return call<KessalExport::KessalEchoAssignPending>(m_handle, slot) != 0;
}

std::optional<bool> KessalEngine::echoToggleLoadoutLimp() {
    const std::int32_t result = call<KessalExport::KessalEchoToggleLoadoutLimp>(m_handle);
    // Negative results must be split off before the test against zero, or they would read as true:
    // -1 gives no value, 0 gives false and 1 gives true.
    return result < 0 ? std::nullopt : std::optional<bool>(result != 0);
}

bool KessalEngine::echoSetCombatMode(const std::string& mode) {
    return call<KessalExport::KessalEchoSetCombatMode>(m_handle, mode.c_str()) != 0;
}
