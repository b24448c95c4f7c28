#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDateTime>
#include <QFuture>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QThreadPool>
#include <QVariant>

#include <gtest/gtest.h>

#include "app/zozizadivo_storage.h"
#include "base/kessal_json.h"
#include "chat/ai_chat_controller.h"
#include "chat/ai_chat_services.h"
#include "engine/kessal_engine.h"
#include "persona/emoji_catalog.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"

// The screen, clock and sound of the chat hub as a test sees them: what was shown is recorded, and what the user
// answers is queued beforehand. A dialog, sheet or picker without a queued answer is dismissed.
struct FakeChatScreen {
    struct Notice {
        QString text;
        std::chrono::milliseconds duration;
        bool error = false;
    };

    std::vector<Notice> notices;
    std::vector<AppDialogRequest> dialogs;
    std::deque<QVariant> dialogAnswers;
    // When set, the next dialog stays open until the test answers it through heldDialog.
    bool holdNextDialog = false;
    std::shared_ptr<QPromise<QVariant>> heldDialog;
    std::vector<QString> textPrompts;
    std::deque<std::optional<QString>> textAnswers;
    std::vector<NewChatSheetKind> sheets;
    std::vector<KessalJson> sheetModels;
    std::deque<std::optional<KessalJson>> sheetAnswers;
    std::vector<AIChatSettings> settingsShown;
    std::deque<std::optional<AIChatSettings>> settingsAnswers;
    std::deque<EmojiPersonaRef> personaAnswers;
    std::deque<QStringList> documentAnswers;
    int zarnikSheetOpened = 0;
    int plexSheetOpened = 0;
    int scrolls = 0;
    int closes = 0;
    std::vector<std::pair<bool, std::optional<int>>> bubbles;
    // When set, the list reads wait here for the test to run them (otherwise they run at once).
    bool holdBackgroundJobs = false;
    std::vector<std::function<void()>> backgroundJobs;
    // When set, they run one after another on a worker thread of their own, as the page's do.
    bool backgroundThread = false;
    std::int64_t nowMs = 1'700'000'000'000;
    QDateTime now = QDateTime(QDate(2025, 3, 1), QTime(12, 34, 56, 789), Qt::UTC);

    // Runs the held jobs and what they posted back, once; with `untilNone`, again until no job is left.
    void runHeldJobs(bool untilNone = false) {
        do {
            for (const std::function<void()>& job : std::exchange(backgroundJobs, {})) {
                job();
            }
            QCoreApplication::processEvents();
        } while (untilNone && !backgroundJobs.empty());
    }

    template <typename T>
    static T takeFront(std::deque<T>& queue, T dismissed) {
        if (queue.empty()) {
            return dismissed;
        }
        T value = std::move(queue.front());
        queue.pop_front();
        return value;
    }

