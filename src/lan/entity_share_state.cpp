/*
 * Drives a model sync page from one repeated poll: runPoll replaces the status and task snapshots,
 * then settles the offer, a running connect and a watched download against them before it
 * notifies. Actions reach the engine mostly through guarded(), which turns a failure into the
 * error text. A connect moves from starting to fetching, and the poll that finds the task idle
 * again reads the catalog. Edits to the offer stay local until serving is switched on, when the
 * whole list is sent.
 */
#include "lan/entity_share_state.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "app/ai_engine_boot.h"
#include "base/kessal_json.h"
#include "engine/kessal_engine.h"

namespace {

constexpr const char* kSyncPollEdge = "Model sync poll";
constexpr const char* kBootEdge = "Model sync boot";
constexpr std::chrono::seconds kCopiedNotice{1};

std::vector<std::string> utf8(const QStringList& ids) {
    std::vector<std::string> list;
    list.reserve(ids.size());
    for (const QString& id : ids) {
        list.push_back(id.toStdString());
    }
    return list;
}

}  // namespace

EntitySharePageState::EntitySharePageState(KessalEngine& engine, EntityShareServices services, QObject* parent)
    : PolledPageController(kSyncPollEdge, services.pollIntervalMs, services.mounted, parent),
      m_engine(engine),
      m_services(std::move(services)) {}

// ---- Lifecycle ----

void EntitySharePageState::boot() {
    const std::optional<std::string> failure = poll().attempt(kBootEdge, [this] {
        prepareAIEngine(m_engine);
        // Asked again after the engine is prepared, so a page closed by then starts no refresh.
        if (mounted()) {
            m_booting = false;
            m_engine.aiEntityShareRefreshLocal();
        }
    });
    // A failed boot still ends the booting state and goes on to the poll and its timer, so the
    // error stands beside live status.
    if (failure) {
        m_booting = false;
        m_error = QString::fromStdString(*failure);
    } else if (!mounted()) {
        return;
    }
    notify();
    pollTick();
    poll().startTimer();
}

// ---- The poll ----

void EntitySharePageState::runPoll() {
    // Both reads come before either member is replaced, so an exception from one of them leaves
    // the previous snapshots in place.
    const KessalJson status = m_engine.aiEntityShareStatus();
    const KessalJson task = m_engine.aiTask();
    m_status = entity_share::shareStatusFromJson(status);
    m_task = AITaskRecord::fromJson(task);
    // These three steps read the new m_status and m_task, so they must follow both assignments.
    syncOfferSelection();
    maybeFinishConnect();
    watchDownload();
    notify();
}

void EntitySharePageState::syncOfferSelection() {
    // Without a listed array the local models are unknown rather than absent, and pruning against
    // them would empty the offer.
    if (!m_status.localListed) {
        return;
    }
    const QStringList local = entity_share::localIds(m_status);
    // Drops ids that are no longer local: an offer of a and c with local a and b becomes a.
    m_offered.removeIf([&local](const QString& id) { return !local.contains(id); });
    // Only once: an offer the user emptied stays empty.
    if (!m_offerFilled && !local.isEmpty()) {
        // Set even when the offer already has entries. If the first list is a and b, a model c
        // that turns up later is not offered by itself.
        m_offerFilled = true;
        if (m_offered.isEmpty()) {
            m_offered = local;
        }
    }
}

void EntitySharePageState::maybeFinishConnect() {
    // An idle task means the end of a fetch only in the fetching step; at other times it says
    // nothing about a connect.
    if (m_connect != ConnectStep::fetching || m_task.phase != "idle") {
        return;
    }
    // Leaving the step before the outcome is read ends the connect on every path below, and keeps
    // the next poll from reading the same result again.
    m_connect = ConnectStep::none;
    if (!m_task.error.empty()) {
        m_error = QString::fromStdString(m_task.error);
        return;
    }
    // An empty result leaves m_host unset, as connectTo left it, so download() still asks for a
    // connection.
    if (m_task.result.empty()) {
        return;
    }
    try {
        // Parsed before anything is assigned: text that is not a JSON object throws while the host
        // and catalog are still empty.
        entity_share::ConnectResult result = entity_share::readConnectResult(m_task.result, m_connectPort);
        // The peer's reply names a host of its own; downloads go only to the one the user connected to.
        m_host = m_connectHost;
        m_port = result.port;
        m_catalog = std::move(result.catalog);
        m_selected.clear();
        // Every model starts out selected, each id once: a catalog of a, a and b selects a and b.
        for (const entity_share::ShareModel& model : m_catalog) {
            if (!model.repoId.isEmpty() && !m_selected.contains(model.repoId)) {
                m_selected << model.repoId;
            }
        }
        m_error.reset();
    } catch (const std::exception& error) {
        m_error = QString::fromStdString(error.what());
    }
}

void EntitySharePageState::watchDownload() {
    if (downloading()) {
        m_watchingDownload = true;
        return;
    }
    // The flag lets the end of a download be handled once; without it, each idle poll would bring
    // the same task error back.
    if (!m_watchingDownload) {
        return;
    }
    m_watchingDownload = false;
    if (m_task.phase == "idle" && !m_task.error.empty()) {
        m_error = QString::fromStdString(m_task.error);
    }
}

// ---- Actions ----

void EntitySharePageState::guarded(const char* edge, const std::function<void()>& work) {
    if (!mounted()) {
        return;
    }
    if (const std::optional<std::string> failure = poll().attempt(edge, work)) {
        m_error = QString::fromStdString(*failure);
    }
    // Runs after success, failure and an early return inside the work alike, so the work needs no
    // notify of its own.
    notify();
}

void EntitySharePageState::showError(const QString& text) {
    m_error = text;
    notify();
}

