/*
 * Drives the telemetry page: passes the user's actions to the engine, mirrors the engine's status
 * by polling, and exports the results as a PDF. An action generally clears the old error, calls
 * the engine inside guarded(), turns a non-zero code into an error through failCall(), and polls
 * at once so the page shows the effect. An action's error is stored with the time it was set,
 * which runPoll() reads so that a poll does not wipe it too soon. The export is a chain of futures
 * that copies what it needs, with m_exporting admitting one at a time.
 */
#include "infer_report/infer_report_controller.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include <QCoreApplication>
#include <QPointer>
#include <QUnhandledException>

#include "app/ai_engine_boot.h"
#include "base/json_member.h"
#include "base/when_finished.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_reply.h"
#include "infer_report/telemetry_page_rules.h"
#include "infer_report/telemetry_payload.h"

namespace {

constexpr const char* kPollEdge = "Telemetry poll";
constexpr const char* kBootEdge = "Telemetry boot";
constexpr std::chrono::seconds kSavedNotice{10};

// Milliseconds since 1970-01-01 UTC, from the injected clock when there is one.
std::int64_t epochMsOf(const InferReportExportServices& exporter) {
    if (exporter.epochMs) {
        return exporter.epochMs();
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// What a failed step of the export says: the exception's own text, also through Qt's wrapper of a plain one.
QString failureText(const std::exception_ptr& failure) {
    try {
        // This handler must stand before the std::exception one: QUnhandledException derives from
        // it, and the broader handler would take the wrapper and show its text instead of the
        // wrapped one.
        std::rethrow_exception(failure);
    } catch (const QUnhandledException& wrapped) {
        // The wrapper may hold no exception; rethrowing a null pointer is not allowed, so its own
        // text serves then.
        if (wrapped.exception()) {
            return failureText(wrapped.exception());
        }
        return QString::fromUtf8(wrapped.what());
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace

// The base class is built before the members, so it reads pollIntervalMs and mounted while
// `services` is still whole; only then is it moved into m_services.
InferReportController::InferReportController(KessalEngine& engine, InferReportServices services, QObject* parent)
    : PolledPageController(kPollEdge, services.pollIntervalMs, services.mounted, parent),
      m_engine(engine),
      m_services(std::move(services)) {}

// ---- Lifecycle ----

void InferReportController::boot() {
    if (const std::optional<std::string> failure = poll().attempt(kBootEdge, [this] { prepareAIEngine(m_engine); })) {
        // Without the models folder the page stops here: it shows why and polls nothing.
        m_booting = false;
        m_error = QStringLiteral("Telemetry unavailable: ") + QString::fromStdString(*failure);
        notify();
        return;
    }
    if (!mounted()) {
        return;
    }
    // Guarded by itself, so a project list that cannot be read shows an error but does not keep
    // the polling from starting.
    guarded([this] { refreshProjects(); });
    pollTick();
    poll().startTimer();
    m_booting = false;
    notify();
}

// The steady clock measures how long an error has been held, so a change of the system time cannot
// stretch or cut the hold. The export's timestamps come from epochMsOf() instead.
std::int64_t InferReportController::nowMs() const {
    if (m_services.nowMs) {
        return m_services.nowMs();
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void InferReportController::notice(const QString& text) {
    if (mounted() && m_services.notice) {
        m_services.notice(AppNotice{.text = text, .duration = std::chrono::milliseconds(3000)});
    }
}

// ---- The poll ----

void InferReportController::runPoll() {
    KessalJson reply = m_engine.inferReportStatus();
    // Parsed before the next line moves the reply away; the other order would read a moved-from
    // value. A reply that is not an object is stored as an empty object, so the export gets an
    // object after any poll.
    m_status = telemetry_status::statusFromJson(reply);
    m_statusJson = reply.is_object() ? std::move(reply) : KessalJson::object();
    // An error set at time t stays while now - t is below kActionErrorHoldMs; the first poll at or
    // past that limit drops the stamp and shows the status's own error again. Without the hold,
    // the pollTick() after an action could replace the message before anyone read it.
    const bool holdingActionError = m_actionErrorAtMs && nowMs() - *m_actionErrorAtMs < kActionErrorHoldMs;
    if (!holdingActionError) {
        m_actionErrorAtMs.reset();
        m_error = m_status.error;
    }
    notify();
}

// Lets the engine's exceptions through, so callers run it inside guarded().
void InferReportController::refreshProjects() {
    const KessalRows rows = m_engine.inferReportListProjects();
    if (mounted()) {
        m_projects = telemetry_status::projectsFromJson(rows.json());
        notify();
    }
}

// ---- Errors ----

void InferReportController::fail(const QString& text) {
    // Stamping the time is what makes this an action error that runPoll() holds; setting m_error
    // alone would last only until the next poll.
    m_error = text;
    m_actionErrorAtMs = nowMs();
    notify();
}

void InferReportController::clearError() {
    // Both go together: a stamp left behind would make runPoll() hold back the status's error in
    // favour of an empty one.
    m_error.reset();
    m_actionErrorAtMs.reset();
    notify();
}

// Called straight after the engine call that failed, as it asks the engine for its last error; the
// fallback is shown when the engine has no text.
void InferReportController::failCall(const char* fallback) {
    const std::string engineError = m_engine.lastError();
    fail(engineError.empty() ? QString::fromUtf8(fallback) : QString::fromStdString(engineError));
}

// An exception skips the rest of `work`, so the poll and the notice after a throwing engine call
// do not run, and its text becomes the page's error. Only std::exception is caught.
void InferReportController::guarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& error) {
        fail(QString::fromStdString(error.what()));
    }
}

// ---- Projects ----

void InferReportController::createProject(const QString& title, const QString& businessName, bool sweep) {
    clearError();
    guarded([&] {
        const KessalJson reply = m_engine.inferReportCreateProject(title.trimmed().toStdString(), sweep,
                                                                   businessName.trimmed().toStdString());
        const QString id = QString::fromStdString(json_member::stringAt(reply, "id").value_or(std::string()));
        // This call answers with a JSON object instead of a code, so a reply without an id is what
        // counts as failure.
        if (id.isEmpty()) {
            failCall("Failed to create project");
            return;
        }
        const QString shown = QString::fromStdString(json_member::stringAt(reply, "title").value_or(id.toStdString()));
        refreshProjects();
        openProject(id);
        notice(QStringLiteral("Created “%1” — now upload .entity + samples.json").arg(shown));
    });
}

void InferReportController::openProject(const QString& id) {
    clearError();
    guarded([&] {
        // The engine's int-returning calls in this class answer 0 for success.
        if (m_engine.inferReportOpenProject(id.toStdString()) != 0) {
            failCall("Could not open project");
            return;
        }
        pollTick();
    });
}

void InferReportController::deleteProject(const QString& id, const QString& title) {
    // Without a way to ask the user, nothing is deleted.
    if (id.isEmpty() || !m_services.confirmDelete) {
        return;
    }
    clearError();
    whenFinished(m_services.confirmDelete(title), this, [this, id, title](QFuture<bool> answer) {
        // The result count is tested first because a future that was cancelled or failed has no
        // result to read; that counts as a "no". The page may also have gone while the question
        // was open.
        if (answer.resultCount() == 0 || !answer.result() || !mounted()) {
            return;
        }
        guarded([&] {
            if (m_engine.inferReportDeleteProject(id.toStdString()) != 0) {
                failCall("Delete failed");
                return;
            }
            // m_status still describes the state before the deletion, so this must come before
            // pollTick() replaces it. The remembered import paths belong to the open project;
            // deleting another one leaves them alone.
            if (id == m_status.projectText("id")) {
                m_entityPath.reset();
                m_samplesPath.reset();
                notify();
            }
            refreshProjects();
            pollTick();
            notice(QStringLiteral("Deleted ") + title);
        });
    });
}

// ---- Imports ----

bool InferReportController::importReady(const QString& path, const char* noProject, const char* ending,
                                        const QString& badEnding) {
    if (!m_status.hasActiveProject()) {
        fail(QString::fromUtf8(noProject));
        return false;
    }
    // Only the path is lowered, so `ending` must be given in lower case: "Model.ENTITY" passes for
    // ".entity", "model.entity.bak" does not. The file's content is left to the engine.
    if (!path.toLower().endsWith(QLatin1String(ending))) {
        fail(badEnding);
        return false;
    }
    return true;
}

void InferReportController::importEntityPath(const QString& path) {
    clearError();
    if (!importReady(path, "Create or open a submission first, then upload the .entity", ".entity",
                     QStringLiteral("Need a .entity file (from Brannix / brannix-export)"))) {
        return;
    }
    guarded([&] {
        if (m_engine.inferReportImportEntity(path.toStdString()) != 0) {
            failCall("Entity import failed");
            return;
        }
        // Remembered only once the engine has taken the file, so a failed import keeps the path of
        // the last good one.
        m_entityPath = path;
        clearError();
        pollTick();
        notice(QStringLiteral("Imported ") + telemetry_page_rules::fileNameOf(path));
    });
}

void InferReportController::importSamplesPath(const QString& path) {
    clearError();
    if (!importReady(path, "Create or open a submission first, then upload samples.json", ".json",
                     QStringLiteral("Need a samples.json file"))) {
        return;
    }
    guarded([&] {
        if (m_engine.inferReportImportSamplesFile(path.toStdString()) != 0) {
            failCall("Samples import failed");
            return;
        }
        m_samplesPath = path;
        clearError();
        pollTick();
        notice(QStringLiteral("Samples loaded"));
    });
}

// ---- Session and runs ----

void InferReportController::startHost() {
    clearError();
    guarded([&] {
        if (m_engine.inferReportHostStart() != 0) {
            failCall("Host start failed");
            return;
        }
        pollTick();
    });
}

void InferReportController::stopHost() {
    clearError();
    guarded([&] {
        // No code is checked here; only an exception shows as an error.
        m_engine.inferReportHostStop();
        pollTick();
    });
}

void InferReportController::scanHosts() {
    clearError();
    guarded([&] {
        if (m_engine.inferReportScanStart() != 0) {
            failCall("Scan failed");
            return;
        }
        pollTick();
    });
}

void InferReportController::joinHost(const QString& typedHost) {
    // Trimming comes first so that input of blanks alone reaches the other overload as an empty
    // host and gets its message.
    joinHost(typedHost.trimmed(), telemetry_status::kDefaultPort);
}

void InferReportController::joinHost(const QString& host, std::int32_t port) {
    clearError();
    if (host.isEmpty()) {
        fail(QStringLiteral("Enter host IP or scan LAN"));
        return;
    }
    guarded([&] {
        if (m_engine.inferReportJoin(host.toStdString(), port) != 0) {
            failCall("Join failed");
            return;
        }
        pollTick();
        notice(QStringLiteral("Joined host at %1 — waiting for benchmark start").arg(host));
    });
}

void InferReportController::startRun() {
    clearError();
    guarded([&] {
        if (m_engine.inferReportStartRun() != 0) {
            failCall("Start run failed");
            return;
        }
        pollTick();
    });
}

// ---- The PDF export ----

KessalJson InferReportController::exportPayload() const {
    const TelemetryInstant now{std::chrono::milliseconds(epochMsOf(m_services.exporter))};
    // Mixes two ages of data: the aggregate is read from the engine now, while the status is the
    // one the last poll stored. Exceptions go to exportPdf(), which reports them.
    return buildTelemetryExportPayload(m_engine.inferReportAggregate(), m_statusJson, now);
}

void InferReportController::exportPdf(bool pickLocation) {
    if (m_exporting) {
        return;
    }
    // From here each way out has to pass through exportDone(), directly or by exportSaved() or
    // exportFailed(); a path that skipped it would leave the flag set and block later exports.
    m_exporting = true;
    clearError();
    KessalJson payload;
    try {
        payload = exportPayload();
    } catch (const std::exception& error) {
        exportFailed(QString::fromUtf8(error.what()));
        return;
    }
    if (payload.empty()) {
        fail(QStringLiteral("Open or create a project first (Project tab)."));
        exportDone();
        return;
    }
    // The steps hold copies of what they need: an export goes on to its file when the page closes meanwhile.
    const QPointer<InferReportController> self(this);
    const InferReportExportServices exporter = m_services.exporter;
    // Evaluated when saving starts, after the PDF is built, so the name carries that moment:
    // 1700000000000 ms gives telemetry_1700000000000.pdf.
    const auto fileName = [exporter] { return QStringLiteral("telemetry_%1.pdf").arg(epochMsOf(exporter)); };
    const auto failed = [self](const std::exception_ptr& failure) {
        if (self) {
            self->exportFailed(failureText(failure));
        }
    };
    const auto saved = [self](const std::optional<TelemetryPdfSaveResult>& result) {
        if (self) {
            self->exportSaved(result);
        }
    };
    // The application is the context of the waits, not this controller, since a context that is
    // destroyed would drop the remaining steps and the file would not be written.
    QObject* const app = QCoreApplication::instance();
    // What savePrimary or saveOrPick throws before giving a future is not caught here; it leaves
    // through the caller's try around save() and ends in failed().
    const auto save = [app, exporter, pickLocation, fileName, failed, saved](const QByteArray& bytes) {
        if (!pickLocation) {
            whenFinished(exporter.savePrimary(bytes, fileName()), app,
                         [failed, saved](QFuture<TelemetryPdfSaveResult> done) {
                             try {
                                 saved(done.result());
                             } catch (...) {
                                 failed(std::current_exception());
                             }
                         });
            return;
        }
        whenFinished(exporter.saveOrPick(bytes, fileName()), app,
                     [failed, saved](QFuture<std::optional<TelemetryPdfSaveResult>> done) {
                         try {
                             // A failed write holds no result either: its failure is thrown here, so it is not
                             // taken for a cancelled dialog.
                             done.waitForFinished();
                             saved(done.resultCount() > 0 ? done.result() : std::nullopt);
                         } catch (...) {
                             failed(std::current_exception());
                         }
                     });
    };
    try {
        whenFinished(exporter.buildPdf(payload), app, [failed, save](QFuture<QByteArray> built) {
            try {
                // result() rethrows a failed build, so the one handler covers both the build and
                // the start of the save.
                save(built.result());
            } catch (...) {
                failed(std::current_exception());
            }
        });
    } catch (...) {
        failed(std::current_exception());
    }
}

void InferReportController::exportSaved(const std::optional<TelemetryPdfSaveResult>& result) {
    // Two shapes of "nothing saved": no result from the picker, or a result with an empty path.
    if (!result || result->path.isEmpty()) {
        fail(QStringLiteral("Save cancelled — try Export PDF again (opens in Preview on Mac)"));
    } else if (mounted() && m_services.notice) {
        const QString path = result->path;
        // The action holds copies of the function and the path rather than `this`, so the button
        // does not depend on the controller still existing when it is pressed.
        const auto reveal = m_services.exporter.reveal;
        m_services.notice(AppNotice{.text = result->message,
                                    .actionLabel = QStringLiteral("Show file"),
                                    .action =
                                        [reveal, path] {
                                            if (reveal) {
                                                reveal(path);
                                            }
                                        },
                                    .duration = kSavedNotice});
    }
    exportDone();
}

void InferReportController::exportFailed(const QString& description) {
    fail(QStringLiteral("PDF export failed: ") + description);
    exportDone();
}

void InferReportController::exportDone() {
    // The one place that lowers the flag; notify() follows so that the page sees the export has
    // ended.
    m_exporting = false;
    notify();
}

#include "moc_infer_report_controller.cpp"
