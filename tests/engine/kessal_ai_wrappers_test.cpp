// The AI model, chat and library wrappers against the stand-in: the export each one calls, how it encodes its
// arguments, and how it reads each form of reply.

#include <functional>
#include <source_location>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "base/kessal_error.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_reply.h"
#include "support/call_log_reading.h"
#include "support/standin_control.h"
#include "support/wait_until.h"

namespace {

using nlohmann::json;

using standin::lastArgs;
using standin::quoted;

int exportCalls(const std::string& exportName) {
    const json calls = standin::stats()["calls"];
    // The lookup comes first because indexing a const JSON object by a missing key is undefined.
    return calls.contains(exportName) ? calls[exportName].get<int>() : 0;
}

class KessalAiWrappers : public ::testing::Test {
protected:
    void SetUp() override { standin::reset(); }
    void TearDown() override {
        // Read after the test body, so the check also covers replies that made a reader throw:
        // their strings must have been freed on that path too.
        const json stats = standin::stats();
        EXPECT_EQ(stats["live_owned_strings"], 0) << "every owned reply is freed";
        EXPECT_EQ(stats["bad_frees"], 0);
    }
    KessalEngine& engine() { return KessalEngine::instance(); }
};

// One wrapper call with the export and arguments it should produce. The arguments are in the form
// the call log gives them: strings quoted, numbers and flags bare. The name only labels a failure.
struct AiEncodingCase {
    const char* name;
    std::function<void(KessalEngine&)> call;
    const char* exportName;
    std::vector<std::string> args;
};

TEST_F(KessalAiWrappers, EachWrapperCallsItsExportWithItsArguments) {
    // The keys stand in the order the calls below add them, which is not alphabetical: temperature
    // comes before rag_top_k. A serializer that sorted keys, or wrote 0.0 as 0, would not match
    // this text.
    const std::string config = R"({"temperature":0.0,"rag_top_k":4})";
    const std::string turns = R"([{"user":"a","assistant":"b"}])";
    // Some expected arguments do not appear in the call: 4 for a conversion, 48 for a test
    // generation and "spark" where no style is given. A flag goes out as 1 or 0. Chat generation
    // uses the two-argument export without a profile or with profile 0, and the Ex export, with
    // the profile as third argument, for 1 and 2.
    const std::vector<AiEncodingCase> cases = {
        {"setAIStorageRoot",
         [](KessalEngine& e) { e.setAIStorageRoot("/save/models"); },
         "KessalSetAIStorageRoot",
         {quoted("/save/models")}},
        {"aiResetTask", [](KessalEngine& e) { e.aiResetTask(); }, "KessalAIResetTask", {}},
        {"aiDownloadModel",
         [](KessalEngine& e) { e.aiDownloadModel("o/n"); },
         "KessalAIDownloadModel",
         {quoted("o/n")}},
        {"aiConvertEntity",
         [](KessalEngine& e) { e.aiConvertEntity("o/n"); },
         "KessalAIConvertEntity",
         {quoted("o/n"), "4"}},
        {"aiTestLoadEntity",
         [](KessalEngine& e) { e.aiTestLoadEntity("o/n"); },
         "KessalAITestLoadEntity",
         {quoted("o/n")}},
        {"aiTestGenerate on the GPU",
         [](KessalEngine& e) { e.aiTestGenerate("o/n", "Hi there", true); },
         "KessalAITestGenerate",
         {quoted("o/n"), quoted("Hi there"), "48", "1"}},
        {"aiTestGenerate on the CPU",
         [](KessalEngine& e) { e.aiTestGenerate("o/n", "", false); },
         "KessalAITestGenerate",
         {quoted("o/n"), quoted(""), "48", "0"}},
        {"aiDeleteEntity", [](KessalEngine& e) { e.aiDeleteEntity("o/n"); }, "KessalAIDeleteEntity", {quoted("o/n")}},
        {"aiDeleteSafetensors",
         [](KessalEngine& e) { e.aiDeleteSafetensors("o/n"); },
         "KessalAIDeleteSafetensors",
         {quoted("o/n")}},
        {"aiChatLoadModel",
         [](KessalEngine& e) { e.aiChatLoadModel("o/n", 2); },
         "KessalAIChatLoadModel",
         {quoted("o/n"), "2"}},
        {"aiChatSetGenConfig",
         [](KessalEngine& e) {
             e.aiChatSetGenConfig(KessalJson{{"temperature", 0.0}, {"rag_top_k", 4}});
         },
         "KessalAIChatSetGenConfigJSON",
         {quoted(config)}},
        {"aiChatSetProject",
         [](KessalEngine& e) { e.aiChatSetProject("lib_1"); },
         "KessalAIChatSetProject",
         {quoted("lib_1")}},
        {"aiChatSetZarnikThread with the default style",
         [](KessalEngine& e) { e.aiChatSetZarnikThread("t1"); },
         "KessalAIChatSetZarnikThread",
         {quoted("t1"), quoted("spark")}},
        {"aiChatSetZarnikThread with a style",
         [](KessalEngine& e) { e.aiChatSetZarnikThread("t1", "roots"); },
         "KessalAIChatSetZarnikThread",
         {quoted("t1"), quoted("roots")}},
        {"aiChatSetHistory",
         [](KessalEngine& e) {
             // The outer braces list the array's elements and the next pair makes one object, so
             // this is a single turn with two keys.
             e.aiChatSetHistory(KessalJson::array({{{"user", "a"}, {"assistant", "b"}}}));
         },
         "KessalAIChatSetHistoryJSON",
         {quoted(turns)}},
        {"aiChatClearHistory", [](KessalEngine& e) { e.aiChatClearHistory(); }, "KessalAIChatClearHistory", {}},
        {"aiChatSetSystemPrompt",
         [](KessalEngine& e) { e.aiChatSetSystemPrompt("Be kind."); },
         "KessalAIChatSetSystemPrompt",
         {quoted("Be kind.")}},
        {"aiChatGenerate without a profile",
         [](KessalEngine& e) { e.aiChatGenerate("q", 512); },
         "KessalAIChatGenerate",
         {quoted("q"), "512"}},
        {"aiChatGenerate with profile 0",
         [](KessalEngine& e) { e.aiChatGenerate("q", 64, 0); },
         "KessalAIChatGenerate",
         {quoted("q"), "64"}},
        {"aiChatGenerate with profile 1",
         [](KessalEngine& e) { e.aiChatGenerate("q", 128, 1); },
         "KessalAIChatGenerateEx",
         {quoted("q"), "128", "1"}},
        {"aiChatGenerate with profile 2",
         [](KessalEngine& e) { e.aiChatGenerate("q", 8, 2); },
         "KessalAIChatGenerateEx",
         {quoted("q"), "8", "2"}},
        {"ragCreateProject",
         [](KessalEngine& e) { e.ragCreateProject("Notes"); },
         "KessalRAGCreateProject",
         {quoted("Notes")}},
        {"ragDeleteProject",
         [](KessalEngine& e) { e.ragDeleteProject("lib_1"); },
         "KessalRAGDeleteProject",
         {quoted("lib_1")}},
        {"ragIngestFile",
         [](KessalEngine& e) { e.ragIngestFile("lib_1", "/docs/a b.md"); },
         "KessalRAGIngestFile",
         {quoted("lib_1"), quoted("/docs/a b.md")}},
        {"ragDownloadEmbedder", [](KessalEngine& e) { e.ragDownloadEmbedder(); }, "KessalRAGDownloadEmbedder", {}},
    };
    for (const AiEncodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the log left by the previous case, as the check below compares the whole list of
        // calls.
        standin::reset();
        c.call(engine());
        std::vector<std::string> called = standin::calledExports();
        // Creating the engine and freeing an owned reply are the binding's own upkeep. They may or
        // may not occur, depending on the case and on whether the engine already exists, so they
        // are left out.
        std::erase_if(called, [](const std::string& name) {
            return name == "KessalEngineCreate" || name == "KessalAIFreeString";
        });
        // Comparing the full list also catches an extra call, which the arguments of the last call
        // would not show.
        EXPECT_EQ(called, std::vector<std::string>{c.exportName}) << "one call, of this export";
        EXPECT_EQ(lastArgs(c.exportName), c.args);
    }
}

TEST_F(KessalAiWrappers, StatusResultsComeBackUnchanged) {
    // A forced failure is either a bare status or a status with an error text. The wrappers must
    // return the negative number itself and not throw.
    ASSERT_EQ(standin::control(R"({"fail": {"KessalAIDownloadModel": -3, "KessalAIChatGenerateEx": -9,
                                            "KessalRAGIngestFile": {"status": -1, "error": "no such file"}}})"),
              0);
    EXPECT_EQ(engine().aiDownloadModel("o/n"), -3);
    // Profile 2 goes through the Ex export, which is the one set to fail above.
    EXPECT_EQ(engine().aiChatGenerate("q", 8, 2), -9);
    EXPECT_EQ(engine().ragIngestFile("lib_1", "/x.txt"), -1);
    EXPECT_EQ(engine().lastError(), "no such file");
}

