// The model catalog, the one background task and the model pipeline, with the files they write.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "standin/ai_fixture.h"
#include "support/standin_control.h"

namespace {

using nlohmann::json;

// Drives the AI exports through the fixture's helpers and holds the catalog flags, the task record
// and the files on disk against each other. A start answers 0 and takes the one task slot, -3
// while another job holds it, or -1 when it cannot run; an accepted job goes on until waitIdle
// sees the slot idle. The pipeline leads from downloaded weights to a converted .entity to test
// runs, and a later stage needs the files of an earlier one. Tests that look inside a running job
// stop the clock first, so that timing cannot end it early.
class StandinAiModels : public AiStandinTest {
protected:
    // The stem is the repository id with its slash written as two underscores:
    // "HuggingFaceTB/SmolLM2-135M-Instruct" becomes "HuggingFaceTB__SmolLM2-135M-Instruct", so a
    // model is one folder directly under hf.
    QString hfDir(const std::string& stem) const { return QString::fromStdString(root() + "/standin/hf/" + stem); }
    QString entityFile(const std::string& stem) const {
        return QString::fromStdString(root() + "/standin/entities/" + stem + ".entity");
    }
};

// The order of the catalog is part of the check: the entries read by index below, 0, 2 and 3, are
// the small, the BitNet and the download-only model because the id list matches. The ASSERT on the
// size keeps those indexes in range.
TEST_F(StandinAiModels, CatalogListsTheFourModelsWithNothingInstalled) {
    const json models = catalog();
    ASSERT_EQ(models.size(), 4u);
    std::vector<std::string> ids;
    for (const auto& entry : models) {
        ids.push_back(entry["repo_id"]);
        EXPECT_EQ(entry["hf_installed"], false);
        EXPECT_EQ(entry["entity_exists"], false);
        EXPECT_EQ(entry["standalone_entity"], false);
        EXPECT_EQ(entry["bundle_ready"], false);
        EXPECT_EQ(entry["hf_bytes"], 0);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{kSmallModel, kQwenModel, kBitnetModel, kDownloadOnlyModel}));

    const json small = models[0];
    EXPECT_EQ(small["approx_size"], "~269 MB");
    EXPECT_EQ(small["required_file_count"], 6);
    EXPECT_EQ(small["entity_convertible"], true);
    EXPECT_EQ(models[3]["entity_convertible"], false);
    EXPECT_EQ(models[2]["entity_dtype"], "BitNet");
    // Before the first start the record is an empty object, not an idle one; an idle phase is what
    // a job leaves when it has ended.
    EXPECT_EQ(task(), json::object()) << "no job has run yet";
}

// Setting the root is what triggers the preinstall, so the variable has to be in place before
// setStorageRoot runs again here. It provides both the weights and a standalone .entity for the
// small model and leaves the Qwen model uninstalled.
TEST_F(StandinAiModels, PreinstallMakesTheSmallModelReadyWhenTheRootIsSet) {
    const ScopedEnv preinstall("ZZ_STANDIN_PREINSTALL", "1");
    setStorageRoot();
    const json small = catalogEntry(kSmallModel);
    EXPECT_EQ(small["hf_installed"], true);
    EXPECT_EQ(small["entity_exists"], true);
    EXPECT_EQ(small["standalone_entity"], true);
    EXPECT_TRUE(QFileInfo(entityFile("HuggingFaceTB__SmolLM2-135M-Instruct")).isFile());
    EXPECT_EQ(catalogEntry(kQwenModel)["hf_installed"], false);
}

