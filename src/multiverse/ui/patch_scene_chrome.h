#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

class PatchSceneTitle;
class WorldBarButton;

struct PatchSceneChromeActions {
    std::function<void()> onBack;
    std::function<void()> onPlay;
    std::function<void()> onPause;
    std::function<void()> onRestart;
};

struct PatchSceneChromeState {
    QString sceneTitle;  // may be empty: "Scene"
    bool playing = false;
};

// The bars over the world while the user is inside a patch scene: at the top, over a dark shade, the way back to
// the planet, the scene's title, play or pause, restart and the frame rate; at the bottom the surface HUD the
// world gives it. It fills the world's view, but only its bars take pointer input: the scene between them stays
// the viewport's.
class PatchSceneChrome : public QWidget {
    Q_OBJECT

public:
    explicit PatchSceneChrome(PatchSceneChromeActions actions, QWidget* parent = nullptr);

    void setState(const PatchSceneChromeState& state);
    // The surface HUD along the bottom edge, as tall as it asks to be; the chrome takes it over and replaces the
    // one it held.
    void setBottomHud(QWidget* hud);

    QString title() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeLayers();

    PatchSceneChromeActions m_actions;
    QWidget* m_topBar = nullptr;
    PatchSceneTitle* m_title = nullptr;
    WorldBarButton* m_play = nullptr;
    WorldBarButton* m_pause = nullptr;
    QPointer<QWidget> m_hud;
};
