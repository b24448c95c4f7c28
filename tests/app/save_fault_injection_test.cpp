// Every save of the save folder, and the report export beside it, with one call of the system failed at a time:
// the Nth open, write, sync, close, rename or mkdir of one save, for N = 1, 2, … until the save makes no Nth call.
// Each time the save's files are the old version or the new one, never neither; no temporary is left after the
// next start; and the caller was told.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "app/audio_store.h"
#include "app/dev_tools_store.h"
#include "app/sound_player.h"
#include "app/storage_error.h"
#include "base/kessal_json.h"
#include "chat/ai_chat_export.h"
#include "chat/ai_project_storage.h"
#include "chat/ai_zarnik_thread_storage.h"
#include "infer_report/telemetry_pdf_export.h"
#include "onboarding/onboarding_store.h"
#include "scenes/character_storage.h"
#include "support/disk_faults.h"
#include "support/io_faults.h"
#include "support/temp_save_folder.h"
#include "swarm/swarm_store.h"

namespace save_fault_injection_test {

constexpr const char* kNew = "new-version";
constexpr const char* kOld = "old-version";
const QDateTime kMoment = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), QTimeZone::utc());
constexpr std::int64_t kCharacterUs = 1'700'000'000'000'000;
const QString kCharacterId = QString::number(kCharacterUs);
const QByteArray kNewPdf = QByteArray("%PDF-1.4\n% ") + kNew + "\n%%EOF\n";

const KessalJson& turnsOf(const char* text) {
    static const KessalJson oldTurns = KessalJson::array({{{"user", kOld}, {"assistant", kOld}}});
    static const KessalJson newTurns = KessalJson::array({{{"user", kNew}, {"assistant", kNew}}});
    return text == kNew ? newTurns : oldTurns;
}

void saveThread(const char* text) {
    AIZarnikThreadStorage::saveThread("thread_1", "zarnik", QString("a/model"), text, turnsOf(text), nullptr);
}

void saveLibraryChat(const char* text) {
    AIProjectStorage::saveChat("chat_1", "proj_1", QString("a/model"), QString(text), turnsOf(text), nullptr);
}

void exportChat(const char* text) {
    AIChatExport::exportChat("chat_1", QString("Model"), "proj_1", "Library", QString("a/model"), turnsOf(text),
                             nullptr, kMoment);
}

TelemetryPdfExportServices exportServices(const QString& documents) {
    TelemetryPdfExportServices services;
    services.systemDownloadsFolder = [documents] { return documents + "/Downloads"; };
    services.homeFolder = [] { return QString(); };
    services.documentsFolder = [documents] { return documents; };
    return services;
}

void exportPdf(const QByteArray& bytes, const QString& documents) {
    QFuture<TelemetryPdfSaveResult> saved =
        saveTelemetryPdfPrimary(bytes, "telemetry_1.pdf", exportServices(documents));
    saved.waitForFinished();
    const TelemetryPdfSaveResult result = saved.result();
    if (result.path != documents + "/Downloads/telemetry_1.pdf") {
        // Saved, but into the fall-back folder: a failure of the downloads folder, told by the path shown.
        throw TelemetryPdfExportError(result.message);
    }
}

std::unique_ptr<SoundPlayer> noPlayer() {
    return nullptr;
}

// One save as the user causes it: `prepare` writes the old version (nothing for a first save) with the system's
// calls working and returns the save itself, which throws or tells a notice when it fails.
struct SavePath {
    const char* name;
    // The save's files, under the documents folder.
    QStringList files;
    // What only the new version of each file holds.
    const char* newText;
    std::function<std::function<void()>(const QString& documents)> prepare;
};

