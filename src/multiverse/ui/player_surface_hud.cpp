/*
 * Lays the surface controls along the bottom of the world and turns their clicks into engine
 * actions or callbacks. Each setState call derives metrics and a model from the new state, writes
 * the model to widgets that mostly live as long as the HUD, and then places the row. Only the move
 * controls are made and dropped on the way. Placing also sets the widget's mask, so any change to
 * what is shown, or to its size, must end in placeRow. Clicks go through tap, which catches
 * standard exceptions from engine calls and records them.
 */
#include "multiverse/ui/player_surface_hud.h"

#include <algorithm>
#include <exception>
#include <utility>

#include <QHBoxLayout>
#include <QLabel>
#include <QRegion>
#include <QVBoxLayout>

#include "base/when_finished.h"
#include "echo/ui/echo_actions.h"
#include "engine/kessal_engine.h"
#include "engine/ui/kessal_engine_scope.h"
#include "multiverse/ui/player_surface_hud_button.h"
#include "multiverse/ui/world_theme.h"

namespace {

constexpr int kHudButtonGap = 6;
constexpr int kHudStickGap = 8;
constexpr int kHudOrbitLift = 8;
constexpr int kHudStatusGap = 6;
// Room round the Destroy button for its glow.
constexpr int kHudGlowReach = 12;

// Plain text keeps markup characters in a line from being read as rich text.
QLabel* hudLine(const AppTextStyle& style, double opacity) {
    auto* line = new QLabel;
    line->setTextFormat(Qt::PlainText);
    line->setFont(style.applyTo(line->font()));
    line->setStyleSheet("color: " + AppColors::css(AppColors::withAlpha(AppColors::kWhite, opacity)) + ";");
    return line;
}

}  // namespace

PlayerSurfaceHud::PlayerSurfaceHud(PlayerSurfaceHudActions actions, QWidget* parent)
    : QWidget(parent),
      m_actions(std::move(actions)),
      m_row(new QWidget(this)),
      m_partyLayout(new QVBoxLayout),
      m_railLayout(new QVBoxLayout),
      m_status(hudLine(AppFonts::kBold11, 0.82)),
      m_tags(hudLine(AppFonts::kRegular10, 0.5)) {
    setAttribute(Qt::WA_TranslucentBackground);
    // The buttons below are constructed from this model's specs, so it has to exist first.
    m_model = playerSurfaceHudModel(std::nullopt, m_metrics, false, false);

    m_partyLayout->setSpacing(0);
    // The stretch takes the spare height and pushes everything after it to the bottom.
    m_partyLayout->addStretch(1);
    m_partyLayout->addWidget(m_status);
    m_partyLayout->addWidget(m_tags);
    m_partyLayout->addSpacing(kHudStatusGap);
    auto* partyRow = new QHBoxLayout;
    partyRow->setSpacing(kHudButtonGap);
    for (std::size_t i = 0; i < m_party.size(); ++i) {
        m_party[i] = new PlayerSurfaceHudButton(m_model.party[i]);
        // The action is read at the time of the click, so a later setSpec changes what the button
        // does without a new connection.
        connect(m_party[i], &QAbstractButton::clicked, this, [this, i] { tap(m_party[i]->spec().action); });
        partyRow->addWidget(m_party[i], 0, Qt::AlignBottom);
    }
    partyRow->addStretch(1);
    m_partyLayout->addLayout(partyRow);

    m_railLayout->setSpacing(kHudButtonGap);
    m_railLayout->addStretch(1);
    for (std::size_t i = 0; i < m_rail.size(); ++i) {
        m_rail[i] = new PlayerSurfaceHudButton(m_model.rail[i]);
        connect(m_rail[i], &QAbstractButton::clicked, this, [this, i] { tap(m_rail[i]->spec().action); });
        m_railLayout->addWidget(m_rail[i], 0, Qt::AlignRight);
    }

    // The model may hold no orbit button, so this one starts from a spec of its own.
    m_orbit = new PlayerSurfaceHudButton(
        HudButtonSpec{.action = HudAction::orbit, .label = QStringLiteral("Orbit"), .icon = HudButtonIcon::globe});
    connect(m_orbit, &QAbstractButton::clicked, this, [this] { tap(HudAction::orbit); });
    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(0, 0, 0, kHudOrbitLift);
    middle->addStretch(1);
    middle->addWidget(m_orbit, 0, Qt::AlignHCenter);

    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Adding the layouts to the row's own layout makes m_row the parent of their widgets, which
    // placeRow counts on when it looks for direct children.
    row->addLayout(m_partyLayout);
    row->addLayout(middle, 1);
    row->addLayout(m_railLayout);

    setState(m_state);
}

