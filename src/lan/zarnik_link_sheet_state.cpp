/*
 * Carries out the sheet's mesh actions on the engine and keeps one error line for them. An action
 * runs its engine calls inside guarded(), then refresh() replaces the whole status, so what is
 * shown follows the engine's record and not what was asked for. Hosting, joining and scanning can
 * fail in two ways, by an exception or by a non-zero return, and both end in fail().
 */
#include "lan/zarnik_link_sheet_state.h"

#include <exception>

#include "base/kessal_json.h"
#include "engine/kessal_engine.h"
#include "lan/zarnik_link_rules.h"

namespace {

constexpr const char* kSheetPollEdge = "Zarnik Link status poll";

}  // namespace

ZarnikLinkSheetState::ZarnikLinkSheetState(KessalEngine& engine, std::function<KessalJson()> meshProfile,
                                           int pollIntervalMs, QObject* parent)
    : QObject(parent), m_engine(engine), m_meshProfile(std::move(meshProfile)) {
    // As a child the timer follows this object to another thread. As a member it is destroyed
    // before the QObject base deletes its children, so it is not deleted twice.
    m_poll.setParent(this);
    m_poll.setInterval(pollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, &ZarnikLinkSheetState::refresh);
}

void ZarnikLinkSheetState::start() {
    guarded([this] { pushProfile(); });
    refresh();
    // A QTimer with interval 0 would fire on every pass of the event loop, so 0 must leave it
    // stopped.
    if (m_poll.interval() > 0) {
        m_poll.start();
    }
}

void ZarnikLinkSheetState::refresh() {
    try {
        m_status = ZarnikMeshStatus::fromJson(m_engine.zarnikMeshStatus());
        m_failures.succeeded(kSheetPollEdge);
    } catch (const std::exception& failure) {
        // A failed read goes to the log and not to the error line, where a repeating poll would
        // overwrite the message of the last action.
        m_failures.failed(kSheetPollEdge, failure);
        return;
    }
    emit changed();
}

void ZarnikLinkSheetState::host(bool on) {
    guarded([this, on] {
        pushProfile();
        clearError();
        if (!on) {
            m_engine.zarnikMeshHostStop();
        } else if (m_engine.zarnikMeshHostStart() != 0) {
            fail(QString::fromStdString(m_engine.lastError()));
        }
    });
    refresh();
}

void ZarnikLinkSheetState::join(const std::optional<QString>& host, std::optional<int> port) {
    bool pushed = false;
    // The profile has its own step so that a throw ends the join here, with its text left on the
    // error line. In one step with the rest, the address check could not tell that the push had
    // failed.
    guarded([&] {
        pushProfile();
        pushed = true;
    });
    if (!pushed) {
        return;
    }
    const std::optional<zarnik_link::JoinTarget> target = zarnik_link::joinTarget(host, port, m_addressText);
    if (!target) {
        fail(zarnik_link::missingAddressError());
        return;
    }
    guarded([&] {
        clearError();
        if (m_engine.zarnikMeshJoin(target->host.toStdString(), target->port) != 0) {
            fail(QString::fromStdString(m_engine.lastError()));
        }
    });
    refresh();
}

void ZarnikLinkSheetState::scan() {
    guarded([this] {
        pushProfile();
        clearError();
        if (m_engine.zarnikMeshScanStart() != 0) {
            fail(QString::fromStdString(m_engine.lastError()));
        }
    });
    refresh();
}

void ZarnikLinkSheetState::setAutoRelay(bool on) {
    guarded([this, on] { m_engine.zarnikMeshSetAutoRelay(on); });
    refresh();
}

void ZarnikLinkSheetState::disconnectPeers() {
    guarded([this] { m_engine.zarnikMeshDisconnect(); });
    refresh();
}

void ZarnikLinkSheetState::pushProfile() {
    m_engine.zarnikMeshSetProfile(m_meshProfile());
}

void ZarnikLinkSheetState::fail(const QString& text) {
    m_error = text;
    emit changed();
}

void ZarnikLinkSheetState::clearError() {
    // Emits only when there was an error to remove, so an action without one causes no extra
    // redraw.
    if (m_error) {
        m_error.reset();
        emit changed();
    }
}

void ZarnikLinkSheetState::guarded(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& failure) {
        fail(QString::fromUtf8(failure.what()));
    }
}

#include "moc_zarnik_link_sheet_state.cpp"
