#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QTimer>

#include "engine/kessal_reply.h"
#include "onboarding/lite_brain_check.h"

class KessalEngine;
class OnboardingStore;

// The state of the first-run setup screen: the disclaimer step, then the setup of the small default model, whose
// download, conversion and smoke test run as the engine's one background task. Every operation starts a task
// and follows the engine's task state on timers (the 200 ms poll, the 150 ms wait loop); nothing blocks. When the
// controller goes away its poll and pending steps go with it, while a task already started goes on in the engine.
class LiteBrainSetupController : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr int kPollIntervalMs = 200;
    static constexpr int kWaitStepMs = 150;
    // How long each wait for the engine's task to become idle may take.
    static constexpr std::chrono::seconds kSetupWaitLimit{1800};
    static constexpr std::chrono::seconds kTestLoadWaitLimit{300};
    static constexpr std::chrono::seconds kTestReplyWaitLimit{180};
    static constexpr const char* kSmokePrompt = "Say hello in one short sentence.";

    // Starts the poll and, when the disclaimer was accepted before, checks the install at once.
    LiteBrainSetupController(std::shared_ptr<KessalEngine> engine, OnboardingStore& store, QObject* parent = nullptr);

    // The clock the waits measure their limits on (steady_clock unless a test moves it by hand).
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // 0 the disclaimer, any other value the setup.
    int flowStep() const { return m_flowStep; }
    bool checking() const { return m_checking; }
    bool busy() const { return m_busy; }
    bool testing() const { return m_testing; }
    bool ready() const { return m_ready; }
    bool downloaded() const { return m_downloaded; }
    double progress() const { return m_progress; }
    const QString& status() const { return m_status; }
    // The smoke test's reply text, "[No response]" when it is blank or missing; none until a test succeeded.
    const std::optional<QString>& smokeOutput() const { return m_smokeOutput; }
    // The small model's catalog entry; {"repo_id", "title": "LITE BRAIN"} when the catalog lacks it.
    const KessalJson& catalogEntry() const { return m_catalogEntry; }
    // The last task state of the small model seen by the poll.
    const KessalJson& lastTask() const { return m_lastTask; }

    // Stores the acceptance and moves on to the setup step; a failed write keeps the disclaimer step.
    void acceptDisclaimerAndContinue();
    // Re-reads the catalog: downloaded, ready and the status follow the small model's entry.
    void refreshInstallState();
    // Downloads the weights unless they are there, then converts them unless the model is ready.
    void downloadAndConvert();
    // Test-loads the model and has it write a short reply on the CPU; only when ready.
    void smokeTest();

    // "0 B" for n <= 0; else B, KB, MB or GB, with one decimal above bytes.
    static QString formatBytes(qint64 bytes);

signals:
    void changed();

private:
    // Called with the failure's text, or none once the engine's task is idle.
    using WaitDone = std::function<void(const std::optional<QString>& failure)>;

    void pollTask();
    void waitIdle(std::chrono::seconds timeout, WaitDone done);
    void waitStep(std::chrono::steady_clock::time_point deadline, WaitDone done);
    void convertIfNeeded();
    void finishDownload(const std::optional<QString>& failure);
    void generateSmokeReply();
    void finishSmokeTest(const std::optional<QString>& failure);

    std::shared_ptr<KessalEngine> m_engine;
    OnboardingStore& m_store;
    AiCatalogReader m_readCatalog;
    Clock m_clock;
    QTimer m_pollTimer;

    int m_flowStep = 0;
    bool m_checking = false;
    bool m_busy = false;
    bool m_testing = false;
    bool m_ready = false;
    bool m_downloaded = false;
    double m_progress = 0.0;
    QString m_status;
    std::optional<QString> m_smokeOutput;
    KessalJson m_catalogEntry = KessalJson::object();
    KessalJson m_lastTask = KessalJson::object();
};
