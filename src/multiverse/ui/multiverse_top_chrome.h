#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QWidget>

class AudioStore;
class DevToolsStore;
class FpsOverlay;
class PlanetResourceHud;
class PlanetResourceToggleButton;
class WorldBarButton;

// What the world passes to its top bar.
struct MultiverseTopChromeState {
    bool showResources = false;  // ready, the surface game runs, no hatch intro
    std::vector<std::int64_t> counts;
    int currentBiome = 0;
    bool collecting = false;
    int collectBiomeId = -1;
    bool showHint = false;
    bool spinRow = false;  // the auto-spin pill shows under the bar: the counters unfold below it
};

struct MultiverseTopChromeActions {
    std::function<void()> onAudio;  // opens the audio panel
    std::function<void()> onTune;   // opens the planet settings sheet
};

// The bar across the top of the world: the frame-rate overlay (while the developer switch is on), the button that
// unfolds the resource counters, and at the right end the audio and planet settings buttons. The unfolded state is
// its own and outlives hiding the resources: they come back as the user left them. The speaker follows the audio
// settings at once. Only its controls and the counters take pointer input: presses on the rest of the bar reach
// what lies below it. Its shade is a layer of its own (TopChromeShade), which the world lays under it.
class MultiverseTopChrome : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBarHeight = 52;

    explicit MultiverseTopChrome(MultiverseTopChromeActions actions, QWidget* parent = nullptr);
    MultiverseTopChrome(MultiverseTopChromeActions actions, AudioStore& audio, DevToolsStore& devTools,
                        QWidget* parent = nullptr);

    void setState(const MultiverseTopChromeState& state);
    bool resourcesOpen() const { return m_resourcesOpen; }
    // The unfolded counters leave this much of the width free at the right edge (a panel's column stands there):
    // they wrap onto more rows in the room left of it.
    void setCountersRightReserve(int reserve);
    // Where the unfolded counters end, at a width; 0 while they are folded or hidden.
    int countersBottomAt(int width) const;

    // Where overlays under the bar start.
    static int reserveHeight(int topInset);
    // The bar's height at a width: the chips, when shown, may take two rows.
    int heightAt(int width) const;

    PlanetResourceToggleButton* resourceToggle() const { return m_toggle; }
    PlanetResourceHud* resourceHud() const { return m_hud; }
    WorldBarButton* audioButton() const { return m_audio; }
    WorldBarButton* tuneButton() const { return m_tune; }
    FpsOverlay* fpsOverlay() const { return m_fps; }

signals:
    // The user folded or unfolded the counters: the bar's height changed.
    void resourcesToggled();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void toggleResources();
    void applyState();
    void syncAudioIcon();
    // Pointer input only on the visible controls.
    void maskToControls();

    AudioStore& m_audioStore;
    MultiverseTopChromeState m_state;
    bool m_resourcesOpen = false;
    int m_countersRightReserve = 0;
    FpsOverlay* m_fps;
    QWidget* m_toggleSlot;
    PlanetResourceToggleButton* m_toggle;
    WorldBarButton* m_audio;
    WorldBarButton* m_tune;
    QWidget* m_hudSlot;
    PlanetResourceHud* m_hud;
};