struct AiReplyCase {
    const char* reply;                             // forced reply of the export; "absent" is NULL
    std::function<void(const KessalJson&)> check;  // null: the read raises
    // Read only when check is null. True expects KessalDecodeError, for a reply that cannot be
    // decoded; false expects KessalTypeError, for valid JSON of the wrong kind.
    bool decodeError = false;
};

// Runs every case against one reader; the reader returns its reply as JSON.
void checkReplies(const char* exportName, const std::function<KessalJson()>& read,
                  const std::vector<AiReplyCase>& cases) {
    for (const AiReplyCase& c : cases) {
        SCOPED_TRACE(std::string(exportName) + " replying " + c.reply);
        // The control message is itself JSON and cannot carry invalid UTF-8 as a string, so these
        // bytes are sent in hex.
        const json forced = std::string(c.reply) == "bad utf-8" ? json{{"hex", "7bff7d"}} : json(c.reply);
        // Each case replaces the forced reply before its read. A failed assertion here leaves only
        // this helper, so the calling test goes on to its next reader.
        ASSERT_EQ(standin::control(json{{"reply", {{exportName, forced}}}}.dump()), 0);
        if (!c.check) {
            if (c.decodeError) {
                EXPECT_THROW(read(), KessalDecodeError);
            } else {
                EXPECT_THROW(read(), KessalTypeError);
            }
            continue;
        }
        c.check(read());
    }
}

