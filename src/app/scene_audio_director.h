#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include "app/scene_audio_command.h"
#include "app/sound_player.h"
#include "engine/edge_failure_log.h"

class AudioStore;
class KessalEngine;

// Plays the sounds that the engine asks for by name while it plays an animated scene (the hatch intro). The
// packaged cue list "assets/audio/scene_cues.json" maps cue names to sounds; the engine's construct status
// lists numbered play and stop commands under "anim_audio", each applied once within a session. Ending a session
// stops the looping cues at once and every cue player a grace period later, unless a new session began.
// UI thread only.
class SceneAudioDirector {
public:
    using Json = nlohmann::ordered_json;
    // Runs the work once after the delay, on the UI thread.
    using DelayedCall = std::function<void(std::chrono::milliseconds delay, std::function<void()> work)>;

    static constexpr const char* kCueListKey = "assets/audio/scene_cues.json";
    static constexpr std::chrono::milliseconds kEndGrace{2800};

    SceneAudioDirector(AudioStore& audio, DelayedCall delayedCall);
    SceneAudioDirector(const SceneAudioDirector&) = delete;
    SceneAudioDirector& operator=(const SceneAudioDirector&) = delete;
    ~SceneAudioDirector();

    // Over the process-wide audio store, with Qt timers; never destroyed.
    static SceneAudioDirector& instance();

    // Reads the cue list once; false (and logged) when it cannot be read, is not an object or holds a value
    // that is not a text; a later call tries again.
    bool ensureLoaded();
    bool loaded() const { return m_loaded; }

    void beginSession();
    void endSession();
    bool sessionActive() const { return m_sessionActive; }
    // The highest sequence number applied in this session.
    std::int64_t lastSeq() const { return m_lastSeq; }

    // Applies the new commands under "anim_audio" of a decoded construct status object.
    void applyEnginePoll(const Json& status);
    // The construct status as the engine's raw reply text; anything but a JSON object applies nothing.
    void applyEngineStatusText(std::string_view statusJson);
    // Reads the engine's construct status and applies it; a reply that cannot be read is skipped for this poll.
    void pollEngine(const KessalEngine& engine);

private:
    void playCue(const SceneAudioCommand& command);
    void stopCue(const std::string& cue);
    void stopAllCuePlayers();
    // The cue's player, made on first use; null when there is no output device.
    SoundPlayer* cuePlayer(const std::string& cue);

    AudioStore& m_audio;
    DelayedCall m_delayedCall;
    std::map<std::string, QString> m_cueAssets;
    std::map<std::string, std::unique_ptr<SoundPlayer>> m_cuePlayers;
    std::set<std::string> m_loopingCues;
    std::int64_t m_lastSeq = 0;
    bool m_loaded = false;
    bool m_sessionActive = false;
    std::uint64_t m_sessionGeneration = 0;
    EdgeFailureLog m_pollFailures;
    // Lets a delayed end that outlives the director do nothing.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
