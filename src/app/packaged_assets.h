#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

// The packaged assets: the project's assets/ folder, installed beside the executable as "<exe folder>/assets".
// Data files are named by their full key ("assets/audio/scene_cues.json"), sounds and shaders by their path
// inside the folder ("audio/x.mp3", "shaders/splash.frag"); both forms name the same file.
namespace packaged_assets {

// The folder of the packaged assets.
QString root();
// The file of an asset key, with or without its leading "assets/". Keys that would leave the folder ("..",
// absolute paths) give an empty path.
QString path(const QString& key);
// The bytes of the asset, or none when it is missing or unreadable.
std::optional<QByteArray> read(const QString& key);
// Test hook: serve the assets from another folder (an empty text restores the default).
void setRootForTesting(const QString& folder);

}  // namespace packaged_assets
