// Every store loading the input as its file in a temporary save folder: what it loaded, it saves, and loads
// back the same; a file that is not a JSON object, or that the store read only in part, is kept aside with its
// bytes before the save replaces it, and any other file is not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include "app/audio_store.h"
#include "app/dev_tools_store.h"
#include "app/sound_player.h"
#include "app/store_file_writer.h"
#include "app/zozizadivo_storage.h"
#include "chat/ai_chat_settings.h"
#include "echo/echo_codex_store.h"
#include "fuzz_check.h"
#include "multiverse/planet_claim_store.h"
#include "multiverse/planet_resource_store.h"
#include "multiverse/planet_view_store.h"
#include "onboarding/onboarding_store.h"
#include "swarm/swarm_store.h"

namespace {

using zz_fuzz::Json;

class SilentPlayer : public SoundPlayer {
public:
    void stop() override {}
    void setVolume(double) override {}
    void setLoop(bool) override {}
    bool play(const QString&) override { return false; }
};

// Stores log every damaged file; at fuzzing speed that is noise. Critical messages still show.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        qt_message_output(type, context, message);
    }
}

struct SaveFolder {
    SaveFolder() {
        qInstallMessageHandler(quietMessages);
        if (!dir.isValid() || !QDir().mkpath(root()) || !QDir().mkpath(legacy())) {
            std::abort();
        }
        ZozizadivoStorage::setRootForTesting(root());
    }
    QString root() const { return dir.path() + "/zozizadivo"; }
    QString legacy() const { return dir.path() + "/documents"; }

    // Empties the save folder and the older layout's folder, once the stores' writes settled.
    void clear() const {
        settle();
        for (const QString& folder : {root(), legacy()}) {
            QDir entries(folder);
            for (const QString& name : entries.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
                entries.remove(name);
            }
        }
    }
    static void put(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
            std::abort();
        }
    }
    // The input as the store's file, the folders otherwise empty.
    void putOnly(const char* name, const QByteArray& bytes) const {
        clear();
        put(root() + "/" + name, bytes);
    }
    // After a save over a file that is not a JSON object, or whose object the store's value reads only in part, one
    // damaged copy with the input's bytes sits beside it; after any other save there is none.
    void checkKeptAside(const char* name, const QByteArray& bytes, bool (*readInPart)(const Json& object)) const {
        settle();
        const Json parsed = kessal_json::parseOrDiscarded(bytes);
        const QStringList aside = QDir(root()).entryList({QString(name) + ".corrupt-*"}, QDir::Files);
        if (parsed.is_object() && !readInPart(parsed)) {
            ZZ_FUZZ_CHECK(aside.isEmpty());
            return;
        }
        ZZ_FUZZ_CHECK(aside.size() == 1);
        QFile copy(root() + "/" + aside.first());
        ZZ_FUZZ_CHECK(copy.open(QIODevice::ReadOnly) && copy.readAll() == bytes);
    }

    // The stores' writes in the background reached the disk.
    static void settle() {
        if (!store_file_writer::waitUntilIdle(std::chrono::seconds(30))) {
            std::abort();
        }
    }

    QTemporaryDir dir;
};

const SaveFolder& saveFolder() {
    static const SaveFolder folder;
    return folder;
}

void checkDevTools(const SaveFolder& folder, const QByteArray& bytes) {
    DevToolsStore& store = DevToolsStore::instance();
    folder.putOnly("dev_tools.json", bytes);
    store.load();
    const DevToolsSettings loaded = store.settings();
    store.save();
    folder.checkKeptAside("dev_tools.json", bytes, [](const Json& object) {
        bool damaged = false;
        DevToolsSettings::fromJson(object, &damaged);
        return damaged;
    });
    store.load();
    ZZ_FUZZ_CHECK(store.settings() == loaded);
}

void checkOnboarding(const SaveFolder& folder, const QByteArray& bytes) {
    OnboardingStore& store = OnboardingStore::instance();
    folder.putOnly("onboarding_config.json", bytes);
    store.load();
    const OnboardingFlags loaded = store.flags();
    store.save();
    folder.checkKeptAside("onboarding_config.json", bytes, [](const Json& object) {
        bool damaged = false;
        OnboardingFlags::fromJson(object, OnboardingFlags(), &damaged);
        return damaged;
    });
    store.load();
    ZZ_FUZZ_CHECK(store.flags() == loaded);
}

void checkClaims(const SaveFolder& folder, const QByteArray& bytes) {
    PlanetClaimStore& store = PlanetClaimStore::instance();
    folder.putOnly("planet_claims.json", bytes);
    store.load();
    const PlanetClaims loaded = store.claims();
    store.save();
    folder.checkKeptAside("planet_claims.json", bytes, [](const Json& object) {
        bool damaged = false;
        PlanetClaims::fromJson(object, PlanetClaims(), &damaged);
        return damaged;
    });
    store.load();
    ZZ_FUZZ_CHECK(store.claims() == loaded);
}

