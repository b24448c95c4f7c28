/*
 * Boots the past votes panel: a queued step loads the store, ensures it has a list to show, and
 * ends loading with changed() unless the panel was closed meanwhile.
 */
#include "swarm/swarm_history_panel_state.h"

#include "swarm/swarm_store.h"

SwarmHistoryPanelState::SwarmHistoryPanelState(SwarmStore& store, QObject* parent) : QObject(parent), m_store(store) {}

void SwarmHistoryPanelState::start() {
    QMetaObject::invokeMethod(
        this, [this] { boot(); }, Qt::QueuedConnection);
}

void SwarmHistoryPanelState::boot() {
    m_store.load();
    if (m_store.groups().empty()) {
        m_store.createGroup();
    } else if (!m_store.selectedGroupId()) {
        m_store.setSelectedGroupId(m_store.groups().front().id);
    }
    // Checked after the store steps, since they serve other users of the store too; a closed panel
    // merely gets no signal.
    if (!m_mounted) {
        return;
    }
    m_loading = false;
    emit changed();
}

#include "moc_swarm_history_panel_state.cpp"
