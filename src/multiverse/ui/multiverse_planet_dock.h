#pragma once

#include <functional>
#include <vector>

#include <QWidget>

#include "multiverse/multiverse_dock_sheet.h"
#include "multiverse/planet_dock_rules.h"

class MultiverseDockSlot;
class QHBoxLayout;

// What the world shows in its dock.
struct MultiversePlanetDockState {
    bool enabled = true;  // false while the live swarm vote runs
    MultiverseDockSheet activeSheet = MultiverseDockSheet::none;
    bool showPlay = false;
    bool showChat = true;       // only while the application has a chat page
    double windowWidth = 1280;  // the world's width: below 520 the dock is the narrow one

    bool operator==(const MultiversePlanetDockState&) const = default;
};

struct MultiversePlanetDockActions {
    std::function<void(MultiverseDockSheet)> onSheetChanged;
    std::function<void()> onChat;
    std::function<void()> onPlay;
};

// The frosted pill at the bottom centre of the world with its round buttons: Chat, Play (when shown) and Browse,
// whose second tap closes the Browse panel. It keeps no state of its own: the world sets the sheet it asks for.
class MultiversePlanetDock : public QWidget {
    Q_OBJECT

public:
    explicit MultiversePlanetDock(MultiversePlanetDockActions actions, QWidget* parent = nullptr);

    // Rebuilds the buttons for the state; the same state again keeps them (a tap under way stays on its button).
    void setState(const MultiversePlanetDockState& state);
    const MultiversePlanetDockState& state() const { return m_state; }
    const PlanetDockMetrics& metrics() const { return m_metrics; }
    const std::vector<MultiverseDockSlot*>& slotButtons() const { return m_slots; }

    // The frosted pill, at the bottom of the dock; a taller Play button rises above it.
    QRect pillRect() const;
    // Centred in the area, its bottom edge above the bottom inset by the dock's gap.
    QRect geometryIn(const QSize& area, int bottomInset) const;
    // What panels at the bottom of the world leave free for the dock.
    static int reserveHeight(double windowWidth, int bottomInset);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setSheet(MultiverseDockSheet sheet);

    MultiversePlanetDockActions m_actions;
    MultiversePlanetDockState m_state;
    PlanetDockMetrics m_metrics;
    int m_height = 0;
    QHBoxLayout* m_row;
    std::vector<MultiverseDockSlot*> m_slots;
    bool m_built = false;
};
