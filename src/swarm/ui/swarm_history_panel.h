#pragma once

#include <functional>

#include <QWidget>

class GroupChipRow;
class QLabel;
class QListView;
class QVBoxLayout;
class SwarmHistoryModel;
class SwarmHistoryPanelState;
class SwarmPanelShell;
class SwarmStore;

// The overlay over the world with the past votes of the selected list, newest first; a tap on a card opens or
// closes it. Each opening boots its state (the store is read again; a first list is made when there is none) and
// shows the spinner until then; the body follows the store. The world deletes the panel later.
class MultiverseSwarmHistoryPanel : public QWidget {
    Q_OBJECT

public:
    // On the application's swarm store.
    explicit MultiverseSwarmHistoryPanel(std::function<void()> onClose, QWidget* parent = nullptr);
    MultiverseSwarmHistoryPanel(SwarmStore& store, std::function<void()> onClose, QWidget* parent = nullptr);
    ~MultiverseSwarmHistoryPanel() override;

    SwarmHistoryModel* resultsModel() const { return m_results; }

private:
    void rebuild();

    SwarmStore& m_store;
    SwarmHistoryPanelState* m_state;
    SwarmPanelShell* m_shell;
    QVBoxLayout* m_chipSlot;
    GroupChipRow* m_chips = nullptr;
    QLabel* m_empty;
    QListView* m_cards;
    SwarmHistoryModel* m_results;
};
