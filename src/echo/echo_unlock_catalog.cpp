/*
 * Holds the build-skill table and works out which rows a codex unlocks. Each row carries
 * requirements on act, role or cue, or a codex-wide condition, and progressFor() weighs one row
 * against the entries. progressList() and summary() both rest on it, the first for one category's
 * rows and the second for the counted totals, while dedupeProgress() later folds rows that share a
 * title. The rows are rebuilt on each call and nothing is cached, so results depend only on the
 * entries passed in. The order of those entries matters too, because the sample species is taken
 * from the earliest suitable one.
 */
#include "echo/echo_unlock_catalog.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "echo/echo_capture_count.h"

namespace {

using C = EchoSkillCategory;

// What a row asks of the codex.
struct Requirement {
    // An unset field asks for nothing. The table fills these by name, and C++ wants the names in
    // declaration order, so moving a member here can stop rows from compiling.
    std::optional<std::int64_t> act = std::nullopt;
    std::optional<std::string> role = std::nullopt;
    std::optional<std::string> cue = std::nullopt;
    std::int64_t minUniqueActs = 0;
    std::int64_t minCaptures = 0;
    bool starter = false;
    bool advanced = false;
};

EchoSkillDef row(EchoSkillCategory category, const char* id, const char* title, const char* subtitle, const char* glyph,
                 const Requirement& requirement, const char* description) {
    // The values are matched to EchoSkillDef's members by position. Several neighbours have the
    // same type, so reordering that struct without this list could swap texts or thresholds
    // silently. The description comes last in the table rows but fourth here.
    return EchoSkillDef{id,
                        title,
                        subtitle,
                        description,
                        glyph,
                        category,
                        requirement.act,
                        requirement.role,
                        requirement.cue,
                        requirement.minUniqueActs,
                        requirement.minCaptures,
                        requirement.starter,
                        requirement.advanced};
}

// Counts distinct act values, whatever they are: entries with acts 1, 1 and 3 give 2. Acts outside
// 0..3 count as kinds of their own.
std::int64_t uniqueActs(const std::vector<EchoCodexEntry>& entries) {
    std::set<std::int64_t> acts;
    for (const EchoCodexEntry& entry : entries) {
        acts.insert(entry.trait.act);
    }
    return static_cast<std::int64_t>(acts.size());
}

std::int64_t totalCaptures(const std::vector<EchoCodexEntry>& entries) {
    std::int64_t total = 0;
    for (const EchoCodexEntry& entry : entries) {
        // Uses the same addition as progressFor(), so codex-wide totals and per-row totals treat
        // counts alike.
        total = addCaptureCounts(total, entry.count);
    }
    return total;
}

}  // namespace

bool EchoSkillDef::matchesEcho(const EchoTrait& trait) const {
    // Without this test a row with no trait requirement would match every species, since each
    // unset part below passes. "part_box" would be unaffected, but "xform_material" would unlock
    // on the first entry instead of at its capture total.
    if (!act && !role && !cue) {
        return false;
    }
    // The set requirements are joined by "and": "motion_rotate_x" needs act 1 together with the
    // cue "rotate_x", so a Spin echo with another cue does not match it.
    return (!act || *act == trait.act) && (!role || *role == trait.role) && (!cue || *cue == trait.actCue);
}

double EchoSkillSummary::ratio() const {
    // The guard avoids dividing by zero for a default-built summary.
    return total < 1 ? 0.0 : static_cast<double>(unlocked) / static_cast<double>(total);
}

std::int64_t EchoSkillSummary::percent() const {
    // 21 of 43 is 48.84 percent, which rounds to 49.
    return std::llround(ratio() * 100.0);
}

