/*
 * Hands the engine its starting settings and data in a fixed sequence, with the codex and the
 * claims coming from files or from the stores' present contents.
 */
#include "multiverse/ui/multiverse_session.h"

#include "echo/echo_codex_store.h"
#include "engine/kessal_engine.h"
#include "multiverse/planet_claim_store.h"
#include "multiverse/planet_view_settings.h"

void applyMultiverseSession(KessalEngine& engine, const QString& scenesRoot, MultiverseStoreSource stores) {
    engine.setScenesRoot(scenesRoot.toStdString());
    PlanetViewSettings::loadAndApply(engine);
    engine.multiverseReturnHome();
    EchoCodexStore& codex = EchoCodexStore::instance();
    PlanetClaimStore& claims = PlanetClaimStore::instance();
    if (stores == MultiverseStoreSource::files) {
        codex.loadIntoEngine(engine);
        claims.load();
    } else {
        // The claims need no step here, because the patch below sends whatever their store holds
        // in both cases.
        engine.echoLoadCodexJSON(codex.toPersistJSON());
    }
    engine.patchClaimSync(claims.toSyncJSON());
}
