#pragma once

#include <functional>

#include <QWidget>

#include "persona/emoji_catalog.h"
#include "swarm/swarm_ask_panel_state.h"

class ChatInputField;
class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;
class SwarmPanelShell;
class SwarmStepCard;
class SwarmStore;
class SwarmVoterList;
class SwarmVoterListModel;

// The swarm poll's ask panel over the world: the question, the selected list's voters (added through the
// embedded persona picker, removed from their chips), the "Model & settings" section with the voter lists, the
// model and the backend, and the footer button that starts the vote ("Run poll") or, without a model that can
// vote, leads to the models page `makeModelsPage` makes ("Get an AI model"). The panel's state (SwarmAskPanelState)
// boots on opening and decides; the panel reads it and the swarm store and rebuilds on their changes. A started vote
// runs the asked action (the world then shows the live panel); a refused one shows its notice.
class MultiverseSwarmAskPanel : public QWidget {
    Q_OBJECT

public:
    MultiverseSwarmAskPanel(std::function<void()> onClose, std::function<void()> onAsked,
                            std::function<QWidget*()> makeModelsPage, QWidget* parent = nullptr);
    ~MultiverseSwarmAskPanel() override;

    const SwarmAskPanelState& state() const { return m_state; }
    bool isPicking() const { return m_pickShell != nullptr; }
    bool settingsOpen() const { return m_settingsOpen; }

private:
    QWidget* buildAskBody();
    QWidget* buildSettingsRow();
    QWidget* buildAskButton();
    // Reads the state and the store into the widgets.
    void refresh();
    void refreshHint();
    void rebuildSettings();
    void toggleSettings();

    void askSwarm();
    void openModels();
    void setPicking(bool picking);
    void onEmojiPicked(const EmojiPersonaRef& persona);

    std::function<void()> m_onClose;
    std::function<void()> m_onAsked;
    std::function<QWidget*()> m_makeModelsPage;
    SwarmStore& m_store;
    SwarmAskPanelState m_state;
    bool m_settingsOpen = false;

    QStackedLayout* m_stack;
    SwarmPanelShell* m_askShell = nullptr;
    SwarmPanelShell* m_pickShell = nullptr;
    ChatInputField* m_question = nullptr;
    SwarmStepCard* m_votersCard = nullptr;
    QLabel* m_voterCount = nullptr;
    SwarmVoterListModel* m_voters = nullptr;
    SwarmVoterList* m_voterList = nullptr;
    QLabel* m_settingsSubtitle = nullptr;
    QLabel* m_settingsChevron = nullptr;
    QVBoxLayout* m_settingsSlot = nullptr;
    QWidget* m_settings = nullptr;
    QLabel* m_readyHint = nullptr;
    QPushButton* m_askButton = nullptr;
};
