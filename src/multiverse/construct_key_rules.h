#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include <QtCore/qnamespace.h>

// The planet surface's keyboard: the movement keys held down in the engine and the command keys pressed once.

// A movement key and the name the engine knows it by.
struct ConstructMoveKey {
    int key;  // Qt::Key
    const char* name;
};

// The movement keys, in the order their held state is re-sent.
inline constexpr std::array<ConstructMoveKey, 7> kConstructMoveKeys{{
    {Qt::Key_W, "w"},
    {Qt::Key_A, "a"},
    {Qt::Key_S, "s"},
    {Qt::Key_D, "d"},
    {Qt::Key_Space, "space"},
    {Qt::Key_C, "c"},
    {Qt::Key_Down, "arrowdown"},
}};

// The engine name of a movement key, or null for any other key.
const char* constructMoveKeyName(int key);

enum class ConstructKeyCommand {
    playerView,
    firstPerson,
    toggleSplit,
    cyclePlayer,
    magnet,
    spawnWildCapsule,
    befriendWild,
    spawnStarterSquad,
    spawnCapsuleSquad,
    echoesStay,
    echoesFollow,
    toggleSquadLimp,
    orbitView,
};

// What a key press that reaches the layer does: whether the layer takes it, the command it runs (none for a key
// taken without effect) and whether the held movement keys are re-sent after the frame.
struct ConstructKeyOutcome {
    bool handled = false;
    std::optional<ConstructKeyCommand> command;
    bool syncAfterFrame = false;

    friend bool operator==(const ConstructKeyOutcome&, const ConstructKeyOutcome&) = default;
};

// The outcome of a key press (not a repeat) that is not a movement key on the surface. The surface commands are
// left to other handlers off the surface; the player-view commands are taken in every view and act only in the
// player view (preset 1). viewPreset reads the engine's preset and is called only for those.
ConstructKeyOutcome constructKeyPress(int key, bool surfaceActive, const std::function<std::int32_t()>& viewPreset);