std::vector<EchoSkillDef> EchoSkillCatalog::all() {
    // Row order is visible later: progressList() keeps it, and dedupeProgress() places a card
    // where its title first appears. Rows that share a title, such as the two "Box" rows, are
    // alternative ways to earn one card, each with its own id and requirement.
    std::vector<EchoSkillDef> rows = {
        row(C::part, "part_box", "Box", "Attach block", "▣", {.act = 2},
            "Static building brick — stack with fixed joints. Anchor / Bulwark echoes become box parts."),
        row(C::part, "part_box_mend", "Box", "Mend brick", "▣", {.role = "mend"},
            "Constructive plate — Mend echoes snap in as structural blocks."),
        row(C::part, "part_sphere", "Sphere", "Round cell", "●", {.starter = true},
            "Default capsule shell — any absorbed echo can roll as a sphere part."),
        row(C::part, "part_cylinder", "Cylinder", "Pillar", "⬤", {.act = 1},
            "Column segment — Spin echoes often read as cylinders on the X axis."),
        row(C::part, "part_capsule", "Capsule", "Echo body", "⬭", {.starter = true},
            "Buddy-shaped collider — the default wild echo silhouette on the shell."),
        row(C::part, "part_cone", "Cone", "Wedge", "▲", {.role = "rift"},
            "Rift-tipped wedge — destructive echoes use cones as battering points."),
        row(C::motion, "motion_static", "Static", "motionType static", "▪", {.act = 2},
            "Planted block — does not move until the reflex program spins the construct."),
        row(C::motion, "motion_dynamic", "Dynamic", "motionType dynamic", "◎", {.act = 3},
            "Physics body — takes hits, deals smash % when the built construct collides."),
        row(C::motion, "motion_dynamic_spin", "Dynamic", "Tumble body", "◎", {.act = 1},
            "Spin echoes stay dynamic so the construct can rotate on contact."),
        row(C::motion, "motion_rotate_x", "Rotate X", "rotate_x cue", "↻", {.act = 1, .cue = "rotate_x"},
            "One echo is the X-axis rotor — hinges the stack and whips damage on impact."),
        row(C::motion, "motion_hold", "Hold", "anchor cue", "⚓", {.act = 2, .cue = "anchor"},
            "Locks position in the built rig — the keystone static block."),
        row(C::joint, "joint_fixed", "Fixed", "Weld attach", "⊞", {.act = 2},
            "Glue two box echoes into one rigid stack — core of echo-build structures."),
        row(C::joint, "joint_fixed_bulwark", "Fixed", "Bulwark weld", "⊞", {.role = "bulwark"},
            "Bulwark echoes prefer fixed joints — armor plates on the construct."),
        row(C::joint, "joint_hinge", "Hinge", "Axis attach", "⊡", {.act = 1},
            "Hinge on X — the rotate echo swings the built structure for smash damage."),
        row(C::joint, "joint_point", "Point", "Ball socket", "◉", {.role = "weft"},
            "Weft echoes drift on point joints — flexible links in the rig."),
        row(C::transform, "xform_pos", "Position", "pos [x,y,z]", "⊕", {.starter = true},
            "Where the echo part spawns in the built construct (scene JSON pos)."),
        row(C::transform, "xform_rot", "Rotation", "euler / rot", "⟳", {.act = 1},
            "Tilt each part in the stack — spin echoes drive ongoing rotation."),
        row(C::transform, "xform_scale", "Scale", "scale [x,y,z]", "⤢", {.role = "mend"},
            "Resize parts — bigger blocks mean heavier smash hits later."),
        row(C::transform, "xform_material", "Material", "color + mass", "◐", {.minCaptures = 2},
            "Hue from the echo trait tints the spawned part mesh."),
        row(C::reflex, "reflex_automation", "Automation", "Clock + signals", "⚙", {.act = 3},
            "Tick reflex at rateHz — pulse gates fire effectors while the construct spins."),
        row(C::reflex, "reflex_sequence", "Sequence", "clip[] timeline", "▶", {.minUniqueActs = 2},
            "Timed steps — choreograph echo-build deploy then spin-up (needs 2+ act types)."),
        row(C::reflex, "reflex_pulse", "pulse()", "Rhythm gate", "◉", {.act = 3, .cue = "pulse"},
            "pulse(t, rate, width) — when echoes act together on button press."),
        row(C::reflex, "reflex_pd", "pd_velocity", "Chase block", "◎", {.act = 1},
            "PD controller — parts chase targets as the rig rotates into enemies."),
        row(C::reflex, "reflex_lowpass", "lowpass", "Smooth drive", "〜", {.role = "weft"},
            "Smooth motion before PD — Weft echoes soften reflex jitter."),
        row(C::reflex, "reflex_wake", "wake", "Wake bodies", "⏻", {.starter = true},
            "Wake sleeping rigid bodies before applying reflex forces."),
        row(C::reflex, "reflex_torque_y", "torqueY", "Spin construct", "↻", {.act = 1},
            "Yaw torque on the built rig — main spin damage axis."),
        row(C::reflex, "reflex_velocity_xz", "setVelocityXZ", "Drive XZ", "⇢", {.act = 3},
            "Slide the construct across the shell before impact."),
        row(C::reflex, "reflex_impulse", "impulse", "Smash kick", "💥", {.role = "rift"},
            "Impulse on hit — Rift echoes add knockback % to collisions."),
        row(C::reflex, "reflex_spawn", "spawn", "Drop part", "＋", {.role = "mend"},
            "Runtime-spawn a sphere part from an echo — Mend deploys extra bricks."),
        row(C::reflex, "reflex_despawn", "despawn", "Break part", "✕", {.role = "rift"},
            "Remove a named part — Rift salvages blocks off damaged constructs."),
        row(C::reflex, "reflex_target_vy", "targetVy", "Hop pulse", "↑", {.act = 3},
            "Vertical hop in the reflex loop — Pulse echoes bounce the rig."),
        row(C::reflex, "reflex_truth", "truth://", "Observations", "◎", {.minUniqueActs = 3},
            "Read part position/velocity — echoes sync reflex to the live construct."),
        row(C::act, "act_emoji", "Emoji act", "Surface cue", "😀", {.act = 0},
            "Expression glyph on the shell — maps to material cue on spawned parts."),
        row(C::act, "act_spin", "Spin act", "rotate_x", "↻", {.act = 1},
            "The rotor echo — hinge + torqueY in the built construct."),
        row(C::act, "act_anchor", "Anchor act", "Static brick", "⚓", {.act = 2},
            "The keystone echo — fixed box parts that hold the stack together."),
        row(C::act, "act_pulse", "Pulse act", "Reflex clock", "◉", {.act = 3},
            "Timing echo — automation pulse() drives the echo-build action later."),
        row(C::role, "role_mend", "Mend", "Build", "◇", {.role = "mend"},
            "Constructive — spawns box parts, fixed welds, extra bricks."),
        row(C::role, "role_rift", "Rift", "Break", "△", {.role = "rift"},
            "Destructive — impulse smash, despawn salvage, cone wedges."),
        row(C::role, "role_weft", "Weft", "Flex", "○", {.role = "weft"},
            "Drift link — point joints and lowpass smoothing in the rig."),
        row(C::role, "role_bulwark", "Bulwark", "Armor", "□", {.role = "bulwark"},
            "Static plates — fixed joints, heavy box parts on the construct."),
    };
    // The returned vector is a temporary that lives until the loop ends, so its rows can be moved
    // out instead of copied.
    for (EchoSkillDef& cueRow : reflexCueDefs()) {
        rows.push_back(std::move(cueRow));
    }
    return rows;
}

