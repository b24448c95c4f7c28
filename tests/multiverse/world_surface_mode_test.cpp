/*
 * Checks the transitions between the three surface modes under the four moves, with a row for each
 * of the twelve pairs. Each row is tested twice: on the plain function surfaceModeAfter, and on a
 * WorldState brought into the starting mode and then moved. This keeps the rule and the state that
 * applies it in step.
 */
#include "multiverse/world_surface_mode.h"

#include <gtest/gtest.h>

#include "multiverse/world_state.h"

namespace {

// A state in that mode, reached through the moves.
WorldState stateIn(SurfaceMode mode) {
    // A new state is already in the world mode, so that mode needs no move.
    WorldState state;
    if (mode == SurfaceMode::patchScene) {
        state.moveSurface(SurfaceMove::patchSceneEntered);
    } else if (mode == SurfaceMode::hatching) {
        state.moveSurface(SurfaceMove::hatchStarted);
    }
    // A failed ASSERT returns without a value and so cannot stand in a function that returns one;
    // EXPECT reports the wrong mode and goes on.
    EXPECT_EQ(state.surfaceMode(), mode);
    return state;
}

TEST(WorldSurfaceMode, EachMoveLeadsFromEachModeToOne) {
    struct Case {
        const char* name;
        SurfaceMode before;
        SurfaceMove move;
        SurfaceMode after;
    };
    using enum SurfaceMode;
    using enum SurfaceMove;
    // Hatching outranks the patch scene: it takes over from it, and patch moves leave it alone
    // until hatchEnded. The scene is not remembered, so patchScene, hatchStarted, hatchEnded ends
    // in world.
    const Case cases[] = {
        {"the intro starts over the world", world, hatchStarted, hatching},
        {"the intro starts inside a patch scene and takes over", patchScene, hatchStarted, hatching},
        {"the intro plays on", hatching, hatchStarted, hatching},
        {"the intro ends in the world's view", hatching, hatchEnded, world},
        {"no intro over the world", world, hatchEnded, world},
        {"no intro inside a patch scene", patchScene, hatchEnded, patchScene},
        {"entering a patch scene", world, patchSceneEntered, patchScene},
        {"still in the patch scene", patchScene, patchSceneEntered, patchScene},
        {"no patch scene while the intro plays", hatching, patchSceneEntered, hatching},
        {"leaving the patch scene", patchScene, patchSceneLeft, world},
        {"leaving no patch scene", world, patchSceneLeft, world},
        {"the intro stays when the patch poll finds no scene", hatching, patchSceneLeft, hatching},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(surfaceModeAfter(c.before, c.move), c.after);
        WorldState state = stateIn(c.before);
        EXPECT_EQ(state.moveSurface(c.move), c.after != c.before) << "a move says whether it changed the mode";
        EXPECT_EQ(state.surfaceMode(), c.after);
        EXPECT_EQ(state.hatching(), c.after == hatching);
        EXPECT_EQ(state.inPatchScene(), c.after == patchScene);
    }
}

}  // namespace
