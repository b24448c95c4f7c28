#pragma once

#include <memory>
#include <string>

#include <QFile>

#include "base/kessal_json.h"
#include "echo/echo_codex_store.h"
#include "echo/echo_poll.h"
#include "engine/kessal_engine.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"

// A small codex for the party screens: three species; slot 1 holds the anchor and is called out, slot 2 is
// zarniked (a key the codex does not know), slot 3 holds the spin and is stored; the others are empty.
namespace echo_party_codex {

inline const EchoTrait kAnchor{2, "anchor", 5, 1, "bulwark"};
inline const EchoTrait kSpin{1, "rotate_x", 0, 0, "mend"};
// Codex number 42, biome 0 (water).
inline const EchoTrait kWater42{0, "e446", 7, 0, "mend"};
inline const std::string kLostKey = "pulse:4:pulse:6:weft";

inline EchoCodex codex() {
    EchoCodex codex;
    codex.entries = {{kAnchor, 3}, {kSpin, 1}, {kWater42, 2}};
    codex.loadout[1].traitKey = kAnchor.key();
    codex.loadout[1].trait = kAnchor;
    codex.loadout[1].assigned = true;
    codex.loadout[1].called = true;
    codex.loadout[2].traitKey = kLostKey;
    codex.loadout[2].assigned = true;
    codex.loadout[3].traitKey = kSpin.key();
    codex.loadout[3].trait = kSpin;
    codex.loadout[3].assigned = true;
    return codex;
}

// A fresh stand-in engine that holds the codex (no world needed).
inline std::shared_ptr<KessalEngine> engineWith(const EchoCodex& codex) {
    auto engine = KessalEngine::create();
    engine->echoLoadCodexJSON(codex.toJson().dump());
    return engine;
}

// A fresh stand-in engine with the world loaded and the player walking its planet, where wild echoes roam.
inline std::shared_ptr<KessalEngine> engineOnTheSurface() {
    auto engine = KessalEngine::create();
    if (engine->init(320, 200, 1.0) != 0 || engine->loadMultiverse() != 0) {
        return nullptr;
    }
    engine->multiverseSetViewPreset(1);
    return engine;
}

// Walks to the nearest wild echo and absorbs it with the magnet; the engine's reply.
inline KessalJson magnetNearestEcho(KessalEngine& engine) {
    standin::control(KessalJson{{"teleport", {{"to", "echo"}, {"handle", engine.handle()}}}}.dump());
    return engine.echoTryMagnet();
}

inline EchoPoll pollOf(const KessalEngine& engine) {
    return EchoPoll::fromJson(engine.echoPoll());
}

// Empties EchoCodexStore::instance() (the unlocked ids too) and removes its file from the save folder.
inline void resetStore(const TempSaveFolder& folder) {
    const QString file = folder.path("echo_codex.json");
    TempSaveFolder::writeText(file, "{}");
    EchoCodexStore::instance().load();
    QFile::remove(file);
}

}  // namespace echo_party_codex
