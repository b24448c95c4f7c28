#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <QColor>

#include "echo/echo_trait.h"
#include "echo/echo_unlock_catalog.h"

// What the skills tab, its cards and the skill detail sheet show, as functions of the codex entries.

// One titled section of the tab.
struct EchoSkillSectionDef {
    EchoSkillCategory category;
    const char* title;
    const char* subtitle;
    // Several rows share a title; the section shows one card per title.
    bool deduplicated;
    // An unlocked card may show its sample species instead of its glyph.
    bool portraits;
};
// The eight sections in the order the tab shows them.
const std::array<EchoSkillSectionDef, 8>& echoSkillSections();
// The cards of a section over the codex, in catalog order.
std::vector<EchoSkillProgress> echoSkillSectionCards(const EchoSkillSectionDef& section,
                                                     const std::vector<EchoCodexEntry>& entries);

// The note under the last section.
inline constexpr const char* kEchoSkillsClosingNote =
    "Magnet wild echoes to unlock parts and reflex ops. Later: press action → party assembles a construct → rotor "
    "spins → collisions deal smash damage.";

// The summary bar's count and percentage: "21 / 43 build skills", "49%".
std::string echoSkillSummaryCountText(const EchoSkillSummary& summary);
std::string echoSkillSummaryPercentText(const EchoSkillSummary& summary);

// A card's look: unlocked, a locked advanced row shown as a simulated unlock, or locked.
enum class EchoSkillCardLook { unlocked, simulated, locked };
// The mark at a card's right end.
enum class EchoSkillCardMark { none, count, clock, lock };

struct EchoSkillCardFace {
    EchoSkillCardLook look = EchoSkillCardLook::locked;
    std::string secondLine;
    EchoSkillCardMark mark = EchoSkillCardMark::none;
    // The count mark's text ("×3"); empty for the other marks.
    std::string markText;
    double opacity = 1.0;
    // Only an unlocked card opens the detail sheet.
    bool tappable = false;

    bool operator==(const EchoSkillCardFace&) const = default;
};
EchoSkillCardFace echoSkillCardFace(const EchoSkillProgress& progress);
// Whether the card shows its sample species' portrait instead of the glyph.
bool echoSkillCardShowsPortrait(const EchoSkillProgress& progress, bool sectionPortraits);

// The border of a card that shows a species' thing: when `found`, the sample's hue or else the accent; otherwise
// `notFound`.
QColor echoFoundBorderColor(bool found, const std::optional<EchoTrait>& sample, const QColor& accent,
                            const QColor& notFound);

// The detail sheet's chips: matches and captures when above 0, then the sample's biome, role and act names.
std::vector<std::string> echoSkillDetailChips(const EchoSkillProgress& progress);
