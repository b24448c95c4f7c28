/*
 * Lays out the dex grid and builds the texts of its cards and detail sheet.
 * echoFixedGridGeometry() turns a width and a column count into a cell size, from which the
 * geometry's methods work out positions and the total height.
 */
#include "echo/echo_dex_rules.h"

#include <algorithm>
#include <cstdio>

#include "echo/echo_emoji_powers.h"
#include "echo/emoji_destruction_power.h"

bool echoDexShowsEmptyCodex(bool noEntries, const std::string& search) {
    return noEntries && search.empty();
}

int echoDexColumns(double width) {
    if (width >= 900) {
        return 5;
    }
    if (width >= 680) {
        return 4;
    }
    if (width >= 480) {
        return 3;
    }
    return 2;
}

double EchoDexGridGeometry::heightFor(int count) const {
    if (count <= 0) {
        return 0.0;
    }
    // Rounds up so that a part-filled last row counts: 7 cells in 3 columns make 3 rows with 2
    // gaps.
    const int rows = (count + columns - 1) / columns;
    return rows * cellHeight + (rows - 1) * kEchoDexCellSpacing;
}

// The remainder is the column and the quotient in yOf() the row, both from 0: index 7 in 3 columns
// is column 1, row 2.
double EchoDexGridGeometry::xOf(int index) const {
    return (index % columns) * (cellWidth + kEchoDexCellSpacing);
}

double EchoDexGridGeometry::yOf(int index) const {
    return (index / columns) * (cellHeight + kEchoDexCellSpacing);
}

EchoDexGridGeometry echoDexGridGeometry(double width) {
    return echoFixedGridGeometry(width, echoDexColumns(width), kEchoDexCellAspect);
}

EchoDexGridGeometry echoFixedGridGeometry(double width, int columns, double aspect) {
    EchoDexGridGeometry geometry;
    geometry.columns = columns;
    // Columns must be above 0. Three columns have two gaps, so a width of 500 gives (500 - 16) /
    // 3, about 161.3. The lower bound stops a width smaller than the gaps from making negative
    // cells.
    geometry.cellWidth = std::max(0.0, (width - (columns - 1) * kEchoDexCellSpacing) / columns);
    geometry.cellHeight = geometry.cellWidth / aspect;
    return geometry;
}

std::string echoDexNumberText(std::int64_t number) {
    char text[32];
    // The cast matches %lld, as std::int64_t is a plain long on some platforms.
    std::snprintf(text, sizeof text, "#%03lld", static_cast<long long>(number));
    return text;
}

std::string echoCaptureCountChip(std::int64_t count) {
    return "×" + std::to_string(count);
}

EchoDexCardName echoDexCardName(const EchoTrait& trait) {
    if (const std::optional<std::int64_t> persona = trait.emojiPersonaId()) {
        // A persona id that the catalog does not know falls through to the trait's own label.
        if (const std::optional<EmojiDestructionPower> power = EmojiDestructionPowerCatalog::byId(*persona)) {
            return {power->name, power->powerTitle};
        }
    }
    return {trait.displayLabel(), {}};
}

std::string echoDexBiomeRoleLine(const EchoTrait& trait) {
    return trait.biomeLabel() + " · " + trait.roleLabel();
}

std::string echoTraitDetailTitle(const EchoTrait& trait) {
    // Appended, not prefixed: GCC 12 at -O3 misreads the insert of `"#" + text` as an oversized copy.
    std::string title = "#";
    title += std::to_string(trait.dexNumber());
    title += ' ';
    title += echoTraitDisplayLabel(trait);
    return title;
}

std::array<std::string, 4> echoTraitDetailChips(const EchoCodexEntry& entry) {
    return {entry.trait.biomeLabel(), entry.trait.roleLabel(), "Hue " + std::to_string(entry.trait.hue),
            std::to_string(entry.count) + " captured"};
}
