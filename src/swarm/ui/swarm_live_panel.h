#pragma once

#include <functional>

#include <QTimer>
#include <QWidget>

class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class AppSpinner;
class SwarmLiveCardDelegate;
class SwarmLiveEntriesModel;
class SwarmPanelShell;
class SwarmVoteController;
class SwarmVoteTallyBar;

// The overlay over the world that follows the active swarm vote: the question, the tally, the progress and one
// card per voter as the answers come in. It has no state of its own: it reads the controller's session and
// rebuilds on every change. While the vote runs, closing is refused with a notice and "Cancel vote" ends it;
// once it has ended, "Done" and the back action drop the session and close. The world deletes the panel later.
class MultiverseSwarmLivePanel : public QWidget {
    Q_OBJECT

public:
    // On the application's vote controller.
    explicit MultiverseSwarmLivePanel(std::function<void()> onClose, QWidget* parent = nullptr);
    MultiverseSwarmLivePanel(SwarmVoteController& controller, std::function<void()> onClose, QWidget* parent = nullptr);

    SwarmLiveEntriesModel* entriesModel() const { return m_entries; }

private:
    void rebuild();
    // The back action: closes at once without a vote, else as Done does.
    void back();
    // Drops an ended vote and closes; refused with a notice while the vote runs.
    void tryClose();
    void closePanel();
    void turnSpinners();

    SwarmVoteController& m_controller;
    std::function<void()> m_onClose;
    SwarmPanelShell* m_shell;
    QLabel* m_nothing;
    QWidget* m_vote;
    AppSpinner* m_headerSpinner;
    QLabel* m_backend;
    QLabel* m_question;
    QLabel* m_error;
    SwarmVoteTallyBar* m_tally;
    QProgressBar* m_progress;
    QListView* m_cards;
    SwarmLiveEntriesModel* m_entries;
    SwarmLiveCardDelegate* m_delegate;
    QPushButton* m_done;
    QPushButton* m_cancel;
    QTimer m_spin;
    int m_angle = 0;
};
