#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QImage>
#include <QTimer>
#include <QWidget>

#include "engine/edge_failure_log.h"
#include "multiverse/construct_host_status.h"

class AppSwitch;
class ConstructViewTile;
class KessalEngine;
class QLabel;
class QPushButton;
class QToolButton;

struct ConstructPlanetPanelActions {
    // The close button.
    std::function<void()> onClose;
    // Hosting started or stopped, as the panel learned it (its switch, or a status read that flipped).
    std::function<void(bool hosting)> onHostingChanged;
    // Re-sends the movement keys held on the keyboard to the engine, after a view change; optional.
    std::function<void(KessalEngine& engine)> resendHeldMoveKeys;
};

// The side panel from which the user hosts the planet-surface game on the local machine: the host switch, the
// player count and cycle, the view tiles and the host's status. It works on the engine of the nearest
// KessalEngineScope (taken when first shown, and again when that scope's engine changes) and reads the engine's
// status after the first frame and, while hosting, every 350 ms. Closing or deleting the panel stops the poll; the
// host keeps running. The world should delete the panel later, not inside onClose.
class ConstructPlanetPanel : public QWidget {
    Q_OBJECT

public:
    explicit ConstructPlanetPanel(ConstructPlanetPanelActions actions, QWidget* parent = nullptr);

    // What the panel shows of the host.
    const ConstructHostStatus& status() const { return m_status; }
    bool polling() const { return m_pollTimer.isActive(); }
    // The world's picture behind the panel: `frame` stretched over `frameArea` (in the parent's coordinates). The
    // part under the panel is blurred into its frosted background; a null frame leaves the plain fill.
    void setBackdrop(const QImage& frame, const QRect& frameArea);
    // The blurred picture drawn under the panel's fill; null without a backdrop.
    const QImage& frostedBackdrop() const { return m_frosted; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* hostRow();
    QWidget* playersRow();
    QWidget* viewRow();
    QWidget* statusBox();
    QWidget* footer();

    void adoptScopeEngine();
    // Runs the work on the next turn of the event loop while the panel is still shown.
    void afterFrame(std::function<void()> work);
    void refreshStatus();
    void setPoll(bool on);
    void toggleHost(bool on);
    void startOrStopHost(bool on);
    void setPlayers(int count);
    void cyclePlayer();
    void setViewMode();
    void toggleView(void (KessalEngine::*toggle)());
    void resendHeldMoveKeys();
    void tellHosting(bool hosting);
    void refreshView();

    QImage m_frosted;
    ConstructPlanetPanelActions m_actions;
    std::shared_ptr<KessalEngine> m_engine;
    ConstructHostStatus m_status;
    QString m_error;
    QTimer m_pollTimer;
    bool m_placed = false;
    bool m_hostChangePending = false;
    EdgeFailureLog m_engineFailures;

    QLabel* m_errorLine = nullptr;
    QLabel* m_awayNotice = nullptr;
    AppSwitch* m_hostSwitch = nullptr;
    QLabel* m_hostSubtitle = nullptr;
    QToolButton* m_minus = nullptr;
    QLabel* m_playerCount = nullptr;
    QToolButton* m_plus = nullptr;
    QPushButton* m_cycle = nullptr;
    std::array<ConstructViewTile*, 3> m_tiles{};
    QLabel* m_statusTitle = nullptr;
    QLabel* m_statusHelp = nullptr;
    QLabel* m_command = nullptr;
};
