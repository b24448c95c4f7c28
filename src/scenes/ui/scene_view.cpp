/*
 * Drives one engine from first show to shutdown, with m_phase guarding each step. showEvent()
 * creates the engine and queues boot() behind a frame; boot() starts the engine, and the outcome
 * arrives in finishBoot() or fail().
 */
#include "scenes/ui/scene_view.h"

#include <exception>
#include <utility>

#include <QPointer>

#include "engine/engine_render_size.h"
#include "engine/kessal_engine.h"
#include "engine/ui/engine_viewport.h"
#include "engine/ui/own_engine.h"
#include "scenes/ui/scenes_theme.h"
#include "widgets/widget_mounted.h"

SceneView::SceneView(std::int32_t sceneIndex, QString scenesDir, QWidget* parent)
    : QWidget(parent),
      m_sceneIndex(sceneIndex),
      m_scenesDir(std::move(scenesDir)),
      m_viewport(new EngineViewport(this)) {
    // The runner page's near-black, so the view and the page around it are one dark ground.
    m_viewport->setBackdrop(AppColors::kSceneRunnerPage);
    m_viewport->setStatus(QString::fromUtf8("starting…"));
}

SceneView::~SceneView() {
    // The viewport goes first, with its ticker and the frame on screen; then the engine is ended.
    delete m_viewport;
    m_viewport = nullptr;
    m_engine.close();
}

void SceneView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_viewport->setGeometry(rect());
}

void SceneView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later shows do nothing, whether the engine exists or its creation has failed; there is no
    // second attempt.
    if (m_engine || m_phase != SceneViewPhase::created) {
        return;
    }
    try {
        m_engine.create();
    } catch (const std::exception& error) {
        // Caught here because an exception must not leave a Qt event handler.
        fail(QString::fromStdString(error.what()));
        return;
    }
    m_viewport->setEngine(m_engine.get());
    m_viewport->ticker().afterFrame([this] { boot(); });
}

void SceneView::boot() {
    // This runs later than showEvent(), so the conditions are checked again: the view may have
    // gone from the screen or the phase moved on.
    if (!widgetMounted(this) || !m_engine || m_phase != SceneViewPhase::created) {
        return;
    }
    m_phase = SceneViewPhase::booting;
    const double ratio = devicePixelRatioF();
    // Measured from the window, not from this widget. The same rounded size goes to the viewport
    // and to the engine, so the two agree.
    const QSize pixels = sceneGalleryPixelSize(window()->width(), window()->height(), ratio).toSize();
    m_viewport->setRenderSize(pixels);
    m_viewport->setStatus(QString::fromUtf8("KessalInit…"));
    m_engine.boot(this, {.start =
                             [this, pixels, ratio] {
                                 return m_engine->bootSceneAsync(static_cast<std::uint32_t>(pixels.width()),
                                                                 static_cast<std::uint32_t>(pixels.height()),
                                                                 m_scenesDir.toStdString(), m_sceneIndex, ratio);
                             },
                         .finished = [this](int code) { finishBoot(code); },
                         .failed = [this](const QString& message) { fail(message); },
                         .mounted = [view = QPointer<QWidget>(this)] { return widgetMounted(view); }});
}

void SceneView::finishBoot(int code) {
    // Zero means success; any other code is turned into text by the engine.
    if (code != 0) {
        fail(QString::fromStdString(m_engine->bootError(code)));
        return;
    }
    m_phase = SceneViewPhase::ready;
    m_viewport->setStatus(QString::fromUtf8("loading scene…"));
    m_viewport->setReady(true);
    // Emitted last, so a slot already finds the phase ready and the viewport switched over.
    emit ready();
}

// Final, because showEvent() and boot() both go on only from the created phase.
void SceneView::fail(const QString& status) {
    m_phase = SceneViewPhase::failed;
    m_viewport->setStatus(status);
}

#include "moc_scene_view.cpp"
