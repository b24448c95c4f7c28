/*
 * Lays out a fixed-height row of controls with a collapsible row of counters beneath it, and cuts
 * the widget's mask down to the controls that show. State arrives from the world through setState
 * and from the user through toggleResources; both end in applyState, which fills the toggle and
 * the counters, shows or hides their slots and sets the height. The mask is rebuilt separately,
 * from this widget's own resizes and from an event filter on the controls. The speaker icon has
 * its own path, from the audio store's change signal.
 */
#include "multiverse/ui/multiverse_top_chrome.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QRegion>
#include <QVBoxLayout>

#include "app/audio_store.h"
#include "app/dev_tools_store.h"
#include "app/ui/audio_icons.h"
#include "app/ui/fps_overlay.h"
#include "base/app_palette.h"
#include "multiverse/ui/planet_resource_hud.h"
#include "multiverse/ui/planet_resource_toggle_button.h"
#include "multiverse/ui/world_bar_button.h"
#include "multiverse/ui/world_icons.h"
#include "multiverse/world_top_chrome_rules.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr int kChromeSideMargin = 12;
constexpr int kChromeGap = 8;

}  // namespace

MultiverseTopChrome::MultiverseTopChrome(MultiverseTopChromeActions actions, QWidget* parent)
    : MultiverseTopChrome(std::move(actions), AudioStore::instance(), DevToolsStore::instance(), parent) {}

// The children are created without a parent here; the layouts built in the body put them into this
// widget's tree, which then owns them.
MultiverseTopChrome::MultiverseTopChrome(MultiverseTopChromeActions actions, AudioStore& audio, DevToolsStore& devTools,
                                         QWidget* parent)
    : QWidget(parent),
      m_audioStore(audio),
      m_fps(new FpsOverlay(devTools)),
      m_toggleSlot(new QWidget),
      m_toggle(new PlanetResourceToggleButton([this] { toggleResources(); })),
      m_audio(new WorldBarButton(QIcon(), tr("Audio"), std::move(actions.onAudio))),
      m_tune(new WorldBarButton(glyphIcon(world_icons::tune(), AppColors::withAlpha(AppColors::kWhite, 0.9)),
                                tr("Planet settings"), std::move(actions.onTune))),
      m_hudSlot(new QWidget),
      m_hud(new PlanetResourceHud) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget;
    bar->setFixedHeight(kBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(kChromeSideMargin, 0, kChromeSideMargin, 0);
    row->setSpacing(0);
    row->addWidget(m_fps, 0, Qt::AlignVCenter);
    auto* toggleRow = new QHBoxLayout(m_toggleSlot);
    // The gap before the toggle is a margin inside its slot, so hiding the slot removes the gap
    // together with the button.
    toggleRow->setContentsMargins(kChromeGap, 0, 0, 0);
    toggleRow->addWidget(m_toggle);
    row->addWidget(m_toggleSlot, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_audio, 0, Qt::AlignVCenter);
    row->addSpacing(kChromeGap);
    row->addWidget(m_tune, 0, Qt::AlignVCenter);
    column->addWidget(bar);

    auto* hudRow = new QHBoxLayout(m_hudSlot);
    hudRow->setContentsMargins(kChromeSideMargin, 0, kChromeSideMargin, 0);
    hudRow->addWidget(m_hud);
    hudRow->addStretch(1);
    column->addWidget(m_hudSlot);

    for (QWidget* control :
         {static_cast<QWidget*>(m_fps), static_cast<QWidget*>(m_toggle), static_cast<QWidget*>(m_audio),
          static_cast<QWidget*>(m_tune), static_cast<QWidget*>(m_hud)}) {
        // A control can move, grow or vanish while this widget keeps its size, and resizeEvent
        // would miss that. The filter catches those cases for the mask.
        control->installEventFilter(this);
    }
    connect(&m_audioStore, &JsonStore::changed, this, &MultiverseTopChrome::syncAudioIcon);
    syncAudioIcon();
    // Comes last because it writes to the layout of m_hudSlot and measures the finished column.
    applyState();
}