QString EntitySharePageState::engineError(const char* fallback) const {
    const std::string text = m_engine.lastError();
    return text.empty() ? QString::fromUtf8(fallback) : QString::fromStdString(text);
}

void EntitySharePageState::setIpText(const QString& text) {
    // Stored without a notify; connectTo reads it when it is given no host.
    m_ipText = text;
}

void EntitySharePageState::toggleServe(bool on) {
    guarded("Model sync serve", [&] {
        m_error.reset();
        if (on) {
            m_engine.aiEntityShareRefreshLocal();
            // The offer has to be with the engine before the start, because edits made since the
            // last start exist only in m_offered.
            pushOffered();
            if (m_engine.aiEntityShareStart() != 0) {
                m_error = engineError("Sharing could not start");
            }
        } else {
            m_engine.aiEntityShareStop();
        }
        runPoll();
    });
}

void EntitySharePageState::pushOffered() {
    m_engine.aiEntityShareSetOffered(utf8(m_offered));
    runPoll();
}

void EntitySharePageState::setModelOffered(const QString& repoId, bool offered) {
    if (!mounted() || !canEditOffer() || repoId.isEmpty()) {
        return;
    }
    if (offered && !m_offered.contains(repoId)) {
        m_offered << repoId;
    } else if (!offered) {
        m_offered.removeAll(repoId);
    }
    notify();
}

void EntitySharePageState::toggleAllOffered() {
    if (!mounted() || m_status.serving) {
        return;
    }
    if (m_offered.size() == static_cast<qsizetype>(m_status.localModels.size())) {
        m_offered.clear();
    } else {
        // Missing ids go behind those already offered: b offered out of a, b and c gives b, a, c.
        for (const QString& id : entity_share::localIds(m_status)) {
            if (!m_offered.contains(id)) {
                m_offered << id;
            }
        }
    }
    notify();
}

void EntitySharePageState::scan() {
    guarded("Model sync scan", [&] {
        m_error.reset();
        if (m_engine.aiEntityShareScanStart() != 0) {
            m_error = engineError("The scan could not start");
            return;
        }
        // Polls at once so that the scan shows without waiting for the timer; a refused start
        // returns before this.
        runPoll();
    });
}

void EntitySharePageState::connectTo(const std::optional<QString>& host, const std::optional<std::int32_t>& port) {
    // The task reset would drop a running download or fetch.
    if (!mounted() || busy()) {
        return;
    }
    const entity_share::HostPort target = entity_share::splitHostPort(host.value_or(m_ipText));
    if (target.host.isEmpty()) {
        showError(QStringLiteral("Enter an IP address"));
        return;
    }
    // Set before the reset so that busy() holds at once and turns away a second connect.
    m_connect = ConnectStep::starting;
    m_connectHost = target.host;
    // The argument wins, then the port in the text, then the current one: "nas:9000" gives 9000,
    // while "nas" gives m_port, which is 17482 until a connect changes it.
    m_connectPort = port.value_or(target.port.value_or(m_port));
    m_error.reset();
    // The former device goes before the outcome is known, so after a failed connect no download
    // can still go to it.
    m_host.reset();
    m_catalog.clear();
    m_selected.clear();
    guarded("Model sync connect", [&] { m_engine.aiResetTask(); });
    // One turn of the event loop between the reset and the fetch.
    QTimer::singleShot(0, this, [this] { startFetch(); });
}

void EntitySharePageState::startFetch() {
    // This call was queued, so the page may have closed before it runs.
    if (!mounted() || m_connect != ConnectStep::starting) {
        return;
    }
    guarded("Model sync connect", [&] {
        // Cleared first so that a refused or throwing start leaves no connect behind, which would
        // keep busy() true; an accepted start alone moves on to fetching.
        m_connect = ConnectStep::none;
        if (m_engine.aiEntityShareFetchCatalogStart(m_connectHost.toStdString(), m_connectPort) != 0) {
            m_error = engineError("Could not connect");
            return;
        }
        m_connect = ConnectStep::fetching;
    });
}

void EntitySharePageState::setModelSelected(const QString& repoId, bool selected) {
    if (!mounted() || busy() || repoId.isEmpty()) {
        return;
    }
    if (selected && !m_selected.contains(repoId)) {
        m_selected << repoId;
    } else if (!selected) {
        m_selected.removeAll(repoId);
    }
    notify();
}

void EntitySharePageState::download(bool all) {
    if (!mounted()) {
        return;
    }
    if (!m_host) {
        showError(QStringLiteral("Connect to a device first"));
        return;
    }
    // The single entry "*" takes the place of the ids, so downloading everything works with an
    // empty selection and leaves that selection as it is.
    const QStringList ids = all ? QStringList{QStringLiteral("*")} : m_selected;
    if (ids.isEmpty()) {
        showError(QStringLiteral("Select at least one model"));
        return;
    }
    guarded("Model sync download", [&] {
        if (m_engine.aiEntityShareDownload(m_host->toStdString(), utf8(ids), m_port) != 0) {
            m_error = engineError("The download could not start");
            return;
        }
        // Set here as well as in the poll: a download that ends before a poll sees its phase would
        // otherwise never show its error.
        m_watchingDownload = true;
    });
}

void EntitySharePageState::copyFirstIp() {
    if (!mounted() || m_status.localIps.isEmpty()) {
        return;
    }
    // Either callback may be unset, and calling an empty std::function throws.
    if (m_services.copyToClipboard) {
        m_services.copyToClipboard(m_status.localIps.front());
    }
    if (m_services.notice) {
        m_services.notice(AppNotice{.text = QStringLiteral("IP copied"), .duration = kCopiedNotice});
    }
}

#include "moc_entity_share_state.cpp"
