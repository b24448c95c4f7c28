#include "lan/plex_link_state.h"

#include <exception>
#include <utility>

#include "engine/kessal_engine.h"
#include "lan/plex_link_rules.h"

namespace {

constexpr const char* kPollEdge = "Doze Link status";

}  // namespace

PlexLinkState::PlexLinkState(KessalEngine& engine, int pollIntervalMs, QObject* parent)
    : QObject(parent), m_engine(engine), m_timer(this) {
    refresh();
    if (pollIntervalMs > 0) {
        m_timer.setInterval(pollIntervalMs);
        connect(&m_timer, &QTimer::timeout, this, &PlexLinkState::refresh);
        m_timer.start();
    }
}

void PlexLinkState::refresh() {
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

void PlexLinkState::join(std::optional<QString> host, std::optional<std::int32_t> port) {
    const std::optional<plex_link::JoinTarget> target = plex_link::joinTarget(host, port, m_ipText);
    if (!target) {
        setError(QString::fromUtf8(plex_link::kNoHostError));
        return;
    }
    setError(std::nullopt);
    try {
        if (m_engine.plexJoin(target->host.toStdString(), target->port) != 0) {
            setError(QString::fromStdString(m_engine.lastError()));
        }
    } catch (const std::exception& error) {
        setError(QString::fromUtf8(error.what()));
    }
    refresh();
}

void PlexLinkState::scan() {
    setError(std::nullopt);
    try {
        m_engine.plexScanStart();
    } catch (const std::exception& error) {
        setError(QString::fromUtf8(error.what()));
    }
    refresh();
}

void PlexLinkState::disconnectFromHost() {
    try {
        m_engine.plexDisconnect();
    } catch (const std::exception& error) {
        setError(QString::fromUtf8(error.what()));
    }
    refresh();
}

void PlexLinkState::setError(std::optional<QString> error) {
    if (error == m_error) {
        return;
    }
    m_error = std::move(error);
    emit changed();
}
