/*
 * Checks the rules that turn a catalog entry and the engine's current task, both JSON, into what a
 * model's row shows: status line, title, chips, mark, border and progress. The tables hold their
 * inputs as JSON text; a loop parses them, calls the rule and compares the result, while a trace
 * names the case that failed. The tests share three sample entries and no changing state, so they
 * can run in any order.
 */
#include "models/models_page_rules.h"

#include <gtest/gtest.h>

#include "base/kessal_json.h"

namespace models_page_rules_test {

using models_page::Chip;
using models_page::Mark;
using models_page::Tone;

KessalJson json(const char* text) {
    return kessal_json::parse(text);
}

// The samples are one model at three stages, all with the id a/m, so a task naming a/m belongs to
// whichever one a case picks. This is the one with a size, which the status line falls back to
// when nothing is downloaded.
constexpr const char* kFresh = R"({"repo_id":"a/m","title":"M","approx_size":"270 MB","entity_convertible":true})";
constexpr const char* kDownloaded = R"({"repo_id":"a/m","hf_installed":true,"entity_convertible":true})";
constexpr const char* kConverted =
    R"({"repo_id":"a/m","hf_installed":true,"entity_convertible":true,"entity_exists":true,"entity_dtype":"BitNet"})";

// The order the cases pin down is: a job of this model, a finished entity, a download that can be
// converted, any other download, the size, the setup hint. Within a download job a file total
// above zero beats the detail text: with index 2, total 3 and detail x the line reads 2 of 3,
// while a total of 0 gives the plain text.
TEST(ModelsPageRules, StatusLineTakesTheFirstRuleThatHolds) {
    struct Case {
        const char* entry;
        const char* task;
        const char* status;
    };
    const Case cases[] = {
        // A download of this model counts its files once it knows how many there are.
        {kFresh, R"({"phase":"download","repo_id":"a/m","file_index":2,"file_total":3,"detail":"x"})",
         "Downloading 2 of 3…"},
        {kFresh, R"({"phase":"download","repo_id":"a/m","file_total":6})", "Downloading 0 of 6…"},
        {kFresh, R"({"phase":"download","repo_id":"a/m","file_index":0,"file_total":0})", "Downloading…"},
        {kFresh, R"({"phase":"download","repo_id":"a/m","detail":"Resolving files"})", "Resolving files"},
        {kFresh, R"({"phase":"download","repo_id":"a/m","detail":null})", "Downloading…"},
        // Only a missing detail is replaced; an empty one stays empty.
        {kFresh, R"({"phase":"download","repo_id":"a/m","detail":""})", ""},
        {kFresh, R"({"phase":"share_download","repo_id":"a/m"})", "LAN download…"},
        {kFresh, R"({"phase":"share_download","repo_id":"a/m","detail":"From sim-desk"})", "From sim-desk"},
        {kDownloaded, R"({"phase":"convert","repo_id":"a/m","detail":"Quantizing layer 3/12"})",
         "Quantizing layer 3/12"},
        {kConverted, R"({"phase":"test_load","repo_id":"a/m"})", "test_load"},
        {kConverted, R"({"phase":"starting","repo_id":"a/m","detail":"starting…"})", "starting…"},
        // No job of this model: the entry's own state.
        {kConverted, "{}", ".entity ready · BitNet"},
        {R"({"repo_id":"a/m","entity_exists":true})", "{}", ".entity ready · Q4"},
        {kDownloaded, R"({"phase":"idle","repo_id":"a/m","detail":"Done"})", "Downloaded — tap to convert"},
        {kFresh, "{}", "270 MB"},
        {R"({"repo_id":"a/m"})", "{}", "Tap to set up"},
        {R"({"repo_id":"a/m","hf_installed":true,"entity_convertible":false})", "{}", "Downloaded"},
        // Flags count only as JSON true.
        {R"({"repo_id":"a/m","hf_installed":1,"entity_exists":"true"})", "{}", "Tap to set up"},
        // A job of another model, or of none, leaves the row alone.
        {kFresh, R"({"phase":"download","repo_id":"b/other","file_index":1,"file_total":6})", "270 MB"},
        {kFresh, R"({"phase":"download","file_index":1,"file_total":6})", "270 MB"},
        {R"({"title":"no id"})", R"({"phase":"download","file_index":1,"file_total":6})", "Tap to set up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " / " + c.task);
        // The expected texts hold an ellipsis and a middle dot, so they are decoded as UTF-8
        // explicitly.
        EXPECT_EQ(models_page::statusLine(json(c.entry), json(c.task)), QString::fromUtf8(c.status));
    }
}

// Mark and border weigh the same two facts in opposite order. An existing entity decides the mark
// first, then a running job; the border asks for the job first. The converted sample with a
// running job therefore has a green check inside an amber border.
TEST(ModelsPageRules, MarkAndBorderFollowTheEntityFileAndTheRunningJob) {
    struct Case {
        const char* entry;
        const char* task;
        bool active;
        Mark mark;
        Tone tint;
        Tone border;
    };
    const char* running = R"({"phase":"convert","repo_id":"a/m","progress":0.4})";
    const Case cases[] = {
        {kFresh, "{}", false, Mark::brain, Tone::cyan, Tone::faint},
        {kFresh, running, true, Mark::brain, Tone::amber, Tone::amber},
        {kConverted, "{}", false, Mark::check, Tone::green, Tone::green},
        // A test of a converted model: the mark stays green, the border turns amber.
        {kConverted, running, true, Mark::check, Tone::green, Tone::amber},
        {kConverted, R"({"phase":"convert","repo_id":"b/other"})", false, Mark::check, Tone::green, Tone::green},
        {kFresh, R"({"phase":"idle","repo_id":"a/m"})", false, Mark::brain, Tone::cyan, Tone::faint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " / " + c.task);
        const models_page::ModelRow row = models_page::row(json(c.entry), json(c.task));
        EXPECT_EQ(row.active, c.active);
        EXPECT_EQ(row.mark, c.mark);
        EXPECT_EQ(row.markTint, c.tint);
        EXPECT_EQ(row.border, c.border);
    }
}

// The second chip depends on entity_convertible and not on entity_exists: an entry with an entity
// but without that flag gets the HF chip alone. The bool in a chip tells whether that stage is
// reached, and the tone is the same either way.
TEST(ModelsPageRules, ChipsShowTheEntityChipOnlyForConvertibleModels) {
    struct Case {
        const char* entry;
        std::vector<Chip> chips;
    };
    const Case cases[] = {
        {kFresh, {{"HF", false, Tone::cyan}, {".entity", false, Tone::amber}}},
        {kDownloaded, {{"HF", true, Tone::cyan}, {".entity", false, Tone::amber}}},
        {kConverted, {{"HF", true, Tone::cyan}, {".entity", true, Tone::amber}}},
        {R"({"repo_id":"a/m","hf_installed":true,"entity_exists":true})", {{"HF", true, Tone::cyan}}},
        {R"({"repo_id":"a/m","entity_convertible":"yes"})", {{"HF", false, Tone::cyan}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(models_page::chips(json(c.entry)), c.chips);
    }
}

TEST(ModelsPageRules, TitleFallsBackToTheRepoIdThenAQuestionMark) {
    EXPECT_EQ(models_page::rowTitle(json(R"({"repo_id":"a/m","title":"Small"})")), "Small");
    EXPECT_EQ(models_page::rowTitle(json(R"({"repo_id":"a/m"})")), "a/m");
    // A JSON null counts as a missing title, not as text.
    EXPECT_EQ(models_page::rowTitle(json(R"({"repo_id":"a/m","title":null})")), "a/m");
    EXPECT_EQ(models_page::rowTitle(json("{}")), "?");
}

TEST(ModelsPageRules, ProgressRingShowsOnlyWhileActiveAndIsIndeterminateWithoutANumber) {
    struct Case {
        const char* task;
        std::optional<double> progress;
    };
    // Numbers are clamped to 0 through 1, so 1.7 becomes 1.0 and -0.2 becomes 0.0. A missing
    // value, a string or a null leaves the progress empty.
    const Case cases[] = {
        {R"({"phase":"download","repo_id":"a/m","progress":0.25})", 0.25},
        {R"({"phase":"download","repo_id":"a/m","progress":1})", 1.0},
        {R"({"phase":"download","repo_id":"a/m","progress":1.7})", 1.0},
        {R"({"phase":"download","repo_id":"a/m","progress":-0.2})", 0.0},
        {R"({"phase":"download","repo_id":"a/m"})", std::nullopt},
        {R"({"phase":"download","repo_id":"a/m","progress":"half"})", std::nullopt},
        {R"({"phase":"download","repo_id":"a/m","progress":null})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task);
        const models_page::ModelRow row = models_page::row(json(kFresh), json(c.task));
        // An inactive row has no progress either, so without this check the empty cases could pass
        // for the wrong reason.
        ASSERT_TRUE(row.active);
        EXPECT_EQ(row.progress, c.progress);
    }
    EXPECT_EQ(models_page::row(json(kFresh), json(R"({"phase":"idle","repo_id":"a/m","progress":1})")).progress,
              std::nullopt);
}

TEST(ModelsPageRules, AJobOfAnotherModelLeavesEveryPartOfTheRowAsItWas) {
    // Carries a file count and a progress value, so a rule that forgot to compare the ids would
    // change the status, the border or the ring.
    const char* other = R"({"phase":"download","repo_id":"b/other","file_index":3,"file_total":6,"progress":0.5})";
    for (const char* entry : {kFresh, kDownloaded, kConverted}) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(models_page::row(json(entry), json(other)), models_page::row(json(entry), json("{}")));
    }
}

}  // namespace models_page_rules_test
