/*
 * Holds the host tab's choice of model, backend and slot count, and starts or stops hosting with
 * them. The setters signal only real changes, and engine calls go through the helpers of the
 * PlexState base.
 */
#include "lan/plex_host_state.h"

#include "engine/kessal_engine.h"
#include "lan/plex_host_rules.h"

namespace {

constexpr const char* kHostPollEdge = "Doze host status";

}  // namespace

PlexHostState::PlexHostState(KessalEngine& engine, AIInferenceBackend initialBackend, int pollIntervalMs,
                             QObject* parent)
    : PlexState(engine, kHostPollEdge, pollIntervalMs, parent),
      m_backend(initialBackend),
      m_slots(plex_host::kDefaultSlots) {}

void PlexHostState::setModels(const KessalJson& models) {
    if (models == m_models) {
        return;
    }
    m_models = models;
    // The choice survives if the new catalog still has it: with b chosen, a catalog of a and c
    // moves it to a.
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
    // Compared after clamping, so asking for 12 while at 8 signals nothing.
    if (m_slots == clamped) {
        return;
    }
    m_slots = clamped;
    emit changed();
}

void PlexHostState::startHost() {
    // Empty is checked too, since ensureSelectedRepo passes on the first model's id even when it
    // is empty text.
    if (!m_repoId || m_repoId->isEmpty()) {
        setError(QString::fromUtf8(plex_host::kPickModelError));
        return;
    }
    setError(std::nullopt);
    actRefusable(
        [this] { return engine().plexHostStart(m_repoId->toStdString(), ai_backend::code(m_backend), m_slots); });
}

void PlexHostState::stopHost() {
    act([this] { engine().plexHostStop(); });
}

#include "moc_plex_host_state.cpp"
