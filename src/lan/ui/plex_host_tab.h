#pragma once

#include <array>

#include <QString>
#include <QWidget>

class ChatCardModel;
class PlexHostState;
class PlexStatusCard;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

// The chat home's "Doze" tab: the set-up form (model, client slots, backend, "Start Doze host") while this
// device does not host, the live host with its clients and "Stop host" while it does. A view of the state,
// which the chat page keeps for both of its layouts.
class PlexHostTab : public QWidget {
    Q_OBJECT

public:
    explicit PlexHostTab(PlexHostState& state, QWidget* parent = nullptr);

private:
    QWidget* buildLiveView();
    QWidget* buildForm();
    void refresh();
    void refreshModels();

    PlexHostState& m_state;
    QLabel* m_description = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_live = nullptr;
    PlexStatusCard* m_liveCard = nullptr;
    QLabel* m_waiting = nullptr;
    ChatCardModel* m_clients = nullptr;
    QWidget* m_clientList = nullptr;
    QWidget* m_form = nullptr;
    QComboBox* m_models = nullptr;
    QString m_modelsKey;
    QSlider* m_slots = nullptr;
    QLabel* m_slotCount = nullptr;
    std::array<QPushButton*, 3> m_backends{};
    QPushButton* m_start = nullptr;
    QLabel* m_noModelHint = nullptr;
};
