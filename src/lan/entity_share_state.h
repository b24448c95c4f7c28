#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "app/app_notice_controller.h"
#include "app/polled_page_controller.h"
#include "engine/edge_failure_log.h"
#include "lan/entity_share_rules.h"
#include "models/ai_task_record.h"

class KessalEngine;

// What the model sync page needs of the screen, injected so the page's logic runs without a display.
struct EntityShareServices {
    std::function<void(const AppNotice& notice)> notice;
    std::function<void(const QString& text)> copyToClipboard;
    // Whether the page is still on screen; none: until close().
    std::function<bool()> mounted;
    int pollIntervalMs = 500;  // 0: no poll timer (tests call pollTick)
};

// The model sync page without widgets: the boot, the 500 ms poll of the model-sync status and the task slot, the
// offer of local models, serving, the scan, the connect to a device with its catalog, and the download. The page
// shows the state and calls the actions; changed() follows every change. Closing stops the poll only: serving, a
// scan, a fetch or a download go on in the engine.
class EntitySharePageState : public PolledPageController {
    Q_OBJECT

public:
    EntitySharePageState(KessalEngine& engine, EntityShareServices services, QObject* parent = nullptr);

    // ---- What the page shows ----
    bool booting() const { return m_booting; }
    const entity_share::ShareStatus& status() const { return m_status; }
    const AITaskRecord& task() const { return m_task; }
    const QStringList& offered() const { return m_offered; }
    const QStringList& selected() const { return m_selected; }
    // The device the user connected to; the catalog and every download belong to it.
    const std::optional<QString>& host() const { return m_host; }
    std::int32_t port() const { return m_port; }
    const std::vector<entity_share::ShareModel>& catalog() const { return m_catalog; }
    const std::optional<QString>& error() const { return m_error; }
    const QString& ipText() const { return m_ipText; }
    // From a connect until its fetch has ended.
    bool connecting() const { return m_connect != ConnectStep::none; }
    bool downloading() const { return m_task.phase == "share_download"; }
    bool fetching() const { return m_task.phase == "share_connect"; }
    bool busy() const { return downloading() || fetching() || connecting(); }
    bool canToggleServe() const { return !downloading() && !m_status.localLoading; }
    bool canEditOffer() const { return !m_status.serving && !downloading(); }

    // ---- Actions ----
    void setIpText(const QString& text);
    // Switching on refreshes the local list, sends the offer and starts serving on port 17482.
    void toggleServe(bool on);
    void setModelOffered(const QString& repoId, bool offered);
    // Empties the offer when every local model is offered, else offers every local model.
    void toggleAllOffered();
    void scan();
    // The host and port, else the IP field ("host" or "host:port") and the current port; nothing while busy.
    void connectTo(const std::optional<QString>& host = std::nullopt,
                   const std::optional<std::int32_t>& port = std::nullopt);
    void setModelSelected(const QString& repoId, bool selected);
    // All models (["*"]) or the selection, from the connected device.
    void download(bool all);
    // Copies the first local IP and says so.
    void copyFirstIp();

private:
    enum class ConnectStep { none, starting, fetching };

    // The boot, on the event loop after start(): the physics library, the models folder, a refresh of the local
    // models, one poll, then the poll timer.
    void boot() override;
    // One poll of the model-sync status and the task slot.
    void runPoll() override;
    void syncOfferSelection();
    void maybeFinishConnect();
    void watchDownload();
    void pushOffered();
    // The fetch of the running connect, one event-loop turn after the task reset.
    void startFetch();
    void showError(const QString& text);
    // The engine's last error, or `fallback` when it has none.
    QString engineError(const char* fallback) const;
    // Runs an action's engine calls; a failure shows in the error strip.
    void guarded(const char* edge, const std::function<void()>& work);

    KessalEngine& m_engine;
    EntityShareServices m_services;
    bool m_booting = true;
    entity_share::ShareStatus m_status;
    AITaskRecord m_task;
    QString m_ipText;
    QStringList m_offered;
    // The offer is filled with every local model once, at the first poll that lists one.
    bool m_offerFilled = false;
    QStringList m_selected;
    std::optional<QString> m_host;
    std::int32_t m_port = entity_share::kDefaultPort;
    std::vector<entity_share::ShareModel> m_catalog;
    std::optional<QString> m_error;
    ConnectStep m_connect = ConnectStep::none;
    // The host and port of the running connect.
    QString m_connectHost;
    std::int32_t m_connectPort = entity_share::kDefaultPort;
    // A download runs or was started: its end shows its error.
    bool m_watchingDownload = false;
};
