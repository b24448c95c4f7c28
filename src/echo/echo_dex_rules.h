#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "echo/echo_trait.h"

// What the dex tab, its cards and the trait detail sheet show, as functions of the codex entries.

// Whether the tab shows the empty-codex view alone: no entry passes and nothing is searched for (an empty codex).
// A search that matches nothing keeps the search field and an empty grid.
bool echoDexShowsEmptyCodex(bool noEntries, const std::string& search);

// Grid columns for the width available to the grid: 5 from 900, 4 from 680, 3 from 480, 2 below.
int echoDexColumns(double width);

// Where the grid puts its cells for a width: columns by echoDexColumns, cells 8 apart both ways and 0.82 times as
// wide as they are high.
struct EchoDexGridGeometry {
    int columns = 2;
    double cellWidth = 0.0;
    double cellHeight = 0.0;
    // The height of all rows of `count` cells, spacing included.
    double heightFor(int count) const;
    // The top-left corner of the cell at the index.
    double xOf(int index) const;
    double yOf(int index) const;
};
inline constexpr double kEchoDexCellSpacing = 8.0;
inline constexpr double kEchoDexCellAspect = 0.82;
EchoDexGridGeometry echoDexGridGeometry(double width);
// A grid of a fixed number of columns, cells 8 apart both ways and `aspect` times as wide as they are high.
EchoDexGridGeometry echoFixedGridGeometry(double width, int columns, double aspect);

// "#" and the codex number padded with zeros to three digits: "#007", "#1234".
std::string echoDexNumberText(std::int64_t number);
// The card's capture count chip: "×2".
std::string echoCaptureCountChip(std::int64_t count);

// The card's name: an emoji persona with a destruction power shows the power's name over its title; any other
// trait its display label alone (an empty title).
struct EchoDexCardName {
    std::string name;
    std::string title;
    bool operator==(const EchoDexCardName&) const = default;
};
EchoDexCardName echoDexCardName(const EchoTrait& trait);
// The card's last line: biome and role.
std::string echoDexBiomeRoleLine(const EchoTrait& trait);

// The detail sheet's title: "#", the unpadded codex number, a space and the label echoTraitDisplayLabel gives.
std::string echoTraitDetailTitle(const EchoTrait& trait);
// The detail sheet's chips: biome, role, "Hue <hue>" and "<count> captured".
std::array<std::string, 4> echoTraitDetailChips(const EchoCodexEntry& entry);
