#pragma once

#include <QString>

// Copies the packaged hatch animation into the save folder's data folder, where the engine reads it. The copy
// is repeated whenever the marker ".animations_synced" in the save-folder root is missing, damaged or of
// another version, or the animation file is gone.
class AnimationAssets {
public:
    AnimationAssets() = delete;

    static constexpr int kVersion = 2;
    static constexpr const char* kAssetKey = "assets/animations/1_hatch_fall.json";

    // The save-folder root (the engine's data root), after copying the animation when needed. Throws
    // StorageError for a missing packaged file or a failed write.
    static QString ensureExtracted();
    // Copies the animation and rewrites its marker, whatever their state. Throws like ensureExtracted.
    static void refreshBundledAnimation();
};
