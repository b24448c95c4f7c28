#pragma once

#include <array>

#include <QString>

// Copies the packaged scene files into the save folder's scenes folder, where the engine reads them. The copy
// runs once per save folder: the marker ".synced" is written after the last file, and while it exists nothing
// is compared or copied again.
class SceneAssets {
public:
    SceneAssets() = delete;

    static constexpr std::size_t kSceneFileCount = 55;
    // The packaged scene files, in copy order, by asset key ("assets/scenes/...").
    static const std::array<const char*, kSceneFileCount>& packagedFiles();
    // Where a packaged scene file sits inside the scenes folder ("quorvel/manifest.json").
    static QString savedPath(const char* key);

    // The scenes folder, after copying the scene files when its marker is missing. Throws StorageError for a
    // missing packaged file or a failed write; the marker is then not written, so the next call copies all again.
    static QString ensureExtracted();
};
