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
    m_pending.clear();
    emit closed();
}

bool MorviReceiver::isListening() const {
    return m_reader != nullptr;
}

std::uint16_t MorviReceiver::localPort() const {
    return isListening() ? m_reader->localPort() : 0;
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
        event->writeLogSummary(m_summary);
        m_state.m_logLines = m_state.m_logLines.appended(m_summary, kMaxLogLines);
        ++m_state.m_eventCount;
        m_state.m_lastSeq = event->seq();
    } else {
        foldLayer(*event);
    }
    publishState();
}

// The state is changed in place: every published state is a copy of its own.
void MorviReceiver::foldLayer(const MorviEvent& event) {
    MorviState& next = m_state;
    // Lives until the new map takes its place, at the end.
    const MorviEventMap& before = *next.m_latestByIdx;
    const auto known = before.placeOf(event.idx());
    event.writeLogSummary(m_summary);
    next.m_logLines = next.m_logLines.appended(m_summary, kMaxLogLines);
    ++next.m_eventCount;
    next.m_lastSeq = event.seq();
    if (!known && before.size() >= kMaxLayersPerRun) {
        return;  // counted and logged, not added
    }

    if (!known || !MorviLayout::drawsAlike(before.at(*known), event)) {
        next.m_layoutRevision = ++m_layoutRevision;
    }
    // The layers and their glow in one block: every layer line brings both anew.
    struct Maps {
        MorviEventMap layers;
        MorviPulseMap pulses;
    };
    MorviEventMap layers = before.withEvent(event);
    MorviPulseMap pulses(layers, 1.0);
    const auto maps = std::make_shared<const Maps>(Maps{std::move(layers), std::move(pulses)});
    std::shared_ptr<const MorviEventMap> map(maps, &maps->layers);
    m_fingerprint.update(*map, known.value_or(before.size()), known ? &before.at(*known) : nullptr);

    // The branch signature is that of the run's first Parallel layer with branches, so it can change only with
    // another event there.
    const MorviEvent* parallel = m_fingerprint.parallelLayer(*map);
    if (parallel != nullptr && (!m_signedLayer || !m_signedLayer->sameAs(*parallel))) {
        m_signedLayer = *parallel;
        std::string signature = morviBranchSignatureOf(*parallel);
        if (signature != m_branchSignature) {
            if (!m_branchSignature.empty() && next.m_runLabel.empty()) {
                next.m_runLabel = m_fingerprint.inferRunLabel(*map);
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

    next.m_pulseByIdx = std::shared_ptr<const MorviPulseMap>(maps, &maps->pulses);
    next.m_topologyComplete = m_fingerprint.topologyComplete(*map, next.m_runLabel);
    next.m_parallelLayer = parallel != nullptr ? std::optional<MorviEvent>(*parallel) : std::nullopt;
    next.m_latestByIdx = std::move(map);
    next.m_lastIdx = event.idx();
    next.m_runId = m_runCounter;
    next.m_lastEvent = event;
}

void MorviReceiver::beginNewRun(const std::string& label) {
    ++m_runCounter;
    m_branchSignature.clear();
    m_signedLayer.reset();
    m_fingerprint = MorviRunFingerprint();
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
    m_state.m_logLines = MorviLogLines();
    publishState();
}

void MorviReceiver::publishState() {
    publish(m_state);
}

void MorviReceiver::publishRaw(const MorviEvent& event) {
    publish(event);
}

void MorviReceiver::publish(Emission emission) {
    if (m_disposed) {
        return;
    }
    m_pending.push_back(std::move(emission));
    if (m_pending.size() == 1) {
        QMetaObject::invokeMethod(this, &MorviReceiver::flush, Qt::QueuedConnection);
    }
}

void MorviReceiver::flush() {
    std::vector<Emission> batch;
    batch.swap(m_pending);
    for (const Emission& emission : batch) {
        if (m_disposed) {
            return;
        }
        if (const auto* state = std::get_if<MorviState>(&emission)) {
            emit stateChanged(*state);
        } else {
            emit rawLine(std::get<MorviEvent>(emission).raw());
        }
    }
    // The next flush reuses the buffer.
    batch.clear();
    if (m_pending.empty()) {
        m_pending.swap(batch);
    }
}