TEST_F(StandinAiModels, OneJobAtATimeWithItsPhaseSetByTheStartAndResetCancelling) {
    ASSERT_EQ(control(R"({"clock": "manual"})"), 0);  // the download runs all through the test
    ASSERT_EQ(call<KessalExport::KessalAIDownloadModel>(kSmallModel), 0);

    const json running = task();
    EXPECT_EQ(running["phase"], "download");
    EXPECT_EQ(running["repo_id"], kSmallModel);
    EXPECT_EQ(running["file_total"], 6);
    // file_index counts from 1, so with six files it lies in 1 to 6, and detail is built from the
    // name of that same file.
    EXPECT_GE(running["file_index"].get<int>(), 1);
    EXPECT_LE(running["file_index"].get<int>(), 6);
    EXPECT_EQ(running["detail"], "Downloading " + running["file_name"].get<std::string>());
    EXPECT_GE(running["progress"].get<double>(), 0.0);
    EXPECT_LT(running["progress"].get<double>(), 1.0);

    // The embedder download belongs to the document libraries but takes the same slot as the model
    // jobs, so it is refused with -3 too.
    const std::vector<std::function<int32_t()>> otherStarts = {
        [] { return call<KessalExport::KessalAIDownloadModel>(kQwenModel); },
        [] { return call<KessalExport::KessalRAGDownloadEmbedder>(); },
    };
    for (const auto& start : otherStarts) {
        EXPECT_EQ(start(), -3);
        EXPECT_EQ(globalError(), "Another AI task is running");
    }
    EXPECT_EQ(task()["repo_id"], kSmallModel) << "a refused start leaves the record alone";

    // A reset drops the job together with its record: task() is an empty object again, whereas a
    // job that ends by itself leaves an idle record with its repo_id.
    call<KessalExport::KessalAIResetTask>();
    EXPECT_EQ(task(), json::object());
    EXPECT_EQ(catalogEntry(kSmallModel)["hf_installed"], false) << "a cancelled download writes nothing";
    EXPECT_FALSE(QDir(hfDir("HuggingFaceTB__SmolLM2-135M-Instruct")).exists());

    // The clock still stands, so this second download would go on holding the slot; the reset
    // below ends it.
    EXPECT_EQ(call<KessalExport::KessalAIDownloadModel>(kQwenModel), 0) << "the slot is free after a reset";
    EXPECT_EQ(task()["repo_id"], kQwenModel);
    call<KessalExport::KessalAIResetTask>();
}

// Three stages on one model: a download made to fail, the same download without the failure, then
// a convert and a test load. The order matters, since the convert needs the weights of the second
// download and the test load needs the .entity of the convert.
TEST_F(StandinAiModels, ErrorAndResultStayAfterTheJobUntilTheNextStart) {
    ASSERT_EQ(control(R"({"task_fail": "download"})"), 0);
    ASSERT_EQ(call<KessalExport::KessalAIDownloadModel>(kSmallModel), 0);
    const json failed = waitIdle();
    EXPECT_EQ(failed["phase"], "idle");
    EXPECT_EQ(failed["repo_id"], kSmallModel);
    EXPECT_EQ(failed["error"], "Simulated download failure");
    EXPECT_FALSE(failed.contains("result"));
    EXPECT_EQ(task()["error"], "Simulated download failure") << "the error outlives the job";
    EXPECT_EQ(catalogEntry(kSmallModel)["hf_installed"], false);

    // null withdraws the forced failure, so that the retry can run to its end.
    ASSERT_EQ(control(R"({"task_fail": null})"), 0);
    ASSERT_EQ(call<KessalExport::KessalAIDownloadModel>(kSmallModel), 0);
    EXPECT_FALSE(task().contains("error")) << "a start clears the last error";

    const json done = waitIdle();
    EXPECT_FALSE(done.contains("error"));
    EXPECT_FALSE(done.contains("result")) << "a download answers nothing: its effects are the files";

    ASSERT_EQ(call<KessalExport::KessalAIConvertEntity>(kSmallModel, 4), 0);
    waitIdle();
    ASSERT_EQ(call<KessalExport::KessalAITestLoadEntity>(kSmallModel), 0);
    const json tested = waitIdle();
    EXPECT_EQ(resultOf(tested)["ok"], true);
    // The record holds the result as text, which resultOf decodes; here the raw text is compared
    // with a fresh read of the task.
    EXPECT_EQ(task()["result"], tested["result"]) << "the result outlives the job";
}