std::vector<EchoSkillDef> EchoSkillCatalog::reflexCueDefs() {
    // The first three rows ask for the same act and cue as "motion_rotate_x", "motion_hold" and
    // "reflex_pulse", so each pair unlocks together. The two advanced rows name only a cue, so an
    // echo of any act carrying it will do.
    return {
        row(C::reflexCue, "cue_rotate_x", "rotate_x", "Rotor layer", "↻", {.act = 1, .cue = "rotate_x"},
            "Spin echo hinge cue — one of eight slots should be this rotor."),
        row(C::reflexCue, "cue_anchor", "anchor", "Keystone", "⚓", {.act = 2, .cue = "anchor"},
            "Static block cue — stack five of these, one rotor, one pulse…"),
        row(C::reflexCue, "cue_pulse", "pulse", "Clock layer", "◉", {.act = 3, .cue = "pulse"},
            "Reflex timing cue — fires echo-build automation."),
        row(C::reflexCue, "cue_orbit", "orbit", "Orbit layer", "◎", {.cue = "orbit", .advanced = true},
            "Advanced — entire construct orbits a shell anchor."),
        row(C::reflexCue, "cue_hold", "hold", "Sustain", "⏸", {.cue = "hold", .advanced = true},
            "Advanced — sustain pose through scene transitions."),
    };
}