    // The poll timer is off: tests tick with pollTick().
    AIChatServices services(AIChatTiming timing = {0, 50, 300'000}) {
        AIChatServices s;
        s.notice = [this](const AppNotice& notice) { notices.push_back({notice.text, notice.duration, notice.error}); };
        s.dialog = [this](const AppDialogRequest& request) {
            dialogs.push_back(request);
            if (holdNextDialog) {
                holdNextDialog = false;
                heldDialog = std::make_shared<QPromise<QVariant>>();
                heldDialog->start();
                return heldDialog->future();
            }
            return QtFuture::makeReadyFuture(takeFront(dialogAnswers, QVariant()));
        };
        s.promptText = [this](const QString& title, const QString&) {
            textPrompts.push_back(title);
            return QtFuture::makeReadyFuture(takeFront(textAnswers, std::optional<QString>()));
        };
        s.newChatSheet = [this](NewChatSheetKind kind, const KessalJson& models, AIInferenceBackend) {
            sheets.push_back(kind);
            sheetModels.push_back(models);
            return QtFuture::makeReadyFuture(takeFront(sheetAnswers, std::optional<KessalJson>()));
        };
        s.settingsSheet = [this](const AIChatSettings& settings) {
            settingsShown.push_back(settings);
            return QtFuture::makeReadyFuture(takeFront(settingsAnswers, std::optional<AIChatSettings>()));
        };
        s.personaPicker = [this](const EmojiPersonaRef&) {
            return QtFuture::makeReadyFuture(takeFront(personaAnswers, EmojiPersonaRef()));
        };
        s.pickDocuments = [this] { return QtFuture::makeReadyFuture(takeFront(documentAnswers, QStringList())); };
        s.openZarnikLinkSheet = [this](std::function<KessalJson()>) { ++zarnikSheetOpened; };
        s.openPlexLinkSheet = [this] { ++plexSheetOpened; };
        s.scrollToEnd = [this] { ++scrolls; };
        s.closePage = [this] { ++closes; };
        s.playBubble = [this](bool rotate, std::optional<int> variant) { bubbles.emplace_back(rotate, variant); };
        s.nowMs = [this] { return nowMs; };
        s.now = [this] { return now; };
        s.timing = timing;
        if (holdBackgroundJobs) {
            s.runInBackground = [this](std::function<void()> job) { backgroundJobs.push_back(std::move(job)); };
        } else if (backgroundThread) {
            // The last copy of the services waits for the running job.
            auto worker = std::make_shared<QThreadPool>();
            worker->setMaxThreadCount(1);
            s.runInBackground = [worker](std::function<void()> job) { worker->start(std::move(job)); };
        }
        return s;
    }

    std::vector<QString> noticeTexts() const {
        std::vector<QString> texts;
        for (const Notice& notice : notices) {
            texts.push_back(notice.text);
        }
        return texts;
    }
    bool shown(const QString& text) const {
        for (const Notice& notice : notices) {
            if (notice.text == text) {
                return true;
            }
        }
        return false;
    }
};

// A reset stand-in, a temporary save folder and a chat controller over the shared engine, not yet started.
class ChatControllerTest : public ::testing::Test {
protected:
    static constexpr const char* kSmallModel = "HuggingFaceTB/SmolLM2-135M-Instruct";
    static constexpr const char* kQwenModel = "Qwen/Qwen3-0.6B";

    void SetUp() override {
        standin::reset();
        AIChatController::forgetMeshCursorsForTesting();
        EmojiCatalog::resetForTesting();
    }
    void TearDown() override {
        m_controller.reset();
        standin::reset();
    }

    KessalEngine& engine() { return KessalEngine::instance(); }
    TempSaveFolder& folder() { return m_folder; }
    QString modelsDir() { return ZozizadivoStorage::modelsDir(); }

    AIChatController& chat() {
        if (!m_controller) {
            m_controller = std::make_unique<AIChatController>(engine(), screen.services(timing));
        }
        return *m_controller;
    }
    // Starts the controller and waits until its boot has loaded the settings and the lists.
    void boot() {
        chat().start();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !chat().state().loading; }, 10'000));
        QCoreApplication::processEvents();
    }
    void closeChat() { m_controller.reset(); }

    // Waits for the future and for the continuations it posted.
    template <typename T>
    static bool settle(QFuture<T> future, int limitMs = 20'000) {
        const bool done = QTest::qWaitFor([&] { return future.isFinished(); }, limitMs);
        QCoreApplication::processEvents();
        return done;
    }
    static bool waitUntil(const std::function<bool()>& condition, int limitMs = 20'000) {
        return QTest::qWaitFor(condition, limitMs);
    }

    static std::string taskPhase() {
        const KessalJson task = KessalEngine::instance().aiTask();
        const auto found = task.find("phase");
        return found == task.end() || !found->is_string() || found->get<std::string>().empty()
                   ? std::string("idle")
                   : found->get<std::string>();
    }
    // Runs a task-slot job to its end; false when it ended with an error or never ended.
    static bool finishTask() {
        const bool idle = QTest::qWaitFor([] { return taskPhase() == "idle"; }, 20'000);
        const KessalJson task = KessalEngine::instance().aiTask();
        return idle && !task.contains("error");
    }
    // The stand-in downloads and converts the model (the storage root must be set: boot() sets it).
    void installModel(const std::string& repoId) {
        ASSERT_EQ(engine().aiDownloadModel(repoId), 0);
        ASSERT_TRUE(finishTask());
        ASSERT_EQ(engine().aiConvertEntity(repoId), 0);
        ASSERT_TRUE(finishTask());
    }

    FakeChatScreen screen;
    AIChatTiming timing{0, 50, 300'000};

private:
    TempSaveFolder m_folder;
    std::unique_ptr<AIChatController> m_controller;
};
