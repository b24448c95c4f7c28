#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "lan/plex_state.h"

// The Doze Link sheet without its widgets: the multiplex status polled every 400 ms, the sheet's error line, the
// host field's text, and the join, scan and disconnect actions. The link lives in the engine: nothing here
// disconnects or stops a scan when the sheet goes.
class PlexLinkState : public PlexState {
    Q_OBJECT

public:
    static constexpr int kPollIntervalMs = 400;

    // Reads the status at once; pollIntervalMs 0 starts no timer (tests call refresh()).
    explicit PlexLinkState(KessalEngine& engine, int pollIntervalMs = kPollIntervalMs, QObject* parent = nullptr);

    const QString& ipText() const { return m_ipText; }
    void setIpText(const QString& text) { m_ipText = text; }

    // Joins the given host, or the field's trimmed text, on the given port or 17485; an empty host or a refused
    // join sets the error line.
    void join(std::optional<QString> host = std::nullopt, std::optional<std::int32_t> port = std::nullopt);
    void scan();
    void disconnectFromHost();

private:
    QString m_ipText;
};
