#pragma once

#include <QString>

class KessalEngine;

// Where the echo codex and the planet claims sent to the engine come from.
enum class MultiverseStoreSource {
    files,   // read again from their files (a boot)
    memory,  // the stores' current contents (a reload in place)
};

// What the world hands its engine once the multiverse is loaded, in this order: the scenes folder, the planet view
// settings (read from their file), the camera back home, the echo codex and the planet claims. Throws what the
// engine's wrappers throw.
void applyMultiverseSession(KessalEngine& engine, const QString& scenesRoot, MultiverseStoreSource stores);
