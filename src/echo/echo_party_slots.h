#pragma once

#include <cstdint>

#include "echo/echo_trait.h"

class KessalEngine;

// The engine steps that change a party slot. Each changes the engine first and, only when the engine accepts,
// merges the engine's codex into EchoCodexStore::instance() and saves it. They yield the engine's answer; a
// KessalError from the engine propagates to the caller.

// Puts the trait's species into the slot (0..7), replacing what was there.
bool echoAssignTraitToSlot(KessalEngine& engine, std::int32_t slot, const EchoTrait& trait);
// Puts the echo the engine holds after a magnet capture into the slot.
bool echoAssignPendingToSlot(KessalEngine& engine, std::int32_t slot);
// Empties the slot.
bool echoClearPartySlot(KessalEngine& engine, std::int32_t slot);
