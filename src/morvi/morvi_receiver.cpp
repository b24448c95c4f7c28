#include "morvi/morvi_receiver.h"

#include <algorithm>
#include <utility>

#include <QPromise>

#include "morvi/morvi_fingerprint.h"
#include "morvi/morvi_layout.h"
#include "morvi/morvi_socket_reader.h"

MorviReceiver::MorviReceiver(MorviListenConfig config, QObject* parent) : QObject(parent), m_config(config) {}

// The reader's thread ends before the receiver goes, so it never wakes a receiver that is gone.
MorviReceiver::~MorviReceiver() {
    stop();
}

QFuture<bool> MorviReceiver::start() {
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    if (m_disposed) {
        promise->addResult(false);
        promise->finish();
        return future;
    }
    stop();
    const std::uint64_t generation = m_startGeneration;
    QMetaObject::invokeMethod(
        this,
        [this, promise, generation] {
            bool bound = false;
            // A stop() or dispose() since start() overtook this bind: nothing is bound or published.
            if (generation == m_startGeneration && !m_disposed) {
                // Called on the reader's thread; the take runs here.
                const auto wake = [this] {
                    QMetaObject::invokeMethod(this, &MorviReceiver::takeDatagrams, Qt::QueuedConnection);
                };
                m_reader = MorviSocketReader::bind(m_config, wake, m_bindFailure);
                bound = m_reader != nullptr;
            }
            promise->addResult(bound);
            promise->finish();
            if (bound) {
                publishState();
            }
        },
        Qt::QueuedConnection);
    return future;
}

void MorviReceiver::stop() {
    ++m_startGeneration;
    m_reader.reset();
}

void MorviReceiver::dispose() {
    if (m_disposed) {
        return;
    }
    stop();
    m_disposed = true;
    m_pendingRaw.clear();
    m_statePending = false;
    emit closed();
}

bool MorviReceiver::isListening() const {
    return m_reader != nullptr;
}

std::uint16_t MorviReceiver::localPort() const {
    return isListening() ? m_reader->localPort() : 0;
}

const MorviState& MorviReceiver::state() {
    settle();
    return m_state;
}

std::uint64_t MorviReceiver::datagramsRead() const {
    return isListening() ? m_reader->datagramsRead() : 0;
}

// The read datagrams in order, up to kMaxBytesPerTake a call; a call posted again takes the rest, so a burst
// still lets the event loop run in between.
void MorviReceiver::takeDatagrams() {
    std::size_t taken = 0;
    while (m_reader != nullptr && taken < kMaxBytesPerTake) {
        std::optional<MorviDatagramBatch> batch = m_reader->queue().take();
        if (!batch) {
            return;
        }
        if (batch->dropped != 0) {
            m_state.m_droppedDatagrams += static_cast<std::int64_t>(batch->dropped);
            publishState();
        }
        for (std::size_t i = 0; i < batch->size(); ++i) {
            const std::string_view datagram = batch->at(i);
            ingestDatagram(QByteArrayView(datagram.data(), static_cast<qsizetype>(datagram.size())));
        }
        taken += std::max<std::size_t>(batch->weight(), 1);
    }
    if (m_reader != nullptr) {
        QMetaObject::invokeMethod(this, &MorviReceiver::takeDatagrams, Qt::QueuedConnection);
    }
}

void MorviReceiver::ingestDatagram(QByteArrayView bytes) {
    ingestText(morviLatin1ToUtf8(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size()))));
}

void MorviReceiver::ingestText(std::string_view text) {
    std::size_t begin = 0;
    while (begin <= text.size()) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        ingestLine(text.substr(begin, end - begin));
        begin = end + 1;
    }
}

void MorviReceiver::ingestLine(std::string_view line) {
    const auto event = MorviEvent::parseLine(line);
    if (!event) {
        return;
    }
    publishRaw(*event);
    if (event->isSweep()) {
        beginNewRun(event->label().empty() ? std::string("new network") : event->label());
        logLine(*event);
        ++m_state.m_eventCount;
        m_state.m_lastSeq = event->seq();
    } else {
        foldLayer(*event);
    }
    publishState();
}

// The state is changed in place: every published state is a copy of its own. What depends on the whole layer map
// (the map's shared version, the glow, the Parallel layer, completeness) and the console are brought up to date
// once for all the lines folded meanwhile, by settle().
void MorviReceiver::foldLayer(const MorviEvent& event) {
    MorviState& next = m_state;
    // The version before this line, valid while the new one takes its place.
    const MorviEventMap before = m_layers;
    const auto known = before.placeOf(event.idx());
    logLine(event);
    ++next.m_eventCount;
    next.m_lastSeq = event.seq();
    if (!known && before.size() >= kMaxLayersPerRun) {
        return;  // counted and logged, not added
    }

    if (!known || !MorviLayout::drawsAlike(before.at(*known), event)) {
        next.m_layoutRevision = ++m_layoutRevision;
    }
    m_layers = before.withEvent(event);
    m_layersAhead = true;
    m_fingerprint.update(m_layers, known.value_or(before.size()), known ? &before.at(*known) : nullptr);

    // The branch signature is that of the run's first Parallel layer with branches, so it can change only with
    // another event there.
    const MorviEvent* parallel = m_fingerprint.parallelLayer(m_layers);
    if (parallel != nullptr && (!m_signedLayer || !m_signedLayer->sameAs(*parallel))) {
        m_signedLayer = *parallel;
        std::string signature = morviBranchSignatureOf(*parallel);
        if (signature != m_branchSignature) {
            if (!m_branchSignature.empty() && next.m_runLabel.empty()) {
                next.m_runLabel = m_fingerprint.inferRunLabel(m_layers);
            }
            m_branchSignature = std::move(signature);
        }
    }

    if (before.empty()) {
        next.m_timeMinNs = event.t0Ns();
        next.m_timeMaxNs = event.t1Ns();
    } else {
        next.m_timeMinNs = std::min(next.m_timeMinNs, event.t0Ns());
        next.m_timeMaxNs = std::max(next.m_timeMaxNs, event.t1Ns());
    }
    next.m_timeMaxNs = std::max<std::int64_t>(next.m_timeMaxNs, 1);
    if (next.m_followLive) {
        next.m_playheadNs = event.t1Ns();
    }
    next.m_lastIdx = event.idx();
    next.m_runId = m_runCounter;
    next.m_lastEvent = event;
}

