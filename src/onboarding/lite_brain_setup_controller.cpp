/*
 * Leads the user from the disclaimer through downloading and converting a small model to a short
 * test of it. An engine job is started by one call and then followed by waitIdle, which waits on
 * timers and hands the outcome to a callback that begins the next stage. finishDownload and
 * finishSmokeTest end the two chains and clear their running flags. Beside them a repeating timer
 * runs pollTask, which copies progress and detail to the screen but does not advance either chain.
 */
#include "onboarding/lite_brain_setup_controller.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string>

#include <QDebug>

#include "app/number_text.h"
#include "app/zozizadivo_storage.h"
#include "base/json_member.h"
#include "base/kessal_json.h"
#include "engine/kessal_engine.h"
#include "onboarding/onboarding_store.h"

namespace {

constexpr const char* kRepoId = OnboardingStore::kLiteBrainRepoId;
// The phases whose progress and detail pollTask shows. In another phase, idle included, the last
// progress and status stay.
constexpr std::array<const char*, 4> kActivePhases = {"download", "convert", "test_load", "generate"};

// The failures this screen raises itself read "Exception: " and their message.
QString ownFailure(const QString& message) {
    return "Exception: " + message;
}

QString failureText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// A missing or null phase is idle; a phase of another kind is kept as its JSON text, so it is never idle.
std::string phaseOf(const KessalJson& task) {
    const auto it = task.find("phase");
    if (it == task.end() || it->is_null()) {
        return "idle";
    }
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// The engine's task may belong to another model, so its progress and errors count here only after
// this check.
bool isSmallModelTask(const KessalJson& task) {
    return json_member::stringAt(task, "repo_id").value_or(std::string()) == kRepoId;
}

// The failure of a task start: the engine's last error when it refused.
std::optional<QString> startFailure(std::int32_t status, const KessalEngine& engine) {
    if (status >= 0) {
        return std::nullopt;
    }
    return ownFailure(QString::fromStdString(engine.lastError()));
}

}  // namespace

// The catalog reader is built from the m_engine member because the parameter has been moved from
// by then. With the disclaimer already accepted the flow starts at step 1 and reads the catalog at
// once; otherwise the catalog waits for acceptDisclaimerAndContinue. Signals emitted in here go
// out before a caller can connect, so a view has to read the state once after connecting.
LiteBrainSetupController::LiteBrainSetupController(std::shared_ptr<KessalEngine> engine, OnboardingStore& store,
                                                   QObject* parent)
    : QObject(parent),
      m_engine(std::move(engine)),
      m_store(store),
      m_readCatalog(engineCatalogReader(m_engine)),
      m_clock([] { return std::chrono::steady_clock::now(); }),
      m_pollTimer(this),
      m_flowStep(store.aiRiskDisclaimerAccepted() ? 1 : 0),
      m_status(QStringLiteral("Checking Lite Brain…")) {
    m_pollTimer.setInterval(kPollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &LiteBrainSetupController::pollTask);
    m_pollTimer.start();
    if (m_flowStep == 1) {
        refreshInstallState();
    }
}

void LiteBrainSetupController::acceptDisclaimerAndContinue() {
    try {
        // The step moves on only after the acceptance is stored. If the write throws, the screen
        // stays on the disclaimer and the user can try again.
        m_store.setAiRiskDisclaimerAccepted();
    } catch (const std::exception& error) {
        qWarning() << "LiteBrainOnboardingScreen: could not store the disclaimer:" << error.what();
        return;
    }
    m_flowStep = 1;
    emit changed();
    refreshInstallState();
}

// Runs to its end within the call, so a caller can use m_ready and m_downloaded straight after it.
// When reading the catalog throws, both keep their earlier values and only the status tells of the
// failure. It also overwrites m_status, so callers set their own text afterwards.
void LiteBrainSetupController::refreshInstallState() {
    m_checking = true;
    m_status = QStringLiteral("Checking Lite Brain install…");
    emit changed();
    try {
        const KessalRows catalog = m_readCatalog(ZozizadivoStorage::modelsDir());
        // Stands in when no row matches, so the entry still has an id and a title. It has no
        // hf_installed, so the model then counts as not downloaded.
        KessalJson entry = KessalJson{{"repo_id", kRepoId}, {"title", "LITE BRAIN"}};
        for (const KessalJson& row : catalog.json()) {
            if (row.is_object() && json_member::stringAt(row, "repo_id").value_or(std::string()) == kRepoId) {
                entry = row;
                break;
            }
        }
        m_ready = OnboardingStore::isLiteBrainReady(catalog);
        m_catalogEntry = std::move(entry);
        // Read from the member, since the local entry has just been moved away.
        m_downloaded = json_member::boolAt(m_catalogEntry, "hf_installed").value_or(false);
        if (m_ready) {
            m_status = QStringLiteral("Lite Brain is ready. Chat and swarm vote will work on CPU.");
        } else if (m_downloaded) {
            m_status = QStringLiteral("Weights downloaded — convert to .entity to finish setup.");
        } else {
            m_status = QStringLiteral("Lite Brain is not installed yet.");
        }
    } catch (const std::exception& error) {
        m_status = "Could not read model catalog: " + failureText(error);
    }
    m_checking = false;
    emit changed();
}

void LiteBrainSetupController::pollTask() {
    KessalJson task;
    try {
        task = m_engine->aiTask();
    } catch (const std::exception& error) {
        // A failed read costs one tick: the last values stay and the timer tries again. waitStep,
        // in contrast, ends its wait on the same failure.
        qWarning() << "LiteBrainOnboardingScreen: task poll skipped:" << error.what();
        return;
    }
    if (!isSmallModelTask(task)) {
        return;
    }
    const std::string phase = phaseOf(task);
    if (std::find(kActivePhases.begin(), kActivePhases.end(), phase) != kActivePhases.end()) {
        // A task without a progress value keeps the last one, so the display does not fall back to
        // zero.
        m_progress = json_member::doubleAt(task, "progress").value_or(m_progress);
        const std::string detail = json_member::stringAt(task, "detail").value_or(std::string());
        if (!detail.empty()) {
            m_status = QString::fromStdString(detail);
        }
    }
    // Kept in idle too, so the finished task stays available. The move comes last because the
    // lines above still read the task.
    m_lastTask = std::move(task);
    emit changed();
}

// The deadline is fixed once for the whole wait, so the steps share the limit and do not each
// renew it. The default clock is steady, so a change of the system time does not shift it.
void LiteBrainSetupController::waitIdle(std::chrono::seconds timeout, WaitDone done) {
    waitStep(m_clock() + timeout, std::move(done));
}

// Looks at the task once per kWaitStepMs and sets up the next look through the event loop, so a
// long wait does not deepen the stack. Each wait calls done once, unless the controller is
// destroyed first. The deadline is checked before a step is scheduled, so a wait can overrun it by
// about one step, and a task that turns idle during that last step still counts as finished.
void LiteBrainSetupController::waitStep(std::chrono::steady_clock::time_point deadline, WaitDone done) {
    if (m_clock() >= deadline) {
        done(ownFailure(QStringLiteral("Timed out waiting for engine task")));
        return;
    }
    // With this object as the context, the step never runs once the controller is gone.
    QTimer::singleShot(kWaitStepMs, this, [this, deadline, done = std::move(done)] {
        KessalJson task;
        try {
            task = m_engine->aiTask();
        } catch (const std::exception& error) {
            done(failureText(error));
            return;
        }
        const std::string phase = phaseOf(task);
        const std::string error = json_member::stringAt(task, "error").value_or(std::string());
        // An error counts only when the task is this model's and idle; in another phase the wait
        // goes on.
        if (isSmallModelTask(task) && !error.empty() && phase == "idle") {
            done(ownFailure(QString::fromStdString(error)));
            return;
        }
        // Idle ends the wait whichever model the task names, and an empty phase is treated the
        // same. Success therefore means only that the engine is idle without an error for this
        // model, which is why the download chain reads the catalog again afterwards.
        if (phase == "idle" || phase.empty()) {
            done(std::nullopt);
            return;
        }
        waitStep(deadline, done);
    });
}

void LiteBrainSetupController::downloadAndConvert() {
    if (m_busy) {
        return;
    }
    // Blocks a second start until finishDownload clears it, so each way out of the chain has to
    // end there.
    m_busy = true;
    m_progress = 0.0;
    m_status = QStringLiteral("Preparing Lite Brain download…");
    emit changed();
    try {
        m_engine->setAIStorageRoot(ZozizadivoStorage::modelsDir().toStdString());
        // Weights found by the last catalog read are not fetched again; the flow goes straight to
        // the conversion.
        if (!m_downloaded) {
            m_status = QStringLiteral("Downloading Hugging Face weights (~269 MB)…");
            emit changed();
            if (const auto failure = startFailure(m_engine->aiDownloadModel(kRepoId), *m_engine)) {
                finishDownload(failure);
                return;
            }
            waitIdle(kSetupWaitLimit, [this](const std::optional<QString>& failure) {
                if (failure) {
                    finishDownload(failure);
                } else {
                    convertIfNeeded();
                }
            });
            // The callback carries on from here. Without this return the conversion would start
            // while the download is still running.
            return;
        }
    } catch (const std::exception& error) {
        finishDownload(failureText(error));
        return;
    }
    convertIfNeeded();
}

void LiteBrainSetupController::convertIfNeeded() {
    // The flags date from before the download, so they are read again before choosing. A model
    // that is ready needs no conversion, and one without weights cannot have it; the second case
    // ends with the warnings text, not as a failure.
    refreshInstallState();
    if (m_ready || !m_downloaded) {
        finishDownload(std::nullopt);
        return;
    }
    // Set after the refresh, which would otherwise replace this text.
    m_status = QStringLiteral("Converting to Q4 .entity…");
    emit changed();
    try {
        if (const auto failure = startFailure(m_engine->aiConvertEntity(kRepoId), *m_engine)) {
            finishDownload(failure);
            return;
        }
    } catch (const std::exception& error) {
        finishDownload(failureText(error));
        return;
    }
    waitIdle(kSetupWaitLimit, [this](const std::optional<QString>& failure) {
        if (!failure) {
            // Must come before finishDownload, which picks its text by m_ready and whose status
            // the refresh would overwrite.
            refreshInstallState();
        }
        finishDownload(failure);
    });
}

// No failure does not yet mean success: the model must also have been found ready, or the status
// asks the user to check again.
void LiteBrainSetupController::finishDownload(const std::optional<QString>& failure) {
    if (failure) {
        m_status = "Setup failed: " + *failure;
    } else if (m_ready) {
        m_status = QStringLiteral("Lite Brain download complete — ready for on-device chat.");
    } else {
        m_status = QStringLiteral("Setup finished with warnings — tap Re-check or try again.");
    }
    m_busy = false;
    emit changed();
}

// Loads the model, asks it for a reply and reads the reply, with separate time limits for the load
// and the reply. A call while a test runs, or before the model is ready, does nothing.
void LiteBrainSetupController::smokeTest() {
    if (m_testing || !m_ready) {
        return;
    }
    m_testing = true;
    // Cleared at the start so that a failed test does not leave the previous reply on show.
    m_smokeOutput.reset();
    m_status = QStringLiteral("Running Lite Brain smoke test…");
    emit changed();
    try {
        if (const auto failure = startFailure(m_engine->aiTestLoadEntity(kRepoId), *m_engine)) {
            finishSmokeTest(failure);
            return;
        }
    } catch (const std::exception& error) {
        finishSmokeTest(failureText(error));
        return;
    }
    waitIdle(kTestLoadWaitLimit, [this](const std::optional<QString>& failure) {
        if (failure) {
            finishSmokeTest(failure);
        } else {
            generateSmokeReply();
        }
    });
}

void LiteBrainSetupController::generateSmokeReply() {
    try {
        if (const auto failure = startFailure(m_engine->aiTestGenerate(kRepoId, kSmokePrompt, false), *m_engine)) {
            finishSmokeTest(failure);
            return;
        }
    } catch (const std::exception& error) {
        finishSmokeTest(failureText(error));
        return;
    }
    waitIdle(kTestReplyWaitLimit, [this](const std::optional<QString>& failure) {
        if (failure) {
            finishSmokeTest(failure);
            return;
        }
        QString text;
        try {
            // The result is the reply's text; an engine that sends its reply's JSON ({"response", "use_gpu", …})
            // has the text in "response".
            const std::string result = json_member::stringAt(m_engine->aiTask(), "result").value_or(std::string());
            const KessalJson reply = kessal_json::parseOrDiscarded(result);
            // A result of {"response":"Hi"} gives Hi, while a bare Hi is not a JSON object and is
            // taken whole. An object without a response gives an empty text, replaced below.
            text = QString::fromStdString(
                reply.is_object() ? json_member::stringAt(reply, "response").value_or(std::string()) : result);
        } catch (const std::exception& error) {
            finishSmokeTest(failureText(error));
            return;
        }
        // Trimming serves only to detect a blank reply; the text itself is kept with its spaces.
        m_smokeOutput = text.trimmed().isEmpty() ? QStringLiteral("[No response]") : text;
        finishSmokeTest(std::nullopt);
    });
}

// The one end of the smoke test, for failures at each stage and for success; it lets the next test
// start.
void LiteBrainSetupController::finishSmokeTest(const std::optional<QString>& failure) {
    m_testing = false;
    m_status = failure ? "Test failed: " + *failure : QStringLiteral("Smoke test complete.");
    emit changed();
}

QString LiteBrainSetupController::formatBytes(qint64 bytes) {
    // Zero and negative sizes read the same. Above that, the double holds byte counts exactly up
    // to 2^53.
    if (bytes <= 0) {
        return QStringLiteral("0 B");
    }
    return QString::fromStdString(byteSizeText(static_cast<double>(bytes)));
}

#include "moc_lite_brain_setup_controller.cpp"