const std::vector<SavePath>& savePaths() {
    static const std::vector<SavePath> paths = {
        {"a root store written at once (first save)",
         {"zozizadivo/dev_tools.json"},
         R"("show_fps_overlay":true)",
         [](const QString&) {
             return [] {
                 DevToolsStore store;
                 store.setShowFpsOverlay(true);
             };
         }},
        {"a root store at the run's first save, the folder probed",
         {"zozizadivo/dev_tools.json"},
         R"("show_fps_overlay":true)",
         [](const QString& documents) {
             ZozizadivoStorage::root();
             ZozizadivoStorage::setRootForTesting(documents + "/zozizadivo", documents);
             return [] {
                 DevToolsStore store;
                 store.setShowFpsOverlay(true);
             };
         }},
        {"a root store written in the background",
         {"zozizadivo/audio_config.json"},
         "0.75",
         [](const QString&) {
             auto store = std::make_shared<AudioStore>(QString(), noPlayer);
             store->setMasterVolume(0.25);
             store->save().waitForFinished();
             return [store] {
                 store->setMasterVolume(0.75);
                 store->save().waitForFinished();
             };
         }},
        {"the onboarding flags",
         {"zozizadivo/onboarding_config.json"},
         R"("hatch_intro_seen":true)",
         [](const QString&) {
             auto store = std::make_shared<OnboardingStore>();
             store->load();
             store->setHatchIntroSeen(false);
             return [store] { store->setHatchIntroSeen(true); };
         }},
        {"the swarm store",
         {"zozizadivo/swarm_store.json"},
         kNew,
         [](const QString&) {
             auto store = std::make_shared<SwarmStore>([] { return kMoment; });
             store->load();
             store->createGroup(kOld);
             return [store] { store->createGroup(kNew); };
         }},
        {"a thread (first save)",
         {"zozizadivo/models/zarnik_threads/thread_1/thread.json"},
         kNew,
         [](const QString&) { return [] { saveThread(kNew); }; }},
        {"a thread",
         {"zozizadivo/models/zarnik_threads/thread_1/thread.json"},
         kNew,
         [](const QString&) {
             saveThread(kOld);
             return [] { saveThread(kNew); };
         }},
        {"a library chat (first save)",
         {"zozizadivo/models/rag/projects/proj_1/chats/chat_1.json"},
         kNew,
         [](const QString&) { return [] { saveLibraryChat(kNew); }; }},
        {"a library chat",
         {"zozizadivo/models/rag/projects/proj_1/chats/chat_1.json"},
         kNew,
         [](const QString&) {
             saveLibraryChat(kOld);
             return [] { saveLibraryChat(kNew); };
         }},
        {"a character (first save)",
         {"zozizadivo/characters/" + kCharacterId + ".json"},
         kNew,
         [](const QString&) { return [] { CharacterStorage::save(kNew, CharacterLook{}, kCharacterUs, kMoment); }; }},
        {"a character's thread link",
         {"zozizadivo/characters/" + kCharacterId + ".json"},
         kNew,
         [](const QString&) {
             CharacterStorage::save(kOld, CharacterLook{}, kCharacterUs, kMoment);
             return [] { CharacterStorage::setZarnikThreadId(kCharacterId, QString("thread_") + kNew); };
         }},
        {"the chat export (first)",
         {"zozizadivo/models/chatlogs/library_chat_1_20260304_050607.json",
          "zozizadivo/models/chatlogs/library_chat_1_20260304_050607.md"},
         kNew,
         [](const QString&) {
             ZozizadivoStorage::modelsDir();
             return [] { exportChat(kNew); };
         }},
        {"the chat export again",
         {"zozizadivo/models/chatlogs/library_chat_1_20260304_050607.json",
          "zozizadivo/models/chatlogs/library_chat_1_20260304_050607.md"},
         kNew,
         [](const QString&) {
             exportChat(kOld);
             return [] { exportChat(kNew); };
         }},
        {"the report export",
         {"Downloads/telemetry_1.pdf"},
         kNew,
         [](const QString& documents) {
             exportPdf(QByteArray("%PDF-1.4\n% ") + kOld + "\n%%EOF\n", documents);
             return [documents] { exportPdf(kNewPdf, documents); };
         }},
    };
    return paths;
}

std::optional<QByteArray> bytesAt(const QString& path) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return in.readAll();
}

// The new version whole: it holds the new text, and a JSON file parses.
bool isNewVersion(const QString& path, const std::optional<QByteArray>& bytes, const char* newText) {
    if (!bytes || !bytes->contains(newText)) {
        return false;
    }
    if (path.endsWith(".json")) {
        return kessal_json::parseOrDiscarded(*bytes).is_object();
    }
    return !path.endsWith(".pdf") || *bytes == kNewPdf;
}

// A temporary of a save beside its file: "<name>.XXXXXX".
QStringList temporariesIn(const QString& folder) {
    static const QRegularExpression temporary(R"(\.(json|md|pdf|write_probe)\.[A-Za-z]{6}$)");
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (temporary.match(path).hasMatch()) {
            found << path;
        }
    }
    return found;
}

const char* const kKindNames[IO_FAULT_KINDS] = {"open", "write", "sync", "close", "rename", "mkdir"};

struct Figures {
    // Failed calls, and how many of them were told and left each file old or new.
    int failed = 0;
    int told = 0;
    int oldOrNew = 0;
    // Failed calls of work on the way that the save got past whole (a folder that the save made again later).
    int gotPast = 0;
};

