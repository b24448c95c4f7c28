/*
 * Unpacks a fixed list of packaged scene files into the scenes folder of the save folder and
 * returns that folder's path. Each asset key serves twice: whole, it finds the packaged bytes;
 * without its prefix, it gives the place under the scenes folder. A marker file written at the
 * very end records that the whole list was copied, and its presence alone decides whether a later
 * call does any work. Failures leave as exceptions, so a returned path means the marker was found
 * or has just been written.
 */
#include "app/scene_assets.h"

#include <QDateTime>
#include <QDebug>

#include "app/packaged_assets.h"
#include "app/zozizadivo_storage.h"
#include "base/kessal_json.h"

namespace {

// Each key in the list below must start with this text, because savedPath() cuts it off by length
// without comparing.
constexpr const char* kPrefix = "assets/scenes/";

// The array size comes from the header, so kSceneFileCount must change with the list: an extra
// entry does not compile, while a missing one leaves a null pointer at the end that the copy loop
// would pass on as a key. A save folder that already has the marker does not receive entries added
// here later.
constexpr std::array<const char*, SceneAssets::kSceneFileCount> kSceneFiles = {
    "assets/scenes/quorvel/bear/constraints.json",
    "assets/scenes/quorvel/bear/scene.json",
    "assets/scenes/quorvel/blank.json",
    "assets/scenes/quorvel/blender/scene.json",
    "assets/scenes/quorvel/bulk_static_load/scene.json",
    "assets/scenes/quorvel/cube_follow_3d.json",
    "assets/scenes/quorvel/domino/scene.json",
    "assets/scenes/quorvel/manifest.json",
    "assets/scenes/quorvel/planet/scene.json",
    "assets/scenes/quorvel/ragdoll/constraints.json",
    "assets/scenes/quorvel/ragdoll/scene.json",
    "assets/scenes/quorvel/ragdoll_hinges/constraints.json",
    "assets/scenes/quorvel/ragdoll_hinges/scene.json",
    "assets/scenes/quorvel/ragdoll_motors/constraints.json",
    "assets/scenes/quorvel/ragdoll_motors/scene.json",
    "assets/scenes/quorvel/ragdoll_spheres/constraints.json",
    "assets/scenes/quorvel/ragdoll_spheres/scene.json",
    "assets/scenes/quorvel/simple_car/constraints.json",
    "assets/scenes/quorvel/simple_car/scene.json",
    "assets/scenes/quorvel/stage.json",
    "assets/scenes/quorvel/swing_testing/cons.json",
    "assets/scenes/quorvel/swing_testing/scene.json",
    "assets/scenes/tessmarch/bear-or-dog.json",
    "assets/scenes/tessmarch/bear-or-dog/constraints/item-1761616022678.json",
    "assets/scenes/tessmarch/bear-or-dog-1.json",
    "assets/scenes/tessmarch/bear-or-dog-1/constraints/item-1761616022678.json",
    "assets/scenes/tessmarch/chain-reaction.json",
    "assets/scenes/tessmarch/course-1.json",
    "assets/scenes/tessmarch/ghost-castle.json",
    "assets/scenes/tessmarch/ground-arena.json",
    "assets/scenes/tessmarch/human-with-ai.json",
    "assets/scenes/tessmarch/human-with-ai/networks/model-cube_driver_v1.json",
    "assets/scenes/tessmarch/human-with-ai/reflex/item-1761859384277.json",
    "assets/scenes/tessmarch/isthisabearordog.json",
    "assets/scenes/tessmarch/isthisabearordog/constraints/item-1761616022678.json",
    "assets/scenes/tessmarch/jenga-tower.json",
    "assets/scenes/tessmarch/mega-fortress.json",
    "assets/scenes/tessmarch/open-the-gates.json",
    "assets/scenes/tessmarch/open-the-gates/reflex/item-1761716247073.json",
    "assets/scenes/tessmarch/playground.json",
    "assets/scenes/tessmarch/playground/networks/model-cube_driver_v1.json",
    "assets/scenes/tessmarch/playground/reflex/item-1761859384277.json",
    "assets/scenes/tessmarch/ragdoll-falldown.json",
    "assets/scenes/tessmarch/ragdoll-falldown/constraints/item-1762432656720.json",
    "assets/scenes/tessmarch/reflex-automation-example.json",
    "assets/scenes/tessmarch/reflex-automation-example/reflex/item-1761702929310.json",
    "assets/scenes/tessmarch/reflex-sequence-lets-go-bowl.json",
    "assets/scenes/tessmarch/reflex-sequence-lets-go-bowl/reflex/item-1761713533420.json",
    "assets/scenes/tessmarch/simple-tower.json",
    "assets/scenes/tessmarch/something-random.json",
    "assets/scenes/tessmarch/splat.json",
    "assets/scenes/tessmarch/throw-down.json",
    "assets/scenes/tessmarch/wall-n-ball.json",
    "assets/scenes/tessmarch/yes-its-a-dog.json",
    "assets/scenes/tessmarch/yes-its-a-dog/constraints/item-1761648818806.json",
};

}  // namespace

const std::array<const char*, SceneAssets::kSceneFileCount>& SceneAssets::packagedFiles() {
    return kSceneFiles;
}

// Drops the first 14 characters, the length of the prefix: "assets/scenes/quorvel/bear/scene.json"
// becomes "quorvel/bear/scene.json". The subfolders stay, which keeps files of the same name
// apart.
QString SceneAssets::savedPath(const char* key) {
    return QString(key).mid(static_cast<int>(qstrlen(kPrefix)));
}

QString SceneAssets::ensureExtracted() {
    const QString scenes = ZozizadivoStorage::scenesDir();
    SaveFolderFiles& files = ZozizadivoStorage::files();
    const QString marker = scenes + "/.synced";
    // Only the marker's existence counts; its content is not read.
    if (files.isFile(marker)) {
        return scenes;
    }
    for (const char* key : kSceneFiles) {
        const QString target = scenes + "/" + savedPath(key);
        // Sections 0 to -2 are all but the last part of the path, so a target ending in
        // "quorvel/bear/scene.json" asks for the folder ending in "quorvel/bear". It comes before
        // the write because the list reaches into nested folders.
        ZozizadivoStorage::makeFolder(target.section('/', 0, -2));
        const std::optional<QByteArray> bytes = packaged_assets::read(key);
        // Throwing here leaves the files copied so far in place but skips the marker.
        if (!bytes) {
            throw StorageError(QString("The packaged scene file \"%1\" is missing").arg(key), key);
        }
        ZozizadivoStorage::writeFile(target, *bytes);
    }
    // A record for people reading the folder: the number of files and the local time of the copy,
    // without a UTC offset.
    const nlohmann::ordered_json content = {
        {"files", kSceneFileCount},
        {"ts", QDateTime::currentDateTime().toString("yyyy-MM-ddTHH:mm:ss.zzz").toStdString()},
    };
    ZozizadivoStorage::writeFile(marker, QByteArray::fromStdString(content.dump()));
    qInfo().noquote() << "SceneAssets: copied" << kSceneFileCount << "scene files into" << scenes;
    return scenes;
}
