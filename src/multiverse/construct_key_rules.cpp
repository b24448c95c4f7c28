/*
 * Decides what a key does on the planet surface by looking it up in two tables, without running a
 * command itself. constructMoveKeyName covers the held movement keys; constructKeyPress covers the
 * command keys and weighs each binding's condition against the current view. The caller gets back
 * an outcome and has to carry out the command and any re-sending of held keys.
 */
#include "multiverse/construct_key_rules.h"

namespace {

// When a command acts; where it does not, the player-view commands are still taken and the surface commands are
// left to other handlers.
enum class ConstructKeyWhen { always, playerView, surface };

struct ConstructKeyBinding {
    int key;
    ConstructKeyCommand command;
    ConstructKeyWhen when;
    // Copied into the outcome only when the command acts; a key taken without effect asks for no
    // re-sending.
    bool syncAfterFrame;
};

// Each key stands here once, because constructKeyPress answers from the first row that matches.
// The array's size has to grow with the rows.
constexpr std::array<ConstructKeyBinding, 13> kConstructKeyBindings{{
    {Qt::Key_O, ConstructKeyCommand::playerView, ConstructKeyWhen::always, true},
    {Qt::Key_F, ConstructKeyCommand::firstPerson, ConstructKeyWhen::playerView, true},
    {Qt::Key_V, ConstructKeyCommand::toggleSplit, ConstructKeyWhen::playerView, true},
    {Qt::Key_P, ConstructKeyCommand::cyclePlayer, ConstructKeyWhen::playerView, false},
    {Qt::Key_M, ConstructKeyCommand::magnet, ConstructKeyWhen::surface, false},
    {Qt::Key_I, ConstructKeyCommand::spawnWildCapsule, ConstructKeyWhen::surface, false},
    {Qt::Key_K, ConstructKeyCommand::befriendWild, ConstructKeyWhen::surface, false},
    {Qt::Key_E, ConstructKeyCommand::spawnStarterSquad, ConstructKeyWhen::surface, false},
    {Qt::Key_U, ConstructKeyCommand::spawnCapsuleSquad, ConstructKeyWhen::surface, false},
    {Qt::Key_T, ConstructKeyCommand::echoesStay, ConstructKeyWhen::surface, false},
    {Qt::Key_Y, ConstructKeyCommand::echoesFollow, ConstructKeyWhen::surface, false},
    {Qt::Key_L, ConstructKeyCommand::toggleSquadLimp, ConstructKeyWhen::surface, false},
    {Qt::Key_Escape, ConstructKeyCommand::orbitView, ConstructKeyWhen::always, false},
}};

constexpr std::int32_t kPlayerViewPreset = 1;

}  // namespace

// Returns a string literal from the table, so the pointer stays valid for the whole program.
const char* constructMoveKeyName(int key) {
    for (const ConstructMoveKey& move : kConstructMoveKeys) {
        if (move.key == key) {
            return move.name;
        }
    }
    return nullptr;
}

ConstructKeyOutcome constructKeyPress(int key, bool surfaceActive, const std::function<std::int32_t()>& viewPreset) {
    for (const ConstructKeyBinding& binding : kConstructKeyBindings) {
        if (binding.key != key) {
            continue;
        }
        const ConstructKeyOutcome acts{true, binding.command, binding.syncAfterFrame};
        switch (binding.when) {
            case ConstructKeyWhen::always:
                return acts;
            case ConstructKeyWhen::playerView:
                // The preset is read only here, after the key has matched. With preset 0, F gives
                // handled without a command, so the press stops at this layer.
                return viewPreset() == kPlayerViewPreset ? acts : ConstructKeyOutcome{.handled = true};
            case ConstructKeyWhen::surface:
                // Off the surface the default outcome has handled false: M is then left for
                // others, unlike F outside the player view.
                return surfaceActive ? acts : ConstructKeyOutcome{};
        }
    }
    return {};
}
