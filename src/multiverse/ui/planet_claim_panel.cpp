/*
 * Supplies a generic prompt card with the texts for claiming a planet, and turns a cell position
 * and a planet kind into its two rows of facts.
 */
#include "multiverse/ui/planet_claim_panel.h"

#include <utility>

#include "multiverse/surface_prompt_rules.h"
#include "multiverse/ui/world_icons.h"

// The base takes the dismissing callback before the confirming one, the reverse of this
// constructor, so the two swap places here.
PlanetClaimPanel::PlanetClaimPanel(std::function<void()> onClaim, std::function<void()> onDismiss, QWidget* parent)
    : PlanetPromptCard({.icon = world_icons::flag(),
                        .title = tr("Unclaimed planet"),
                        .question = tr("Would you like to claim this planet?"),
                        .rowLabels = {tr("Coordinates"), tr("Planet type")},
                        .dismissLabel = tr("Not now"),
                        .confirmLabel = tr("Claim planet"),
                        .confirmIcon = world_icons::flag(),
                        .maxWidth = 300},
                       std::move(onDismiss), std::move(onClaim), parent) {
    setState({});
}

void PlanetClaimPanel::setState(const PlanetClaimPanelState& state) {
    // Row indices follow the order of rowLabels above.
    setRowValue(0, cellCoordinatesText(state.cellX, state.cellY, state.cellZ));
    setRowValue(1, planetKindName(state.biome));
}

#include "moc_planet_claim_panel.cpp"
