#include "lan/plex_host_state.h"

#include <exception>
#include <utility>

#include "engine/kessal_engine.h"
#include "lan/plex_host_rules.h"

namespace {

constexpr const char* kPollEdge = "Doze host status";

}  // namespace

PlexHostState::PlexHostState(KessalEngine& engine, AIInferenceBackend initialBackend, int pollIntervalMs,
                             QObject* parent)
    : QObject(parent), m_engine(engine), m_timer(this), m_backend(initialBackend), m_slots(plex_host::kDefaultSlots) {
    refresh();
    if (pollIntervalMs > 0) {
        m_timer.setInterval(pollIntervalMs);
        connect(&m_timer, &QTimer::timeout, this, &PlexHostState::refresh);
        m_timer.start();
    }
}

void PlexHostState::setModels(const KessalJson& models) {
    if (models == m_models) {
        return;
    }
    m_models = models;
    m_repoId = plex_host::ensureSelectedRepo(m_models, m_repoId);
    emit changed();
}

void PlexHostState::setRepoId(const QString& repoId) {
    if (m_repoId == repoId) {
        return;
    }
    m_repoId = repoId;
    emit changed();
}

void PlexHostState::setBackend(AIInferenceBackend backend) {
    if (m_backend == backend) {
        return;
    }
    m_backend = backend;
    emit changed();
}

void PlexHostState::setSlotCount(int count) {
    const int clamped = plex_host::clampSlots(count);
    if (m_slots == clamped) {
        return;
    }
    m_slots = clamped;
    emit changed();
}

void PlexHostState::refresh() {
    try {
        PlexStatus status = PlexStatus::fromJson(m_engine.plexStatus());
        m_failures.succeeded(kPollEdge);
        if (status == m_status) {
            return;
        }
        m_status = std::move(status);
        emit changed();
    } catch (const std::exception& error) {
        m_failures.failed(kPollEdge, error);
    }
}

void PlexHostState::startHost() {
    if (!m_repoId || m_repoId->isEmpty()) {
        setError(QString::fromUtf8(plex_host::kPickModelError));
        return;
    }
    setError(std::nullopt);
    try {
        if (m_engine.plexHostStart(m_repoId->toStdString(), ai_backend::code(m_backend), m_slots) != 0) {
            setError(QString::fromStdString(m_engine.lastError()));
        }
    } catch (const std::exception& error) {
        setError(QString::fromUtf8(error.what()));
    }
    refresh();
}

void PlexHostState::stopHost() {
    try {
        m_engine.plexHostStop();
    } catch (const std::exception& error) {
        setError(QString::fromUtf8(error.what()));
    }
    refresh();
}

void PlexHostState::setError(std::optional<QString> error) {
    if (error == m_error) {
        return;
    }
    m_error = std::move(error);
    emit changed();
}
