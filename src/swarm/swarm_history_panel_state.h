#pragma once

#include <QObject>

class SwarmStore;

// The past votes panel's state without widgets. start() boots on the event loop: the store is loaded again, the
// first list selected when none is, or a first list made with the store's numbering when there is none; then
// loading() ends. After close() the boot still finishes its store steps but changes nothing here. The panel shows
// the store's selected list and rebuilds on changed() and on the store's changed(). UI thread only.
class SwarmHistoryPanelState : public QObject {
    Q_OBJECT

public:
    explicit SwarmHistoryPanelState(SwarmStore& store, QObject* parent = nullptr);

    void start();
    void close() { m_mounted = false; }
    bool mounted() const { return m_mounted; }
    bool loading() const { return m_loading; }

signals:
    void changed();

private:
    void boot();

    SwarmStore& m_store;
    bool m_mounted = true;
    bool m_loading = true;
};
