/*
 * Keeps a copy of the engine's status and an error line, and emits changed() when either takes a
 * new value. The timer and the actions both end in refresh(), so an action's effect shows without
 * waiting for the next poll.
 */
#include "lan/plex_state.h"

#include <exception>
#include <utility>

#include "engine/kessal_engine.h"

PlexState::PlexState(KessalEngine& engine, const char* pollEdge, int pollIntervalMs, QObject* parent)
    : QObject(parent), m_engine(engine), m_pollEdge(pollEdge), m_timer(this) {
    // This first read emits changed() before a caller can connect to it, so an owner has to read
    // status() itself once.
    refresh();
    if (pollIntervalMs > 0) {
        m_timer.setInterval(pollIntervalMs);
        connect(&m_timer, &QTimer::timeout, this, &PlexState::refresh);
        m_timer.start();
    }
}

void PlexState::refresh() {
    try {
        PlexStatus status = PlexStatus::fromJson(m_engine.plexStatus());
        m_failures.succeeded(m_pollEdge);
        // An equal status stays silent, otherwise listeners would redraw on every poll.
        if (status == m_status) {
            return;
        }
        m_status = std::move(status);
        emit changed();
    } catch (const std::exception& error) {
        m_failures.failed(m_pollEdge, error);
    }
}

void PlexState::act(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        setError(QString::fromUtf8(error.what()));
    }
    refresh();
}

void PlexState::actRefusable(const std::function<std::int32_t()>& call) {
    act([this, &call] {
        if (call() != 0) {
            setError(QString::fromStdString(m_engine.lastError()));
        }
    });
}

void PlexState::setError(std::optional<QString> error) {
    if (error == m_error) {
        return;
    }
    m_error = std::move(error);
    emit changed();
}

#include "moc_plex_state.cpp"
