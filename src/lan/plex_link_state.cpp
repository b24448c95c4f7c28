/*
 * Turns the sheet's actions into engine calls run by PlexState, which reads the status again after
 * them. join() resolves its target first and makes no engine call without one.
 */
#include "lan/plex_link_state.h"

#include "engine/kessal_engine.h"
#include "lan/plex_link_rules.h"

namespace {

constexpr const char* kLinkPollEdge = "Doze Link status";

}  // namespace

PlexLinkState::PlexLinkState(KessalEngine& engine, int pollIntervalMs, QObject* parent)
    : PlexState(engine, kLinkPollEdge, pollIntervalMs, parent) {}

void PlexLinkState::join(std::optional<QString> host, std::optional<std::int32_t> port) {
    const std::optional<plex_link::JoinTarget> target = plex_link::joinTarget(host, port, m_ipText);
    if (!target) {
        setError(QString::fromUtf8(plex_link::kNoHostError));
        return;
    }
    // Clears the last attempt's message, so what shows afterwards belongs to this one.
    setError(std::nullopt);
    actRefusable([this, &target] { return engine().plexJoin(target->host.toStdString(), target->port); });
}

void PlexLinkState::scan() {
    setError(std::nullopt);
    act([this] { engine().plexScanStart(); });
}

// A message already shown stays unless this call throws.
void PlexLinkState::disconnectFromHost() {
    act([this] { engine().plexDisconnect(); });
}

#include "moc_plex_link_state.cpp"
