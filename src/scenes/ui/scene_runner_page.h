#pragma once

#include <cstdint>
#include <memory>

#include <QString>
#include <QWidget>

class KessalEngine;
class QLabel;
class SceneRunnerBottomPanel;
class SceneRunnerTopBar;
class SceneView;

// One scene full-screen: the scene view on a near-black page, and over it the top bar (back, the title, the frame
// rate of the scene's engine), the bottom panel with the control pad and the hint, and "Loading scene…" until the
// view is ready. The frame rate and the pad come once the view hands its engine over, each in a scope of its own
// that carries it.
class SceneRunnerPage : public QWidget {
    Q_OBJECT

public:
    SceneRunnerPage(std::int32_t sceneIndex, QString title, QString scenesDir, QWidget* parent = nullptr);

    bool isReady() const { return m_ready; }
    // The scene's engine once the view handed it over; null before.
    const std::shared_ptr<KessalEngine>& engine() const { return m_engine; }
    SceneView& view() const { return *m_view; }
    SceneRunnerTopBar& topBar() const { return *m_topBar; }
    SceneRunnerBottomPanel& bottomPanel() const { return *m_bottom; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onViewReady();
    void placeChrome();

    SceneView* m_view;
    SceneRunnerTopBar* m_topBar;
    SceneRunnerBottomPanel* m_bottom;
    QLabel* m_loading;
    std::shared_ptr<KessalEngine> m_engine;
    bool m_ready = false;
};
