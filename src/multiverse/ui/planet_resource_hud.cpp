/*
 * Groups the resource counters on a dark rounded panel with a hint below them. The constructor
 * creates a fixed set of chips, and each later state only hands them new values, so the pointers
 * given out by chips() keep pointing at the same widgets. The rules for what a chip shows and when
 * the hint appears are asked from helper functions; this class passes the answers on.
 */
#include "multiverse/ui/planet_resource_hud.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "multiverse/ui/planet_resource_chip.h"
#include "multiverse/ui/world_theme.h"
#include "widgets/wrap_layout.h"

PlanetResourceHud::PlanetResourceHud(QWidget* parent)
    : QWidget(parent), m_hint(new QLabel(tr("Walk onto glowing node to collect"))) {
    // The chips wrap onto a second row where the window is too narrow for one: the height follows the width.
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(6);
    auto* row = new WrapLayout(6);
    // The loop variable is a reference to the array's slot, so the assignment fills m_chips
    // itself.
    for (PlanetResourceChip*& chip : m_chips) {
        chip = new PlanetResourceChip;
        row->addWidget(chip);
    }
    column->addLayout(row);
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setFont(AppFonts::kRegular11.applyTo(m_hint->font()));
    m_hint->setStyleSheet("color: " + AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.5)) + ";");
    column->addWidget(m_hint);
    setState({});
}

void PlanetResourceHud::setState(const PlanetResourceHudState& state) {
    const std::vector<ResourceChipState> chips =
        resourceHudChips(state.counts, state.currentBiome, state.collecting, state.collectBiomeId);
    // The lookup is unchecked: resourceHudChips must give at least one entry per chip, also for
    // the empty counts of the constructor's call.
    for (std::size_t index = 0; index < m_chips.size(); ++index) {
        m_chips[index]->setState(chips[index]);
    }
    m_hint->setVisible(resourceHudShowsHint(state.collecting, state.showHint));
}

bool PlanetResourceHud::hintShown() const {
    // Asks whether the hint would show if the HUD did, so the answer holds while the HUD itself is
    // hidden.
    return m_hint->isVisibleTo(this);
}

void PlanetResourceHud::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(AppColors::kResourcePanel));
    painter.drawRoundedRect(QRectF(rect()), AppRadii::kCorner14, AppRadii::kCorner14);
}

#include "moc_planet_resource_hud.cpp"
