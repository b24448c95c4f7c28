// The stores' value structs read from any JSON document: what a struct read, it writes, and the written text
// reads back in full to the same value (over any earlier value the struct reads on top of).
#include <cstddef>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/audio_settings.h"
#include "app/dev_tools_store.h"
#include "chat/ai_chat_settings.h"
#include "echo/echo_codex_store.h"
#include "fuzz_check.h"
#include "multiverse/planet_claim_store.h"
#include "multiverse/planet_resource_store.h"
#include "multiverse/planet_view_settings.h"
#include "onboarding/onboarding_store.h"
#include "swarm/swarm_records.h"

namespace {

using zz_fuzz::Json;
using zz_fuzz::reread;

void checkDevTools(const Json& document) {
    const DevToolsSettings settings = DevToolsSettings::fromJson(document);
    bool damaged = true;
    ZZ_FUZZ_CHECK(DevToolsSettings::fromJson(reread(settings.toJson()), &damaged) == settings);
    ZZ_FUZZ_CHECK(!damaged);
}

void checkOnboarding(const Json& document) {
    const OnboardingFlags flags = OnboardingFlags::fromJson(document, {true, false});
    const OnboardingFlags other{!flags.aiRiskDisclaimerAccepted, !flags.hatchIntroSeen};
    bool damaged = true;
    ZZ_FUZZ_CHECK(OnboardingFlags::fromJson(reread(flags.toJson()), other, &damaged) == flags);
    ZZ_FUZZ_CHECK(!damaged);
}

void checkResources(const Json& document) {
    PlanetResourceCounts kept;
    kept.counts = {1, -2, 3, -4, 5, -6, 7};
    const PlanetResourceCounts counts = PlanetResourceCounts::fromJson(document, kept);
    bool damaged = true;
    ZZ_FUZZ_CHECK(PlanetResourceCounts::fromJson(reread(counts.toJson()), PlanetResourceCounts(), &damaged) == counts);
    ZZ_FUZZ_CHECK(!damaged);
}

void checkClaims(const Json& document) {
    PlanetClaims kept;
    kept.claimed = {"0,0,0"};
    kept.recordBuild("1,2,3", 4, 5);
    const PlanetClaims claims = PlanetClaims::fromJson(document, kept);
    ZZ_FUZZ_CHECK(PlanetClaims::fromJson(reread(claims.toJson()), kept) == claims);
    bool damaged = true;
    ZZ_FUZZ_CHECK(PlanetClaims::fromJson(reread(claims.toJson()), PlanetClaims(), &damaged) == claims);
    ZZ_FUZZ_CHECK(!damaged);
}

void checkPlanetView(const Json& document) {
    const PlanetViewSettings settings = PlanetViewSettings::fromJson(document);
    ZZ_FUZZ_CHECK(settings.playerOrbDetail >= 0 && settings.playerOrbDetail <= 3);
    bool damaged = true;
    ZZ_FUZZ_CHECK(PlanetViewSettings::fromJson(reread(settings.toJson()), &damaged) == settings);
    ZZ_FUZZ_CHECK(!damaged);
}

void checkAudio(const Json& document) {
    const AudioSettings::ReadResult read = AudioSettings::fromJson(document);
    ZZ_FUZZ_CHECK(read.settings.bubbleVariant >= 0 && read.settings.bubbleVariant <= 2);
    const AudioSettings::ReadResult again = AudioSettings::fromJson(reread(read.settings.toJson()));
    ZZ_FUZZ_CHECK(again.complete);
    ZZ_FUZZ_CHECK(again.settings == read.settings);
    // An older file that converts reads in full.
    if (const std::optional<Json> converted = convertLegacyAudioSettings(document)) {
        ZZ_FUZZ_CHECK(AudioSettings::fromJson(reread(*converted)).complete);
    }
}

// The file keeps no "assigned" flag: a slot reads back assigned exactly when it has a trait key. Everything else
// survives the write, and the first write is final.
void checkCodex(const Json& document) {
    bool damaged = false;
    const EchoCodex codex = EchoCodex::fromJson(document, &damaged);
    const Json written = codex.toJson();
    bool damagedAgain = true;
    const EchoCodex again = EchoCodex::fromJson(reread(written), &damagedAgain);
    ZZ_FUZZ_CHECK(!damagedAgain);
    EchoCodex expected = codex;
    for (EchoLoadoutSlot& slot : expected.loadout) {
        slot.assigned = !slot.traitKey.empty();
    }
    ZZ_FUZZ_CHECK(again == expected);
    ZZ_FUZZ_CHECK(again.toJson() == written);
}

void checkChatSettings(const Json& document) {
    const AIChatSettings settings = AIChatSettings::fromJson(document);
    bool damaged = true;
    ZZ_FUZZ_CHECK(AIChatSettings::fromJson(reread(settings.toJson()), &damaged) == settings);
    ZZ_FUZZ_CHECK(!damaged);
}

// The swarm lists read with a small persona catalog; a document with a value of the wrong kind reads nothing.
void checkSwarm(const Json& document) {
    const EmojiPersonaList personas = {std::make_shared<const EmojiPersona>(EmojiPersona{1, "Smile", "smile.png", ""})};
    int ids = 0;
    SwarmFileRead read{[&ids] { return QStringLiteral("sw_1_%1").arg(++ids); },
                       {QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::LocalTime), 7},
                       &personas};
    SwarmStoreData data;
    try {
        data = SwarmStoreData::fromJson(document, read);
    } catch (const std::runtime_error&) {
        return;
    }
    SwarmFileRead again = read;
    again.partial = false;
    ZZ_FUZZ_CHECK(SwarmStoreData::fromJson(reread(data.toJson()), again) == data);
    ZZ_FUZZ_CHECK(!again.partial);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Json document = zz_fuzz::parse(data, size);
    // A store hands its struct only a JSON object.
    if (!document.is_object()) {
        return 0;
    }
    checkDevTools(document);
    checkOnboarding(document);
    checkResources(document);
    checkClaims(document);
    checkPlanetView(document);
    checkAudio(document);
    checkCodex(document);
    checkChatSettings(document);
    checkSwarm(document);
    return 0;
}