std::vector<EchoSkillDef> EchoSkillCatalog::discoverable() {
    std::vector<EchoSkillDef> rows = all();
    // This drops the "orbit" and "hold" cue rows, leaving 43 of the 45. They still come out of
    // all() and progressList(), so they can be shown without weighing on the totals.
    std::erase_if(rows, [](const EchoSkillDef& def) { return def.advanced; });
    return rows;
}

EchoSkillProgress EchoSkillCatalog::progressFor(const EchoSkillDef& def, const std::vector<EchoCodexEntry>& entries) {
    // The members not given here keep their defaults: locked, zero counts and no sample.
    EchoSkillProgress progress{def};
    for (const EchoCodexEntry& entry : entries) {
        if (def.matchesEcho(entry.trait)) {
            // Counts codex entries, not captures: one species caught five times adds 1 here and 5
            // to the capture count.
            ++progress.matchCount;
            progress.captureCount = addCaptureCounts(progress.captureCount, entry.count);
            // Only the first match is kept as the sample, so reordering the codex can change which
            // species a card shows.
            if (!progress.sampleTrait) {
                progress.sampleTrait = entry.trait;
            }
        }
    }
    // Direct matches settle the row before the codex-wide conditions are tried, so its counts
    // cover the matching species alone. The entry's presence is what unlocks it; its count is not
    // tested.
    if (progress.matchCount > 0) {
        progress.unlocked = true;
        return progress;
    }
    // An empty codex leaves starter rows locked, and this return is also what makes
    // entries.front() below valid.
    if (entries.empty()) {
        return progress;
    }
    // A starter row is earned by any species, so it reports the whole codex: three entries with
    // counts 2, 1 and 4 give 3 matches and 7 captures. The threshold branch below leaves both
    // counts at 0, even when it unlocks the row. Its tests for a threshold above 0 are needed
    // because an unused threshold of 0 would otherwise be met by any codex.
    if (def.starter) {
        progress.matchCount = static_cast<std::int64_t>(entries.size());
        progress.captureCount = totalCaptures(entries);
    } else if (!(def.minUniqueActs > 0 && uniqueActs(entries) >= def.minUniqueActs) &&
               !(def.minCaptures > 0 && totalCaptures(entries) >= def.minCaptures)) {
        // Reached when neither threshold is both set and met. With acts 0 and 3 in the codex,
        // "reflex_sequence" asks for 2 kinds and passes, while "reflex_truth" asks for 3 and ends
        // here.
        return progress;
    }
    progress.unlocked = true;
    // No entry matched by itself, so the first one stands in as the sample.
    progress.sampleTrait = entries.front().trait;
    return progress;
}

