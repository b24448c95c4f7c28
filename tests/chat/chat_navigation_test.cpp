/*
 * Drives the chat page's navigation through its action objects and checks what each move leaves in
 * the chat state, the engine's call log, the saved JSON files and the notices on screen. A typical
 * test boots the page, writes libraries, chats or threads to a temporary folder, opens one, makes
 * a move and waits with settle for its future to finish. A refused move also finishes its future,
 * so tests of refusals look for a notice and for a place that has not changed. Turns put in with
 * addTurn stay in memory until something saves them, which is how a test tells a move that saves
 * from one that does not.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/storage_error.h"
#include "chat/ai_chat_export.h"
#include "chat/ai_chat_records.h"
#include "chat/chat_page_rules.h"
#include "chat/conversation_rules.h"
#include "chat_actions_fixture.h"
#include "support/call_log_reading.h"
#include "support/failing_files.h"

namespace chat_navigation_test {

using standin::quoted;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class ChatNavigationTest : public ChatActionsTest {};

// The mark is taken after the first open, so the empty log speaks for the repeated open alone.
TEST_F(ChatNavigationTest, OpeningTheOpenLibraryFromItsFolderViewDoesNothing) {
    boot();
    const QString library = makeLibrary("Notes");
    ASSERT_TRUE(settle(nav().openFolder(library)));
    ASSERT_EQ(chat().state().projectId(), library);

    const std::size_t mark = standin::callLogMark();
    ASSERT_TRUE(settle(nav().openFolder(library)));
    EXPECT_TRUE(chatCallsSince(mark).empty());
    EXPECT_EQ(chat().state().projectId(), library);
}

// Inside a chat, the same call for the same library is a real move: it saves the chat, closes it
// and keeps the library. With no chat open it would do nothing.
TEST_F(ChatNavigationTest, OpeningTheOpenLibraryFromOneOfItsChatsSavesTheChatAndShowsTheFolder) {
    bootWithModel();
    const QString library = makeLibrary("Notes");
    openChat(makeChat(library, "chat_1", KessalJson::array({turn("hi", "hello")})));
    addTurn("more", "sure");

    ASSERT_TRUE(settle(nav().openFolder(library)));
    const AIChatState& state = chat().state();
    EXPECT_EQ(state.projectId(), library);
    EXPECT_FALSE(state.chatId());
    EXPECT_FALSE(state.inChat());
    EXPECT_TRUE(state.turns.empty());
    ASSERT_EQ(state.projectChats.size(), 1u);
    // One turn came from the file and one from addTurn, so a count of 2 shows that the folder's
    // list was read after the save. Listing first would still give 1.
    EXPECT_EQ(state.projectChats[0].turnCount, 2);
    EXPECT_EQ(readJson(AIProjectStorage::chatFile(library, "chat_1"))["turns"][1]["user"], "more");
    // The engine keeps a history of its own, which has to be emptied along with the page's turns,
    // or the next conversation would start with this one's context.
    EXPECT_TRUE(engine().aiChatHistory().empty());
}

// Guards the border between two kinds of conversation: the thread is saved once on the way out,
// and from then on a save must go to the library chat and leave the thread's file alone.
TEST_F(ChatNavigationTest, OpeningALibraryFromAThreadSavesTheThreadAndLaterSavesLeaveItsFile) {
    bootWithModel();
    const QString library = makeLibrary("Notes");
    // Starts without turns, so the turn added further down lands at index 0 of this chat's file.
    const AIProjectChatSummary libraryChat = makeChat(library, "chat_1", KessalJson::array());
    openThread(makeThread("thread_1", "echo", KessalJson::array({turn("hi", "hello")})));
    addTurn("one more", "fine");

    ASSERT_TRUE(settle(nav().openFolder(library)));
    EXPECT_FALSE(chat().state().threadId());
    EXPECT_FALSE(chat().state().threadStyle());
    EXPECT_EQ(chat().state().projectId(), library);
    // Leaving a thread is told to the engine as an empty id with the style "spark", although the
    // thread being left had the style "echo".
    EXPECT_EQ(standin::lastArgs("KessalAIChatSetZarnikThread"),
              (std::vector<std::string>{quoted(""), quoted("spark")}));
    const QString threadFile = AIZarnikThreadStorage::threadFile("thread_1");
    // Read after the move has saved the thread. The later comparison is byte for byte, so it would
    // also catch a rewrite that kept the turns but changed other fields.
    const QByteArray threadBytes = TempSaveFolder::readText(threadFile);
    EXPECT_EQ(kessal_json::parseOrDiscarded(threadBytes)["turns"][1]["user"], "one more");

    ASSERT_TRUE(settle(nav().selectChat(libraryChat)));
    addTurn("in the library", "noted");
    chat().saveCurrentChat();
    EXPECT_EQ(TempSaveFolder::readText(threadFile), threadBytes);
    EXPECT_EQ(readJson(AIProjectStorage::chatFile(library, "chat_1"))["turns"][0]["user"], "in the library");
}

// A running reply still has to be written to the conversation it belongs to, so moves away from it
// are refused with a notice. The page being busy is not enough to refuse: loading a model has no
// such result to store, and a move goes through.
TEST_F(ChatNavigationTest, WhileAReplyRunsNoMoveLeavesItsConversationButAModelLoadDoesNotHoldThemBack) {
    bootWithModel();
    const QString library = makeLibrary("Notes");
    const AIProjectChatSummary libraryChat = makeChat(library, "chat_1", KessalJson::array());
    const AIZarnikThreadSummary other = makeThread("thread_2", "spark", KessalJson::array());
    openThread(makeThread("thread_1", "echo", KessalJson::array({turn("hi", "hello")})));
    // Taken before any move, so equal bytes later mean that a refused move did not even save the
    // thread on its way to refusing.
    const QByteArray threadBytes = TempSaveFolder::readText(AIZarnikThreadStorage::threadFile("thread_1"));

    struct Move {
        const char* name;
        std::function<QFuture<void>()> run;
    };
    // The lambdas only run in the loop below, after the reply phase has been set, so creating the
    // list moves nothing.
    const Move moves[] = {
        {"open a library", [&] { return nav().openFolder(library); }},
        {"open a chat", [&] { return nav().selectChat(libraryChat); }},
        {"open another thread", [&] { return nav().openZarnikThread(other); }},
        {"go home", [&] { return nav().goHome(); }},
        {"leave the thread", [&] { return nav().backFromChat(); }},
    };
    // Only the phase is set; no reply really runs in the engine. The refusal therefore has to come
    // from the state.
    chat().setStateForTesting([](AIChatState& state) { state.replyPhase = ReplyPhase::generating; });
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        // Without this, notices from earlier moves would add up and the count of one would hold
        // only for the first move.
        screen.notices.clear();
        ASSERT_TRUE(settle(move.run()));
        ASSERT_EQ(screen.notices.size(), 1u);
        EXPECT_EQ(screen.notices[0].text, "Wait for the reply to finish");
        EXPECT_EQ(chat().state().threadId(), "thread_1");
        EXPECT_EQ(TempSaveFolder::readText(AIZarnikThreadStorage::threadFile("thread_1")), threadBytes);
    }

    // A model load is busy too, but no reply writes at its end.
    chat().setStateForTesting([](AIChatState& state) { state.replyPhase = ReplyPhase::loadingModel; });
    ASSERT_TRUE(settle(nav().openZarnikThread(other)));
    EXPECT_EQ(chat().state().threadId(), "thread_2");
}

// The unsaved turn tells three outcomes apart. Two turns in memory rule out a reload from the
// file, one turn in the file rules out a save, and the empty log rules out engine work.
TEST_F(ChatNavigationTest, OpeningTheOpenChatDoesNothing) {
    bootWithModel();
    const QString library = makeLibrary("Notes");
    const AIProjectChatSummary summary = makeChat(library, "chat_1", KessalJson::array({turn("hi", "hello")}));
    openChat(summary);
    addTurn("unsaved", "still here");

    const std::size_t mark = standin::callLogMark();
    ASSERT_TRUE(settle(nav().selectChat(summary)));
    EXPECT_TRUE(chatCallsSince(mark).empty());
    EXPECT_EQ(chat().state().turns.size(), 2u);
    EXPECT_EQ(readJson(AIProjectStorage::chatFile(library, "chat_1"))["turns"].size(), 1u);
}

// Opening a chat hands the engine its library and its turns and starts loading the chat's own
// model, on whichever backend is chosen at that moment.
TEST_F(ChatNavigationTest, OpeningAChatGivesTheEngineItsContextAndLoadsItsModelOnTheBackendChoice) {
    bootWithModel();
    const QString library = makeLibrary("Notes");
    const KessalJson turns = KessalJson::array({turn("what is a fern", "a plant")});
    const AIProjectChatSummary summary = makeChat(library, "chat_1", turns);
    ASSERT_TRUE(settle(nav().openFolder(library)));
    // Set after the folder is open and before the chat is, so the load has to pick it up from the
    // state. cpuSimd reaches the engine as the argument "2".
    chat().setStateForTesting([](AIChatState& state) { state.backendChoice = AIInferenceBackend::cpuSimd; });
    // With the clock under manual control the load is still under way when the task phase is read
    // below, and opening the chat finishes without waiting for the model.
    ASSERT_EQ(standin::control(R"({"clock": "manual"})"), 0);

    ASSERT_TRUE(settle(nav().selectChat(summary)));
    EXPECT_EQ(standin::lastArgs("KessalAIChatLoadModel"), (std::vector<std::string>{quoted(kSmallModel), "2"}));
    EXPECT_EQ(taskPhase(), "chat_load");
    EXPECT_EQ(standin::lastArgs("KessalAIChatSetProject"), (std::vector<std::string>{quoted(library.toStdString())}));
    EXPECT_EQ(engine().aiChatHistory()[0]["user"], "what is a fern");
    EXPECT_EQ(chat().state().repoId(), QString(kSmallModel));
    EXPECT_TRUE(chat().state().inChat());
    EXPECT_EQ(chat().state().turns, turns);
}

// Starting a thread must build a fresh session, not reuse the open one: a character left over from
// the buddy's thread would show up in the new thread's state and file.
TEST_F(ChatNavigationTest, ANewThreadStartedFromABuddysThreadHasNoCharacter) {
    bootWithModel();
    openThread(makeThread("buddy_17", "spark", KessalJson::array({turn("hi", "hello")}),
                          ZarnikThreadCharacter{QString("17"), QString("Pip"), 0xFF336699, 2}));
    // Proves that the character was really there, so its absence later means it was dropped.
    ASSERT_EQ(chat().state().buddy().characterName, QString("Pip"));
    screen.sheetAnswers.push_back(KessalJson{{"repo_id", kSmallModel}, {"thread_style", "roots"}});

    ASSERT_TRUE(settle(nav().startNewZarnikThread()));
    const AIChatState& state = chat().state();
    // Ids are made from the time, and the screen supplies that time, so the test can work out the
    // same id that the action used.
    const QString threadId = AIZarnikThreadStorage::newThreadId(screen.nowMs);
    ASSERT_EQ(state.threadId(), threadId);
    EXPECT_EQ(state.threadStyle(), QString("roots"));
    EXPECT_FALSE(state.buddy().characterId);
    EXPECT_FALSE(state.buddy().characterName);
    EXPECT_FALSE(state.buddy().characterBodyColor);
    EXPECT_EQ(state.buddy().voiceBubble, 0);
    EXPECT_EQ(screen.sheets, std::vector<NewChatSheetKind>{NewChatSheetKind::zarnikThread});
    EXPECT_EQ(standin::lastArgs("KessalAIChatSetZarnikThread"),
              (std::vector<std::string>{quoted(threadId.toStdString()), quoted("roots")}));

    const KessalJson file = readJson(AIZarnikThreadStorage::threadFile(threadId));
    // With no character the title is the style's title, a separator and the model's title: "roots"
    // becomes "Roots · " followed by the model's name.
    EXPECT_EQ(file["title"], std::string("Roots · ") + kSmallTitle);
    EXPECT_TRUE(file["turns"].empty());
    // The keys have to be missing altogether. A null or a zero written under one of them would
    // fail here even though the state above looks right.
    for (const char* key : {"character_id", "character_name", "character_body_color", "voice_bubble"}) {
        EXPECT_FALSE(file.contains(key)) << key;
    }
}

// Follows one sheet answer to each place it must reach: the session state, the engine's system
// prompt and model load, and the new chat's file, which is written before any turn exists.
TEST_F(ChatNavigationTest, ANewChatTakesTheSheetsModelBackendAndPersona) {
    bootWithModel();
    const EmojiPersonaList& personas = EmojiCatalog::load();
    ASSERT_GE(personas.size(), 2u);
    // The second persona is used, so code that fell back to the first one in the catalog would not
    // pass.
    const EmojiPersonaRef persona = personas[1];
    const QString library = makeLibrary("Notes");
    ASSERT_TRUE(settle(nav().openFolder(library)));
    screen.sheetAnswers.push_back(
        KessalJson{{"repo_id", kSmallModel}, {"inference_backend", 2}, {"emoji_meta", persona->toMeta()}});

    ASSERT_TRUE(settle(nav().startNewChatInProject()));
    const AIChatState& state = chat().state();
    const QString chatId = AIProjectStorage::newChatId(screen.nowMs);
    ASSERT_EQ(state.chatId(), chatId);
    EXPECT_EQ(state.projectId(), library);
    EXPECT_EQ(state.backendChoice, AIInferenceBackend::cpuSimd);
    EXPECT_EQ(state.emojiPersona, persona);
    EXPECT_EQ(standin::lastArgs("KessalAIChatSetSystemPrompt"),
              std::vector<std::string>{quoted(persona->sysPrompt.toStdString())});
    // The sheet's inference_backend of 2 became cpuSimd in the state and goes on to the engine as
    // "2".
    EXPECT_EQ(standin::lastArgs("KessalAIChatLoadModel"), (std::vector<std::string>{quoted(kSmallModel), "2"}));

    const KessalJson file = readJson(AIProjectStorage::chatFile(library, chatId));
    EXPECT_EQ(file["repo_id"], kSmallModel);
    EXPECT_EQ(file["title"], kSmallTitle);
    EXPECT_TRUE(file["turns"].empty());
    EXPECT_EQ(file["emoji_id"], persona->id);
    // The library had no chats before, so a single entry with the new id shows that the list was
    // refreshed after the file was made.
    ASSERT_EQ(state.projectChats.size(), 1u);
    EXPECT_EQ(state.projectChats[0].id, chatId);
}

TEST_F(ChatNavigationTest, ASheetClosedWithoutAModelStartsNothing) {
    bootWithModel();
    const QString library = makeLibrary("Notes");
    ASSERT_TRUE(settle(nav().openFolder(library)));
    // Four answers that name no model: the sheet dismissed, repo_id missing, repo_id empty, and
    // repo_id a number. The last must be turned down like the others, not throw when it is read as
    // text.
    const std::vector<std::optional<KessalJson>> answers = {std::nullopt, KessalJson{{"inference_backend", 1}},
                                                            KessalJson{{"repo_id", ""}}, KessalJson{{"repo_id", 7}}};
    // Both kinds of sheet are tried from inside the library, so besides creating nothing, an
    // unusable answer must not throw the user out of the folder.
    for (const NewChatSheetKind kind : {NewChatSheetKind::libraryChat, NewChatSheetKind::zarnikThread}) {
        for (const std::optional<KessalJson>& answer : answers) {
            SCOPED_TRACE(answer ? answer->dump() : std::string("dismissed"));
            screen.sheetAnswers.push_back(answer);
            const std::size_t mark = standin::callLogMark();
            ASSERT_TRUE(settle(kind == NewChatSheetKind::libraryChat ? nav().startNewChatInProject()
                                                                     : nav().startNewZarnikThread()));
            EXPECT_TRUE(chatCallsSince(mark).empty());
            EXPECT_FALSE(chat().state().chatId());
            EXPECT_FALSE(chat().state().threadId());
            EXPECT_EQ(chat().state().projectId(), library);
        }
    }
    // Two kinds times four answers makes eight sheets. This rules out passing because the actions
    // gave up before they asked.
    EXPECT_EQ(screen.sheets.size(), 2 * answers.size());
    EXPECT_TRUE(filesIn(AIProjectStorage::chatsDir(library)).isEmpty());
    EXPECT_TRUE(AIZarnikThreadStorage::listThreads().empty());
}

// The conditions are checked before a sheet is shown. A chat needs both a library and a model; a
// thread needs only a model, which is why the thread case is run at home and still complains about
// models.
TEST_F(ChatNavigationTest, ANewChatOrThreadNeedsAModelAndANewChatALibrary) {
    struct Case {
        const char* name;
        bool withModel;
        bool inLibrary;
        NewChatSheetKind kind;
        const char* notice;
    };
    const Case cases[] = {
        {"chat at home", true, false, NewChatSheetKind::libraryChat, "Pick a library first"},
        {"chat without models", false, true, NewChatSheetKind::libraryChat,
         "No .entity models — convert one in AI Models first."},
        {"thread without models", false, false, NewChatSheetKind::zarnikThread,
         "No .entity models — convert one in AI Models first."},
    };
    boot();
    const QString library = makeLibrary("Notes");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.notices.clear();
        // The catalog and the place are set directly, so a case can have a model without
        // installing one. The entry is marked with entity_exists, as a model ready for use.
        chat().setStateForTesting([&](AIChatState& state) {
            state.catalog = c.withModel ? KessalJson::array({{{"repo_id", kSmallModel}, {"entity_exists", true}}})
                                        : KessalJson::array();
            state.open = c.inLibrary ? chat_session::OpenSession(chat_session::Library{library})
                                     : chat_session::OpenSession(chat_session::Home{});
        });
        ASSERT_TRUE(settle(c.kind == NewChatSheetKind::libraryChat ? nav().startNewChatInProject()
                                                                   : nav().startNewZarnikThread()));
        ASSERT_EQ(screen.notices.size(), 1u);
        EXPECT_EQ(screen.notices[0].text, c.notice);
        EXPECT_TRUE(screen.notices[0].error);
    }
    // Holds for the three cases together: asking for a model and only then refusing would leave a
    // sheet here.
    EXPECT_TRUE(screen.sheets.empty());
}

// A buddy's thread is made without a model: opened, it asks for one of the chat models and keeps the one picked,
// with everything else its file held; dismissed, nothing opens; with no model to pick, it opens as it is.
TEST_F(ChatNavigationTest, AThreadWithoutAModelOpensOnTheModelPickedForItAndKeepsIt) {
    // The flag models says whether a chat model is installed when the thread is opened. keptRepo
    // is the model expected in the state, in the file and in the load call; when it is empty, the
    // file must still hold null and no load may start.
    struct Case {
        const char* name;
        bool models;
        std::optional<KessalJson> answer;
        bool opens;
        std::optional<std::string> keptRepo;
    };
    // The order matters. A model installed for one case stays for those after it, so the case
    // without models has to come first.
    const Case cases[] = {
        {"no model to pick", false, std::nullopt, true, std::nullopt},
        {"sheet dismissed", true, std::nullopt, false, std::nullopt},
        {"picked on the GPU", true, KessalJson{{"repo_id", kSmallModel}, {"inference_backend", 1}, {"use_gpu", true}},
         true, std::string(kSmallModel)},
    };
    boot();
    const EmojiPersonaList& personas = EmojiCatalog::load();
    ASSERT_FALSE(personas.empty());
    const KessalJson personaMeta = personas.front()->toMeta();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case installs the model and the third finds it already there.
        if (c.models && chat().chatModels().empty()) {
            installModel(kSmallModel);
        }
        chat().refreshAll();
        ASSERT_EQ(chat().chatModels().empty(), !c.models);
        // Closes the thread that an earlier case may have left open, so the dismissed case cannot
        // pass or fail because of it.
        ASSERT_TRUE(settle(nav().goHome()));
        screen.sheets.clear();
        screen.sheetModels.clear();
        const QString threadId = QString("buddy_%1").arg(++n);
        // Saved with no model but with turns, a persona and a character, so the checks at the end
        // can tell whether writing the picked model back lost any of them.
        AIZarnikThreadStorage::saveThread(threadId, "spark", std::nullopt, "Pip · Spark",
                                          KessalJson::array({turn("hi", "hello")}), &personaMeta,
                                          ZarnikThreadCharacter{QString("17"), QString("Pip"), 0xFF336699, 2});
        AIZarnikThreadSummary summary;
        // The summary is taken from the listing, so hasRepoId is what the storage itself reports
        // for a file whose model is null.
        for (const AIZarnikThreadSummary& listed : AIZarnikThreadStorage::listThreads()) {
            if (listed.id == threadId) {
                summary = listed;
            }
        }
        ASSERT_EQ(summary.id, threadId);
        ASSERT_FALSE(summary.hasRepoId);
        // A case without an answer queues none: either no sheet is due, or the sheet counts as
        // dismissed.
        if (c.answer) {
            screen.sheetAnswers.push_back(*c.answer);
        }
        // Loads from earlier cases stay in the log, so only a rise above this count belongs to the
        // thread opened next.
        const int loads = standin::callCount("KessalAIChatLoadModel");

        ASSERT_TRUE(settle(nav().openZarnikThread(summary)));
        EXPECT_EQ(screen.sheets, c.models ? std::vector<NewChatSheetKind>{NewChatSheetKind::threadModel}
                                          : std::vector<NewChatSheetKind>{});
        if (c.models) {
            // The sheet is offered exactly the page's chat models, not a list of its own.
            ASSERT_EQ(screen.sheetModels.size(), 1U);
            EXPECT_EQ(screen.sheetModels.front(), chat().chatModels());
        }
        const AIChatState& state = chat().state();
        // A dismissed sheet must leave the thread closed, while having no model to offer must not
        // keep the user from reading it.
        EXPECT_EQ(state.threadId() == threadId, c.opens);
        const std::optional<QString> repo =
            c.keptRepo ? std::optional<QString>(QString::fromStdString(*c.keptRepo)) : std::nullopt;
        if (c.opens) {
            EXPECT_EQ(state.repoId(), repo);
            EXPECT_EQ(state.buddy().characterName, QString("Pip"));
        }
        EXPECT_EQ(standin::callCount("KessalAIChatLoadModel") > loads, c.keptRepo.has_value());
        if (c.keptRepo) {
            EXPECT_EQ(state.backendChoice, AIInferenceBackend::gpu);
            EXPECT_EQ(standin::lastArgs("KessalAIChatLoadModel"), (std::vector<std::string>{quoted(*c.keptRepo), "1"}));
        }

        // Checked for the dismissed case too: asking must not touch the file. After a pick, only
        // repo_id may differ among the fields compared here.
        const KessalJson file = readJson(AIZarnikThreadStorage::threadFile(threadId));
        EXPECT_EQ(file["repo_id"], c.keptRepo ? KessalJson(*c.keptRepo) : KessalJson(nullptr));
        EXPECT_EQ(file["turns"], KessalJson::array({turn("hi", "hello")}));
        EXPECT_EQ(file["character_name"], "Pip");
        EXPECT_EQ(file["voice_bubble"], 2);
        EXPECT_EQ(file["emoji_name"], personaMeta["emoji_name"]);
        EXPECT_EQ(file["thread_style"], "spark");
    }
}

// The stored number is brought into the range 0 to 2 on opening: 7 becomes 2, -4 becomes 0, 1
// stays, and a missing value counts as 0.
TEST_F(ChatNavigationTest, AThreadsVoiceBubbleIsClampedWhenItOpens) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        int opened;
    };
    const Case cases[] = {{"absent", std::nullopt, 0}, {"in range", 1, 1}, {"above", 7, 2}, {"below", -4, 0}};
    bootWithModel();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString threadId = QString("buddy_%1").arg(++n);
        // Written as raw JSON, so the file can hold values out of range whatever the storage's own
        // save would do with them. The body colour, 4278190335, is 0xFF0000FF and too big for a
        // signed 32-bit integer, so it also checks that the number is read without losing its top
        // bit.
        KessalJson file{{"thread_style", "spark"},           {"repo_id", kSmallModel}, {"title", "Pip"},
                        {"turns", KessalJson::array()},      {"character_id", "42"},   {"character_name", "Pip"},
                        {"character_body_color", 4278190335}};
        // The key is left out for the absent case, which is not the same as storing 0.
        if (c.stored) {
            file["voice_bubble"] = *c.stored;
        }
        TempSaveFolder::writeText(AIZarnikThreadStorage::threadFile(threadId), QByteArray::fromStdString(file.dump()));
        AIZarnikThreadSummary summary;
        summary.id = threadId;
        summary.repoId = kSmallModel;
        summary.hasRepoId = true;
        openThread(summary);
        EXPECT_EQ(chat().state().buddy().voiceBubble, c.opened);
        EXPECT_EQ(chat().state().buddy().characterId, QString("42"));
        EXPECT_EQ(chat().state().buddy().characterBodyColor, 4278190335);
    }
}

// A character's name goes first, followed by the style, and the model is not mentioned. Without a
// name the title is the style and the model.
TEST_F(ChatNavigationTest, ThreadTitlesNameTheBuddyOrTheStyleAndTheModel) {
    struct Case {
        std::optional<QString> characterName;
        std::optional<QString> style;
        std::optional<QString> repoId;
        QString title;
    };
    const QString small = kSmallModel;
    const QString titled = QString("Roots · ") + kSmallTitle;
    // The fallbacks: a buddy without a style is "Buddy", a thread without one is "Spark", and so
    // is a style nobody knows. An empty name counts as no name, a missing model drops the second
    // half, and a model not in the catalog is shown by its id.
    const Case cases[] = {
        {"Pip", "echo", small, "Pip · Echo"},
        {std::nullopt, "roots", small, titled},
        {"Pip", std::nullopt, small, "Pip · Buddy"},
        {std::nullopt, std::nullopt, small, QString("Spark · ") + kSmallTitle},
        {"", "other", std::nullopt, "Spark"},
        {std::nullopt, "echo", QString("nobody/missing"), "Echo · nobody/missing"},
    };
    bootWithModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        chat().setStateForTesting([&](AIChatState& state) {
            chat_session::Buddy buddy;
            buddy.characterName = c.characterName;
            state.open = chat_session::Thread{"thread_1", c.style, c.repoId, buddy};
        });
        EXPECT_EQ(chat().zarnikThreadTitle(), c.title);
    }
    EXPECT_EQ(chat().titleForRepo(QString(kSmallModel)), QString(kSmallTitle));
    EXPECT_EQ(chat().titleForRepo(QString("nobody/missing")), QString("nobody/missing"));
    EXPECT_EQ(chat().titleForRepo(std::nullopt), std::nullopt);
}

// Each press climbs one level: chat, folder, home, closed page. handleBack gives no future to wait
// on here, so the test polls for the state that each step should reach.
TEST_F(ChatNavigationTest, BackWalksFromALibraryChatToItsFolderToHomeAndThenClosesThePage) {
    bootWithModel();
    const QString library = makeLibrary("Notes");
    openChat(makeChat(library, "chat_1", KessalJson::array({turn("hi", "hello")})));

    nav().handleBack();
    ASSERT_TRUE(waitUntil([&] { return !chat().state().chatId(); }));
    EXPECT_EQ(chat().state().projectId(), library);
    EXPECT_FALSE(chat().state().inChat());

    nav().handleBack();
    ASSERT_TRUE(waitUntil([&] { return !chat().state().projectId(); }));
    EXPECT_EQ(standin::lastArgs("KessalAIChatSetProject"), std::vector<std::string>{quoted("")});
    // Reaching home must not close the page as well; that takes one more press.
    EXPECT_EQ(screen.closes, 0);

    nav().handleBack();
    ASSERT_TRUE(waitUntil([&] { return screen.closes == 1; }));
}

// Actions run one at a time. Two presses of Back made while the clear waits for its confirmation
// must queue behind it, or the chat would be gone by the time the user says yes.
TEST_F(ChatNavigationTest, MovesAskedForWhileAnActionWaitsRunAfterItInOrder) {
    bootWithModel();
    const QString library = makeLibrary("Notes");
    openChat(makeChat(library, "chat_1", KessalJson::array({turn("hi", "hello")})));

    // Keeps the confirmation unanswered, so the clear stays unfinished until the test supplies the
    // result itself.
    screen.holdNextDialog = true;
    const QFuture<void> clearing = house().clearHistory();
    ASSERT_TRUE(screen.heldDialog);
    nav().handleBack();
    nav().handleBack();
    // Gives queued work a chance to run. The chat still being open afterwards shows that the
    // presses are really waiting.
    QCoreApplication::processEvents();
    EXPECT_EQ(chat().state().chatId(), QString("chat_1"));

    // The answer has to be added before finish, because a finished future takes no more results.
    screen.heldDialog->addResult(QVariant(true));
    screen.heldDialog->finish();
    ASSERT_TRUE(settle(clearing));
    ASSERT_TRUE(waitUntil([&] { return !chat().state().projectId(); }));
    // The saved turn is gone, so the clear worked on chat_1 before the first Back left it. The two
    // presses then went to the folder and to home, which leaves the page open.
    EXPECT_TRUE(readJson(AIProjectStorage::chatFile(library, "chat_1"))["turns"].empty());
    EXPECT_EQ(screen.closes, 0);
}

// A thread has no folder above it, so one step back leads home. The engine has to forget the
// thread, the system prompt and the history, as the next conversation would otherwise inherit
// them.
TEST_F(ChatNavigationTest, BackFromAThreadGoesHomeAndLeavesTheThread) {
    bootWithModel();
    openThread(makeThread("thread_1", "echo", KessalJson::array({turn("hi", "hello")}),
                          ZarnikThreadCharacter{QString("17"), QString("Pip"), std::nullopt, 1}));

    ASSERT_TRUE(settle(nav().backFromChat()));
    const AIChatState& state = chat().state();
    EXPECT_FALSE(state.threadId());
    EXPECT_FALSE(state.projectId());
    EXPECT_FALSE(state.buddy().characterId);
    EXPECT_TRUE(state.turns.empty());
    EXPECT_EQ(standin::lastArgs("KessalAIChatSetZarnikThread"),
              (std::vector<std::string>{quoted(""), quoted("spark")}));
    EXPECT_EQ(standin::lastArgs("KessalAIChatSetSystemPrompt"), std::vector<std::string>{quoted("")});
    EXPECT_TRUE(engine().aiChatHistory().empty());
}

// Metrics, library hits and the reply index describe one reply in one conversation. Carried over
// to another, they would be shown beside turns they have nothing to do with.
TEST_F(ChatNavigationTest, LeavingOrReplacingAConversationForgetsItsReplysMetricsAndHits) {
    bootWithModel();
    const QString library = makeLibrary("Notes");
    const AIProjectChatSummary first = makeChat(library, "chat_1", KessalJson::array({turn("hi", "hello")}));
    const AIProjectChatSummary second = makeChat(library, "chat_2", KessalJson::array());
    const AIZarnikThreadSummary thread = makeThread("thread_1", "spark", KessalJson::array());
    const std::vector<std::pair<const char*, std::function<QFuture<void>()>>> moves = {
        {"another chat", [&] { return nav().selectChat(second); }},
        {"the folder", [&] { return nav().openFolder(library); }},
        {"a thread", [&] { return nav().openZarnikThread(thread); }},
        {"back", [&] { return nav().backFromChat(); }},
        {"home", [&] { return nav().goHome(); }},
    };
    for (const auto& [name, move] : moves) {
        SCOPED_TRACE(name);
        openChat(first);
        chat().setStateForTesting([](AIChatState& state) {
            state.metrics = KessalJson{{"decode_tps", 12.5}};
            state.ragHits = KessalJson::array({{{"source", "a.txt"}, {"text", "ferns"}}});
            // Zero is a valid index, the first turn, so the move must empty the field and not
            // reset it to 0.
            state.replyTurnIndex = 0;
        });
        ASSERT_TRUE(settle(move()));
        EXPECT_FALSE(chat().state().metrics);
        EXPECT_TRUE(chat().state().ragHits.empty());
        EXPECT_FALSE(chat().state().replyTurnIndex);
        // Brings the next round back to the same start, whichever place this move ended in.
        ASSERT_TRUE(settle(nav().goHome()));
    }
}

// The three answers are used in turn: cancelled, only spaces, and a name with spaces around it.
// The first two must create nothing, and without a notice.
TEST_F(ChatNavigationTest, CreatingALibraryOpensItUnderTheTrimmedName) {
    boot();
    screen.textAnswers = {std::nullopt, QString("   "), QString("  Field notes  ")};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(settle(nav().createProject()));
        EXPECT_TRUE(engine().ragListProjects().empty());
        EXPECT_FALSE(chat().state().projectId());
    }
    ASSERT_TRUE(settle(nav().createProject()));
    const KessalJson libraries = engine().ragListProjects();
    ASSERT_EQ(libraries.size(), 1u);
    EXPECT_EQ(libraries[0]["name"], "Field notes");
    // The new library is opened under the id the engine gave it, not under its name.
    EXPECT_EQ(chat().state().projectId(), QString::fromStdString(libraries[0]["id"].get<std::string>()));
    ASSERT_EQ(chat().state().projects.size(), 1u);
    // Three prompts for three calls, so the two early rounds did ask and then stopped at the
    // answer.
    EXPECT_EQ(screen.textPrompts, std::vector<QString>(3, "New library"));
    EXPECT_TRUE(screen.notices.empty());
}

// When the engine refuses, its own error text is what the user reads, and the open chat stays open
// with its library and its turn.
TEST_F(ChatNavigationTest, EngineRefusalsShowTheEnginesErrorAndKeepThePlace) {
    bootWithModel();
    const QString library = makeLibrary("Notes");
    const AIProjectChatSummary summary = makeChat(library, "chat_1", KessalJson::array({turn("hi", "hello")}));
    const AIZarnikThreadSummary thread = makeThread("thread_1", "echo", KessalJson::array());
    openChat(summary);

    // Two different calls are made to fail with different texts, so the notices also show which
    // failure each message came from.
    ASSERT_EQ(standin::control(R"({"fail": {"KessalAIChatSetZarnikThread": {"status": -2, "error": "thread locked"},
                                            "KessalRAGCreateProject": {"status": -1, "error": "disk full"}}})"),
              0);
    screen.textAnswers = {QString("Another")};
    ASSERT_TRUE(settle(nav().openZarnikThread(thread)));
    ASSERT_TRUE(settle(nav().createProject()));
    EXPECT_EQ(screen.noticeTexts(), (std::vector<QString>{"thread locked", "disk full"}));
    for (const auto& notice : screen.notices) {
        EXPECT_TRUE(notice.error);
    }
    EXPECT_EQ(chat().state().chatId(), summary.id);
    EXPECT_EQ(chat().state().projectId(), library);
    EXPECT_FALSE(chat().state().threadId());
    EXPECT_EQ(chat().state().turns.size(), 1u);
}

// Saving the open chat comes before anything else an action changes. If it fails, the action must
// stop there, or the unsaved turn would be lost with the chat it belongs to.
TEST_F(ChatNavigationTest, AFailedSaveOfTheOpenChatEndsTheActionWithItsErrorBeforeAnythingChanges) {
    bootWithModel();
    const QString library = makeLibrary("Notes");
    const QString other = makeLibrary("Other");
    const AIProjectChatSummary summary = makeChat(library, "chat_1", KessalJson::array({turn("hi", "hello")}));
    const AIProjectChatSummary second = makeChat(library, "chat_2", KessalJson::array());
    const AIZarnikThreadSummary thread = makeThread("thread_1", "echo", KessalJson::array());
    openChat(summary);
    addTurn("unsaved", "reply");
    auto files = std::make_shared<FailingFiles>();
    const QString chatFile = AIProjectStorage::chatFile(library, "chat_1");
    // Only writes to this one chat's file fail. Other files can still be written, so a move that
    // went on past the failed save would leave traces for the checks at the end.
    files->fails = [chatFile](const QString& operation, const QString& path) {
        return operation == "write" && path == chatFile;
    };
    folder().useFiles(files);
    QString failure;
    // A direct save gives the exact message to expect, which keeps the test independent of its
    // wording.
    try {
        chat().saveCurrentChat();
    } catch (const StorageError& error) {
        failure = error.message();
    }
    ASSERT_FALSE(failure.isEmpty());

    const std::vector<std::pair<const char*, std::function<QFuture<void>()>>> moves = {
        {"open another library", [&] { return nav().openFolder(other); }},
        {"open the library", [&] { return nav().openFolder(library); }},
        {"open another chat", [&] { return nav().selectChat(second); }},
        {"open a thread", [&] { return nav().openZarnikThread(thread); }},
        {"start a chat",
         [&] {
             // The answer names a usable model, so the failed save is the only thing left to stop
             // the new chat.
             screen.sheetAnswers.push_back(KessalJson{{"repo_id", kSmallModel}});
             return nav().startNewChatInProject();
         }},
        {"start a thread",
         [&] {
             screen.sheetAnswers.push_back(KessalJson{{"repo_id", kSmallModel}});
             return nav().startNewZarnikThread();
         }},
        {"go home", [&] { return nav().goHome(); }},
        {"go back", [&] { return nav().backFromChat(); }},
        {"export the chat", [&] { return house().exportCurrentChat(); }},
        {"export the library", [&] { return house().exportLibraryChats(); }},
        {"delete the library",
         [&] {
             // The deletion is confirmed in advance, so it is not a refusal in the dialog that
             // keeps the library.
             screen.dialogAnswers = {true};
             return house().deleteProject(library);
         }},
    };
    // The chat is opened once for all the moves. That works because a move that fails must leave
    // the chat, the library and both turns as they were, ready for the next one.
    for (const auto& [name, move] : moves) {
        SCOPED_TRACE(name);
        screen.notices.clear();
        const std::size_t mark = standin::callLogMark();
        ASSERT_TRUE(settle(move()));
        ASSERT_EQ(screen.notices.size(), 1u);
        EXPECT_EQ(screen.notices[0].text, failure);
        EXPECT_TRUE(screen.notices[0].error);
        EXPECT_TRUE(chatCallsSince(mark).empty());
        EXPECT_EQ(chat().state().chatId(), summary.id);
        EXPECT_EQ(chat().state().projectId(), library);
        EXPECT_EQ(chat().state().turns.size(), 2u);
    }
    // The one thread and the two libraries made at the start are still the only ones, and no
    // export was written, so the moves left nothing half done on disk.
    EXPECT_EQ(AIZarnikThreadStorage::listThreads().size(), 1u);
    EXPECT_EQ(engine().ragListProjects().size(), 2u);
    EXPECT_TRUE(filesIn(AIChatExport::chatlogsDirectory()).isEmpty());
}

// Ids become parts of file paths. An empty id or a dot names no file of its own, and one with a
// slash would point into another folder, as "../chat_1" does. They must be refused before any
// engine call, with the current chat left open.
TEST_F(ChatNavigationTest, OpeningAChatOrThreadWhoseIdIsNoFileNameIsRefused) {
    bootWithModel();
    const QString library = makeLibrary("Notes");
    openChat(makeChat(library, "chat_1", KessalJson::array({turn("hi", "hello")})));
    for (const QString& id : {QString(""), QString("."), QString(".."), QString("a/b"), QString("../chat_1")}) {
        SCOPED_TRACE(id.toStdString());
        AIProjectChatSummary hostileChat;
        hostileChat.id = id;
        hostileChat.projectId = library;
        // Here the chat's id is fine and the library's is not, so both parts of the path have to
        // be checked.
        AIProjectChatSummary hostileLibrary;
        hostileLibrary.id = "chat_2";
        hostileLibrary.projectId = id;
        AIZarnikThreadSummary hostileThread;
        hostileThread.id = id;
        const std::vector<std::function<QFuture<void>()>> opens = {
            [&] { return nav().selectChat(hostileChat); },
            [&] { return nav().selectChat(hostileLibrary); },
            [&] { return nav().openZarnikThread(hostileThread); },
            [&] { return nav().openFolder(id); },
        };
        for (const auto& open : opens) {
            screen.notices.clear();
            const std::size_t mark = standin::callLogMark();
            ASSERT_TRUE(settle(open()));
            ASSERT_EQ(screen.notices.size(), 1u);
            EXPECT_TRUE(screen.notices[0].error);
            EXPECT_TRUE(chatCallsSince(mark).empty());
            EXPECT_EQ(chat().state().chatId(), QString("chat_1"));
            EXPECT_EQ(chat().state().projectId(), library);
        }
    }
}

}  // namespace chat_navigation_test

namespace chat_navigation_test {

// A file that could not be fully understood is shown as far as it can be, but saving would replace
// it with only the part that was read. The chat is therefore read-only, and the file has to stay
// the same byte for byte.
TEST_F(ChatNavigationTest, AChatFileThatCannotBeReadOpensReadOnlyAndIsNeverWrittenBack) {
    bootWithModel();
    const QString library = makeLibrary("Notes");
    const QString path = AIProjectStorage::chatFile(library, "chat_bad");
    // Goes through the listing, so it also checks that a damaged chat is still offered to the user
    // and does not vanish from the folder.
    const auto openDamaged = [&] {
        for (const AIProjectChatSummary& summary : AIProjectStorage::listChats(library)) {
            if (summary.id == "chat_bad") {
                openChat(summary);
                return;
            }
        }
        ADD_FAILURE() << "chat_bad is not listed";
    };
    struct Case {
        const char* bytes;
        std::size_t shownTurns;
    };
    // The first three are valid JSON with a field of the wrong type, or a turn that is plain text,
    // and the one good turn is still shown. The last is cut off in the middle, so nothing can be
    // read and no turns appear.
    const Case cases[] = {
        {R"({"id": "chat_bad", "repo_id": 5, "title": "T", "turns": [{"user": "keep", "assistant": "me"}]})", 1},
        {R"({"id": "chat_bad", "repo_id": "m", "title": {"x": 1}, "turns": [{"user": "keep", "assistant": "me"}]})", 1},
        {R"({"id": "chat_bad", "turns": [{"user": "keep", "assistant": "me"}, "text"]})", 1},
        {R"({"id": "chat_bad", "turns": [{"user": "keep")", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        TempSaveFolder::writeText(path, c.bytes);
        openDamaged();
        const AIChatState& state = chat().state();
        ASSERT_TRUE(state.readOnlyReason().has_value());
        EXPECT_EQ(state.turns.size(), c.shownTurns);
        // Even with no turns to show, the page stays on the chat area, where the reason appears as
        // the input's hint.
        EXPECT_EQ(chat_page::mainAreaFor(state, true), chat_page::MainArea::chatArea);
        const ConversationInput input = conversation_rules::input(state, false);
        EXPECT_FALSE(input.canSend);
        EXPECT_EQ(input.hint, *state.readOnlyReason());

        screen.notices.clear();
        ASSERT_TRUE(settle(house().clearHistory()));
        EXPECT_TRUE(screen.dialogs.empty()) << "nothing to confirm: the file is left alone";
        EXPECT_EQ(screen.noticeTexts(), std::vector<QString>{*state.readOnlyReason()});
        // Tries both ways to a write, a direct save and the one made when leaving the chat.
        // Neither may reach the file.
        chat().saveCurrentChat();
        ASSERT_TRUE(settle(nav().goHome()));
        EXPECT_FALSE(chat().state().readOnlyReason());
        EXPECT_EQ(TempSaveFolder::readText(path), QByteArray(c.bytes));
    }

    openDamaged();
    closeChat();
    // The loop wrote the last case's bytes last, so those are what the file must still hold after
    // closing the page with the damaged chat open.
    EXPECT_EQ(TempSaveFolder::readText(path), QByteArray(std::end(cases)[-1].bytes)) << "nor when the page closes";
}

// Being read-only belongs to the open chat, not to the page. If it stuck after moving on, turns in
// a healthy chat would silently stop being saved.
TEST_F(ChatNavigationTest, AReadableChatOpenedAfterAnUnreadableOneIsSavedAgain) {
    bootWithModel();
    const QString library = makeLibrary("Notes");
    TempSaveFolder::writeText(AIProjectStorage::chatFile(library, "chat_bad"), R"({"repo_id": 5, "turns": []})");
    const AIProjectChatSummary good = makeChat(library, "chat_good", KessalJson::array({turn("hi", "hello")}));
    for (const AIProjectChatSummary& summary : AIProjectStorage::listChats(library)) {
        if (summary.id == "chat_bad") {
            openChat(summary);
        }
    }
    // Makes sure the damaged chat was found and opened; otherwise the checks below would say
    // nothing about the change from one to the other.
    ASSERT_TRUE(chat().state().readOnlyReason());
    ASSERT_TRUE(settle(nav().selectChat(good)));
    EXPECT_FALSE(chat().state().readOnlyReason());
    addTurn("more", "sure");
    chat().saveCurrentChat();
    EXPECT_EQ(readJson(AIProjectStorage::chatFile(library, "chat_good"))["turns"].size(), 2u);
}

}  // namespace chat_navigation_test
