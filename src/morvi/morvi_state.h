#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "morvi/morvi_event_map.h"
#include "morvi/morvi_log_lines.h"
#include "morvi/morvi_models.h"
#include "morvi/morvi_pulse_map.h"

// The feed's rolling state: the current run's layers and glows, the console, the time window with its playhead,
// the run's label and completeness. Immutable; only the receiver makes new ones. A copy shares the maps, so a
// listener tells a changed map from an unchanged one by pointer identity.
class MorviState {
public:
    MorviState();

    // The latest event of every layer of the run, in first-appearance order (never null).
    const std::shared_ptr<const MorviEventMap>& latestByIdx() const { return m_latestByIdx; }
    // The glow of each layer (never null); every state that touches the glow brings a new map object.
    const std::shared_ptr<const MorviPulseMap>& pulseByIdx() const { return m_pulseByIdx; }
    // Console lines, oldest first, at most 200.
    const MorviLogLines& logLines() const { return m_logLines; }
    std::int64_t playheadNs() const { return m_playheadNs; }
    std::int64_t timeMinNs() const { return m_timeMinNs; }
    // Never below 1.
    std::int64_t timeMaxNs() const { return m_timeMaxNs; }
    bool followLive() const { return m_followLive; }
    // Valid lines since the receiver was made, sweeps included.
    std::int64_t eventCount() const { return m_eventCount; }
    std::int64_t lastSeq() const { return m_lastSeq; }
    // Datagrams the kernel dropped on the receiver's sockets (their receive buffer was full), where the platform
    // tells it; 0 elsewhere.
    std::int64_t droppedDatagrams() const { return m_droppedDatagrams; }
    // -1 while the run has no layer event.
    std::int64_t lastIdx() const { return m_lastIdx; }
    const std::string& runLabel() const { return m_runLabel; }
    std::int64_t runId() const { return m_runId; }
    bool topologyComplete() const { return m_topologyComplete; }
    const std::optional<MorviEvent>& lastEvent() const { return m_lastEvent; }
    // Changes with every line that changes what a layout of latestByIdx places or draws (a new layer, or a layer
    // that MorviLayout::drawsAlike no more), and with every new run; lines that bring only new times keep it.
    std::uint64_t layoutRevision() const { return m_layoutRevision; }
    // The first layer of latestByIdx (in its order) of type "Parallel" with branches, if any.
    const std::optional<MorviEvent>& parallelLayer() const { return m_parallelLayer; }

private:
    friend class MorviReceiver;

    std::shared_ptr<const MorviEventMap> m_latestByIdx;
    std::shared_ptr<const MorviPulseMap> m_pulseByIdx;
    MorviLogLines m_logLines;
    std::int64_t m_playheadNs = 0;
    std::int64_t m_timeMinNs = 0;
    std::int64_t m_timeMaxNs = 1;
    bool m_followLive = true;
    std::int64_t m_eventCount = 0;
    std::int64_t m_lastSeq = 0;
    std::int64_t m_droppedDatagrams = 0;
    std::int64_t m_lastIdx = -1;
    std::string m_runLabel;
    std::int64_t m_runId = 0;
    bool m_topologyComplete = false;
    std::optional<MorviEvent> m_lastEvent;
    std::uint64_t m_layoutRevision = 0;
    std::optional<MorviEvent> m_parallelLayer;
};
