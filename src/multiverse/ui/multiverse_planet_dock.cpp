/*
 * Lays out a row of round slot buttons over a painted pill and rebuilds that row whenever setState
 * receives a state that differs from the shown one. A rebuild derives the metrics from the window
 * width, makes one slot per spec and fixes the widget's size from the row's width and the slot
 * heights. Taps leave through the action callbacks; a Browse tap changes nothing here until the
 * owner passes the new sheet back through setState. Painting and placement reuse the metrics and
 * height left by the last rebuild.
 */
#include "multiverse/ui/multiverse_planet_dock.h"

#include <algorithm>
#include <utility>

#include <QHBoxLayout>
#include <QPainter>

#include "multiverse/ui/multiverse_dock_slot.h"
#include "multiverse/world_palette.h"
#include "widgets/cached_drop_shadow_effect.h"

namespace {

constexpr int kDockPadX = 10;

QColor dockAccent(DockSlotKind kind) {
    return QColor::fromRgb(kind == DockSlotKind::chat ? AppColors::kChatPurple : AppColors::kWorldCyan);
}

}  // namespace

MultiversePlanetDock::MultiversePlanetDock(MultiversePlanetDockActions actions, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)), m_row(new QHBoxLayout(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_row->setContentsMargins(kDockPadX, 0, kDockPadX, 0);
    // Drawn once per size and state: the world under the dock moves every frame, the dock does not.
    auto* shadow = new CachedDropShadowEffect(*this);
    shadow->setOffset(0, 4);
    shadow->setBlurRadius(18);
    shadow->setColor(AppColors::withAlpha(AppColors::kBlack, 0.35));
    // Passes the member itself: m_built is still false, so the equality check does not skip this
    // first build.
    setState(m_state);
}

void MultiversePlanetDock::setState(const MultiversePlanetDockState& state) {
    if (m_built && state == m_state) {
        return;
    }
    m_built = true;
    m_state = state;
    m_metrics = PlanetDockMetrics::forWidth(state.windowWidth);
    for (MultiverseDockSlot* slot : m_slots) {
        // Later: the tap that led here may still be inside the slot.
        m_row->removeWidget(slot);
        slot->hide();
        slot->deleteLater();
    }
    // The old slots live on until the event loop deletes them, but slotButtons() must list just
    // the new ones.
    m_slots.clear();
    m_row->setSpacing(m_metrics.slotGap);
    // Starting at the dock height caps shortest there. With no slots tallest stays 0, so the dock
    // is simply as high as the pill.
    int shortest = m_metrics.dockHeight;
    int tallest = 0;
    for (const DockSlotSpec& spec :
         dockSlots(m_metrics, state.enabled, state.activeSheet, state.showPlay, state.showChat)) {
        std::function<void()> tap;
        switch (spec.kind) {
            case DockSlotKind::chat:
                tap = m_actions.onChat;
                break;
            case DockSlotKind::play:
                tap = m_actions.onPlay;
                break;
            case DockSlotKind::browse:
                // What a Browse tap asks for depends on the sheet already open, so it goes through
                // setSheet; Chat and Play use the owner's callbacks as they are.
                tap = [this] { setSheet(MultiverseDockSheet::browse); };
                break;
        }
        auto* slot = new MultiverseDockSlot(spec, dockAccent(spec.kind), std::move(tap));
        m_slots.push_back(slot);
        shortest = std::min(shortest, slot->sizeHint().height());
        tallest = std::max(tallest, slot->sizeHint().height());
    }
    // Slots that fit sit in the pill's middle. Labelled ones line up at the bottom, the Play button rising above
    // the pill where it is taller.
    const bool fits = tallest <= m_metrics.dockHeight;
    // With a dock height of 64 and slots 48 and 80 high, bottom is (64 - 48) / 2 = 8 and the dock
    // becomes 80 + 8 = 88 high. The short slot is then centred in the pill and the tall one rises
    // 24 above it.
    const int bottom = fits ? 0 : std::max(0, (m_metrics.dockHeight - shortest) / 2);
    m_row->setContentsMargins(kDockPadX, 0, kDockPadX, bottom);
    for (MultiverseDockSlot* slot : m_slots) {
        m_row->addWidget(slot, 0, fits ? Qt::AlignVCenter : Qt::AlignBottom);
        // Counted by the layout at once, not only after the queued show of a new child.
        slot->show();
    }
    m_height = fits ? m_metrics.dockHeight : tallest + bottom;
    m_row->invalidate();
    setFixedSize(sizeHint());
    update();
}

void MultiversePlanetDock::setSheet(MultiverseDockSheet sheet) {
    // An empty result means the tap asks for no change. m_state is left alone, since the owner
    // decides whether the sheet really changes.
    const std::optional<MultiverseDockSheet> next = dockSheetAfterTap(m_state.enabled, m_state.activeSheet, sheet);
    if (next && m_actions.onSheetChanged) {
        m_actions.onSheetChanged(*next);
    }
}

QSize MultiversePlanetDock::sizeHint() const {
    return {m_row->sizeHint().width(), m_height};
}

QRect MultiversePlanetDock::pillRect() const {
    // Measured up from the bottom edge: a dock 88 high with a 64 high pill starts the pill at y =
    // 24.
    return {0, height() - m_metrics.dockHeight, width(), m_metrics.dockHeight};
}

// The gap is measured from the bottom edge, which the pill shares, so a taller Play button extends
// the rectangle upward and the pill stays in place.
QRect MultiversePlanetDock::geometryIn(const QSize& area, int bottomInset) const {
    const QSize size = sizeHint();
    return {(area.width() - size.width()) / 2,
            area.height() - bottomInset - PlanetDockMetrics::kBottomGap - size.height(), size.width(), size.height()};
}

int MultiversePlanetDock::reserveHeight(double windowWidth, int bottomInset) {
    return PlanetDockMetrics::forWidth(windowWidth).reserveHeight(bottomInset);
}

void MultiversePlanetDock::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the 1 pixel outline inside the widget and centred on
    // whole pixels, so it is not smeared over two.
    const QRectF pill = QRectF(pillRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = pill.height() / 2;
    // A dark wash stands in for blurring the world behind the pill.
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::withAlpha(AppColors::kBlack, 0.3));
    painter.drawRoundedRect(pill, radius, radius);
    painter.setPen(QPen(AppColors::withAlpha(AppColors::kWhite, 0.2), 1));
    painter.setBrush(AppColors::withAlpha(AppColors::kWhite, 0.07));
    painter.drawRoundedRect(pill, radius, radius);
}

#include "moc_multiverse_planet_dock.cpp"