// Walks the small model through download, convert, test load, test reply and both deletes, and
// reads the catalog after the steps that change files. The steps build on each other: moving or
// dropping one changes the flags that later checks expect.
TEST_F(StandinAiModels, WholePipelineWritesTheFilesThatTheFlagsFollow) {
    const std::string stem = "HuggingFaceTB__SmolLM2-135M-Instruct";
    ASSERT_EQ(call<KessalExport::KessalAIDownloadModel>(kSmallModel), 0);
    waitIdle();
    json entry = catalogEntry(kSmallModel);
    EXPECT_EQ(entry["hf_installed"], true);
    // This is the "~269 MB" that the catalog gives as approx_size: 269.06 million bytes, rounded.
    EXPECT_EQ(entry["hf_bytes"], 269'060'552);
    EXPECT_EQ(entry["entity_exists"], false);
    EXPECT_EQ(QDir(hfDir(stem)).entryList({"*.json", "*.safetensors"}, QDir::Files).size(), 7)
        << "six source files and the download manifest";

    // phaseSetBy starts the job with the clock stopped and then lets it run on, so the waitIdle
    // below is still needed before the files are read.
    EXPECT_EQ(phaseSetBy([] { return call<KessalExport::KessalAIConvertEntity>(kSmallModel, 4); }), "convert");
    const json converted = waitIdle();
    entry = catalogEntry(kSmallModel);
    const QFileInfo entity(entityFile(stem));
    ASSERT_TRUE(entity.isFile());
    // The catalog's size is held against the file itself, so a figure that did not match the
    // written .entity would show up here.
    EXPECT_EQ(entry["entity_bytes"], entity.size());
    EXPECT_FALSE(converted.contains("result")) << "a conversion answers nothing: its effects are the files";
    EXPECT_EQ(entry["entity_exists"], true);
    EXPECT_EQ(entry["standalone_entity"], true);
    EXPECT_EQ(entry["bundle_ready"], true);
    EXPECT_EQ(entry["entity_dtype"], "Q4");

    EXPECT_EQ(phaseSetBy([] { return call<KessalExport::KessalAITestLoadEntity>(kSmallModel); }), "test_load");
    EXPECT_EQ(resultOf(waitIdle())["ok"], true);

    // The result's use_gpu has to follow the argument, so an answer with one fixed value would
    // fail in one of the two rounds.
    for (const int32_t gpu : {1, 0}) {
        SCOPED_TRACE(gpu);
        const auto start = [gpu] {
            return call<KessalExport::KessalAITestGenerate>(kSmallModel, "Say hello in one short sentence.", 48, gpu);
        };
        EXPECT_EQ(phaseSetBy(start), "generate");
        const json result = resultOf(waitIdle());
        EXPECT_NE(result["response"].get<std::string>().find("Say hello"), std::string::npos);
        EXPECT_EQ(result["use_gpu"], gpu == 1);
        for (const char* figure : {"decode_tps", "total_tps", "ram_mb"}) {
            EXPECT_TRUE(result[figure].is_number()) << figure;
        }
    }

    // Deleting the weights takes bundle_ready down with hf_installed, because a ready bundle needs
    // both parts. standalone_entity depends on the .entity and stays true.
    ASSERT_EQ(call<KessalExport::KessalAIDeleteSafetensors>(kSmallModel), 0);
    entry = catalogEntry(kSmallModel);
    EXPECT_EQ(entry["hf_installed"], false);
    EXPECT_EQ(entry["bundle_ready"], false);
    EXPECT_EQ(entry["standalone_entity"], true);
    EXPECT_FALSE(QDir(hfDir(stem)).exists());
    // The folder is gone by now, so a second delete has nothing to remove and answers -1 instead
    // of passing as a success.
    EXPECT_EQ(call<KessalExport::KessalAIDeleteSafetensors>(kSmallModel), -1);

    ASSERT_EQ(call<KessalExport::KessalAIDeleteEntity>(kSmallModel), 0);
    EXPECT_EQ(catalogEntry(kSmallModel)["entity_exists"], false);
    // QFileInfo caches what it read about a file, and entity was asked for its size before the
    // delete; the static exists() looks at the disk afresh.
    EXPECT_FALSE(QFileInfo::exists(entity.filePath()));
    EXPECT_EQ(call<KessalExport::KessalAIDeleteEntity>(kSmallModel), -1);
    EXPECT_EQ(globalError(), std::string("No .entity file for ") + kSmallModel);
}

