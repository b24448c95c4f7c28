/*
 * Holds the feed's receiver behind one process-wide object and starts and stops it together with
 * its pulse timer. The start is asynchronous: acquire() hands out a future, and a continuation
 * sets the flags once the bind has an outcome. m_generation ties each continuation to the run that
 * began it, so one that finishes after shutdown() changes nothing.
 */
#include "morvi/morvi_hub.h"

#include <memory>

#include <QPromise>

#include "base/when_finished.h"

MorviHub::MorviHub(MorviListenConfig config, QObject* parent) : QObject(parent), m_config(config) {}

MorviHub::~MorviHub() = default;

MorviHub& MorviHub::instance() {
    static MorviHub hub;
    return hub;
}

MorviReceiver& MorviHub::receiver() {
    if (m_receiver == nullptr) {
        m_receiver = new MorviReceiver(m_config, this);
        connect(m_receiver, &MorviReceiver::stateChanged, this, &MorviHub::stateChanged);
        // The line is a view valid during the call: never queued.
        connect(m_receiver, &MorviReceiver::rawLine, this, &MorviHub::rawLine, Qt::DirectConnection);
    }
    return *m_receiver;
}

QFuture<bool> MorviHub::acquire() {
    if (m_started) {
        return QtFuture::makeReadyFuture(true);
    }
    if (m_starting) {
        return m_pendingStart;
    }
    // The flag and the future are both set before start() runs, so a second acquire() meanwhile
    // shares this attempt.
    m_starting = true;
    const std::uint64_t generation = m_generation;
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    m_pendingStart = promise->future();
    whenFinished(receiver().start(), this, [this, promise, generation](QFuture<bool> bound) {
        // A shutdown() since acquire() leaves the hub as it found it.
        if (generation == m_generation) {
            m_starting = false;
            // A cancelled or empty future holds no result to read, so both cases are ruled out
            // before result().
            if (!bound.isCanceled() && bound.resultCount() > 0 && bound.result()) {
                m_pulseTimer = new QTimer(this);
                m_pulseTimer->setInterval(kPulseIntervalMs);
                connect(m_pulseTimer, &QTimer::timeout, m_receiver, &MorviReceiver::tickPulse);
                m_pulseTimer->start();
                m_started = true;
                m_bindFailure = MorviBindFailure::none;
            } else if (m_receiver != nullptr && m_receiver->bindFailure() != MorviBindFailure::none) {
                m_bindFailure = m_receiver->bindFailure();
                emit bindFailed(m_bindFailure, m_config.port);
            }
        }
        // An overtaken attempt yields false, even if a later acquire() has set m_started by then.
        promise->addResult(generation == m_generation && m_started);
        promise->finish();
    });
    return m_pendingStart;
}

void MorviHub::shutdown() {
    ++m_generation;
    delete m_pulseTimer;
    m_pulseTimer = nullptr;
    if (m_receiver != nullptr) {
        m_receiver->dispose();
        // Deferred deletion lets a slot called by the receiver's own signal run shutdown().
        m_receiver->deleteLater();
        m_receiver = nullptr;
    }
    m_started = false;
    m_starting = false;
    m_bindFailure = MorviBindFailure::none;
}

#include "moc_morvi_hub.cpp"
