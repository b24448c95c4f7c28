/*
 * Keeps a copy of the packaged animation in the save folder and records its version in a JSON
 * marker. ensureExtracted() copies only when the marker check fails, refreshBundledAnimation()
 * without asking; both go through copyAnimation() and the same set of paths.
 */
#include "app/animation_assets.h"

#include <QDateTime>

#include "app/packaged_assets.h"
#include "app/zozizadivo_storage.h"
#include "base/kessal_json.h"

namespace {

constexpr const char* kFileName = "1_hatch_fall.json";
constexpr const char* kMarkerName = ".animations_synced";

struct AnimationPaths {
    QString root;
    QString file;
    QString marker;
};

AnimationPaths paths() {
    const QString root = ZozizadivoStorage::root();
    return {root, ZozizadivoStorage::animationsDir() + "/" + kFileName, root + "/" + kMarkerName};
}

// Anything missing, unreadable or malformed counts as not current and leads to a new copy. The
// animation's content is not compared, so a changed file with a current marker stays as it is.
bool markerIsCurrent(const SaveFolderFiles& files, const AnimationPaths& at) {
    if (!files.isFile(at.marker) || !files.isFile(at.file)) {
        return false;
    }
    const std::optional<QByteArray> bytes = files.readFile(at.marker);
    if (!bytes) {
        return false;
    }
    const auto marker = kessal_json::parseOrDiscarded(*bytes);
    if (!marker.is_object()) {
        return false;
    }
    const auto version = marker.find("version");
    // A marker of version 1 fails against 2, and so does the text "2", since JSON values of
    // different types compare unequal without throwing.
    return version != marker.end() && *version == AnimationAssets::kVersion;
}

void copyAnimation(SaveFolderFiles& files, const AnimationPaths& at) {
    // Drops the last segment: "a/b/c.json" gives "a/b".
    const QString folder = at.file.section('/', 0, -2);
    if (!files.makePath(folder)) {
        throw StorageError("Cannot create the folder \"" + folder + "\"", folder);
    }
    const std::optional<QByteArray> bytes = packaged_assets::read(AnimationAssets::kAssetKey);
    if (!bytes) {
        throw StorageError(QString("The packaged animation \"%1\" is missing").arg(AnimationAssets::kAssetKey),
                           AnimationAssets::kAssetKey);
    }
    // The marker must come last: if writing the animation throws, no new marker vouches for it.
    ZozizadivoStorage::writeFile(at.file, *bytes);
    std::string markedFile = "data/animations/";
    markedFile.append(kFileName);
    // markerIsCurrent() reads only the version; the other fields do not affect the check.
    const nlohmann::ordered_json marker = {
        {"file", markedFile},
        {"version", AnimationAssets::kVersion},
        {"ts", QDateTime::currentDateTime().toString("yyyy-MM-ddTHH:mm:ss.zzz").toStdString()},
    };
    ZozizadivoStorage::writeFile(at.marker, QByteArray::fromStdString(marker.dump()));
}

}  // namespace

QString AnimationAssets::ensureExtracted() {
    const AnimationPaths at = paths();
    SaveFolderFiles& files = ZozizadivoStorage::files();
    if (!markerIsCurrent(files, at)) {
        copyAnimation(files, at);
    }
    return at.root;
}

void AnimationAssets::refreshBundledAnimation() {
    copyAnimation(ZozizadivoStorage::files(), paths());
}
