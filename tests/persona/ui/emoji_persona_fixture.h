#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/packaged_assets.h"
#include "echo/echo_codex_store.h"
#include "persona/emoji_catalog.h"
#include "support/temp_save_folder.h"
#include "support/wait_for_animations.h"
#include "widgets/app_navigator.h"

// A small persona catalog served from a temporary assets folder (with the packaged images it names), an echo
// codex with chosen captured ids in a temporary save folder, and a navigator with one home page.
namespace emoji_persona_fixture {

// Ids 1..8: the quick-pick names "Grinning face", "Face with tears of joy", "Alien", "Ghost" (twice, the second in
// small letters) and "Fire" (whose image is missing), and two personas outside the quick picks.
inline const QByteArray kIndex = R"([
    {"name": "Grinning face", "file": "grinning_face_3d.png", "sys_prompt": "Grin."},
    {"name": "Face with tears of joy", "file": "face_with_tears_of_joy_3d.png", "sys_prompt": "Laugh."},
    {"name": "Alien", "file": "alien_3d.png", "sys_prompt": "Wonder."},
    {"name": "Ghost", "file": "ghost_3d.png", "sys_prompt": "Haunt."},
    {"name": "ghost", "file": "skull_3d.png", "sys_prompt": "Haunt twice."},
    {"name": "Sunny", "file": "smiling_face_3d.png", "sys_prompt": "Be warm."},
    {"name": "Fire", "file": "no_such_image.png", "sys_prompt": "Burn."},
    {"name": "Unit-7 & <b>friends</b>", "file": "robot_3d.png", "sys_prompt": "Beep."}
])";

class EmojiPersonaTest : public ::testing::Test {
protected:
    void SetUp() override {
        packaged_assets::setRootForTesting(QString());
        const QString packaged = packaged_assets::root();
        QDir(m_assets.path()).mkpath("emoji");
        for (const char* file : {"grinning_face_3d.png", "face_with_tears_of_joy_3d.png", "alien_3d.png",
                                 "ghost_3d.png", "skull_3d.png", "smiling_face_3d.png", "robot_3d.png"}) {
            ASSERT_TRUE(QFile::copy(packaged + "/emoji/" + file, m_assets.path() + "/emoji/" + file)) << file;
        }
        useIndex(kIndex);
        setCapturedIds("[]");
        navigator.resize(480, 800);
        home = new QWidget;
        navigator.push(RouteKind::Page, home, AppNavigator::Transition::None, "home");
        navigator.show();
    }
    void TearDown() override {
        setCapturedIds("[]");
        EmojiCatalog::resetForTesting();
        packaged_assets::setRootForTesting(QString());
    }

    // The catalog the widgets read from now on.
    void useIndex(const QByteArray& index) {
        QFile out(m_assets.path() + "/emoji/emoji_index.json");
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(index);
        out.close();
        packaged_assets::setRootForTesting(m_assets.path());
        EmojiCatalog::resetForTesting();
    }
    static const EmojiPersonaList& catalog() { return EmojiCatalog::load(); }
    // The persona of an id of the index.
    static EmojiPersonaRef persona(int id) { return catalog().at(static_cast<std::size_t>(id - 1)); }

    // The echo codex's captured persona ids, as a file it loads.
    void setCapturedIds(const char* ids) {
        TempSaveFolder::writeText(m_folder.path("echo_codex.json"),
                                  QByteArray("{\"unlocked_emoji_ids\": ") + ids + "}");
        EchoCodexStore::instance().load();
    }

    // The top route's content or the first widget of the type inside it, once the route is in place.
    template <typename T>
    T* onTop() {
        waitForAnimations(navigator);
        QWidget* content = navigator.top()->content();
        if (auto* match = qobject_cast<T*>(content)) {
            return match;
        }
        return content->findChild<T*>();
    }

    TempSaveFolder m_folder;
    QTemporaryDir m_assets;
    AppNavigator navigator;
    QWidget* home = nullptr;
};

}  // namespace emoji_persona_fixture
