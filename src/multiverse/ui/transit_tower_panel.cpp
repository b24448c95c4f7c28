/*
 * Fills a generic prompt card with the transit tower's texts, icons and callbacks, then writes the
 * destination into its two value rows on each setState.
 */
#include "multiverse/ui/transit_tower_panel.h"

#include <utility>

#include "multiverse/surface_prompt_rules.h"
#include "multiverse/ui/world_icons.h"

// The base card takes the dismiss callback before the confirm one, the reverse of the order here.
// Both have the same type, so a mix-up would still compile.
TransitTowerPanel::TransitTowerPanel(std::function<void()> onTravel, std::function<void()> onStay, QWidget* parent)
    : PlanetPromptCard({.icon = world_icons::transitHub(),
                        .title = tr("Transit tower"),
                        .question = tr("Travel to the neighboring planet?"),
                        .rowLabels = {tr("Coordinates"), tr("Planet type")},
                        .dismissLabel = tr("Stay"),
                        .confirmLabel = tr("Travel"),
                        .confirmIcon = world_icons::rocket(),
                        .maxWidth = 280},
                       std::move(onStay), std::move(onTravel), parent) {
    setState({});
}

void TransitTowerPanel::setState(const TransitTowerPanelState& state) {
    // Row numbers follow the order of rowLabels above: 0 is the coordinates, 1 the planet type.
    setRowValue(0, cellCoordinatesText(state.destX, state.destY, state.destZ));
    setRowValue(1, planetKindName(state.destBiome));
}

#include "moc_transit_tower_panel.cpp"
