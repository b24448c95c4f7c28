// The magnet's reply record and the texts of a capture.

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "echo/echo_absorb_result.h"

namespace {

using Json = nlohmann::ordered_json;

// Codex number 7, an emoji persona labelled by its cue.
const EchoTrait kAbsorbPersona{0, "e3", 2, 6, "bulwark"};
// Codex number 308, labelled by its act.
const EchoTrait kAbsorbAnchor{2, "anchor", 5, 1, "bulwark"};

// `ok`, `hasTrait` and `absorbed` are expected separately because a reply can be ok without a
// trait, or carry a trait without being ok. Only both together count as absorbed.
struct AbsorbReplyCase {
    const char* name;
    std::string reply;
    bool ok;
    bool hasTrait;
    std::int64_t count;
    bool firstUnlock;
    std::optional<std::string> error;
    bool absorbed;
};

// Fields are read independently: a bad value falls back to its own default (false, 0 or no value)
// and leaves its neighbours as they were read.
TEST(EchoAbsorbResult, ReadsEachFieldAndTakesAValueOfTheWrongKindAsAbsent) {
    const std::string trait = kAbsorbPersona.toJson().dump();
    // The counts 2.5 and -2.5 become 3 and -3, where rounding halves to even would give 2 and -2.
    // In the row with "ok": 1 the trait is still read, yet absorbed() stays false because the
    // number 1 is not taken as true.
    const AbsorbReplyCase cases[] = {
        {"the empty reply's stand-in", R"({"ok": false})", false, false, 0, false, std::nullopt, false},
        {"a failure with its text", R"({"ok": false, "error": "No echo in range"})", false, false, 0, false,
         "No echo in range", false},
        {"a capture", R"({"ok": true, "trait": )" + trait + R"(, "count": 4, "first_unlock": true})", true, true, 4,
         true, std::nullopt, true},
        {"halves round away from zero", R"({"ok": true, "trait": )" + trait + R"(, "count": 2.5})", true, true, 3,
         false, std::nullopt, true},
        {"below zero too", R"({"ok": true, "trait": )" + trait + R"(, "count": -2.5})", true, true, -3, false,
         std::nullopt, true},
        {"no count", R"({"ok": true, "trait": )" + trait + R"(, "count": null})", true, true, 0, false, std::nullopt,
         true},
        {"a count that is text", R"({"ok": true, "trait": )" + trait + R"(, "count": "4"})", true, true, 0, false,
         std::nullopt, true},
        {"ok without a trait", R"({"ok": true, "error": "lost it"})", true, false, 0, false, "lost it", false},
        {"a null trait", R"({"ok": true, "trait": null})", true, false, 0, false, std::nullopt, false},
        {"a trait that is not an object", R"({"ok": true, "trait": "anchor"})", true, false, 0, false, std::nullopt,
         false},
        {"a trait with a field of the wrong kind", R"({"ok": true, "trait": {"act": "two"}})", true, false, 0, false,
         std::nullopt, false},
        {"ok must be the literal true", R"({"ok": 1, "trait": )" + trait + R"(, "first_unlock": "yes"})", false, true,
         0, false, std::nullopt, false},
        {"an error that is not text", R"({"ok": false, "error": 5})", false, false, 0, false, std::nullopt, false},
        {"not an object", R"([true])", false, false, 0, false, std::nullopt, false},
    };
    for (const AbsorbReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Json::parse throws on malformed text, so each reply in the table has to be valid JSON;
        // only its shape or the kinds of its values may be wrong.
        const EchoAbsorbResult result = EchoAbsorbResult::fromJson(Json::parse(c.reply));
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.trait.has_value(), c.hasTrait);
        // EXPECT lets the test run on after a mismatch, so the optional is tested again before it
        // is dereferenced.
        if (c.hasTrait && result.trait) {
            EXPECT_EQ(*result.trait, kAbsorbPersona);
        }
        EXPECT_EQ(result.count, c.count);
        EXPECT_EQ(result.firstUnlock, c.firstUnlock);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.absorbed(), c.absorbed);
    }
}

TEST(EchoAbsorbTexts, CaptionLineAndNoticeWithTheNumberUnpadded) {
    EXPECT_EQ(echoAbsorbCaption(true), "New Echo!");
    EXPECT_EQ(echoAbsorbCaption(false), "Absorbed");

    // The line depends on the trait alone, while the notice switches with the flag: a first unlock
    // is announced by number, "#308", and a repeat by label, "Anchor".
    struct TextCase {
        EchoTrait trait;
        bool firstUnlock;
        const char* line;
        const char* notice;
    };
    const TextCase cases[] = {
        {kAbsorbPersona, true, "#7 e3", "Registered #7 — open Codex to assign a party slot"},
        {kAbsorbPersona, false, "#7 e3", "Absorbed e3 — open Codex to assign"},
        {kAbsorbAnchor, true, "#308 Anchor", "Registered #308 — open Codex to assign a party slot"},
        {kAbsorbAnchor, false, "#308 Anchor", "Absorbed Anchor — open Codex to assign"},
    };
    // The notice differs in all four rows, so it serves as the trace that identifies a failing
    // one.
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.notice);
        EXPECT_EQ(echoAbsorbLine(c.trait), c.line);
        EXPECT_EQ(echoAbsorbNotice(c.trait, c.firstUnlock), c.notice);
    }
}

}  // namespace
