#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QWidget>

#include "echo/echo_poll.h"
#include "engine/edge_failure_log.h"
#include "multiverse/player_surface_hud_rules.h"

class PlayerSurfaceHudButton;
class QLabel;
class QVBoxLayout;

// What the world shows in its surface HUD.
struct PlayerSurfaceHudState {
    std::optional<EchoPoll> poll;  // none until the world's first echo poll
    bool showMoveControls = false;
    bool orbitOffered = false;  // the world offers its close-controls action now
    double windowWidth = 1280;
    int bottomInset = 0;
};

struct PlayerSurfaceHudActions {
    // Re-reads the echo poll and sets the new state; called after every party and rail action.
    std::function<void()> onEchoChanged;
    // Leaves the walk view; no Orbit button without it.
    std::function<void()> onOrbit;
    // Builds the move stick shown under the party buttons, compact or not; no stick without it.
    std::function<QWidget*(bool compact)> makeMoveControls;
};

// The bar along the bottom of the world while the player walks a planet: the echo party (status, Codex, the limp
// toggle, Call or Recall, and the move stick) on the left, Orbit in the middle, and the rail (Destroy, Stay or
// Follow, Magnet) on the right. The party calls go to the engine of the nearest KessalEngineScope. It spans the
// width it is given, and takes pointer input only on its controls, so the world under its empty middle stays
// reachable.
class PlayerSurfaceHud : public QWidget {
    Q_OBJECT

public:
    explicit PlayerSurfaceHud(PlayerSurfaceHudActions actions, QWidget* parent = nullptr);

    // Updates the controls in place; a move stick is built again only when its compactness changes.
    void setState(const PlayerSurfaceHudState& state);
    const PlayerSurfaceHudState& state() const { return m_state; }
    const PlayerSurfaceHudModel& model() const { return m_model; }

    // Codex, the limp toggle, Call or Recall; Destroy, Stay or Follow, Magnet; Orbit (hidden when not offered).
    const std::array<PlayerSurfaceHudButton*, 3>& partyButtons() const { return m_party; }
    const std::array<PlayerSurfaceHudButton*, 3>& railButtons() const { return m_rail; }
    PlayerSurfaceHudButton* orbitButton() const { return m_orbit; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* tagLabel() const { return m_tags; }
    QWidget* moveControls() const { return m_moveControls; }

    // Full width, its bottom edge bottomOffset above the area's bottom (0 with the walk controls open, else the
    // dock's reserve). Its height follows the state, so the HUD is placed again after each setState.
    QRect geometryIn(const QSize& area, int bottomOffset) const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void tap(HudAction action);
    void openCodex();
    void syncMoveControls();
    void placeRow();

    PlayerSurfaceHudActions m_actions;
    PlayerSurfaceHudState m_state;
    PlayerSurfaceHudMetrics m_metrics;
    PlayerSurfaceHudModel m_model;
    QWidget* m_row;
    QVBoxLayout* m_partyLayout;
    QVBoxLayout* m_railLayout;
    QLabel* m_status;
    QLabel* m_tags;
    std::array<PlayerSurfaceHudButton*, 3> m_party{};
    std::array<PlayerSurfaceHudButton*, 3> m_rail{};
    PlayerSurfaceHudButton* m_orbit;
    QWidget* m_moveControls = nullptr;
    std::optional<bool> m_moveControlsCompact;
    bool m_codexOpen = false;
    EdgeFailureLog m_edgeFailures;
};
