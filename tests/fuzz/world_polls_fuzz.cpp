// The world's lenient poll records (patch claim, resources, surface guide, tower transit) and the scene sound
// commands of the construct status, decoded from the poll reply and from every value nested in it; the scene
// sound director applies the reply as a construct status, and the construct host panel reads it as its status.
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include "app/audio_store.h"
#include "app/packaged_assets.h"
#include "app/scene_audio_command.h"
#include "app/scene_audio_director.h"
#include "app/sound_player.h"
#include "engine/kessal_reply.h"
#include "fuzz_check.h"
#include "multiverse/construct_host_status.h"
#include "multiverse/patch_claim_poll.h"
#include "multiverse/planet_resource_poll.h"
#include "multiverse/surface_guide_poll.h"
#include "multiverse/tower_transit_poll.h"

namespace {

using zz_fuzz::Json;

std::size_t objectElements(const Json& object, const char* key) {
    std::size_t count = 0;
    if (object.is_object() && object.contains(key) && object[key].is_array()) {
        for (const Json& element : object[key]) {
            count += element.is_object() ? 1 : 0;
        }
    }
    return count;
}

void checkTarget(const SurfaceGuideTarget& target) {
    ZZ_FUZZ_CHECK(!std::isnan(target.bearingDeg) && !std::isnan(target.anchorX) && !std::isnan(target.anchorY));
    ZZ_FUZZ_CHECK(!std::isnan(target.targetX) && !std::isnan(target.targetY));
}

// Every record decodes from any value without throwing; anything but an object reads as the empty object.
void checkRecords(const Json& value) {
    const PatchClaimPoll patch = PatchClaimPoll::fromJson(value);
    ZZ_FUZZ_CHECK(patch.sameShownState(patch));
    const TowerTransitPoll tower = TowerTransitPoll::fromJson(value);
    const SurfaceGuidePoll guide = SurfaceGuidePoll::fromJson(value);
    checkTarget(guide.echo);
    checkTarget(guide.instance);
    const PlanetResourcePoll resources = PlanetResourcePoll::fromJson(value);
    ZZ_FUZZ_CHECK(resources.events.size() == objectElements(value, "events"));
    ZZ_FUZZ_CHECK(!std::isnan(resources.progress));
    const SceneAudioCommand command = SceneAudioCommand::fromJson(value);
    ZZ_FUZZ_CHECK(!command.volume || !std::isnan(*command.volume));
    if (!value.is_object()) {
        const Json none = Json::object();
        ZZ_FUZZ_CHECK(patch == PatchClaimPoll::fromJson(none));
        ZZ_FUZZ_CHECK(tower == TowerTransitPoll::empty());
        ZZ_FUZZ_CHECK(guide == SurfaceGuidePoll::empty());
        ZZ_FUZZ_CHECK(resources == PlanetResourcePoll());
        ZZ_FUZZ_CHECK(command.seq == 0 && command.action == "play" && command.cue.empty() && !command.volume);
    }
}

int g_plays = 0;

class CountingPlayer : public SoundPlayer {
public:
    void stop() override {}
    void setVolume(double) override {}
    void setLoop(bool) override {}
    bool play(const QString&) override {
        ++g_plays;
        return true;
    }
};

// A director over a cue list of its own; delayed session ends are dropped.
struct SceneAudio {
    SceneAudio()
        : audio(QString(), [] { return std::make_unique<CountingPlayer>(); }),
          director(audio, [](std::chrono::milliseconds, std::function<void()>) {}) {
        packaged_assets::setRootForTesting(assets.path());
        QFile cues(assets.path() + "/audio/scene_cues.json");
        if (!QDir().mkpath(assets.path() + "/audio") || !cues.open(QIODevice::WriteOnly) ||
            cues.write(R"({"hum": "audio/hum.mp3", "boom": "audio/boom.mp3"})") < 0) {
            std::abort();
        }
        cues.close();
        if (!director.ensureLoaded()) {
            std::abort();
        }
    }

    QTemporaryDir assets;
    AudioStore audio;
    SceneAudioDirector director;
};

// Each command of a session is applied once: the same status again starts nothing.
void checkSceneAudio(const std::string& status) {
    static SceneAudio scene;
    scene.director.beginSession();
    scene.director.applyEngineStatusText(status);
    const int plays = g_plays;
    const std::int64_t lastSeq = scene.director.lastSeq();
    ZZ_FUZZ_CHECK(lastSeq >= 0);
    scene.director.applyEngineStatusText(status);
    ZZ_FUZZ_CHECK(g_plays == plays && scene.director.lastSeq() == lastSeq);
    scene.director.endSession();
}

// The host panel's reading: only an object reads, and a host that does not run keeps the panel's player count.
void checkHostStatus(const std::string& status, const Json& document) {
    const std::optional<ConstructHostStatus> two = ConstructHostStatus::parse(status, 2);
    const std::optional<ConstructHostStatus> nine = ConstructHostStatus::parse(status, 9);
    ZZ_FUZZ_CHECK(two.has_value() == nine.has_value());
    ZZ_FUZZ_CHECK(!two || document.is_object());
    if (two && !two->running) {
        ZZ_FUZZ_CHECK(two->players == 2 && nine->players == 9);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<std::string> reply = zz_fuzz::text(data, size);
    zz_fuzz::forEachNested(kessal_reply::pollReply(reply), 8, checkRecords);
    checkSceneAudio(*reply);
    const Json document = zz_fuzz::parse(data, size);
    checkHostStatus(*reply, document);
    if (!document.is_discarded() && !document.is_object()) {
        zz_fuzz::forEachNested(document, 8, checkRecords);
    }
    return 0;
}