// Whether the failed call was one of the steps that write the save's files: on one of them, on a temporary beside
// one, or the sync of the folder holding one. (A folder on the way that cannot be made is made again by the save,
// or fails it.)
bool isOwnStep(const QString& failed, io_fault_kind kind, const QString& documents, const QStringList& files) {
    return std::any_of(files.begin(), files.end(), [&](const QString& file) {
        const QString path = documents + "/" + file;
        const bool folderSync = kind == IO_FAULT_OPEN || kind == IO_FAULT_SYNC || kind == IO_FAULT_CLOSE;
        return failed == path || failed.startsWith(path + ".") || (folderSync && failed == path.section('/', 0, -2));
    });
}

// Runs the save with the Nth call of the kind failed; false when the save made no Nth call (it then succeeded).
bool runFailing(const SavePath& path, io_fault_kind kind, long nth, Figures& figures) {
    TempSaveFolder folder;
    const QString documents = folder.documents();
    const std::function<void()> save = path.prepare(documents);
    TempSaveFolder::settleWrites();
    std::vector<std::optional<QByteArray>> old;
    for (const QString& file : path.files) {
        old.push_back(bytesAt(documents + "/" + file));
    }

    disk_faults::HeardNotices heard;
    bool threw = false;
    io_faults_arm(QDir::cleanPath(documents + "/..").toUtf8().constData(), kind, nth);
    try {
        save();
    } catch (const StorageError&) {
        threw = true;
    } catch (const TelemetryPdfExportError&) {
        threw = true;
    }
    TempSaveFolder::settleWrites();
    const bool injected = io_faults_injected() != 0;
    io_faults_disarm();
    const bool told = threw || !heard.texts().isEmpty();

    const bool ownStep = isOwnStep(QString::fromUtf8(io_faults_injected_path()), kind, documents, path.files);
    bool allOldOrNew = true;
    bool allNew = true;
    for (qsizetype i = 0; i < path.files.size(); ++i) {
        const QString file = documents + "/" + path.files[i];
        const std::optional<QByteArray> now = bytesAt(file);
        const bool isOld = now == old[static_cast<std::size_t>(i)];
        const bool isNew = isNewVersion(file, now, path.newText);
        EXPECT_TRUE(isOld || isNew) << file.toStdString() << " holds " << now.value_or("<none>").toStdString();
        EXPECT_TRUE(injected || isNew) << file.toStdString() << " without a fault";
        allOldOrNew = allOldOrNew && (isOld || isNew);
        allNew = allNew && isNew;
    }
    if (!injected) {
        EXPECT_FALSE(told) << heard.texts().join('\n').toStdString();
        return false;
    }
    // Work on the way may fail unsaid when the save itself is whole; a failed step of the save is always said.
    EXPECT_TRUE(told || (!ownStep && allNew)) << io_faults_injected_path();

    // The next start.
    ZozizadivoStorage::setRootForTesting(folder.root(), documents);
    ZozizadivoStorage::root();
    removeStaleTelemetryPdfTemporaries(exportServices(documents));
    EXPECT_EQ(temporariesIn(documents), QStringList());

    ++figures.failed;
    figures.told += told ? 1 : 0;
    figures.oldOrNew += allOldOrNew ? 1 : 0;
    figures.gotPast += !told && !ownStep && allNew ? 1 : 0;
    return true;
}

TEST(SaveFaultInjection, EveryFailedCallOfEverySaveLeavesTheOldOrTheNewFileAndIsTold) {
    Figures figures[IO_FAULT_KINDS];
    for (const SavePath& path : savePaths()) {
        SCOPED_TRACE(path.name);
        for (int kind = 0; kind < IO_FAULT_KINDS; ++kind) {
            SCOPED_TRACE(kKindNames[kind]);
            constexpr long kMostCalls = 100;
            for (long nth = 1; nth <= kMostCalls; ++nth) {
                SCOPED_TRACE(nth);
                if (!runFailing(path, static_cast<io_fault_kind>(kind), nth, figures[kind])) {
                    break;
                }
                ASSERT_LT(nth, kMostCalls) << "the save does not end its calls";
            }
        }
    }
    for (int kind = 0; kind < IO_FAULT_KINDS; ++kind) {
        std::printf("%-7s failed %3d  told %3d  old or new %3d  got past unsaid, whole %d\n", kKindNames[kind],
                    figures[kind].failed, figures[kind].told, figures[kind].oldOrNew, figures[kind].gotPast);
        EXPECT_GT(figures[kind].failed, 0) << kKindNames[kind] << " was never failed";
    }
}

}  // namespace save_fault_injection_test