int MultiverseTopChrome::reserveHeight(int topInset) {
    return topChromeReserveHeight(topInset);
}

// A layout whose items do not trade width for height answers −1 to heightForWidth, so the size
// hint stands in for it then.
int MultiverseTopChrome::heightAt(int width) const {
    return hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
}

void MultiverseTopChrome::setState(const MultiverseTopChromeState& state) {
    m_state = state;
    applyState();
}

// isVisibleTo asks whether the slot would show if this widget did, so the answer holds before the
// bar itself is on screen.
int MultiverseTopChrome::countersBottomAt(int width) const {
    return m_hudSlot->isVisibleTo(this) ? heightAt(width) : 0;
}

void MultiverseTopChrome::setCountersRightReserve(int reserve) {
    if (reserve != m_countersRightReserve) {
        m_countersRightReserve = reserve;
        applyState();
    }
}

// The signal goes out after applyState, so a listener that asks for the height or resourcesOpen()
// gets the new values.
void MultiverseTopChrome::toggleResources() {
    m_resourcesOpen = !m_resourcesOpen;
    applyState();
    emit resourcesToggled();
}

void MultiverseTopChrome::applyState() {
    // The visible parts depend on both flags, and hiding the resources leaves m_resourcesOpen
    // untouched. That is how the unfolded state survives a spell with showResources off.
    const TopChromeResourceParts parts = topChromeResourceParts(m_state.showResources, m_resourcesOpen);
    m_toggle->setState({.expanded = m_resourcesOpen,
                        .counts = m_state.counts,
                        .currentBiome = m_state.currentBiome,
                        .collecting = m_state.collecting});
    m_hud->setState({.counts = m_state.counts,
                     .currentBiome = m_state.currentBiome,
                     .collecting = m_state.collecting,
                     .collectBiomeId = m_state.collectBiomeId,
                     .showHint = m_state.showHint});
    m_toggleSlot->setVisible(parts.toggle);
    m_hudSlot->setVisible(parts.chips);
    // Under the spin row when it shows, as the other overlays under the bar.
    const int hudTop = topChromeOverlayTop(0, m_state.spinRow) - topChromeReserveHeight(0);
    // The reserve adds to the normal side margin: a reserve of 100 gives a right margin of 112,
    // and the counters wrap in what is left.
    m_hudSlot->layout()->setContentsMargins(kChromeSideMargin, hudTop, kChromeSideMargin + m_countersRightReserve, 0);
    // The world sets the width; the height follows the chips.
    resize(width(), heightAt(width()));
}

void MultiverseTopChrome::syncAudioIcon() {
    const bool active = m_audioStore.topBarAudioActive();
    m_audio->setIcon(active ? audio_icons::speakerWithWaves(QColor::fromRgb(AppColors::kAudioOn))
                            : audio_icons::speakerCrossedOut(QColor::fromRgb(AppColors::kAudioOff)));
    m_audio->update();
}

void MultiverseTopChrome::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    maskToControls();
}

// Only observes: the result comes from the base class, so the controls still receive these events.
bool MultiverseTopChrome::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            maskToControls();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

// The controls sit at different depths, some inside slots, so each rectangle is mapped to this
// widget's coordinates before it joins the region. A control in a hidden slot counts as hidden
// too. The mask clips painting as well as input, so anything drawn outside these rectangles would
// not appear.
void MultiverseTopChrome::maskToControls() {
    QRegion controls;
    for (const QWidget* control :
         {static_cast<QWidget*>(m_fps), static_cast<QWidget*>(m_toggle), static_cast<QWidget*>(m_audio),
          static_cast<QWidget*>(m_tune), static_cast<QWidget*>(m_hud)}) {
        if (control->isVisibleTo(this)) {
            controls += QRect(control->mapTo(this, QPoint(0, 0)), control->size());
        }
    }
    // An empty mask would take none away: a point off the bar stands in for nothing.
    setMask(controls.isEmpty() ? QRegion(-1, -1, 1, 1) : controls);
}

#include "moc_multiverse_top_chrome.cpp"
