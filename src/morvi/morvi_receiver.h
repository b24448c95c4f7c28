#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArrayView>
#include <QFuture>
#include <QObject>

#include "morvi/morvi_listen.h"
#include "morvi/morvi_run_fingerprint.h"
#include "morvi/morvi_state.h"

class MorviSocketReader;

// Receives the layer-event feed: datagrams of "morvi1" lines on a UDP socket (or fed in directly), folded line by
// line into the receiver's state. The socket is read on a thread of its own (MorviSocketReader); the fold, the
// state and the signals stay on the receiver's thread. rawLine and stateChanged are emitted asynchronously (from a
// posted call, after the step that made the value): the raw lines in the order they were folded, then one state
// for all of them, the latest; a disposed receiver emits nothing more.
class MorviReceiver : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t kMaxLogLines = 200;
    // Layers kept per run; a line of a new layer beyond it is counted and logged but not added.
    static constexpr std::size_t kMaxLayersPerRun = 4096;
    // A take folds the read datagrams up to this many bytes, then lets the event loop run before it goes on.
    static constexpr std::size_t kMaxBytesPerTake = 256 * 1024;

    explicit MorviReceiver(MorviListenConfig config = MorviListenConfig::fromEnvironment(), QObject* parent = nullptr);
    ~MorviReceiver() override;

    // Stops any socket, then binds a new one from a posted call and publishes the current state once. The future
    // yields true once bound; false when the bind fails or stop()/dispose() came first (nothing is then bound or
    // published).
    QFuture<bool> start();
    // Closes the socket, if any; the port is free on return. Datagrams read and not yet folded are dropped.
    void stop();
    // stop(), then no more signals; closed() is emitted once, at once.
    void dispose();

    bool isListening() const;
    // The bound port while listening, else 0.
    std::uint16_t localPort() const;
    // Why the last start() bound nothing (none after a bind, and before any start()).
    MorviBindFailure bindFailure() const { return m_bindFailure; }
    // Datagrams the socket's reader has taken off the socket since the last start(), folded or not.
    std::uint64_t datagramsRead() const;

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

    // The state with every line folded so far.
    const MorviState& state();

signals:
    void stateChanged(const MorviState& state);
    // The trimmed text of a valid line, UTF-8; valid during the call (connect on the receiver's thread).
    void rawLine(std::string_view line);
    // The streams ended (dispose()).
    void closed();

private:
    void takeDatagrams();
    void foldLayer(const MorviEvent& event);
    void beginNewRun(const std::string& label);
    void logLine(const MorviEvent& event);
    // Brings m_state's layer map, glow and console up to the lines folded.
    void settle();

    void publishState();
    void publishRaw(const MorviEvent& event);
    void postFlush();
    void flush();

    MorviListenConfig m_config;
    std::unique_ptr<MorviSocketReader> m_reader;
    MorviBindFailure m_bindFailure = MorviBindFailure::none;
    MorviState m_state;
    MorviRunFingerprint m_fingerprint;
    std::string m_branchSignature;
    // The layer m_branchSignature was last taken from.
    std::optional<MorviEvent> m_signedLayer;
    std::int64_t m_runCounter = 0;
    // The last layout revision handed out (MorviState::layoutRevision).
    std::uint64_t m_layoutRevision = 0;
    // Bumped by stop() and dispose(): a start whose posted bind finds it changed binds nothing.
    std::uint64_t m_startGeneration = 0;
    bool m_disposed = false;
    // The console line being made; kept for its buffer.
    std::string m_summary;
    // The newest version of the run's layer map; m_state's until settle() when m_layersAhead.
    MorviEventMap m_layers;
    bool m_layersAhead = false;
    // The lines folded since the console was last brought up to date, oldest at m_logAheadFirst: only the last
    // kMaxLogLines of them can stay, so older ones are not kept.
    std::vector<MorviEvent> m_logAhead;
    std::size_t m_logAheadFirst = 0;
    // Raw lines waiting for the posted flush, in order, and whether a state goes out after them.
    std::vector<MorviEvent> m_pendingRaw;
    bool m_statePending = false;
    bool m_flushPosted = false;
};
