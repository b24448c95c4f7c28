/*
 * Gives the surface mode that follows a move, without side effects. A move that does not fit
 * returns the mode unchanged: a late hatchEnded, for example, leaves an open patch scene open.
 */
#include "multiverse/world_surface_mode.h"

SurfaceMode surfaceModeAfter(SurfaceMode mode, SurfaceMove move) {
    switch (move) {
        case SurfaceMove::hatchStarted:
            return SurfaceMode::hatching;
        case SurfaceMove::hatchEnded:
            return mode == SurfaceMode::hatching ? SurfaceMode::world : mode;
        case SurfaceMove::patchSceneEntered:
            return mode == SurfaceMode::hatching ? mode : SurfaceMode::patchScene;
        case SurfaceMove::patchSceneLeft:
            return mode == SurfaceMode::patchScene ? SurfaceMode::world : mode;
    }
    return mode;
}