// The order matters: the model needs the new metrics, and the row can be placed only after
// visibility, texts and move controls are settled.
void PlayerSurfaceHud::setState(const PlayerSurfaceHudState& state) {
    m_state = state;
    m_metrics = PlayerSurfaceHudMetrics::forWidth(state.windowWidth);
    // Orbit is offered only if there is also a callback to carry it out.
    m_model =
        playerSurfaceHudModel(state.poll, m_metrics, state.showMoveControls, state.orbitOffered && m_actions.onOrbit);
    m_status->setVisible(m_model.statusLine.has_value());
    m_status->setText(m_model.statusLine.value_or(QString()));
    m_tags->setVisible(m_model.tagLine.has_value());
    m_tags->setText(m_model.tagLine.value_or(QString()));
    // One loop serves both arrays, so it relies on the rail having as many buttons as the party.
    for (std::size_t i = 0; i < m_party.size(); ++i) {
        m_party[i]->setSpec(m_model.party[i]);
        m_rail[i]->setSpec(m_model.rail[i]);
    }
    // Without an orbit spec the button keeps its last one and is merely hidden.
    if (m_model.orbit) {
        m_orbit->setSpec(*m_model.orbit);
    }
    m_orbit->setVisible(m_model.orbit.has_value());
    syncMoveControls();
    updateGeometry();
    placeRow();
}

// Brings the move controls in line with the state. They are built for either the compact or the
// normal size, so when the window crosses that limit the old ones are removed and the second half
// of the method makes new ones in the same call.
void PlayerSurfaceHud::syncMoveControls() {
    const bool wanted = m_state.showMoveControls && m_actions.makeMoveControls;
    if (m_moveControls != nullptr && (!wanted || m_moveControlsCompact != m_metrics.compact)) {
        // Later: a press that led here may still be inside the stick.
        m_partyLayout->removeWidget(m_moveControls);
        // Deletion waits for the event loop, so hiding takes the old stick out of the mask that
        // placeRow is about to build.
        m_moveControls->hide();
        m_moveControls->deleteLater();
        m_moveControls = nullptr;
        m_moveControlsCompact.reset();
        // The gap before the stick.
        delete m_partyLayout->takeAt(m_partyLayout->count() - 1);
    }
    if (wanted && m_moveControls == nullptr) {
        m_moveControls = m_actions.makeMoveControls(m_metrics.compact);
        // The factory may decline. No gap is added then, and the next setState asks again.
        if (m_moveControls == nullptr) {
            return;
        }
        m_moveControlsCompact = m_metrics.compact;
        // The gap and the stick must stay the layout's last two items: the removal above takes out
        // the stick and then deletes the last item as its gap.
        m_partyLayout->addSpacing(kHudStickGap);
        m_partyLayout->addWidget(m_moveControls, 0, Qt::AlignLeft);
        // A child added to a visible parent stays hidden until it is shown, and placeRow skips
        // hidden controls.
        m_moveControls->show();
    }
}

QSize PlayerSurfaceHud::sizeHint() const {
    const QSize row = m_row->sizeHint();
    // Room above the row for Destroy's glow.
    return {row.width() + 2 * m_metrics.sideMargin,
            kHudGlowReach + row.height() +
                PlayerSurfaceHudMetrics::bottomMargin(m_state.bottomInset, m_state.showMoveControls)};
}

// Spans the full width of the area. With a height of 800, an offset of 20 and a hint 200 high, the
// HUD covers 580 to 780.
QRect PlayerSurfaceHud::geometryIn(const QSize& area, int bottomOffset) const {
    const int height = sizeHint().height();
    return {0, area.height() - bottomOffset - height, area.width(), height};
}

void PlayerSurfaceHud::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeRow();
}

