#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "app/zozizadivo_storage.h"
#include "base/kessal_json.h"
#include "engine/kessal_engine.h"
#include "persona/emoji_catalog.h"
#include "support/call_log_reading.h"
#include "support/standin_control.h"
#include "support/standin_models.h"
#include "support/temp_save_folder.h"
#include "swarm/swarm_ask_panel_state.h"
#include "swarm/swarm_history_panel_state.h"
#include "swarm/swarm_store.h"

namespace {

// The catalog lists this model before kQwenModel, which the tests of the preselection rely on.
constexpr const char* kSmallModel = "HuggingFaceTB/SmolLM2-135M-Instruct";
constexpr const char* kQwenModel = "Qwen/Qwen3-0.6B";

const QDateTime kBootNow(QDate(2026, 5, 6), QTime(7, 8, 9, 123), Qt::LocalTime);

// The panels' states over a reset stand-in, in a temporary save folder, with a store of their own.
class SwarmPanelBootTest : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        EmojiCatalog::resetForTesting();
    }
    void TearDown() override { standin::reset(); }

    static KessalEngine& engine() { return KessalEngine::instance(); }
    // Returns void because a fatal gtest assertion can only leave a void function.
    static void control(const std::string& request) { ASSERT_EQ(standin::control(request), 0) << request; }

    static void loadModel(const std::string& repoId, AIInferenceBackend backend) {
        // A fatal failure inside a helper ends only that helper; this wrapper makes the caller
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(
            standin::runAiJob([&] { return engine().aiChatLoadModel(repoId, ai_backend::code(backend)); }));
        // Confirms the load, so a test about the loaded model cannot go on with none.
        ASSERT_EQ(engine().aiChatStatus().value("loaded", false), true);
    }

    // Works for either panel state, as both have start() and loading(). The check right after
    // start() proves that the boot did not run inside the call; the wait then turns the event loop
    // for up to ten seconds.
    template <typename State>
    static void boot(State& state) {
        state.start();
        EXPECT_TRUE(state.loading()) << "the boot runs on the event loop";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state.loading(); }, 10'000));
    }
    // May be called again within a test: the state is new each time, but the store and its lists
    // stay.
    void bootAsk() {
        ask = std::make_unique<SwarmAskPanelState>(engine(), store);
        ASSERT_NO_FATAL_FAILURE(boot(*ask));
    }
    // Keeps the order of the models; one without an id gives an empty text instead of throwing.
    static std::vector<std::string> repoIds(const KessalJson& models) {
        std::vector<std::string> ids;
        for (const KessalJson& model : models) {
            ids.push_back(model.value("repo_id", std::string()));
        }
        return ids;
    }

    // The order matters: members are destroyed from the last to the first, so the ask state goes
    // before the store it refers to, and the folder goes last.
    TempSaveFolder folder;
    SwarmStore store{[] { return kBootNow; }};
    std::unique_ptr<SwarmAskPanelState> ask;
};

// ---- The store steps ----

TEST_F(SwarmPanelBootTest, WithoutAStoreFileTheAskPanelMakesMyCrewAndThePastVotesPanelSwarm01) {
    ASSERT_NO_FATAL_FAILURE(bootAsk());
    ASSERT_EQ(store.groups().size(), 1u);
    EXPECT_EQ(store.groups()[0].name, "My crew");
    EXPECT_EQ(store.selectedGroupId(), store.groups()[0].id);
    // A second store sees only what reached the file, so equal lists prove that the boot saved the
    // new one. This must come before otherFolder, which moves the shared storage root elsewhere.
    SwarmStore reread;
    reread.load();
    EXPECT_EQ(reread.groups(), store.groups()) << "the new list is in the file";

    TempSaveFolder otherFolder;
    SwarmStore otherStore([] { return kBootNow; });
    SwarmHistoryPanelState history(otherStore);
    ASSERT_NO_FATAL_FAILURE(boot(history));
    ASSERT_EQ(otherStore.groups().size(), 1u);
    EXPECT_EQ(otherStore.groups()[0].name, "Swarm 01");
    EXPECT_EQ(otherStore.selectedGroupId(), otherStore.groups()[0].id);
}

