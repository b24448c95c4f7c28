#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "echo/echo_trait.h"

// The section a build skill belongs to, in the order the skills tab shows them.
enum class EchoSkillCategory { part, motion, joint, transform, reflex, act, role, reflexCue };

// One row of the build-skill catalog.
struct EchoSkillDef {
    std::string id;
    std::string title;  // several rows share a title
    std::string subtitle;
    std::string description;
    std::string glyph;
    EchoSkillCategory category = EchoSkillCategory::part;
    std::optional<std::int64_t> act;  // required act of the trait
    std::optional<std::string> role;  // required role of the trait
    std::optional<std::string> cue;   // required act cue of the trait
    std::int64_t minUniqueActs = 0;   // 0: not used
    std::int64_t minCaptures = 0;     // 0: not used
    bool starter = false;             // unlocked by any non-empty codex
    bool advanced = false;            // not counted in the summary

    // Every requirement the row sets holds for the trait, and it sets at least one (texts compare exactly).
    bool matchesEcho(const EchoTrait& trait) const;

    bool operator==(const EchoSkillDef&) const = default;
};

// The state of one row over a codex.
struct EchoSkillProgress {
    EchoSkillDef def;
    bool unlocked = false;
    std::int64_t matchCount = 0;
    std::int64_t captureCount = 0;
    std::optional<EchoTrait> sampleTrait;

    bool operator==(const EchoSkillProgress&) const = default;
};

// Unlocked discoverable rows out of all discoverable rows.
struct EchoSkillSummary {
    std::int64_t unlocked = 0;
    std::int64_t total = 0;

    // unlocked / total, 0 when total is below 1.
    double ratio() const;
    // The ratio in percent, rounded to the nearest integer.
    std::int64_t percent() const;

    bool operator==(const EchoSkillSummary&) const = default;
};

// The fixed table of 45 build skills that captured species unlock. It keeps no state and never calls the engine.
class EchoSkillCatalog {
public:
    EchoSkillCatalog() = delete;

    // The rows in table order: part, motion, joint, transform, reflex, act and role rows, then reflexCueDefs().
    static std::vector<EchoSkillDef> all();
    static std::vector<EchoSkillDef> reflexCueDefs();
    // The rows of all() that are not advanced.
    static std::vector<EchoSkillDef> discoverable();

    // Matching species first, then the starter, distinct-acts and capture-total unlocks, in that order.
    static EchoSkillProgress progressFor(const EchoSkillDef& def, const std::vector<EchoCodexEntry>& entries);
    static std::vector<EchoSkillProgress> progressList(const std::vector<EchoCodexEntry>& entries,
                                                       EchoSkillCategory category);
    static EchoSkillSummary summary(const std::vector<EchoCodexEntry>& entries);
    // A one-line hint about what the party still lacks, from the acts and roles of all entries.
    static std::string buildPartyHint(const std::vector<EchoCodexEntry>& entries);

    // One progress per title, in the order titles first appear: an unlocked twin replaces a locked one, and of
    // two unlocked the one with strictly more captures wins.
    static std::vector<EchoSkillProgress> dedupeProgress(const std::vector<EchoSkillProgress>& list);
};
