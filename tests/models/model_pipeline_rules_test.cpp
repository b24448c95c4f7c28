/*
 * Pins down, with literal inputs and outputs, the rules that turn a model's catalog entry and the
 * engine's task record into the texts, tones and flags of a pipeline view. Inputs are JSON
 * literals that go through json() or entryOf() into a rule function, and the returned value is
 * compared field by field or folded into a short string of marks. No engine, screen or event loop
 * takes part, and the tests share no state, so each can run alone and in any order. The table
 * loops attach their row to a failure, because one test covers many cases.
 */
#include "models/model_pipeline_rules.h"

#include <string>

#include <QStringList>

#include <gtest/gtest.h>

#include "base/kessal_json.h"

namespace model_pipeline_rules_test {

using namespace model_pipeline;

KessalJson json(const char* text) {
    return kessal_json::parse(text);
}

// Goes through fromJson() instead of filling the fields by hand, so the cases also cover how
// missing and wrongly typed keys are read.
ModelCatalogEntry entryOf(const char* text) {
    return ModelCatalogEntry::fromJson(json(text));
}

TEST(ModelPipelineRules, FormatBytesStepsUpTo1024AndStopsAtGigabytes) {
    // The unit is picked before rounding: 1048575 bytes is still below 1024 * 1024, so it stays in
    // KB and 1023.999 rounds to "1024.0 KB". 269060552 / 1048576 is 256.596, shown as 256.6. Zero
    // and negative counts give a dash, plain bytes have no decimal, and nothing goes above GB, so
    // 2 * 1024^4 reads 2048.0 GB.
    const std::pair<long long, const char*> cases[] = {
        {-5, "—"},
        {0, "—"},
        {1, "1 B"},
        {1023, "1023 B"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {1024 * 1024 - 1, "1024.0 KB"},
        {1024 * 1024, "1.0 MB"},
        {269'060'552, "256.6 MB"},
        {1'503'300'328, "1.4 GB"},
        {2LL * 1024 * 1024 * 1024 * 1024, "2048.0 GB"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(formatBytes(bytes), QString::fromUtf8(text)) << bytes;
    }
}

TEST(ModelPipelineRules, PrettyJsonShowsATestReplyWithItsFiguresAndIndentsOtherJson) {
    // Text that does not parse, the empty string included, comes back unchanged. An object with a
    // "response" string becomes the reply, a blank line and its figures in a fixed order, whatever
    // order the keys came in: ram_mb is first in the input and last in the output. A null figure
    // and an unlisted key such as "extra" are left out, and with no figures the blank line stays.
    // Other JSON is indented by two spaces with its keys in their input order.
    const std::pair<const char*, const char*> cases[] = {
        {"not json {", "not json {"},
        {"", ""},
        {R"({"ok":true,"load_ms":1000.0})", "{\n  \"ok\": true,\n  \"load_ms\": 1000.0\n}"},
        {R"({"files":6,"repo_id":"a/b"})", "{\n  \"files\": 6,\n  \"repo_id\": \"a/b\"\n}"},
        {"[1,2]", "[\n  1,\n  2\n]"},
        {R"({"ram_mb":388.0,"response":"Hi there.","use_gpu":false,"decode_tps":24.0,"total_tps":20.4})",
         "Response:\nHi there.\n\nuse_gpu: false · decode_tps: 24.0 · total_tps: 20.4 · ram_mb: 388.0"},
        {R"({"response":"Hi","use_gpu":null,"decode_tps":58,"extra":1})", "Response:\nHi\n\ndecode_tps: 58"},
        {R"({"response":"Hi"})", "Response:\nHi\n\n"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(prettyJson(QString::fromUtf8(text)), QString::fromUtf8(shown)) << text;
    }
}

TEST(ModelPipelineRules, BitNetInAnyCaseIsLabelledBitNetAndEverythingElseQ4) {
    // The match is on the unbroken word in any case, so "bit/net" does not count, and an empty id
    // falls through to Q4.
    const std::pair<const char*, const char*> cases[] = {
        {"microsoft/bitnet-b1.58-2B-4T", "BitNet"},
        {"someone/My-BITNET-model", "BitNet"},
        {"x/BitNet", "BitNet"},
        {"Qwen/Qwen3-0.6B", "Q4"},
        {"bit/net", "Q4"},
        {"", "Q4"},
    };
    for (const auto& [repoId, label] : cases) {
        EXPECT_EQ(quantLabel(repoId), label) << repoId;
    }
    EXPECT_EQ(testPromptTitle(false), "Test prompt · CPU");
    EXPECT_EQ(testPromptTitle(true), "Test prompt · GPU (WebGPU)");
}

TEST(ModelPipelineRules, BusyForThisModelForAnotherOrNeither) {
    struct Case {
        const char* task;
        bool thisModel;
        bool other;
    };
    // A job counts only when phase is a non-empty string other than "idle" and repo_id is a
    // non-empty string. A wrong type is read like a missing value, and an error left on an idle
    // record does not make it busy.
    const Case cases[] = {
        {"{}", false, false},
        {R"({"phase":"idle","repo_id":"a/b"})", false, false},
        {R"({"phase":"","repo_id":"a/b"})", false, false},
        {R"({"phase":7,"repo_id":"a/b"})", false, false},
        {R"({"phase":"idle","repo_id":"a/b","error":"Simulated download failure"})", false, false},
        {R"({"phase":"download","repo_id":"a/b"})", true, false},
        {R"({"phase":"starting","repo_id":"a/b"})", true, false},
        {R"({"phase":"chat_generate","repo_id":"a/b"})", true, false},
        {R"({"phase":"download","repo_id":"c/d"})", false, true},
        {R"({"phase":"starting","repo_id":"c/d"})", false, true},
        {R"({"phase":"idle","repo_id":"c/d"})", false, false},
        // A job that names no model belongs to nobody.
        {R"({"phase":"download"})", false, false},
        {R"({"phase":"download","repo_id":""})", false, false},
        {R"({"phase":"download","repo_id":5})", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task);
        const Busy busy = busyFor(json(c.task), "a/b");
        EXPECT_EQ(busy.thisModel, c.thisModel);
        EXPECT_EQ(busy.other, c.other);
        // any() has to be exactly the "or" of the two flags.
        EXPECT_EQ(busy.any(), c.thisModel || c.other);
    }
}

TEST(ModelPipelineRules, TheOptimisticStartKeepsTheRecordsOtherKeys) {
    // The record starts out idle and naming another model, so both phase and repo_id must be
    // overwritten, while result and file_total have to survive and detail and progress are added.
    const KessalJson starting =
        startingTask(json(R"({"phase":"idle","repo_id":"c/d","result":"old","file_total":6})"), "a/b");
    EXPECT_EQ(starting, json(R"({"phase":"starting","repo_id":"a/b","result":"old","file_total":6,)"
                             R"("detail":"starting…","progress":0.02})"));
    // The made-up record must itself count as busy for this model, or a view would not look busy
    // until the engine's record is read.
    EXPECT_TRUE(busyFor(starting, "a/b").thisModel);
    // A null record has no keys to keep, but still has to give an object with the starting phase.
    EXPECT_EQ(startingTask(json("null"), "a/b")["phase"], "starting");
}

TEST(ModelPipelineRules, BannerHeadlinePercentBarAndDetailLine) {
    struct Case {
        const char* task;
        const char* headline;
        const char* percent;
        // Empty when progress is not above zero, as opposed to a bar that stands at 0.
        std::optional<double> bar;
        const char* detailLine;
    };
    // Progress is clamped to 0..1 and then rounded for the percent: 1.3 gives 100% and a bar of
    // 1.0, 0.456 gives 46%, and 0.995 already reads 100% while the bar stays at 0.995. With a
    // file_total above zero the headline is built from the file count and the detail moves to the
    // second line. Otherwise the detail is the headline and the second line stays empty so it is
    // not shown twice; the starting phase has its own headline and keeps the detail below.
    const Case cases[] = {
        {R"({"phase":"starting","detail":"starting…","progress":0.02})", "Starting…", "2%", 0.02, "starting…"},
        {R"({"phase":"download","detail":"Downloading config.json","progress":0,"file_total":0})",
         "Downloading config.json", "0%", std::nullopt, ""},
        {R"({"phase":"download","detail":"Downloading tokenizer.json","progress":0.456,"file_index":3,)"
         R"("file_total":6,"file_name":"tokenizer.json"})",
         "File 3 of 6 · tokenizer.json", "46%", 0.456, "Downloading tokenizer.json"},
        {R"({"phase":"download","progress":0.5,"file_index":2,"file_total":6,"file_name":""})", "File 2 of 6", "50%",
         0.5, ""},
        {R"({"phase":"convert","detail":"Quantizing layer 3/24","progress":1.3})", "Quantizing layer 3/24", "100%", 1.0,
         ""},
        {R"({"phase":"test_load","progress":-0.2})", "", "0%", std::nullopt, ""},
        {R"({"phase":"generate","detail":"Test reply on CPU · 99%","progress":0.995})", "Test reply on CPU · 99%",
         "100%", 0.995, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task);
        const Banner view = banner(json(c.task));
        EXPECT_EQ(view.headline, QString::fromUtf8(c.headline));
        EXPECT_EQ(view.percent, c.percent);
        EXPECT_EQ(view.barValue, c.bar);
        EXPECT_EQ(view.detailLine, QString::fromUtf8(c.detailLine));
    }
}

TEST(ModelPipelineRules, OverviewLabelTakesTheFirstRuleThatHolds) {
    struct Case {
        const char* entry;
        bool tested;
        const char* label;
        Tone tone;
    };
    // The order of the rules shows in the rows where several hold. Tested and standalone wins over
    // a ready bundle, so the same entry reads "Ready — bundle + .entity" untested and "Standalone
    // — safetensors optional" once tested. Tested without the standalone flag gives "verified",
    // and an untested .entity that is not standalone asks for a re-convert before the downloaded
    // labels are considered.
    const Case cases[] = {
        {R"({"entity_convertible":true})", false, "Not started", Tone::dim},
        {R"({"hf_installed":true,"entity_convertible":true})", false, "Downloaded — convert next", Tone::cyan},
        {R"({"hf_installed":true,"entity_convertible":false})", false, "Downloaded", Tone::cyan},
        {R"({"hf_installed":true,"entity_convertible":true,"entity_exists":true})", false,
         ".entity — re-convert to embed tokenizer", Tone::orange},
        {R"({"hf_installed":true,"entity_convertible":true,"entity_exists":true})", true, "Ready — .entity verified",
         Tone::green},
        {R"({"entity_exists":true,"standalone_entity":true})", true, "Standalone — safetensors optional", Tone::green},
        {R"({"entity_exists":true,"standalone_entity":true,"bundle_ready":true})", false, "Ready — bundle + .entity",
         Tone::green},
        {R"({"entity_exists":true,"standalone_entity":true,"bundle_ready":true})", true,
         "Standalone — safetensors optional", Tone::green},
        // Only JSON true sets a flag.
        {R"({"hf_installed":"true","entity_exists":1,"entity_convertible":true})", true, "Not started", Tone::dim},
    };
    for (const Case& c : cases) {
        // Two rows can hold the same entry and differ only in the tested flag, so the trace names
        // it as well.
        SCOPED_TRACE(std::string(c.entry) + (c.tested ? " tested" : ""));
        const OverviewStatus status = overviewStatus(entryOf(c.entry), c.tested);
        EXPECT_EQ(status.label, QString::fromUtf8(c.label));
        EXPECT_EQ(status.tone, c.tone);
    }
}

TEST(ModelPipelineRules, OverviewDotsShowOnlyHfForAModelThatCannotConvert) {
    // Folds the dots into one string, "+" for lit and "-" for unlit, so that one comparison checks
    // their number, order, labels and state.
    const auto labelsAndMarks = [](const std::vector<StatusDot>& dots) {
        QStringList shown;
        for (const StatusDot& dot : dots) {
            shown << dot.label + (dot.on ? "+" : "-");
        }
        return shown.join(' ');
    };
    // entity_convertible is missing here and reads as false, so the .entity and Tested dots are
    // left out even though an .entity exists and tested is true.
    EXPECT_EQ(labelsAndMarks(overviewDots(entryOf(R"({"hf_installed":true,"entity_exists":true})"), true)), "HF+");
    EXPECT_EQ(labelsAndMarks(overviewDots(
                  entryOf(R"({"hf_installed":false,"entity_convertible":true,"entity_exists":true})"), true)),
              "HF- .entity+ Standalone- Tested+");
    // The weights are missing and tested is false, so the first and last dots are checked for
    // their tones while unlit: the tone belongs to the dot's place, not to its state.
    const std::vector<StatusDot> dots =
        overviewDots(entryOf(R"({"entity_convertible":true,"standalone_entity":true})"), false);
    // Stops the test before the indexing below could run past the end.
    ASSERT_EQ(dots.size(), 4u);
    EXPECT_EQ(dots[0].tone, Tone::cyan);
    EXPECT_EQ(dots[1].tone, Tone::amber);
    EXPECT_EQ(dots[2].tone, Tone::green);
    EXPECT_EQ(dots[3].tone, Tone::green);
}

TEST(ModelPipelineRules, StepsAreNumberedAndMarkedDoneAndActive) {
    struct Case {
        const char* entry;
        const char* task;
        bool busyThisModel;
        bool tested;
        // Per step "<number><d if done><a if active>", in order.
        const char* marks;
    };
    // Done comes from the entry and the tested flag, active from the phase, so a step can be both,
    // as in "1da" for a download over weights already there. The starting phase activates no step.
    // Step 4 is done once the weights are gone and a standalone .entity remains. A model that
    // cannot convert has two steps, and both are done as soon as the weights are there.
    const Case cases[] = {
        {R"({"entity_convertible":true})", "{}", false, false, "1 2 3 4"},
        {R"({"entity_convertible":true})", R"({"phase":"download"})", true, false, "1a 2 3 4"},
        // Another model's download marks nothing here.
        {R"({"entity_convertible":true})", R"({"phase":"download"})", false, false, "1 2 3 4"},
        {R"({"entity_convertible":true,"hf_installed":true})", R"({"phase":"download"})", true, false, "1da 2 3 4"},
        {R"({"entity_convertible":true,"hf_installed":true})", R"({"phase":"convert"})", true, false, "1d 2a 3 4"},
        {R"({"entity_convertible":true,"hf_installed":true,"entity_exists":true,"standalone_entity":true})",
         R"({"phase":"test_load"})", true, false, "1d 2d 3a 4"},
        {R"({"entity_convertible":true,"hf_installed":true,"entity_exists":true,"standalone_entity":true})",
         R"({"phase":"generate"})", true, true, "1d 2d 3da 4"},
        {R"({"entity_convertible":true,"entity_exists":true,"standalone_entity":true})", R"({"phase":"starting"})",
         true, true, "1 2d 3d 4d"},
        {R"({"entity_convertible":false})", R"({"phase":"download"})", true, false, "1a 2"},
        {R"({"entity_convertible":false,"hf_installed":true})", "{}", false, false, "1d 2d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " " + c.task);
        QStringList marks;
        // These task records carry no repo_id, so only busyThisModel ties the job to the model. A
        // caller has to work it out first, as busyFor() does.
        for (const StepView& step : steps(entryOf(c.entry), json(c.task), c.busyThisModel, c.tested)) {
            marks << QString::number(step.number) + (step.done ? "d" : "") + (step.active ? "a" : "");
        }
        EXPECT_EQ(marks.join(' '), c.marks);
    }
}

TEST(ModelPipelineRules, ADoneStepHasAGreenBadgeAndAnActiveStepAnAmberBorder) {
    struct Case {
        bool done;
        bool active;
        Tone badge;
        std::optional<Tone> border;
    };
    // The two tones rank the flags differently when both hold: the badge shows done (green), the
    // border shows active (amber). With neither, the badge is dim and there is no border at all.
    const Case cases[] = {
        {false, false, Tone::dim, std::nullopt},
        {true, false, Tone::green, Tone::green},
        {false, true, Tone::amber, Tone::amber},
        {true, true, Tone::green, Tone::amber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "done " << c.done << " active " << c.active);
        EXPECT_EQ(stepBadgeTone(c.done, c.active), c.badge);
        EXPECT_EQ(stepBorderTone(c.done, c.active), c.border);
    }
}

TEST(ModelPipelineRules, StepTitlesFollowTheModelsKind) {
    // Titles depend on the entry alone, so the task is empty and both flags are false.
    const auto titles = [](const char* entry) {
        QStringList shown;
        for (const StepView& step : steps(entryOf(entry), json("{}"), false, false)) {
            shown << step.title;
        }
        return shown;
    };
    EXPECT_EQ(titles(R"({"repo_id":"Qwen/Qwen3-0.6B","entity_convertible":true})"),
              QStringList({"Download Hugging Face weights", "Convert to Q4 .entity", "Test .entity",
                           "Delete safetensors (optional)"}));
    EXPECT_EQ(titles(R"({"repo_id":"microsoft/bitnet-b1.58-2B-4T","entity_convertible":true})")[1],
              "Convert to BitNet .entity");
    // The id contains "bitnet", but without entity_convertible the second step does not offer a
    // conversion: the flag decides the steps, the name only the wording.
    EXPECT_EQ(titles(R"({"repo_id":"microsoft/bitnet-b1.58-2B-4T-bf16"})"),
              QStringList({"Download Hugging Face weights", "Safetensors only"}));
    const std::vector<StepView> bitnet = steps(
        entryOf(R"({"repo_id":"microsoft/bitnet-b1.58-2B-4T","entity_convertible":true})"), json("{}"), false, false);
    EXPECT_TRUE(bitnet[1].description.contains("ternary"));
    EXPECT_TRUE(bitnet[2].description.contains("packed ternary"));
}

// Every control over entry flags × busy. One mark per control, in the order download, convert, reconvert,
// verify load, test chat CPU, test chat GPU, delete safetensors, delete .entity, reset:
// '-' hidden, 'o' shown but disabled, 'E' shown and enabled.
TEST(ModelPipelineRules, ControlsShownAndEnabledOverEntryFlagsAndBusy) {
    // The position in this array is the position in each marks string, so a control added or moved
    // here means changing every row of the table.
    constexpr Control kControls[] = {Control::download,     Control::convert,      Control::reconvert,
                                     Control::verifyLoad,   Control::testChatCpu,  Control::testChatGpu,
                                     Control::deleteSource, Control::deleteEntity, Control::reset};
    const Busy free{false, false};
    const Busy thisModel{true, false};
    const Busy other{false, true};
    struct Case {
        const char* entry;
        Busy busy;
        const char* marks;
    };
    const char* nothing = R"({"entity_convertible":true})";
    const char* downloaded = R"({"entity_convertible":true,"hf_installed":true})";
    // Differs from standaloneNoBundle only in bundle_ready. That flag alone hides the re-convert
    // and enables deleting the safetensors: "---EEEEE-" against "--EEEEoE-".
    const char* bundle =
        R"({"entity_convertible":true,"hf_installed":true,"entity_exists":true,"standalone_entity":true,)"
        R"("bundle_ready":true})";
    const char* standaloneNoBundle =
        R"({"entity_convertible":true,"hf_installed":true,"entity_exists":true,"standalone_entity":true})";
    const char* weightsOnly = R"({"entity_convertible":true,"hf_installed":true,"entity_exists":true})";
    const char* sourceDeleted = R"({"entity_convertible":true,"entity_exists":true,"standalone_entity":true})";
    // The entry is not standalone and has no weights. A re-convert needs the weights, so it is
    // hidden and the download is offered again.
    const char* weightsOnlyNoSource = R"({"entity_convertible":true,"entity_exists":true})";
    const char* downloadOnly = R"({"entity_convertible":false})";
    const char* downloadOnlyWithEntity = R"({"entity_convertible":false,"hf_installed":true,"entity_exists":true})";
    // A running job, of this or another model, disables the other controls without hiding them,
    // but only this model's own job brings up the reset. A first conversion is shown disabled
    // until the weights are there. A model that cannot convert still gets the .entity delete when
    // such a file exists, and nothing for testing it.
    const Case cases[] = {
        {nothing, free, "Eo-oooo--"},
        {nothing, other, "oo-oooo--"},
        {nothing, thisModel, "oo-oooo-E"},
        {downloaded, free, "-E-oooo--"},
        {downloaded, other, "-o-oooo--"},
        {bundle, free, "---EEEEE-"},
        {bundle, thisModel, "---oooooE"},
        {bundle, other, "---ooooo-"},
        {standaloneNoBundle, free, "--EEEEoE-"},
        {weightsOnly, free, "--EEEEoE-"},
        {weightsOnly, other, "--oooooo-"},
        {sourceDeleted, free, "E--EEEoE-"},
        {weightsOnlyNoSource, free, "E--EEEoE-"},
        {downloadOnly, free, "E--------"},
        {downloadOnlyWithEntity, free, "-------E-"},
        {downloadOnlyWithEntity, thisModel, "-------oE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + (c.busy.thisModel ? " busy here" : c.busy.other ? " busy elsewhere" : ""));
        std::string marks;
        for (const Control which : kControls) {
            const ControlView view = control(which, entryOf(c.entry), c.busy);
            // A hidden control gives '-' whatever its enabled flag says, so that flag is checked
            // only for controls that are shown.
            marks += !view.shown ? '-' : view.enabled ? 'E' : 'o';
        }
        EXPECT_EQ(marks, c.marks);
    }
}

TEST(ModelPipelineRules, ControlLabelsNameTheFileCountTheQuantisationAndWhatAReconvertDoes) {
    // Reads the label without looking at shown or enabled, so an entry needs only the key that the
    // wording depends on.
    const auto label = [](Control which, const char* entry) { return control(which, entryOf(entry), Busy{}).label; };
    EXPECT_EQ(label(Control::download, R"({"required_file_count":6})"), "Download (6 files)");
    // A missing count is shown as "?", not as 0.
    EXPECT_EQ(label(Control::download, "{}"), "Download (? files)");
    EXPECT_EQ(label(Control::convert, R"({"repo_id":"Qwen/Qwen3-0.6B"})"), "Convert to .entity (Q4)");
    EXPECT_EQ(label(Control::convert, R"({"repo_id":"microsoft/bitnet-b1.58-2B-4T"})"), "Convert to .entity (BitNet)");
    EXPECT_EQ(label(Control::reconvert, R"({"standalone_entity":true})"), "Re-convert .entity");
    EXPECT_EQ(label(Control::reconvert, "{}"), "Re-convert (embed tokenizer)");
}

TEST(ModelPipelineRules, StepBodiesSayWhatIsOnDisk) {
    EXPECT_EQ(downloadedLine(entryOf(R"({"required_file_count":6,"hf_bytes":269060552})")),
              "6 files on disk · 256.6 MB");
    EXPECT_EQ(downloadedLine(entryOf("{}")), "? files on disk · —");

    // Without entity_exists there is no status, even when the entry claims to be standalone.
    EXPECT_FALSE(entityStatus(entryOf(R"({"standalone_entity":true})")));
    const auto standalone =
        entityStatus(entryOf(R"({"entity_exists":true,"standalone_entity":true,"entity_bytes":4096})"));
    ASSERT_TRUE(standalone);
    // The entry has no entity_dtype, so the text falls back to Q4; 4096 / 1024 gives 4.0 KB.
    EXPECT_EQ(standalone->text, "Standalone · Q4 · 4.0 KB");
    EXPECT_EQ(standalone->tone, Tone::amber);
    EXPECT_EQ(entityStatus(entryOf(R"({"entity_exists":true,"standalone_entity":true,"entity_dtype":"BitNet"})"))->text,
              "Standalone · BitNet · —");
    // The tone turns orange because this state asks for something to be done, and the size is left
    // out.
    const auto weightsOnly = entityStatus(entryOf(R"({"entity_exists":true})"));
    ASSERT_TRUE(weightsOnly);
    EXPECT_EQ(weightsOnly->text, "Weights only — re-convert (HF must be downloaded) to embed tokenizer");
    EXPECT_EQ(weightsOnly->tone, Tone::orange);
}

TEST(ModelPipelineRules, AFailedStartNamesTheEnginesErrorOrTheStatus) {
    // The status is used only when the engine gave no error text; otherwise the text stands alone,
    // without the number.
    EXPECT_EQ(startFailureNotice("", -1), "Operation failed (-1)");
    EXPECT_EQ(startFailureNotice("", -3), "Operation failed (-3)");
    EXPECT_EQ(startFailureNotice("Download the weights of a/b first", -1), "Download the weights of a/b first");
}

}  // namespace model_pipeline_rules_test
