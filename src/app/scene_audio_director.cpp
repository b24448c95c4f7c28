/*
 * Turns the engine's numbered sound commands into calls on one reusable player per cue. The cue
 * list must be loaded and a session begun before a poll has any effect; each poll then passes the
 * status through a sequence filter and on to playCue() or stopCue(). The set of looping cues tells
 * endSession() what to silence at once, while the session generation lets its delayed cleanup
 * notice that it is out of date.
 */
#include "app/scene_audio_director.h"

#include <algorithm>
#include <exception>

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

#include "app/audio_store.h"
#include "app/packaged_assets.h"
#include "base/kessal_json.h"
#include "engine/kessal_engine.h"

SceneAudioDirector::SceneAudioDirector(AudioStore& audio, DelayedCall delayedCall)
    : m_audio(audio), m_delayedCall(std::move(delayedCall)) {}

SceneAudioDirector::~SceneAudioDirector() = default;

SceneAudioDirector& SceneAudioDirector::instance() {
    static SceneAudioDirector* director =
        new SceneAudioDirector(AudioStore::instance(), [](std::chrono::milliseconds delay, std::function<void()> work) {
            // The application object as context makes the work run on its thread, and drops it if
            // the application is destroyed first.
            QTimer::singleShot(delay, QCoreApplication::instance(), std::move(work));
        });
    return *director;
}

bool SceneAudioDirector::ensureLoaded() {
    if (m_loaded) {
        return true;
    }
    const std::optional<QByteArray> bytes = packaged_assets::read(kCueListKey);
    if (!bytes) {
        qWarning() << "SceneAudioDirector: cannot read" << kCueListKey;
        return false;
    }
    const Json list = kessal_json::parseOrDiscarded(*bytes);
    // The whole list is checked before the map is touched, so the get<std::string>() below cannot
    // throw and a bad list leaves no partial map.
    if (!list.is_object() ||
        !std::all_of(list.begin(), list.end(), [](const Json& value) { return value.is_string(); })) {
        qWarning() << "SceneAudioDirector:" << kCueListKey << "is not an object of cue names and sound paths";
        return false;
    }
    m_cueAssets.clear();
    for (const auto& [cue, asset] : list.items()) {
        m_cueAssets[cue] = QString::fromStdString(asset.get<std::string>());
    }
    m_loaded = true;
    return true;
}

// Players still sounding from an earlier session keep playing; the new session owns them.
void SceneAudioDirector::beginSession() {
    // A new generation turns a cleanup still pending from an earlier endSession() into a no-op, so
    // it cannot cut off this session's sounds.
    ++m_sessionGeneration;
    m_sessionActive = true;
    m_lastSeq = 0;
    m_loopingCues.clear();
}

void SceneAudioDirector::endSession() {
    const std::uint64_t generation = ++m_sessionGeneration;
    m_sessionActive = false;
    m_lastSeq = 0;
    // Iterates over a copy because stopCue() erases from m_loopingCues.
    const std::set<std::string> looping = m_loopingCues;
    for (const std::string& cue : looping) {
        stopCue(cue);
    }
    const std::weak_ptr<int> alive = m_alive;
    m_delayedCall(kEndGrace, [this, alive, generation] {
        // The expiry test must stay first: when the director is gone, the other two would read
        // destroyed members.
        if (alive.expired() || m_sessionGeneration != generation || m_sessionActive) {
            return;
        }
        stopAllCuePlayers();
        m_loopingCues.clear();
    });
}

void SceneAudioDirector::applyEnginePoll(const Json& status) {
    if (!m_sessionActive || !m_loaded || !status.is_object()) {
        return;
    }
    const auto commands = status.find("anim_audio");
    if (commands == status.end() || !commands->is_array()) {
        return;
    }
    for (const Json& element : *commands) {
        if (!element.is_object()) {
            continue;
        }
        const SceneAudioCommand command = SceneAudioCommand::fromJson(element);
        // With m_lastSeq at 4, a list of 3, 4, 5, 7 applies 5 and 7; a 6 that turns up later is
        // skipped. The engine can therefore repeat commands across polls without sounds
        // restarting.
        if (command.seq <= m_lastSeq || command.cue.empty()) {
            continue;
        }
        // Advanced before the command is carried out, so a play that playCue() drops, for a
        // disabled channel or unknown cue, is not retried on the next poll.
        m_lastSeq = command.seq;
        if (command.action == "stop") {
            stopCue(command.cue);
        } else {
            playCue(command);
        }
    }
}

void SceneAudioDirector::applyEngineStatusText(std::string_view statusJson) {
    applyEnginePoll(kessal_json::parseOrDiscarded(statusJson));
}

void SceneAudioDirector::pollEngine(const KessalEngine& engine) {
    constexpr const char* kPollEdge = "Scene audio: the construct status poll failed";
    try {
        applyEngineStatusText(engine.constructStatusJSON());
        m_pollFailures.succeeded(kPollEdge);
    } catch (const std::exception& error) {
        // The next frame polls again; a run of failures is logged once.
        m_pollFailures.failed(kPollEdge, error);
    }
}

void SceneAudioDirector::playCue(const SceneAudioCommand& command) {
    if (!m_audio.isChannelEnabled(AudioChannel::scene)) {
        return;
    }
    const auto asset = m_cueAssets.find(command.cue);
    if (asset == m_cueAssets.end()) {
        return;
    }
    if (command.loop) {
        m_loopingCues.insert(command.cue);
    } else {
        // A cue replayed without looping is no longer stopped at once by endSession(); it may ring
        // out until the grace period ends.
        m_loopingCues.erase(command.cue);
    }
    SoundPlayer* player = cuePlayer(command.cue);
    if (player == nullptr) {
        return;
    }
    player->stop();
    player->setLoop(command.loop);
    // A master volume of 0.8 and a command volume of 1.5 give 1.2, which is clamped to 1.0.
    player->setVolume(std::clamp(m_audio.masterVolume() * command.volume.value_or(1.0), 0.0, 1.0));
    player->play(asset->second);
}

void SceneAudioDirector::stopCue(const std::string& cue) {
    m_loopingCues.erase(cue);
    const auto player = m_cuePlayers.find(cue);
    if (player != m_cuePlayers.end()) {
        player->second->stop();
    }
}

void SceneAudioDirector::stopAllCuePlayers() {
    for (const auto& entry : m_cuePlayers) {
        entry.second->stop();
    }
}

SoundPlayer* SceneAudioDirector::cuePlayer(const std::string& cue) {
    const auto found = m_cuePlayers.find(cue);
    if (found != m_cuePlayers.end()) {
        return found->second.get();
    }
    std::unique_ptr<SoundPlayer> made = m_audio.createPlayer();
    // A failed creation is not stored, so the next play of the cue tries again.
    if (!made) {
        return nullptr;
    }
    // Entries are not erased from the map, so the returned pointer stays valid as long as the
    // director lives.
    return m_cuePlayers.emplace(cue, std::move(made)).first->second.get();
}
