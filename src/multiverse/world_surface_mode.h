#pragma once

// What the world's surface shows besides the world's own view. The walk controls, the engine's surface session
// and the panels over the world (a dock sheet, the construct host panel, a swarm overlay) are apart from it: the
// engine's switch to the player view opens the controls in every mode and they stay open under a patch scene and
// the intro, where they keep the dock hidden, to show again when the scene or the intro ends; the session is the
// engine's own answer; the panels open over the world and the intro alike.
enum class SurfaceMode {
    world,       // the world's own view, orbit or player view, with its bars
    patchScene,  // the player is inside the scene built on a land patch; its bar replaces the world's bars
    hatching,    // the hatch intro plays
};

// What changes the surface mode.
enum class SurfaceMove {
    hatchStarted,       // the boot, the resume, the intro sync or the replay found the intro playing
    hatchEnded,         // the boot, the resume or the intro sync found it not playing
    patchSceneEntered,  // the enter action went through, or the patch poll found the player inside
    patchSceneLeft,     // the exit action, or the patch poll found the player outside (or was reset)
};

// The one place the surface mode changes. The intro takes over from a patch scene and ends in the world's view; a
// patch scene is entered and left only from the world's view and from itself, never while the intro plays.
SurfaceMode surfaceModeAfter(SurfaceMode mode, SurfaceMove move);