// Centres the row, stands it on the bottom margin and cuts the mask to fit its controls.
void PlayerSurfaceHud::placeRow() {
    const int bottom = PlayerSurfaceHudMetrics::bottomMargin(m_state.bottomInset, m_state.showMoveControls);
    int rowWidth = std::max(0, width() - 2 * m_metrics.sideMargin);
    if (m_metrics.wide) {
        rowWidth = std::min(rowWidth, PlayerSurfaceHudMetrics::kWideRowMaxWidth);
    }
    // Negative when the HUD is lower than the bottom margin: with 10 and 20 it is -10, which puts
    // the row at y = 0, and the max below makes its height 0.
    const int rowHeight = std::min(height() - bottom, m_row->sizeHint().height());
    m_row->setGeometry((width() - rowWidth) / 2, height() - bottom - rowHeight, rowWidth, std::max(0, rowHeight));
    // Laid out now, also while hidden (when the layouts would wait for the event loop to see controls shown,
    // hidden or resized), so the mask and the controls agree.
    for (QLayout* layout : m_row->findChildren<QLayout*>()) {
        // Drops the cached sizes, which could otherwise still describe the controls as they were
        // before.
        layout->invalidate();
    }
    m_row->layout()->setGeometry(m_row->rect());

    // Pointer input reaches the world everywhere but on the controls (and the glow round Destroy).
    QRegion controls;
    // Direct children are enough, as the box of the move controls covers the parts inside them.
    // The two text lines count as controls here too.
    for (QWidget* control : m_row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Relative to the HUD, so the mask comes out right even while the HUD itself is hidden.
        if (control->isVisibleTo(this)) {
            // A control's geometry is relative to the row, the mask to the HUD.
            const QRect box = control->geometry().translated(m_row->pos());
            controls +=
                control == m_rail[0] ? box.adjusted(-kHudGlowReach, -kHudGlowReach, kHudGlowReach, kHudGlowReach) : box;
        }
    }
    // A mask clips drawing as well as input, which is why the glow needs its extra 12 on each
    // side.
    setMask(controls);
}

// Codex, orbit and magnet have paths of their own and return early; every other action runs on the
// engine and then reports the change.
void PlayerSurfaceHud::tap(HudAction action) {
    switch (action) {
        case HudAction::openCodex:
            openCodex();
            return;
        case HudAction::orbit:
            if (m_actions.onOrbit) {
                m_actions.onOrbit();
            }
            return;
        case HudAction::magnet:
            try {
                // Not awaited: the action calls onEchoChanged at its end.
                echoTryMagnetAbsorb(KessalEngineScope::of(this), this, m_actions.onEchoChanged);
                // Says only that starting the action threw nothing, not that it has finished.
                m_edgeFailures.succeeded("hud magnet");
            } catch (const std::exception& error) {
                m_edgeFailures.failed("hud magnet", error);
            }
            return;
        default:
            break;
    }
    try {
        runHudEngineAction(action, *KessalEngineScope::of(this));
        m_edgeFailures.succeeded("hud party");
    } catch (const std::exception& error) {
        // The next poll shows what the engine did.
        m_edgeFailures.failed("hud party", error);
    }
    // Reached after a caught failure too, so the owner is told either way.
    if (m_actions.onEchoChanged) {
        m_actions.onEchoChanged();
    }
}

void PlayerSurfaceHud::openCodex() {
    // One codex page at a time: taps while it opens or stays open are ignored.
    if (m_codexOpen) {
        return;
    }
    try {
        // Before the first poll the page opens on an empty one.
        const QFuture<void> page = openEchoCodexPage(this, KessalEngineScope::of(this), m_actions.onEchoChanged,
                                                     m_state.poll.value_or(EchoPoll::empty()));
        m_edgeFailures.succeeded("hud codex");
        // Set only once opening has not thrown, so a failed attempt leaves the next tap free to
        // try again, and set before the callback is attached, so that the callback's reset comes
        // last.
        m_codexOpen = true;
        whenFinished(page, this, [this](QFuture<void>) { m_codexOpen = false; });
    } catch (const std::exception& error) {
        m_edgeFailures.failed("hud codex", error);
    }
}

#include "moc_player_surface_hud.cpp"
