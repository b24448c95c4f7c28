#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "morvi/morvi_receiver.h"

// The process-wide holder of the feed's receiver: acquire() starts its socket and the 50 ms glow timer when the
// feed page opens, shutdown() stops both and drops the receiver when it closes, so the next acquire() begins from
// a fresh state. The hub re-emits the current receiver's signals.
class MorviHub : public QObject {
    Q_OBJECT
public:
    static constexpr int kPulseIntervalMs = 50;

    explicit MorviHub(MorviListenConfig config = MorviListenConfig::fromEnvironment(), QObject* parent = nullptr);
    ~MorviHub() override;

    static MorviHub& instance();

    // Starts the feed once: the receiver's start(), then the glow timer. Yields whether the hub is started (false
    // when the bind failed or shutdown() came first). A second call while started yields true at once.
    QFuture<bool> acquire();
    // Stops the timer and the socket and disposes of the receiver.
    void shutdown();

    bool isStarted() const { return m_started; }
    // Why the last acquire() could not bind (none while started, and before any acquire()).
    MorviBindFailure bindFailure() const { return m_bindFailure; }
    // Where the next receiver listens (tests bind a free port with port 0).
    void setListenConfig(MorviListenConfig config) { m_config = config; }
    const MorviListenConfig& listenConfig() const { return m_config; }
    // The receiver, made on first use (not started).
    MorviReceiver& receiver();
    const MorviState& state() { return receiver().state(); }

signals:
    void stateChanged(const MorviState& state);
    void rawLine(std::string_view line);
    // An acquire() could not bind the socket.
    void bindFailed(MorviBindFailure failure, std::uint16_t port);

private:
    MorviListenConfig m_config;
    QPointer<MorviReceiver> m_receiver;
    QTimer* m_pulseTimer = nullptr;
    bool m_started = false;
    MorviBindFailure m_bindFailure = MorviBindFailure::none;
    bool m_starting = false;
    // The future of the acquire() under way, handed to a second call meanwhile.
    QFuture<bool> m_pendingStart;
    // Bumped by shutdown(): an acquire() it overtook finds it changed.
    std::uint64_t m_generation = 0;
};
