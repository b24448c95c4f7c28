#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <QByteArrayView>
#include <QFuture>
#include <QObject>

#include "morvi/morvi_listen.h"
#include "morvi/morvi_run_fingerprint.h"
#include "morvi/morvi_state.h"

class QUdpSocket;

// Receives the layer-event feed: datagrams of "morvi1" lines on a UDP socket (or fed in directly), folded into an
// immutable MorviState per line. stateChanged and rawLine are emitted asynchronously (from a posted call, after
// the step that made the value), in order; a disposed receiver emits nothing more. UI thread only.
class MorviReceiver : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t kMaxLogLines = 200;
    // Layers kept per run; a line of a new layer beyond it is counted and logged but not added.
    static constexpr std::size_t kMaxLayersPerRun = 4096;
    // A read event takes every pending datagram up to this many bytes, then lets the event loop run; the socket
    // signals again while more are pending.
    static constexpr qint64 kMaxBytesPerRead = 256 * 1024;
    // The receive buffer asked for, so that a burst waits in the kernel instead of being dropped (the system may
    // grant less: Linux caps it at net.core.rmem_max).
    static constexpr int kReceiveBufferBytes = 8 * 1024 * 1024;

    explicit MorviReceiver(MorviListenConfig config = MorviListenConfig::fromEnvironment(), QObject* parent = nullptr);
    ~MorviReceiver() override;

    // Stops any socket, then binds a new one from a posted call and publishes the current state once. The future
    // yields true once bound; false when the bind fails or stop()/dispose() came first (nothing is then bound or
    // published).
    QFuture<bool> start();
    // Closes the socket, if any.
    void stop();
    // stop(), then no more signals; closed() is emitted once, at once.
    void dispose();

    bool isListening() const;
    bool isDisposed() const { return m_disposed; }
    // The bound port while listening, else 0.
    std::uint16_t localPort() const;
    // Why the last start() bound nothing (none after a bind, and before any start()).
    MorviBindFailure bindFailure() const { return m_bindFailure; }

    // One datagram's bytes, read one character per byte (ISO 8859-1).
    void ingestDatagram(QByteArrayView bytes);
    // One datagram's text (UTF-8), split at every line feed.
    void ingestText(std::string_view text);
    // One line (UTF-8).
    void ingestLine(std::string_view line);
    // One step of the glow fade.
    void tickPulse();
    // Moves the playhead into the time window (whichever way round its ends lie) and sets followLive.
    void setPlayhead(std::int64_t ns, bool live);
    // Empties the console.
    void clearLog();

    const MorviState& state() const { return m_state; }

signals:
    void stateChanged(const MorviState& state);
    // The trimmed text of a valid line, UTF-8.
    void rawLine(const std::string& line);
    // The streams ended (dispose()).
    void closed();

private:
    void readDatagrams();
    void countDrops();
    void foldLayer(const MorviEvent& event);
    void beginNewRun(const std::string& label);
    // A state, or the event whose raw line goes out.
    using Emission = std::variant<MorviState, MorviEvent>;

    void publishState();
    void publishRaw(const MorviEvent& event);
    void publish(Emission emission);
    void flush();

    MorviListenConfig m_config;
    QUdpSocket* m_socket = nullptr;
    MorviBindFailure m_bindFailure = MorviBindFailure::none;
    // The kernel's drop counter as last read.
    std::uint32_t m_dropsSeen = 0;
    // Reused for every datagram read.
    QByteArray m_datagram;
    MorviState m_state;
    MorviRunFingerprint m_fingerprint;
    std::string m_branchSignature;
    std::int64_t m_runCounter = 0;
    // The last layout revision handed out (MorviState::layoutRevision).
    std::uint64_t m_layoutRevision = 0;
    // Bumped by stop() and dispose(): a start whose posted bind finds it changed binds nothing.
    std::uint64_t m_startGeneration = 0;
    bool m_disposed = false;
    // Emissions waiting for the posted flush, in order.
    std::vector<Emission> m_pending;
};
