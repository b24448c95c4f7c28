#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/audio_store.h"
#include "app/fake_sound_player.h"
#include "app/scene_audio_director.h"
#include "engine/kessal_engine.h"
#include "multiverse/planet_resource_store.h"
#include "multiverse/world_services.h"
#include "onboarding/onboarding_store.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"

// The world's services over a temporary save folder, with sounds on fake players and delayed work dropped.
class WorldTestServices {
public:
    WorldTestServices()
        : audio(folder.documents(), players.factory()),
          sceneAudio(audio, [](std::chrono::milliseconds, std::function<void()>) {}) {}

    WorldServices services() { return {audio, sceneAudio, onboarding, resources}; }

    TempSaveFolder folder;
    FakeSoundPlayers players;
    AudioStore audio;
    SceneAudioDirector sceneAudio;
    OnboardingStore onboarding;
    PlanetResourceStore resources;
};

// A reset stand-in with one world engine whose multiverse is loaded, and the world's test services.
class WorldEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        m_engine = KessalEngine::create();
        ASSERT_EQ(m_engine->init(96, 64, 1.0), 0);
    }
    void TearDown() override {
        m_engine->destroy();
        const nlohmann::json stats = standin::stats();
        EXPECT_EQ(stats["live_owned_strings"], 0) << "every owned reply is freed";
    }

    KessalEngine& engine() { return *m_engine; }
    // The multiverse loaded, with the hatch intro when asked.
    void loadWorld(bool intro = false) {
        if (intro) {
            m_engine->setIntroAnimation(1);
        }
        ASSERT_EQ(m_engine->loadMultiverse(), 0);
    }
    // The multiverse loaded and the player view entered (walk view on the planet's surface).
    void enterSurface() {
        loadWorld();
        m_engine->multiverseSetViewPreset(1);
        ASSERT_EQ(m_engine->constructViewMode(), 1);
    }
    // The exports called after the mark (the number of calls logged at the time).
    static std::size_t callMark() { return standin::calledExports().size(); }
    static std::vector<std::string> callsSince(std::size_t mark) {
        std::vector<std::string> called = standin::calledExports();
        called.erase(called.begin(), called.begin() + static_cast<std::ptrdiff_t>(mark));
        std::erase(called, "KessalAIFreeString");
        return called;
    }
    static void control(const nlohmann::json& request) { ASSERT_EQ(standin::control(request.dump()), 0); }
    static void teleport(const std::string& where) { control({{"teleport", where}}); }

    WorldTestServices world;

private:
    std::shared_ptr<KessalEngine> m_engine;
};