TEST_F(SwarmPanelBootTest, BothBootsReadTheFileAgainAndSelectTheFirstListOnlyWhenNoneIsSelected) {
    // The third list has no name and must still load.
    const QByteArray threeLists = R"({"groups":[{"id":"sw_a","name":"A"},{"id":"sw_b","name":"B"},{"id":"sw_c"}]})";
    struct Case {
        const char* panel;
        std::optional<QString> selectedBefore;
        std::optional<QString> selectedAfter;
    };
    const Case cases[] = {
        {"ask", std::nullopt, "sw_a"},
        {"ask", "sw_c", "sw_c"},
        {"past votes", std::nullopt, "sw_a"},
        {"past votes", "sw_c", "sw_c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.panel) + " " + c.selectedBefore.value_or("none").toStdString());
        TempSaveFolder caseFolder;
        SwarmStore caseStore([] { return kBootNow; });
        // Selected while the store is still empty: "sw_c" names a list that only the boot will
        // read, and the selection must survive that.
        caseStore.setSelectedGroupId(c.selectedBefore);
        TempSaveFolder::writeText(caseFolder.path("swarm_store.json"), threeLists);
        if (std::string(c.panel) == "ask") {
            SwarmAskPanelState state(engine(), caseStore);
            ASSERT_NO_FATAL_FAILURE(boot(state));
        } else {
            SwarmHistoryPanelState state(caseStore);
            ASSERT_NO_FATAL_FAILURE(boot(state));
        }
        EXPECT_EQ(caseStore.groups().size(), 3u);
        EXPECT_EQ(caseStore.selectedGroupId(), c.selectedAfter);
        // The bytes are compared, so even the cases in which the boot selects "sw_a" must leave
        // the file untouched.
        EXPECT_EQ(TempSaveFolder::readText(caseFolder.path("swarm_store.json")), threeLists) << "nothing was written";
    }
}

TEST_F(SwarmPanelBootTest, ABootThatEndsAfterThePanelClosedChangesOnlyTheStore) {
    // Ask starts first, and its step runs first: it makes "My crew", so the past votes boot finds
    // a list and adds no "Swarm 01".
    SwarmAskPanelState askState(engine(), store);
    SwarmHistoryPanelState history(store);
    QSignalSpy askChanged(&askState, &SwarmAskPanelState::changed);
    QSignalSpy historyChanged(&history, &SwarmHistoryPanelState::changed);
    askState.start();
    history.start();
    askState.close();
    history.close();
    // Both boots are still queued when the panels close, and run here. Closing does not cancel
    // them: the store gets its list, but loading() stays true and no changed signal is sent.
    QCoreApplication::processEvents();
    EXPECT_TRUE(askState.loading());
    EXPECT_TRUE(history.loading());
    EXPECT_TRUE(askChanged.isEmpty());
    EXPECT_TRUE(historyChanged.isEmpty());
    ASSERT_EQ(store.groups().size(), 1u) << "the history boot finds the ask boot's list";
    EXPECT_EQ(store.groups()[0].name, "My crew");
    EXPECT_TRUE(QFileInfo::exists(folder.path("swarm_store.json")));
}

// ---- Models and backend ----

TEST_F(SwarmPanelBootTest, WithoutEntityModelsNoModelIsChosenAndThePollIsRefusedForTheModel) {
    ASSERT_NO_FATAL_FAILURE(bootAsk());
    EXPECT_TRUE(ask->models().empty());
    EXPECT_EQ(ask->repoId(), std::nullopt);
    EXPECT_EQ(ask->backend(), AIInferenceBackend::gpu);
    EXPECT_EQ(ask->error(), std::nullopt);
    // The boot tells the engine where the models are; the path is the last argument of the logged
    // call.
    EXPECT_EQ(standin::lastArgs("KessalSetAIStorageRoot").back(),
              standin::quoted(ZozizadivoStorage::modelsDir().toStdString()));

    // The question and the voters are checked before the model, so without a voter the verdict
    // would be noVoters.
    store.addMember(store.groups()[0].id, SwarmMember::fromPersona(*EmojiCatalog::load().front()));
    EXPECT_EQ(ask->verdict("Jelly tonight?"), SwarmAskVerdict::noModel);
}

TEST_F(SwarmPanelBootTest, TheInstalledModelsCanVoteAndTheFirstIsChosenOnGpuWhileNoneIsLoaded) {
    // Installed in the reverse of the catalog's order, so the list below cannot merely reflect the
    // order of installing.
    ASSERT_NO_FATAL_FAILURE(standin::installEntityModel(kQwenModel));
    ASSERT_NO_FATAL_FAILURE(standin::installEntityModel(kSmallModel));
    ASSERT_NO_FATAL_FAILURE(bootAsk());
    EXPECT_EQ(repoIds(ask->models()), (std::vector<std::string>{kSmallModel, kQwenModel})) << "catalog order";
    EXPECT_EQ(ask->repoId(), kSmallModel);
    EXPECT_EQ(ask->backend(), AIInferenceBackend::gpu);
}

TEST_F(SwarmPanelBootTest, TheLoadedModelIsPreselectedWithTheEnginesBackendEvenWhenNotFirst) {
    ASSERT_NO_FATAL_FAILURE(standin::installEntityModel(kSmallModel));
    ASSERT_NO_FATAL_FAILURE(standin::installEntityModel(kQwenModel));
    // Neither the model nor the backend is the default, which would be kSmallModel on gpu, so both
    // must come from the engine's status.
    ASSERT_NO_FATAL_FAILURE(loadModel(kQwenModel, AIInferenceBackend::cpuSimd));
    ASSERT_NO_FATAL_FAILURE(bootAsk());
    EXPECT_EQ(ask->repoId(), kQwenModel);
    EXPECT_EQ(ask->backend(), AIInferenceBackend::cpuSimd);
}

TEST_F(SwarmPanelBootTest, ACatalogOrStatusThatCannotBeReadLeavesNoModelAndSaysWhy) {
    // With a model installed, an empty list can only come from the unreadable reply.
    ASSERT_NO_FATAL_FAILURE(standin::installEntityModel(kSmallModel));
    for (const char* exportName : {"KessalAIGetCatalogJSON", "KessalAIChatGetStatusJSON"}) {
        SCOPED_TRACE(exportName);
        // The reply is cut-off JSON. Either export failing empties the models, even when the other
        // one could be read.
        control(std::string(R"({"reply": {")") + exportName + R"(": "{oops"}})");
        ASSERT_NO_FATAL_FAILURE(bootAsk());
        EXPECT_TRUE(ask->models().empty());
        EXPECT_EQ(ask->repoId(), std::nullopt);
        EXPECT_EQ(ask->backend(), AIInferenceBackend::gpu);
        EXPECT_TRUE(ask->error().has_value());
        // A null reply lifts the override, so the next pass fails for its own export alone and the
        // boot after the loop works again.
        control(std::string(R"({"reply": {")") + exportName + R"(": null}})");
    }
    ASSERT_NO_FATAL_FAILURE(bootAsk());
    EXPECT_EQ(ask->repoId(), kSmallModel);
    EXPECT_EQ(ask->error(), std::nullopt);
}

TEST(SwarmAskChoice, TheLoadedModelWinsOnlyWhenItCanVoteButTheBackendAlwaysComesFromTheStatus) {
    struct Case {
        const char* what;
        const char* models;
        const char* status;
        SwarmModelChoice expected;
    };
    // The status counts only when "loaded" is the JSON value true: the text "true" with backend 0
    // still gives gpu, the backend passed in. Once loaded, the backend is taken even if the model
    // cannot vote, and is cpuTiled when the status names none. Otherwise the first model is
    // chosen, and if that one has no id, none is; the second is not tried.
    const Case cases[] = {
        {"nothing loaded",
         R"([{"repo_id":"a/one"},{"repo_id":"b/two"}])",
         R"({"loaded":false,"repo_id":"b/two"})",
         {"a/one", AIInferenceBackend::gpu}},
        {"the second loaded",
         R"([{"repo_id":"a/one"},{"repo_id":"b/two"}])",
         R"({"loaded":true,"repo_id":"b/two","inference_backend":0})",
         {"b/two", AIInferenceBackend::cpuTiled}},
        {"another model loaded",
         R"([{"repo_id":"a/one"},{"repo_id":"b/two"}])",
         R"({"loaded":true,"repo_id":"c/three","use_simd":true})",
         {"a/one", AIInferenceBackend::cpuSimd}},
        {"no model can vote",
         "[]",
         R"({"loaded":true,"repo_id":"c/three","use_gpu":true})",
         {std::nullopt, AIInferenceBackend::gpu}},
        {"a loaded id that is no text",
         R"([{"repo_id":"a/one"}])",
         R"({"loaded":true,"repo_id":1})",
         {"a/one", AIInferenceBackend::cpuTiled}},
        {"loaded that is no JSON true",
         R"([{"repo_id":"a/one"},{"repo_id":"b/two"}])",
         R"({"loaded":"true","repo_id":"b/two","inference_backend":0})",
         {"a/one", AIInferenceBackend::gpu}},
        {"a first model without id",
         R"([{"title":"x"},{"repo_id":"b/two"}])",
         "{}",
         {std::nullopt, AIInferenceBackend::gpu}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            swarm_ask::chooseModel(KessalJson::parse(c.models), KessalJson::parse(c.status), AIInferenceBackend::gpu),
            c.expected);
    }
}

// ---- Asking ----

TEST_F(SwarmPanelBootTest, APollIsRefusedForTheQuestionFirstThenTheVotersThenTheModel) {
    ASSERT_NO_FATAL_FAILURE(standin::installEntityModel(kSmallModel));
    ASSERT_NO_FATAL_FAILURE(bootAsk());
    const QString crew = store.groups()[0].id;
    // The new list has no voters and the question is blank, so two reasons apply at once and the
    // verdict shows which is checked first.
    EXPECT_EQ(ask->verdict("   "), SwarmAskVerdict::noQuestion) << "no question and no voters: the question first";
    EXPECT_EQ(ask->verdict("Jelly tonight?"), SwarmAskVerdict::noVoters);
    store.addMember(crew, SwarmMember::fromPersona(*EmojiCatalog::load().front()));
    EXPECT_EQ(ask->verdict("\n\t"), SwarmAskVerdict::noQuestion);
    EXPECT_TRUE(ask->canAsk(" Jelly tonight? "));
    // The boot had chosen kSmallModel; taking it away leaves the model as the only reason to
    // refuse.
    ask->setRepoId(std::nullopt);
    EXPECT_EQ(ask->verdict("Jelly tonight?"), SwarmAskVerdict::noModel);

    EXPECT_EQ(swarm_ask::notice(SwarmAskVerdict::noQuestion), "Write your question first");
    EXPECT_EQ(swarm_ask::notice(SwarmAskVerdict::noVoters), "Add at least one voter");
    EXPECT_EQ(swarm_ask::notice(SwarmAskVerdict::noModel), "Download an AI model first");
    EXPECT_EQ(swarm_ask::notice(SwarmAskVerdict::ready), "");

    // Never started, so the store has no list at all. The notice for noList is empty just like the
    // one for ready, so an empty notice does not mean that the poll may start.
    SwarmStore empty;
    SwarmAskPanelState unbooted(engine(), empty);
    EXPECT_EQ(unbooted.verdict("Jelly tonight?"), SwarmAskVerdict::noList);
    EXPECT_EQ(swarm_ask::notice(SwarmAskVerdict::noList), "");
}

}  // namespace