TEST_F(KessalAiWrappers, ObjectRepliesGiveAnEmptyObjectWhenAbsentOrNull) {
    const auto isEmpty = [](const KessalJson& value) { EXPECT_EQ(value, KessalJson::object()); };
    // Absent and null both mean no record and give {}. An array is valid JSON of the wrong kind
    // and raises a type error, while cut-off text and bad UTF-8 raise a decode error.
    const std::vector<AiReplyCase> cases = {
        {"absent", isEmpty},
        {"null", isEmpty},
        {R"({"phase": "download"})", [](const KessalJson& value) { EXPECT_EQ(value["phase"], "download"); }},
        {"[]", nullptr},
        {"{", nullptr, true},
        {"bad utf-8", nullptr, true},
    };
    // The four readers run through the same table, so they have to agree on each form of reply.
    checkReplies(
        "KessalAIGetTaskJSON", [this] { return engine().aiTask(); }, cases);
    checkReplies(
        "KessalAIChatGetStatusJSON", [this] { return engine().aiChatStatus(); }, cases);
    checkReplies(
        "KessalAIChatGetStreamJSON", [this] { return engine().aiChatStream(); }, cases);
    checkReplies(
        "KessalRAGGetStatusJSON", [this] { return engine().ragStatus(); }, cases);
}

TEST_F(KessalAiWrappers, ArrayRepliesGiveAnEmptyListForAnythingButAnArray) {
    const auto isEmpty = [](const KessalJson& value) { EXPECT_EQ(value, KessalJson::array()); };
    // List readers are more lenient than object readers: a reply of {} gives an empty list, where
    // an object reader raises for []. Text that does not parse still raises.
    const std::vector<AiReplyCase> cases = {
        {"absent", isEmpty},
        {"null", isEmpty},
        {"{}", isEmpty},
        {R"([{"repo_id": "o/n"}])", [](const KessalJson& value) { EXPECT_EQ(value[0]["repo_id"], "o/n"); }},
        {"[", nullptr, true},
    };
    // The list readers return rows, so json() is needed to get the array that the checks compare.
    checkReplies(
        "KessalAIGetCatalogJSON", [this] { return engine().aiCatalog().json(); }, cases);
    checkReplies(
        "KessalAIChatGetHistoryJSON", [this] { return engine().aiChatHistory().json(); }, cases);
    checkReplies(
        "KessalRAGListProjectsJSON", [this] { return engine().ragListProjects().json(); }, cases);
}

