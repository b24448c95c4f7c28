#pragma once

class KessalEngine;
class PlanetClaimStore;

// Sends the stored claims and builds to the engine whole; nothing while the engine has no handle or a boot or
// shutdown worker is inside it (the next session sends them again). Throws what the engine's wrapper throws.
void syncPatchClaimToEngine(KessalEngine& engine, const PlanetClaimStore& claims);