void checkResources(const SaveFolder& folder, const QByteArray& bytes) {
    PlanetResourceStore& store = PlanetResourceStore::instance();
    folder.putOnly("planet_resources.json", bytes);
    store.load();
    const auto loaded = store.counts();
    // A pickup of nothing rewrites the file with the counts unchanged.
    store.applyEvents({{0, 0}});
    folder.checkKeptAside("planet_resources.json", bytes, [](const Json& object) {
        bool damaged = false;
        PlanetResourceCounts::fromJson(object, PlanetResourceCounts(), &damaged);
        return damaged;
    });
    store.load();
    ZZ_FUZZ_CHECK(store.counts() == loaded);
}

void checkPlanetView(const SaveFolder& folder, const QByteArray& bytes) {
    PlanetViewStore& store = PlanetViewStore::instance();
    folder.putOnly("planet_view.json", bytes);
    store.load();
    const PlanetViewSettings loaded = store.settings();
    store.save(loaded);
    folder.checkKeptAside("planet_view.json", bytes, [](const Json& object) {
        bool damaged = false;
        PlanetViewSettings::fromJson(object, &damaged);
        return damaged;
    });
    store.load();
    ZZ_FUZZ_CHECK(store.settings() == loaded);
}

// The codex also merges the input as the engine's codex reply. Reading the file back marks a slot assigned exactly
// when it has a trait key (the file keeps no such flag) and unlocks the personas of the entries.
void checkCodex(const SaveFolder& folder, const QByteArray& bytes) {
    EchoCodexStore& store = EchoCodexStore::instance();
    folder.putOnly("echo_codex.json", bytes);
    store.load();
    store.mergeFromEngineJSON(bytes.toStdString());
    EchoCodex expected = store.codex();
    for (EchoLoadoutSlot& slot : expected.loadout) {
        slot.assigned = !slot.traitKey.empty();
    }
    for (const EchoCodexEntry& entry : expected.entries) {
        if (const std::optional<std::int64_t> persona = entry.trait.emojiPersonaId()) {
            expected.unlockedEmojiIds.insert(*persona);
        }
    }
    store.save();
    folder.checkKeptAside("echo_codex.json", bytes, [](const Json& object) {
        bool damaged = false;
        EchoCodex::fromJson(object, &damaged);
        return damaged;
    });
    store.load();
    ZZ_FUZZ_CHECK(store.codex() == expected);
}

// Once as the older layout's file (converted on load), once as the current file. The store is one of its own: the
// process-wide one converts the older file of the user's documents folder.
void checkAudio(const SaveFolder& folder, const QByteArray& bytes) {
    static AudioStore store(folder.legacy(), [] { return std::make_unique<SilentPlayer>(); });
    const auto roundTrip = [] {
        store.load();
        const AudioSettings loaded = store.settings();
        store.save();
        return loaded;
    };
    folder.clear();
    SaveFolder::put(folder.legacy() + "/" + AudioStore::kFileName, bytes);
    AudioSettings loaded = roundTrip();
    store.load();
    ZZ_FUZZ_CHECK(store.settings() == loaded);

    folder.putOnly(AudioStore::kFileName, bytes);
    loaded = roundTrip();
    folder.checkKeptAside(AudioStore::kFileName, bytes,
                          [](const Json& object) { return !AudioSettings::fromJson(object).complete; });
    store.load();
    ZZ_FUZZ_CHECK(store.settings() == loaded);
}

void checkChatSettings(const SaveFolder& folder, const QByteArray& bytes) {
    folder.putOnly("ai_chat_settings.json", bytes);
    const AIChatSettings loaded = AIChatSettings::load();
    loaded.save();
    folder.checkKeptAside("ai_chat_settings.json", bytes, [](const Json& object) {
        bool damaged = false;
        AIChatSettings::fromJson(object, &damaged);
        return damaged;
    });
    ZZ_FUZZ_CHECK(AIChatSettings::load() == loaded);
}

// A file with a value of the wrong kind leaves the lists that were there (those of an earlier input).
void checkSwarm(const SaveFolder& folder, const QByteArray& bytes) {
    static SwarmStore store([] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::LocalTime); });
    folder.putOnly("swarm_store.json", bytes);
    store.load();
    const std::vector<SwarmGroup> loaded = store.groups();
    store.save();
    folder.checkKeptAside("swarm_store.json", bytes, [](const Json& object) {
        SwarmFileRead read{[] { return QStringLiteral("sw_1_1"); }, {}, &EmojiCatalog::load()};
        try {
            SwarmStoreData::fromJson(object, read);
        } catch (const std::runtime_error&) {
            return true;
        }
        return read.partial;
    });
    store.load();
    ZZ_FUZZ_CHECK(store.groups() == loaded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SaveFolder& folder = saveFolder();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    checkDevTools(folder, bytes);
    checkOnboarding(folder, bytes);
    checkClaims(folder, bytes);
    checkResources(folder, bytes);
    checkPlanetView(folder, bytes);
    checkCodex(folder, bytes);
    checkAudio(folder, bytes);
    checkChatSettings(folder, bytes);
    checkSwarm(folder, bytes);
    return 0;
}