std::vector<EchoSkillProgress> EchoSkillCatalog::progressList(const std::vector<EchoCodexEntry>& entries,
                                                              EchoSkillCategory category) {
    std::vector<EchoSkillProgress> list;
    for (const EchoSkillDef& def : all()) {
        if (def.category == category) {
            // Rows sharing a title stay separate here; a caller wanting one card per title passes
            // the list through dedupeProgress().
            list.push_back(progressFor(def, entries));
        }
    }
    return list;
}

EchoSkillSummary EchoSkillCatalog::summary(const std::vector<EchoCodexEntry>& entries) {
    EchoSkillSummary summary;
    for (const EchoSkillDef& def : discoverable()) {
        // Counts rows, not titles, so the two "Box" rows add 2 to the total although they can
        // share one card. The totals therefore need not equal the number of cards shown.
        ++summary.total;
        if (progressFor(def, entries).unlocked) {
            ++summary.unlocked;
        }
    }
    return summary;
}

std::string EchoSkillCatalog::buildPartyHint(const std::vector<EchoCodexEntry>& entries) {
    const auto any = [&](auto test) { return std::any_of(entries.begin(), entries.end(), test); };
    const auto hasAct = [&](std::int64_t act) {
        return any([act](const EchoCodexEntry& entry) { return entry.trait.act == act; });
    };
    // Counts entries and ignores how often each was caught, so one Anchor species caught ten times
    // is one block. An entry that fits several of the conditions counts once, as with a Bulwark
    // Anchor.
    const auto blocks = std::count_if(entries.begin(), entries.end(), [](const EchoCodexEntry& entry) {
        return entry.trait.act == 2 || entry.trait.role == "bulwark" || entry.trait.role == "mend";
    });
    // The order of these checks decides which gap is named when several exist: Anchor, then block
    // count, then Spin, then Pulse. An empty codex gets the Anchor hint.
    if (!hasAct(2)) {
        return "Magnet Anchor echoes for static box bricks.";
    }
    // Mend and Bulwark echoes count as blocks whatever their act, so one Anchor and two Mend Spin
    // echoes make 3 blocks and also supply the rotor. Such a codex passes on to the Pulse check.
    if (blocks < 3) {
        return "Need more block echoes (~5 fixed + 1 rotor + 1 pulse).";
    }
    if (!hasAct(1)) {
        return "Magnet a Spin echo — your X-axis rotor.";
    }
    if (hasAct(3)) {
        return "Party has block + rotor + pulse — ready for echo-build later.";
    }
    return "Magnet a Pulse echo — reflex clock for echo-build.";
}

std::vector<EchoSkillProgress> EchoSkillCatalog::dedupeProgress(const std::vector<EchoSkillProgress>& list) {
    std::vector<EchoSkillProgress> kept;
    // Stores positions in the result rather than pointers, because push_back may move the
    // elements.
    std::map<std::string, std::size_t> byTitle;
    for (const EchoSkillProgress& progress : list) {
        const auto found = byTitle.find(progress.def.title);
        if (found == byTitle.end()) {
            // The size is read before the push, which makes it the index the new element is about
            // to get.
            byTitle[progress.def.title] = kept.size();
            kept.push_back(progress);
            continue;
        }
        // The reference stays valid because nothing is appended while it is in use.
        EchoSkillProgress& stored = kept[found->second];
        const bool unlockedTwin = progress.unlocked && !stored.unlocked;
        // The comparison is strict, so on equal captures the earlier row stays. With the Anchor
        // "Box" at 2 captures and the Mend one at 5, the Mend row wins; at 2 and 2 the Anchor row
        // remains.
        const bool moreCaptures = progress.unlocked && stored.unlocked && progress.captureCount > stored.captureCount;
        if (unlockedTwin || moreCaptures) {
            // Overwriting in place keeps the card where its title first appeared. The whole record
            // is replaced, so id, subtitle, counts and sample come from one row and the twins'
            // captures are not summed.
            stored = progress;
        }
    }
    return kept;
}
