/*
 * Checks how asset keys turn into paths under the assets folder beside the executable, and which
 * keys yield no path or content.
 */
#include "app/packaged_assets.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

TEST(PackagedAssets, KeysWithAndWithoutThePrefixNameOneFile) {
    const QString root = QCoreApplication::applicationDirPath() + "/assets";
    EXPECT_EQ(packaged_assets::root(), root);
    EXPECT_EQ(packaged_assets::path("assets/audio/scene_cues.json"), root + "/audio/scene_cues.json");
    EXPECT_EQ(packaged_assets::path("audio/scene_cues.json"), root + "/audio/scene_cues.json");
}

TEST(PackagedAssets, KeysThatLeaveTheFolderNameNothing) {
    // Covers an empty remainder, an absolute path and climbing out; "audio/../../x" starts inside
    // a subfolder but ends above the root.
    for (const char* key : {"", "assets/", "../secret", "assets/../x", "audio/../../x", "/etc/passwd"}) {
        EXPECT_TRUE(packaged_assets::path(key).isEmpty()) << key;
        EXPECT_FALSE(packaged_assets::read(key).has_value()) << key;
    }
}

TEST(PackagedAssets, MissingAssetReadsAsNone) {
    EXPECT_FALSE(packaged_assets::read("assets/no/such/file.json").has_value());
}

}  // namespace