// "Delete HF safetensors" is offered only while the bundle is ready, so a ready bundle must always carry a
// standalone .entity: deleting the weights then never leaves a model that cannot load.
TEST_F(StandinAiModels, ABundleIsReadyOnlyWithAStandaloneEntity) {
    const std::string stem = "HuggingFaceTB__SmolLM2-135M-Instruct";
    // gtest's ASSERT macros leave just the function they stand in, and that must return void. A
    // failed start therefore ends this lambda without waiting, and the test goes on to the flag
    // checks of the step with the failure recorded.
    const auto finish = [](const std::function<int32_t()>& start) {
        ASSERT_EQ(start(), 0);
        waitIdle();
    };
    // Builds an .entity by hand whose header says that no tokenizer is embedded. mkpath is needed
    // because no conversion has run yet, and the file closes when the lambda ends, so the catalog
    // read after it finds the full content.
    const auto writeWeightsOnlyEntity = [&] {
        QDir().mkpath(QFileInfo(entityFile(stem)).path());
        QFile file(entityFile(stem));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("ZZENTITY1 {\"dtype\":\"Q4\",\"tokenizer_embedded\":false}\nweights");
    };
    struct Step {
        const char* what;
        std::function<void()> run;
        bool bundleReady;  // of the small model afterwards
    };
    // The steps share one storage root and run in this order, so an expectation rests on the steps
    // above it. The third has weights and an .entity, but one without a tokenizer, so the bundle
    // is not ready. "downloaded again" is ready at once, since the .entity from "converted"
    // outlived the deletion of the weights.
    const Step steps[] = {
        {"nothing installed", [] {}, false},
        {"weights downloaded", [&] { finish([] { return call<KessalExport::KessalAIDownloadModel>(kSmallModel); }); },
         false},
        {"a weights-only .entity beside the weights", writeWeightsOnlyEntity, false},
        {"converted", [&] { finish([] { return call<KessalExport::KessalAIConvertEntity>(kSmallModel, 4); }); }, true},
        {"weights deleted", [] { ASSERT_EQ(call<KessalExport::KessalAIDeleteSafetensors>(kSmallModel), 0); }, false},
        {"downloaded again", [&] { finish([] { return call<KessalExport::KessalAIDownloadModel>(kSmallModel); }); },
         true},
        {".entity deleted", [] { ASSERT_EQ(call<KessalExport::KessalAIDeleteEntity>(kSmallModel), 0); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        // The rule is checked over the whole catalog and in one direction: a ready entry must have
        // the three flags set, while an entry that is not ready may have any mix of them.
        for (const auto& entry : catalog()) {
            SCOPED_TRACE(entry["repo_id"].get<std::string>());
            if (entry["bundle_ready"] == true) {
                EXPECT_EQ(entry["standalone_entity"], true);
                EXPECT_EQ(entry["entity_exists"], true);
                EXPECT_EQ(entry["hf_installed"], true);
            }
        }
        EXPECT_EQ(catalogEntry(kSmallModel)["bundle_ready"], step.bundleReady);
    }
}

// These refusals run before any job has, so the empty record after them shows that a refused start
// leaves no trace in the slot. The answer is -1, not the -3 of a busy slot.
TEST_F(StandinAiModels, StartsWhoseFilesAreMissingAreRefused) {
    struct Refusal {
        const char* name;
        std::function<int32_t()> start;
    };
    const std::vector<Refusal> refusals = {
        {"convert before the download", [] { return call<KessalExport::KessalAIConvertEntity>(kSmallModel, 4); }},
        {"test load without .entity", [] { return call<KessalExport::KessalAITestLoadEntity>(kSmallModel); }},
        {"test reply without .entity",
         [] { return call<KessalExport::KessalAITestGenerate>(kSmallModel, "hi", 48, 0); }},
        {"chat load without .entity", [] { return call<KessalExport::KessalAIChatLoadModel>(kSmallModel, 0); }},
        {"download of an unknown model", [] { return call<KessalExport::KessalAIDownloadModel>("someone/else"); }},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        EXPECT_EQ(refusal.start(), -1);
        EXPECT_FALSE(globalError().empty());
        EXPECT_EQ(task(), json::object());
    }

    // From here the weights are present, so the refusals have other grounds: the first model
    // cannot be converted at all, and the small one, which converts with 4, is refused with 8.
    ASSERT_EQ(call<KessalExport::KessalAIDownloadModel>(kDownloadOnlyModel), 0);
    waitIdle();
    EXPECT_EQ(call<KessalExport::KessalAIConvertEntity>(kDownloadOnlyModel, 4), -1) << "download-only model";
    ASSERT_EQ(call<KessalExport::KessalAIDownloadModel>(kSmallModel), 0);
    waitIdle();
    EXPECT_EQ(call<KessalExport::KessalAIConvertEntity>(kSmallModel, 8), -1) << "only Q4 conversions";
}

// Puts 14 malformed ids through the seven exports that take a repository id, 98 calls in all, and
// then compares the disk and the catalog with their state before.
TEST_F(StandinAiModels, HostileRepositoryIdsNeverReachAPath) {
    // A file beside the storage root that an escaping id could hit.
    QFile bait(outerDir() + "/x.entity");
    ASSERT_TRUE(bait.open(QIODevice::WriteOnly));
    bait.close();
    // With a model installed, the delete calls have something to lose and the two catalogs
    // compared below hold flags that are set.
    installModel(kSmallModel);
    const json before = catalog();

    using Start = std::function<int32_t(const char*)>;
    const std::vector<std::pair<const char*, Start>> calls = {
        {"download", [](const char* id) { return call<KessalExport::KessalAIDownloadModel>(id); }},
        {"convert", [](const char* id) { return call<KessalExport::KessalAIConvertEntity>(id, 4); }},
        {"test load", [](const char* id) { return call<KessalExport::KessalAITestLoadEntity>(id); }},
        {"test reply", [](const char* id) { return call<KessalExport::KessalAITestGenerate>(id, "hi", 48, 0); }},
        {"delete entity", [](const char* id) { return call<KessalExport::KessalAIDeleteEntity>(id); }},
        {"delete weights", [](const char* id) { return call<KessalExport::KessalAIDeleteSafetensors>(id); }},
        {"chat load", [](const char* id) { return call<KessalExport::KessalAIChatLoadModel>(id, 0); }},
    };
    // The ids cover parent and current folders, missing halves, too many parts, a backslash, a
    // space, an absolute path, the empty text and null. "HuggingFaceTB/../x" begins with a known
    // owner, so a check of the first part alone would let it through.
    const std::vector<const char*> ids = {
        "../x",     "a/../../b",          "",     ".", "a/b/c", "a\\b", "./x", "x/..", "/x", "x/", "a b/c",
        "../../..", "HuggingFaceTB/../x", nullptr};
    for (const auto& [name, start] : calls) {
        for (const char* id : ids) {
            // A std::string must not be built from a null pointer, hence the word in its place.
            SCOPED_TRACE(std::string(name) + " " + (id == nullptr ? "null" : id));
            EXPECT_EQ(start(id), -1);
            EXPECT_EQ(globalError(), "bad repo id");
        }
    }
    EXPECT_TRUE(bait.exists());
    // The listing is sorted by name, which fixes this order; an extra file or folder beside the
    // storage root would make the lists differ.
    EXPECT_EQ(QDir(outerDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList{"models", "x.entity"}));
    EXPECT_EQ(catalog(), before);
    // installModel ran jobs before, so the record reads idle and is not an empty object.
    EXPECT_EQ(task()["phase"], "idle");
}

// An empty root unsets the one made for the test. The catalog does not depend on it and still
// lists its four models, but a start is refused before a task record exists.
TEST_F(StandinAiModels, WithoutAStorageRootNothingStarts) {
    call<KessalExport::KessalSetAIStorageRoot>("");
    EXPECT_EQ(call<KessalExport::KessalAIDownloadModel>(kSmallModel), -1);
    EXPECT_EQ(globalError(), "AI storage root not set");
    EXPECT_EQ(catalog().size(), 4u);
    EXPECT_EQ(task(), json::object());
}

}  // namespace
