/*
 * Passes party slot changes to the engine and brings the codex store up to date after an accepted
 * one.
 */
#include "echo/echo_party_slots.h"

#include "echo/echo_codex_store.h"
#include "engine/kessal_engine.h"

namespace {

// The engine call is the argument, so it has finished before this body runs; a refusal skips the
// store.
bool keepEngineCodexIf(bool accepted, KessalEngine& engine) {
    if (accepted) {
        EchoCodexStore::instance().keepEngineCodex(engine);
    }
    return accepted;
}

}  // namespace

bool echoAssignTraitToSlot(KessalEngine& engine, std::int32_t slot, const EchoTrait& trait) {
    return keepEngineCodexIf(engine.echoAssignLoadoutTrait(slot, trait.key()), engine);
}

bool echoAssignPendingToSlot(KessalEngine& engine, std::int32_t slot) {
    return keepEngineCodexIf(engine.echoAssignPending(slot), engine);
}

bool echoClearPartySlot(KessalEngine& engine, std::int32_t slot) {
    return keepEngineCodexIf(engine.echoClearLoadoutSlot(slot), engine);
}
