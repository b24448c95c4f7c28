/*
 * Passes the stored claims and builds to the engine as one JSON text, provided the engine can take
 * them.
 */
#include "multiverse/patch_claim_sync.h"

#include "engine/kessal_engine.h"
#include "engine/kessal_workers.h"
#include "multiverse/planet_claim_store.h"

void syncPatchClaimToEngine(KessalEngine& engine, const PlanetClaimStore& claims) {
    if (engine.handle() == 0 || kessal_workers::busy(engine.handle())) {
        return;
    }
    engine.patchClaimSync(claims.toSyncJSON());
}