void MorviReceiver::logLine(const MorviEvent& event) {
    if (m_logAhead.size() < kMaxLogLines) {
        m_logAhead.push_back(event);
        return;
    }
    m_logAhead[m_logAheadFirst] = event;
    m_logAheadFirst = (m_logAheadFirst + 1) % kMaxLogLines;
}

void MorviReceiver::settle() {
    if (m_layersAhead) {
        m_layersAhead = false;
        // The layers and their glow in one block: every layer line brings both anew.
        struct Maps {
            MorviEventMap layers;
            MorviPulseMap pulses;
        };
        const auto maps = std::make_shared<const Maps>(Maps{m_layers, MorviPulseMap(m_layers, 1.0)});
        m_state.m_latestByIdx = std::shared_ptr<const MorviEventMap>(maps, &maps->layers);
        m_state.m_pulseByIdx = std::shared_ptr<const MorviPulseMap>(maps, &maps->pulses);
        const MorviEvent* parallel = m_fingerprint.parallelLayer(m_layers);
        m_state.m_parallelLayer = parallel != nullptr ? std::optional<MorviEvent>(*parallel) : std::nullopt;
        m_state.m_topologyComplete = m_fingerprint.topologyComplete(m_layers, m_state.m_runLabel);
    }
    for (std::size_t i = 0; i < m_logAhead.size(); ++i) {
        m_logAhead[(m_logAheadFirst + i) % m_logAhead.size()].writeLogSummary(m_summary);
        m_state.m_logLines = m_state.m_logLines.appended(m_summary, kMaxLogLines);
    }
    m_logAhead.clear();
    m_logAheadFirst = 0;
}

void MorviReceiver::beginNewRun(const std::string& label) {
    ++m_runCounter;
    m_branchSignature.clear();
    m_signedLayer.reset();
    m_fingerprint = MorviRunFingerprint();
    m_layers = MorviEventMap();
    m_layersAhead = false;
    MorviState next;
    next.m_latestByIdx = std::make_shared<const MorviEventMap>();
    next.m_pulseByIdx = std::make_shared<const MorviPulseMap>();
    next.m_logLines = m_state.m_logLines;
    next.m_followLive = m_state.m_followLive;
    next.m_eventCount = m_state.m_eventCount;
    next.m_lastSeq = m_state.m_lastSeq;
    next.m_droppedDatagrams = m_state.m_droppedDatagrams;
    next.m_runLabel = label;
    next.m_runId = m_runCounter;
    next.m_layoutRevision = ++m_layoutRevision;
    m_state = std::move(next);
}

void MorviReceiver::tickPulse() {
    settle();
    if (m_state.m_pulseByIdx->empty()) {
        return;
    }
    m_state.m_pulseByIdx = std::make_shared<const MorviPulseMap>(m_state.m_pulseByIdx->faded());
    publishState();
}

void MorviReceiver::setPlayhead(std::int64_t ns, bool live) {
    // std::clamp needs low <= high; a window whose start lies after its end is taken the other way round.
    const auto [low, high] = std::minmax(m_state.m_timeMinNs, m_state.m_timeMaxNs);
    m_state.m_playheadNs = std::clamp(ns, low, high);
    m_state.m_followLive = live;
    publishState();
}

void MorviReceiver::clearLog() {
    m_logAhead.clear();
    m_logAheadFirst = 0;
    m_state.m_logLines = MorviLogLines();
    publishState();
}

void MorviReceiver::publishState() {
    if (m_disposed) {
        return;
    }
    m_statePending = true;
    postFlush();
}

void MorviReceiver::publishRaw(const MorviEvent& event) {
    if (m_disposed) {
        return;
    }
    m_pendingRaw.push_back(event);
    postFlush();
}

void MorviReceiver::postFlush() {
    if (!m_flushPosted) {
        m_flushPosted = true;
        QMetaObject::invokeMethod(this, &MorviReceiver::flush, Qt::QueuedConnection);
    }
}

// The raw lines in order, then the state once for all of them.
void MorviReceiver::flush() {
    m_flushPosted = false;
    std::vector<MorviEvent> raws;
    raws.swap(m_pendingRaw);
    for (const MorviEvent& event : raws) {
        if (m_disposed) {
            return;
        }
        emit rawLine(event.raw());
    }
    // The next flush reuses the buffer.
    raws.clear();
    if (m_pendingRaw.empty()) {
        m_pendingRaw.swap(raws);
    }
    if (m_statePending && !m_disposed) {
        m_statePending = false;
        settle();
        // A copy: a listener may change the receiver's state while the others have not seen this one yet.
        const MorviState published = m_state;
        emit stateChanged(published);
    }
}

#include "moc_morvi_receiver.cpp"
