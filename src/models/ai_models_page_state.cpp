/*
 * Takes the models page from booting to ready or bootFailed, then keeps the catalog and the task
 * record up to date. Only a boot that succeeds reads both and starts the timer. The phase and
 * mounted() guard the entry points, so a late callback on a closed page changes nothing.
 */
#include "models/ai_models_page_state.h"

#include <exception>
#include <utility>

#include <QPointer>

#include "app/ai_engine_boot.h"
#include "base/when_finished.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_reply.h"

namespace {

constexpr const char* kPollEdge = "Models page task poll";

}  // namespace

// m_poll is set up from m_services because the parameter has been moved from by then. That needs
// m_services declared before m_poll, since members are initialized in the order of declaration.
AIModelsPageState::AIModelsPageState(KessalEngine& engine, AIModelsPageServices services, QObject* parent)
    : QObject(parent),
      m_engine(engine),
      m_services(std::move(services)),
      m_poll(this, {.edge = kPollEdge,
                    .intervalMs = m_services.pollIntervalMs,
                    .poll = [this] { readTask(); },
                    .shown = m_services.mounted}) {}

void AIModelsPageState::start() {
    m_poll.queueBoot([this] { boot(); });
}

void AIModelsPageState::retry() {
    if (m_phase != Phase::bootFailed || !mounted()) {
        return;
    }
    // Has to come before start(), as boot() returns at once in any other phase.
    m_phase = Phase::booting;
    m_error.reset();
    emit changed();
    start();
}

void AIModelsPageState::boot() {
    if (m_phase != Phase::booting || !mounted()) {
        return;
    }
    QString folder;
    try {
        folder = prepareAIEngine(m_engine);
    } catch (const std::exception& error) {
        if (mounted()) {
            m_phase = Phase::bootFailed;
            m_error = QString::fromUtf8(error.what());
            emit changed();
        }
        return;
    }
    if (!mounted()) {
        return;
    }
    m_modelsDir = folder;
    m_phase = Phase::ready;
    emit changed();
    refreshCatalog();
    pollTask();
    m_poll.startTimer();
}

void AIModelsPageState::refreshCatalog() {
    if (!mounted()) {
        return;
    }
    try {
        const KessalRows rows = m_engine.aiCatalog();
        // The list is built aside and moved in at the end, so a throw halfway leaves the old
        // catalog whole.
        KessalJson entries = KessalJson::array();
        for (const KessalJson& entry : rows) {
            entries.push_back(entry);
        }
        m_catalog = std::move(entries);
        m_error.reset();
    } catch (const std::exception& error) {
        m_error = QString::fromUtf8(error.what());
    }
    emit changed();
}

void AIModelsPageState::pollTask() {
    m_poll.tick();
}

void AIModelsPageState::readTask() {
    KessalJson task = m_engine.aiTask();
    // An unchanged record emits nothing, so the page redraws on a change and not on every tick. If
    // aiTask() throws, m_task has not been touched yet.
    if (task == m_task) {
        return;
    }
    m_task = std::move(task);
    emit changed();
}

void AIModelsPageState::openModel(int index) {
    if (m_phase != Phase::ready || !mounted() || index < 0 || index >= static_cast<int>(m_catalog.size()) ||
        !m_services.openPipelineSheet) {
        return;
    }
    // A copy, because refreshCatalog() can replace m_catalog while the sheet is open and a
    // reference into it would dangle.
    const KessalJson entry = m_catalog[static_cast<std::size_t>(index)];
    const QPointer<AIModelsPageState> guard(this);
    QFuture<void> closed = m_services.openPipelineSheet(
        entry,
        [guard] {
            // The sheet may hold this callback longer than the page state lives; the QPointer is
            // null once the object is gone.
            if (guard) {
                guard->refreshCatalog();
            }
        },
        m_task);
    whenFinished(closed, this, [this](const QFuture<void>&) { refreshCatalog(); });
}

void AIModelsPageState::close() {
    m_poll.close();
}

#include "moc_ai_models_page_state.cpp"