TEST_F(KessalAiWrappers, CreatedLibraryIdIsAnOwnedTextThatIsEmptyWhenAbsent) {
    // The id is plain text and not JSON: lib_42 comes back as sent, with no parsing. It is wrapped
    // in KessalJson only to fit the reader type of checkReplies.
    const auto read = [this] { return KessalJson(engine().ragCreateProject("Notes")); };
    checkReplies("KessalRAGCreateProject", read,
                 {{"absent", [](const KessalJson& id) { EXPECT_EQ(id, ""); }},
                  {"lib_42", [](const KessalJson& id) { EXPECT_EQ(id, "lib_42"); }},
                  {"bad utf-8", nullptr, true}});
}

// Follows one model through download, conversion, test generation, chat loading and one chat turn.
// Each step needs the result of the one before, so the test waits for the running job to end
// before it starts the next.
TEST_F(KessalAiWrappers, ThePipelineAndAChatRunThroughTheBindingEndToEnd) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    KessalEngine& e = engine();
    // Set before the first download, so the model's files belong to a folder that QTemporaryDir
    // removes at the end.
    e.setAIStorageRoot(dir.path().toStdString());
    // The task's record once its job has ended; the test fails at the caller's line when it never ends.
    const auto waitIdle = [&e](const std::source_location where = std::source_location::current()) {
        // A task record without a phase, such as the empty object given for an absent reply,
        // counts as idle.
        support::waitUntil([&e] { return e.aiTask().value("phase", "idle") == "idle"; }, support::kWaitLimitMs, where);
        return e.aiTask();
    };
    const std::string small = "HuggingFaceTB/SmolLM2-135M-Instruct";

    // A result of 0 only says that the job was started. How it ended shows in the task record,
    // which is why the next line looks there for an error.
    ASSERT_EQ(e.aiDownloadModel(small), 0);
    EXPECT_FALSE(waitIdle().contains("error"));
    ASSERT_EQ(e.aiConvertEntity(small), 0);
    EXPECT_FALSE(waitIdle().contains("error"));
    ASSERT_EQ(e.aiTestGenerate(small, "Say hello in one short sentence.", false), 0);
    const KessalJson tested = waitIdle();
    // The result member is a string that holds JSON, so it needs a second parse. The false passed
    // to aiTestGenerate must come back in it.
    EXPECT_EQ(KessalJson::parse(tested["result"].get<std::string>())["use_gpu"], false);
    bool ready = false;
    for (const KessalJson& item : e.aiCatalog()) {
        // One matching item is enough: the catalog may list other models, and this one must be
        // marked as converted.
        ready = ready || (item["repo_id"] == small && item["standalone_entity"] == true);
    }
    EXPECT_TRUE(ready);

    ASSERT_EQ(e.aiChatLoadModel(small, 0), 0);
    // Loading is a job as well, so the loaded flag is read only once it has ended.
    waitIdle();
    EXPECT_EQ(e.aiChatStatus()["loaded"], true);
    ASSERT_EQ(e.aiChatGenerate("Should we go?", 8, 2), 0);
    waitIdle();
    const KessalRows history = e.aiChatHistory();
    // Stops the test before history[0] is read from an empty list.
    ASSERT_EQ(history.size(), 1u);
    // The stream is read after the job has ended, so it holds the whole answer, and the history
    // must have stored the same text.
    EXPECT_EQ(history[0]["assistant"], e.aiChatStream()["text"]);
    EXPECT_EQ(exportCalls("KessalAIChatGenerate"), 0) << "a profile other than 0 never takes the two-argument export";
}

}  // namespace
