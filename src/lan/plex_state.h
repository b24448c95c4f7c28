#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QObject>
#include <QString>
#include <QTimer>

#include "engine/edge_failure_log.h"
#include "lan/plex_status.h"

class KessalEngine;

// What the multiplex host tab and the Doze Link sheet share without widgets: the status, read at once and then
// polled, and the error line their actions set. changed() follows every change.
class PlexState : public QObject {
    Q_OBJECT

public:
    const PlexStatus& status() const { return m_status; }
    const std::optional<QString>& error() const { return m_error; }

    // A status that cannot be read keeps the last one.
    void refresh();

signals:
    void changed();

protected:
    // Reads the status at once; pollIntervalMs 0 starts no timer (tests call refresh()).
    PlexState(KessalEngine& engine, const char* pollEdge, int pollIntervalMs, QObject* parent);

    KessalEngine& engine() const { return m_engine; }
    // An action's engine call, then the status read again; a throw shows its text on the error line.
    void act(const std::function<void()>& call);
    // As act(), for a call that answers non-zero when the engine refuses it: a refusal shows the engine's last error.
    void actRefusable(const std::function<std::int32_t()>& call);
    void setError(std::optional<QString> error);

private:
    KessalEngine& m_engine;
    const char* m_pollEdge;
    QTimer m_timer;
    PlexStatus m_status;
    std::optional<QString> m_error;
    EdgeFailureLog m_failures;
};
