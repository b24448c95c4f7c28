/*
 * Lays a scene view over the whole page and stacks the top bar, the bottom panel and the loading
 * label on it. The children overlap, so placeChrome() positions them by hand instead of a layout.
 * When the view emits ready, onViewReady() keeps its engine and fills the bar and the panel with
 * widgets that work on it.
 */
#include "scenes/ui/scene_runner_page.h"

#include <utility>

#include <QLabel>
#include <QPalette>

#include "app/ui/fps_overlay.h"
#include "engine/ui/kessal_engine_scope.h"
#include "scenes/ui/scene_control_pad.h"
#include "scenes/ui/scene_runner_bottom_panel.h"
#include "scenes/ui/scene_runner_top_bar.h"
#include "scenes/ui/scene_view.h"
#include "scenes/ui/scenes_theme.h"
#include "widgets/app_dialog.h"
#include "widgets/plain_label.h"

namespace {

// "Loading scene…" stands this far above the bottom edge.
constexpr int kLoadingAboveBottom = 170;
constexpr double kLoadingOpacity = 0.5;

}  // namespace

SceneRunnerPage::SceneRunnerPage(std::int32_t sceneIndex, QString title, QString scenesDir, QWidget* parent)
    : QWidget(parent),
      m_view(new SceneView(sceneIndex, std::move(scenesDir), this)),
      m_topBar(new SceneRunnerTopBar(std::move(title), this)),
      m_bottom(new SceneRunnerBottomPanel(this)),
      m_loading(plainLabel(QString::fromUtf8("Loading scene…"), AppFonts::kRegular12,
                           AppColors::withAlpha(AppColors::kWhite, kLoadingOpacity), this)) {
    QPalette page = palette();
    page.setColor(QPalette::Window, QColor::fromRgba(AppColors::kSceneRunnerPage));
    setPalette(page);
    setAutoFillBackground(true);

    m_loading->setWordWrap(false);
    m_loading->setAlignment(Qt::AlignCenter);
    // Lets pointer events pass to what lies under the label, which spans the full page width.
    m_loading->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_topBar, &SceneRunnerTopBar::backClicked, this, [this] { closeRoute(this); });
    connect(m_view, &SceneView::ready, this, &SceneRunnerPage::onViewReady);
}

void SceneRunnerPage::onViewReady() {
    m_engine = m_view->engine();
    m_ready = true;
    m_topBar->setTrailing(new KessalEngineScope(m_engine, new FpsOverlay));
    m_bottom->setContent(new KessalEngineScope(m_engine, new SceneControlPad));
    m_loading->hide();
    // The panel's size hint can differ now that the pad has replaced the empty box, and no resize
    // of the page announces that.
    placeChrome();
}

void SceneRunnerPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeChrome();
}

// Each raise() puts its widget above those raised before, so the loading label ends up on top.
void SceneRunnerPage::placeChrome() {
    m_view->setGeometry(rect());
    m_topBar->setGeometry(0, 0, width(), SceneRunnerTopBar::kHeight);
    m_topBar->raise();
    const int panel = m_bottom->sizeHint().height();
    m_bottom->setGeometry(0, height() - panel, width(), panel);
    m_bottom->raise();
    const int loading = m_loading->sizeHint().height();
    // The label's middle, not its edge, sits at the given distance: in a page 800 high, a label of
    // 16 starts at 800 - 170 - 8 = 622.
    m_loading->setGeometry(0, height() - kLoadingAboveBottom - loading / 2, width(), loading);
    m_loading->raise();
}

#include "moc_scene_runner_page.cpp"
