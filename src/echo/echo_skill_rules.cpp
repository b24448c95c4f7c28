/*
 * Supplies the skill screen with its sections and turns skill progress into cards, chips, colours
 * and summary text. A section definition selects a category, echoSkillSectionCards fetches that
 * category's progress from EchoSkillCatalog, and echoSkillCardFace and echoSkillDetailChips then
 * describe a single progress record. Nothing is stored between calls except the constant section
 * table.
 */
#include "echo/echo_skill_rules.h"

#include "echo/echo_dex_rules.h"

const std::array<EchoSkillSectionDef, 8>& echoSkillSections() {
    using C = EchoSkillCategory;
    // Built once and returned by reference. The size is part of the type: a ninth row needs the 8
    // changed here and in the return type, while a removed row without that change would leave an
    // empty section at the end.
    static const std::array<EchoSkillSectionDef, 8> sections = {{
        {C::part, "Parts", "Shapes each echo becomes in a build (box · sphere · cylinder…)", true, false},
        {C::motion, "Motion", "Static bricks vs dynamic rotors", true, false},
        {C::joint, "Joints", "How parts attach — fixed stack · hinge rotor · point flex", true, false},
        {C::transform, "Spawn transform", "pos · rotation · scale · material (scene JSON)", false, false},
        {C::reflex, "Reflex program", "Automation + sequence + ops — one system when echo-build fires", false, false},
        {C::act, "Echo acts", "What each slot does in the 8-party rig", false, true},
        {C::role, "Echo roles", "Mend build · Rift break · Weft flex · Bulwark armor", false, true},
        {C::reflexCue, "Reflex cues", "Layer ids on echo traits", false, false},
    }};
    return sections;
}

std::vector<EchoSkillProgress> echoSkillSectionCards(const EchoSkillSectionDef& section,
                                                     const std::vector<EchoCodexEntry>& entries) {
    // Progress is gathered for the whole category first, since merging duplicates needs the
    // complete list.
    std::vector<EchoSkillProgress> cards = EchoSkillCatalog::progressList(entries, section.category);
    return section.deduplicated ? EchoSkillCatalog::dedupeProgress(cards) : cards;
}

std::string echoSkillSummaryCountText(const EchoSkillSummary& summary) {
    return std::to_string(summary.unlocked) + " / " + std::to_string(summary.total) + " build skills";
}

std::string echoSkillSummaryPercentText(const EchoSkillSummary& summary) {
    return std::to_string(summary.percent()) + "%";
}

EchoSkillCardFace echoSkillCardFace(const EchoSkillProgress& progress) {
    // Unlocked is decided first, so an advanced skill that is unlocked gets the normal unlocked
    // face; the advanced test below only separates the locked ones.
    if (progress.unlocked) {
        // A skill can be unlocked with no captures; it then gets neither a mark nor a count text,
        // instead of a zero.
        const bool counted = progress.captureCount > 0;
        return {EchoSkillCardLook::unlocked,
                progress.def.subtitle,
                counted ? EchoSkillCardMark::count : EchoSkillCardMark::none,
                counted ? echoCaptureCountChip(progress.captureCount) : std::string(),
                1.0,
                true};
    }
    if (progress.def.advanced) {
        return {EchoSkillCardLook::simulated, "Sim unlock", EchoSkillCardMark::clock, {}, 0.55, false};
    }
    return {EchoSkillCardLook::locked, "Magnet echo to unlock", EchoSkillCardMark::lock, {}, 1.0, false};
}

// The sample trait is checked as well because an unlocked skill may have none, and then there is
// nothing to portray.
bool echoSkillCardShowsPortrait(const EchoSkillProgress& progress, bool sectionPortraits) {
    return progress.unlocked && sectionPortraits && progress.sampleTrait.has_value();
}

QColor echoFoundBorderColor(bool found, const std::optional<EchoTrait>& sample, const QColor& accent,
                            const QColor& notFound) {
    // Not found wins even when a sample is given. A found item without a sample, such as a power
    // known only by its captured id, takes the accent colour.
    if (!found) {
        return notFound;
    }
    return sample ? sample->hueColor() : accent;
}

// The parts are independent: 2 matches, 0 captures and no sample give just "2 matching echoes",
// and a record with none of them gives an empty list.
std::vector<std::string> echoSkillDetailChips(const EchoSkillProgress& progress) {
    std::vector<std::string> chips;
    if (progress.matchCount > 0) {
        chips.push_back(std::to_string(progress.matchCount) + " matching echoes");
    }
    if (progress.captureCount > 0) {
        chips.push_back(std::to_string(progress.captureCount) + " captures");
    }
    // The condition tests whether the optional holds a trait, not the trait itself; a sample adds
    // its three chips together.
    if (const std::optional<EchoTrait>& sample = progress.sampleTrait) {
        chips.push_back(sample->biomeLabel());
        chips.push_back(sample->roleLabel());
        chips.push_back(sample->actDisplayName());
    }
    return chips;
}
