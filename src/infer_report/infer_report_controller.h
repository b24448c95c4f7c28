#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QFuture>
#include <QObject>
#include <QString>

#include "app/app_notice_controller.h"
#include "app/polled_page_controller.h"
#include "infer_report/telemetry_pdf_export.h"
#include "infer_report/telemetry_status.h"

class KessalEngine;

// The PDF export's steps: the document, the two saves and the reveal, and the wall clock of the file name and
// of a payload built from the status.
struct InferReportExportServices {
    std::function<QFuture<QByteArray>(const KessalJson& payload)> buildPdf;
    std::function<QFuture<TelemetryPdfSaveResult>(const QByteArray& bytes, const QString& fileName)> savePrimary;
    // None when the user cancelled.
    std::function<QFuture<std::optional<TelemetryPdfSaveResult>>(const QByteArray& bytes, const QString& fileName)>
        saveOrPick;
    std::function<void(const QString& path)> reveal;
    // Milliseconds since 1970-01-01 UTC; none: the system clock.
    std::function<std::int64_t()> epochMs;
};

// What the telemetry page needs of the screen, injected so its logic runs without a display.
struct InferReportServices {
    std::function<void(const AppNotice& notice)> notice;
    // The delete confirmation for the project's title; true to delete.
    std::function<QFuture<bool>(const QString& title)> confirmDelete;
    // Whether the page is still on screen; none: until close().
    std::function<bool()> mounted;
    // A monotonic clock in ms; none: the steady clock. Drives how long an action's failure text stays.
    std::function<std::int64_t()> nowMs;
    int pollIntervalMs = 600;  // 0: no poll timer (tests call pollTick)
    InferReportExportServices exporter;
};

// The telemetry page without widgets: the boot, the 600 ms status poll, projects, the imports, the LAN session
// (host, scan, join) and runs, the page error and the notices. changed() follows every change; close() stops the
// poll only, nothing the engine runs.
//
// Joining a host is the feature: the engine's session with the host carries benchmark records only; nothing a
// peer sends is run or opened here, and every text of a peer is shown as plain text.
//
// The page error: an action's failure text stays until the next action or kActionErrorHoldMs have passed; a
// poll after that shows the status reply's "error" (or none).
class InferReportController : public PolledPageController {
    Q_OBJECT

public:
    static constexpr std::int64_t kActionErrorHoldMs = 5000;

    InferReportController(KessalEngine& engine, InferReportServices services, QObject* parent = nullptr);

    // The export's steps, for a page that makes them after the controller.
    void setExportServices(InferReportExportServices exporter) { m_services.exporter = std::move(exporter); }

    // ---- What the page shows ----
    bool booting() const { return m_booting; }
    const telemetry_status::Status& status() const { return m_status; }
    // The last status reply as the engine gave it.
    const KessalJson& statusJson() const { return m_statusJson; }
    const std::vector<telemetry_status::ProjectEntry>& projects() const { return m_projects; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<QString>& entityPath() const { return m_entityPath; }
    const std::optional<QString>& samplesPath() const { return m_samplesPath; }
    bool exporting() const { return m_exporting; }
    KessalEngine& engine() const { return m_engine; }

    // ---- Actions ----
    void createProject(const QString& title, const QString& businessName, bool sweep);
    void openProject(const QString& id);
    // Asks first; an empty id does nothing.
    void deleteProject(const QString& id, const QString& title);
    void importEntityPath(const QString& path);
    void importSamplesPath(const QString& path);
    void startHost();
    void stopHost();
    void scanHosts();
    // The typed host is trimmed; a host given by a scan row is used as it is.
    void joinHost(const QString& typedHost);
    void joinHost(const QString& host, std::int32_t port);
    void startRun();
    // The PDF report: the payload (the engine's aggregate, else one built from the status), the document, then
    // the downloads folder or, with `pickLocation`, the save dialog; a notice with "Show file" tells where it
    // went. Nothing while an export runs. Closing the page does not stop it; only its notice is left out.
    void exportPdf(bool pickLocation = false);
    // The payload of an export; empty when there is no project to report.
    KessalJson exportPayload() const;
    // A refused input or a failure of the page's own (a drop without a matching file, an export).
    void fail(const QString& text);
    // The start of an action: its predecessor's failure text goes.
    void clearError();

private:
    // The boot, on the event loop after start(): the physics library, the models folder, the project list, one
    // poll, then the poll timer.
    void boot() override;
    // One status poll.
    void runPoll() override;
    void refreshProjects();
    // Runs an action's engine calls; an exception shows as the page error.
    void guarded(const std::function<void()>& work);
    // A failed engine call: the engine's last error, else the fixed text.
    void failCall(const char* fallback);
    bool importReady(const QString& path, const char* noProject, const char* ending, const QString& badEnding);
    void notice(const QString& text);
    void exportSaved(const std::optional<TelemetryPdfSaveResult>& result);
    void exportFailed(const QString& description);
    void exportDone();
    std::int64_t nowMs() const;

    KessalEngine& m_engine;
    InferReportServices m_services;
    bool m_booting = true;
    KessalJson m_statusJson = KessalJson::object();
    telemetry_status::Status m_status;
    std::vector<telemetry_status::ProjectEntry> m_projects;
    std::optional<QString> m_error;
    // When the shown error came from an action: when it was set.
    std::optional<std::int64_t> m_actionErrorAtMs;
    std::optional<QString> m_entityPath;
    std::optional<QString> m_samplesPath;
    bool m_exporting = false;
};
