/*
 * Places a shaded top bar and an optional bottom HUD over a scene, and masks the widget down to
 * those two layers. Neither layer is in a layout of this widget, so placeLayers sets their
 * geometry and the mask together; resizes, layout requests, show events and setBottomHud all lead
 * to it. Button clicks look up their callback in m_actions, while setState changes the title and
 * swaps the play and pause buttons.
 */
#include "multiverse/ui/patch_scene_chrome.h"

#include <utility>

#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>

#include "app/ui/fps_overlay.h"
#include "multiverse/surface_prompt_rules.h"
#include "multiverse/ui/world_bar_button.h"
#include "multiverse/ui/world_icons.h"
#include "multiverse/ui/world_theme.h"
#include "widgets/app_glyphs.h"
#include "widgets/glyph_icon.h"
#include "widgets/menu_icons.h"

namespace {

constexpr int kPatchBarHeight = 60;
constexpr int kPatchBarShadeHeight = 84;

// The bar's shade: dark at the top edge, clear below the buttons.
class PatchSceneBar final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0, QColor::fromRgba(AppColors::kPatchSceneBarShade));
        shade.setColorAt(1, Qt::transparent);
        painter.fillRect(rect(), shade);
    }
};

}  // namespace

// The scene's title, centred and cut with an ellipsis to the width it gets.
class PatchSceneTitle final : public QWidget {
public:
    PatchSceneTitle() {
        setFont(AppFonts::kBold16.applyTo(font()));
        // The ignored width lets the row shrink the title below its text width, which is when the
        // ellipsis appears. It is also why setText only needs a repaint and no new layout.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    void setText(const QString& text) {
        m_text = text;
        update();
    }
    const QString& text() const { return m_text; }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(m_text), fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QColor::fromRgba(AppColors::kWhite));
        painter.drawText(rect(), Qt::AlignCenter, fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    QString m_text;
};

PatchSceneChrome::PatchSceneChrome(PatchSceneChromeActions actions, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)) {
    const QColor white = QColor::fromRgba(AppColors::kWhite);
    m_topBar = new PatchSceneBar;
    m_topBar->setParent(this);
    auto* row = new QHBoxLayout(m_topBar);
    // The bar widget is 84 high but its buttons belong in the upper 60. The bottom margin of 84 −
    // 60 + 10 = 34 leaves them 40 pixels, from y 10 to 50.
    row->setContentsMargins(12, 10, 12, kPatchBarShadeHeight - kPatchBarHeight + 10);
    row->setSpacing(8);
    // Takes a pointer to a member of the actions, so one lambda serves each button and the
    // callback is looked up at the click. An unset callback does nothing.
    const auto act = [this](std::function<void()> PatchSceneChromeActions::*action) {
        return [this, action] {
            // A copy: the world may rebuild the chrome from inside the callback.
            const std::function<void()> run = m_actions.*action;
            if (run) {
                run();
            }
        };
    };
    auto* back = new WorldBarButton(glyphIcon(menu_icons::backArrow(), white), tr("Back to planet"),
                                    act(&PatchSceneChromeActions::onBack));
    back->setObjectName("patchBack");
    row->addWidget(back);
    m_title = new PatchSceneTitle;
    // The only item with a stretch, so the title gets the width the buttons and the frame-rate
    // overlay leave.
    row->addWidget(m_title, 1);
    m_play =
        new WorldBarButton(glyphIcon(app_glyphs::play(), white), tr("Play"), act(&PatchSceneChromeActions::onPlay));
    m_play->setObjectName("patchPlay");
    row->addWidget(m_play);
    m_pause =
        new WorldBarButton(glyphIcon(world_icons::pause(), white), tr("Pause"), act(&PatchSceneChromeActions::onPause));
    m_pause->setObjectName("patchPause");
    row->addWidget(m_pause);
    auto* restart = new WorldBarButton(glyphIcon(world_icons::restart(), white), tr("Restart"),
                                       act(&PatchSceneChromeActions::onRestart));
    restart->setObjectName("patchRestart");
    row->addWidget(restart);
    row->addWidget(new FpsOverlay);
    // Makes play and pause exclusive from the start; until a state is applied neither is hidden.
    // It needs the title and both buttons to exist.
    setState({});
}

void PatchSceneChrome::setState(const PatchSceneChromeState& state) {
    m_title->setText(patchSceneBarTitle(state.sceneTitle));
    m_play->setVisible(!state.playing);
    m_pause->setVisible(state.playing);
}

// Takes over the given widget; null removes the current one, and passing the same one again keeps
// it. A replaced HUD is hidden at once because deleteLater removes it only when control returns to
// the event loop.
void PatchSceneChrome::setBottomHud(QWidget* hud) {
    if (m_hud != nullptr && m_hud != hud) {
        m_hud->deleteLater();
        m_hud->hide();
    }
    m_hud = hud;
    if (hud != nullptr) {
        hud->setParent(this);
        hud->installEventFilter(this);
        // Changing a widget's parent hides it, so it has to be shown again explicitly.
        hud->show();
    }
    placeLayers();
}

QString PatchSceneChrome::title() const {
    return m_title->text();
}

void PatchSceneChrome::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeLayers();
}

bool PatchSceneChrome::event(QEvent* event) {
    // The HUD asks for another size after a change of its state; shown, it has taken its place.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
        placeLayers();
    }
    return handled;
}

// A change inside the HUD's own layout is reported to the HUD and not to this widget, so event()
// alone would miss it. The comparison with m_hud leaves out a replaced HUD still waiting for
// deletion.
bool PatchSceneChrome::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_hud && event->type() == QEvent::LayoutRequest) {
        placeLayers();
    }
    return QWidget::eventFilter(watched, event);
}

void PatchSceneChrome::placeLayers() {
    m_topBar->setGeometry(0, 0, width(), kPatchBarShadeHeight);
    // Takes in the full 84 pixels of the bar, not just the buttons, because a mask clips painting
    // too and would cut off the shade.
    QRegion input(m_topBar->geometry());
    if (m_hud != nullptr) {
        // The HUD gets the height it asks for, up to the whole widget. In a height of 800, a hint
        // of 120 puts it at y 680.
        const int hudHeight = std::min(m_hud->sizeHint().height(), height());
        m_hud->setGeometry(0, height() - hudHeight, width(), hudHeight);
        // Only where the HUD takes input itself (its controls, when it is masked).
        input += m_hud->mask().isEmpty() ? QRegion(m_hud->geometry()) : m_hud->mask().translated(m_hud->pos());
    }
    setMask(input);
}

#include "moc_patch_scene_chrome.cpp"
