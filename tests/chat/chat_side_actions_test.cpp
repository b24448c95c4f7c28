/*
 * Runs the chat hub's side actions (exports, document ingest, the persona picker, settings and
 * link sheets) against a test engine that logs its calls. A test boots the hub, opens a place,
 * queues the answers the fake screen will give to pickers and sheets, then calls house() and in
 * most cases waits with settle(). Results are read back from the screen's notices, the engine's
 * call log and the files on disk. Answers must be queued before the action, because a picker or
 * sheet that finds none counts as dismissed.
 */
#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "chat/ai_chat_export.h"
#include "chat/ai_chat_settings.h"
#include "chat_actions_fixture.h"
#include "support/call_log_reading.h"

namespace chat_side_actions_test {

using standin::quoted;

class ChatSideActionsTest : public ChatActionsTest {
protected:
    // Returns the full path, so the result can be queued as a picker answer or passed on as a
    // dropped file.
    QString document(const QString& name, const QByteArray& text) {
        const QString path = folder().documents() + "/" + name;
        TempSaveFolder::writeText(path, text);
        return path;
    }
    // The marker file has to be written before refreshAll(), which is what brings embedder_ready
    // into the state. The ASSERT leaves only this helper when it fails, not the test that called
    // it.
    void makeEmbedderReady() {
        TempSaveFolder::writeText(modelsDir() + "/rag/embedder/ready", "ready\n");
        chat().refreshAll();
        ASSERT_EQ(chat().state().ragStatus.value("embedder_ready", false), true);
    }
    static QStringList chatlogs() { return filesIn(AIChatExport::chatlogsDirectory()); }
};

TEST_F(ChatSideActionsTest, ExportsNeedAChatWithMessagesOrALibrary) {
    struct Case {
        const char* name;
        // Brings the hub to the place under test. It returns void because the ASSERT macros used
        // inside some of the lambdas need that.
        std::function<void()> open;
        bool wholeLibrary;
        const char* notice;
    };
    bootWithModel();
    const QString library = makeLibrary("Notes");
    const AIProjectChatSummary empty = makeChat(library, "chat_1", KessalJson::array());
    const AIZarnikThreadSummary thread = makeThread("thread_1", "spark", KessalJson::array({turn("hi", "hello")}));
    // The lambdas capture the locals above by reference, so the table must not outlive this test
    // body. The home row opens nothing and relies on the loop having gone home after the row
    // before it.
    const Case cases[] = {
        {"a thread", [&] { openThread(thread); }, false, "Open a chat to export"},
        {"a folder", [&] { ASSERT_TRUE(settle(nav().openFolder(library))); }, false, "Open a chat to export"},
        {"an empty chat", [&] { openChat(empty); }, false, "Nothing to export yet"},
        {"home", [] {}, true, "Pick a library first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        // Drops whatever opening the place may have reported, so the single notice counted below
        // comes from the export.
        screen.notices.clear();
        ASSERT_TRUE(settle(c.wholeLibrary ? house().exportLibraryChats() : house().exportCurrentChat()));
        ASSERT_EQ(screen.notices.size(), 1u);
        EXPECT_EQ(screen.notices[0].text, c.notice);
        EXPECT_TRUE(screen.notices[0].error);
        ASSERT_TRUE(settle(nav().goHome()));
    }
    // Checked once after the loop, so a log written by any of the four refused exports would show
    // up here.
    EXPECT_TRUE(chatlogs().isEmpty());
}

TEST_F(ChatSideActionsTest, ExportingTheOpenChatSavesItWritesItsLogAndSaysWhere) {
    bootWithModel();
    const QString library = makeLibrary("Notes");
    openChat(makeChat(library, "chat_1", KessalJson::array({turn("what is a fern", "a plant")})));
    // This turn exists only in the open chat, while the file still holds the one turn it was made
    // with. The two turns expected in the file at the end therefore prove that exporting saves
    // first.
    addTurn("and moss", "also a plant");

    ASSERT_TRUE(settle(house().exportCurrentChat()));
    ASSERT_EQ(screen.notices.size(), 1u);
    const FakeChatScreen::Notice& notice = screen.notices[0];
    EXPECT_FALSE(notice.error);
    EXPECT_EQ(notice.duration, std::chrono::seconds(8));
    ASSERT_TRUE(notice.text.startsWith("Exported chat log:\n"));
    // What follows the prefix is the full path of the log, which the test then opens. The ASSERT
    // before it makes sure that the cut falls in the right place.
    const QString markdown = notice.text.mid(QString("Exported chat log:\n").size());
    EXPECT_TRUE(markdown.startsWith(AIChatExport::chatlogsDirectory() + "/"));
    const QByteArray log = TempSaveFolder::readText(markdown);
    EXPECT_TRUE(log.contains("what is a fern"));
    EXPECT_TRUE(log.contains("and moss"));
    // One export writes two files, of which the notice names one. The library export below also
    // expects two files for its one chat.
    EXPECT_EQ(chatlogs().size(), 2);
    EXPECT_EQ(readJson(AIProjectStorage::chatFile(library, "chat_1"))["turns"].size(), 2u);
}

TEST_F(ChatSideActionsTest, ALibraryExportCountsOnlyChatsWithMessages) {
    bootWithModel();
    const QString library = makeLibrary("Notes");
    makeChat(library, "chat_1", KessalJson::array());
    makeChat(library, "chat_2", KessalJson::array());
    chat().refreshAll();
    ASSERT_TRUE(settle(nav().openFolder(library)));

    ASSERT_TRUE(settle(house().exportLibraryChats()));
    ASSERT_EQ(screen.notices.size(), 1u);
    EXPECT_EQ(screen.notices[0].text, "No chats with messages in this library");
    EXPECT_TRUE(screen.notices[0].error);
    EXPECT_TRUE(chatlogs().isEmpty());

    // Now one chat of three has a message, so the notice says 1, not 3. The folder stays open and
    // refreshAll() is not called again, yet the export must find the new chat.
    makeChat(library, "chat_3", KessalJson::array({turn("hi", "hello")}));
    ASSERT_TRUE(settle(house().exportLibraryChats()));
    ASSERT_EQ(screen.notices.size(), 2u);
    EXPECT_EQ(screen.notices[1].text, "Exported 1 chat(s) to chatlogs/");
    EXPECT_FALSE(screen.notices[1].error);
    EXPECT_EQ(chatlogs().size(), 2);
}

TEST_F(ChatSideActionsTest, PickedDocumentsGoInOrderUntilTheFirstRefusal) {
    bootWithModel();
    const QString library = makeLibrary("Notes");
    ASSERT_TRUE(settle(nav().openFolder(library)));
    makeEmbedderReady();
    // Only the path is built and no file is written, so the engine refuses it.
    const QString missing = folder().documents() + "/missing.txt";
    // The outer list holds one entry for each time the picker opens, and the inner list is what
    // that one opening returns. The refused path sits in the middle to show what happens on both
    // sides of it.
    screen.documentAnswers = {{document("a.txt", "Ferns like shade."), missing, document("c.md", "# Moss")}};

    ASSERT_TRUE(settle(house().pickDocuments()));
    // a.txt and missing.txt reach the engine, which makes two calls. c.md is never sent, and the
    // last logged arguments are those of the missing file.
    EXPECT_EQ(standin::callCount("KessalRAGIngestFile"), 2);
    EXPECT_EQ(standin::lastArgs("KessalRAGIngestFile"),
              (std::vector<std::string>{quoted(library.toStdString()), quoted(missing.toStdString())}));
    ASSERT_EQ(screen.notices.size(), 1u);
    EXPECT_TRUE(screen.notices[0].error);
    EXPECT_EQ(screen.notices[0].text.toStdString(), engine().lastError());
    EXPECT_TRUE(screen.notices[0].text.contains("missing.txt"));
}

TEST_F(ChatSideActionsTest, DocumentsNeedALibraryAndThePickerTheEmbedder) {
    bootWithModel();
    const QString library = makeLibrary("Notes");
    const QString path = document("a.txt", "Ferns like shade.");
    // This answer is there to be left over. Its count is still 1 further down, which shows that
    // both refusals came before the picker opened.
    screen.documentAnswers = {{path}};

    ASSERT_TRUE(settle(house().pickDocuments()));
    house().ingestDroppedFiles({path});
    ASSERT_TRUE(settle(nav().openFolder(library)));
    ASSERT_TRUE(settle(house().pickDocuments()));
    // The order matters: the library is asked for first, and the embedder is mentioned only once a
    // folder is open. Three attempts leave two notices, so one of the two made without a library
    // is silent.
    EXPECT_EQ(screen.noticeTexts(), (std::vector<QString>{"Pick a library first", "Download the RAG embedder first"}));
    EXPECT_EQ(screen.documentAnswers.size(), 1u);
    EXPECT_EQ(standin::callCount("KessalRAGIngestFile"), 0);

    // Dropped files skip the embedder check.
    house().ingestDroppedFiles({path});
    // The drop is not wrapped in settle(), so this settled move comes before the log is read. The
    // ingest must still carry the library that was open at the time of the drop, although the hub
    // has since gone home.
    ASSERT_TRUE(settle(nav().goHome()));
    EXPECT_EQ(standin::lastArgs("KessalRAGIngestFile"),
              (std::vector<std::string>{quoted(library.toStdString()), quoted(path.toStdString())}));
    EXPECT_EQ(screen.notices.size(), 2u);
}

TEST_F(ChatSideActionsTest, ThePersonaPickerChangesOnlyToAnotherPersona) {
    bootWithModel();
    const EmojiPersonaList& personas = EmojiCatalog::load();
    ASSERT_GE(personas.size(), 2u);
    const QString library = makeLibrary("Notes");
    const KessalJson meta = personas[0]->toMeta();
    openChat(makeChat(library, "chat_1", KessalJson::array({turn("hi", "hello")}), &meta));
    ASSERT_EQ(chat().state().emojiPersona, personas[0]);
    const QString chatFile = AIProjectStorage::chatFile(library, "chat_1");

    // The same persona: nothing is sent or saved.
    addTurn("unsaved", "reply");
    screen.personaAnswers = {personas[0]};
    // Marks the current end of the call log, so the calls made while opening the chat are not
    // counted against the picker.
    std::size_t mark = standin::callLogMark();
    ASSERT_TRUE(settle(house().pickEmojiPersonaInChat()));
    EXPECT_TRUE(chatCallsSince(mark).empty());
    EXPECT_EQ(readJson(chatFile)["turns"].size(), 1u);

    // Another one: its prompt, the save and the mesh profile.
    screen.personaAnswers = {personas[1]};
    ASSERT_TRUE(settle(house().pickEmojiPersonaInChat()));
    EXPECT_EQ(chat().state().emojiPersona, personas[1]);
    EXPECT_EQ(standin::lastArgs("KessalAIChatSetSystemPrompt"),
              std::vector<std::string>{quoted(personas[1]->sysPrompt.toStdString())});
    KessalJson file = readJson(chatFile);
    EXPECT_EQ(file["emoji_id"], personas[1]->id);
    // The probe turn has now reached the file, so changing the persona saves the whole chat and
    // not just the persona keys.
    EXPECT_EQ(file["turns"].size(), 2u);
    // Parsed twice because the logged argument is a JSON string whose content is itself JSON: the
    // inner parse unwraps the string and the outer one reads the profile.
    const KessalJson profile = kessal_json::parse(
        KessalJson::parse(standin::lastArgs("KessalZarnikMeshSetProfileJSON")[0]).get<std::string>());
    EXPECT_EQ(profile["emoji_name"], personas[1]->name.toStdString());

    // Backing out: no persona, the empty prompt, saved without persona keys.
    ASSERT_TRUE(settle(house().pickEmojiPersonaInChat()));
    EXPECT_FALSE(chat().state().emojiPersona);
    EXPECT_EQ(standin::lastArgs("KessalAIChatSetSystemPrompt"), std::vector<std::string>{quoted("")});
    file = readJson(chatFile);
    EXPECT_FALSE(file.contains("emoji_id"));
    EXPECT_FALSE(file.contains("emoji_file"));
}

TEST_F(ChatSideActionsTest, SettingsFromTheSheetReachTheEngineBeforeTheyAreSaved) {
    boot();
    const QString file = ZozizadivoStorage::file("ai_chat_settings.json");
    // These values have to differ from the defaults as a whole, or the checks below could not tell
    // a refused change from an applied one.
    AIChatSettings chosen;
    chosen.max_reply_tokens = 256;
    chosen.temperature = 0.7;
    chosen.deterministic = false;

    // From here on the engine answers this call with status -1 and the given error text. The
    // setting lasts until the null sent further down removes it.
    ASSERT_EQ(standin::control(R"({"fail": {"KessalAIChatSetGenConfigJSON": {"status": -1, "error": "bad config"}}})"),
              0);
    screen.settingsAnswers = {chosen};
    ASSERT_TRUE(settle(house().openChatSettingsSheet()));
    ASSERT_EQ(screen.notices.size(), 1u);
    EXPECT_EQ(screen.notices[0].text, "bad config");
    EXPECT_TRUE(screen.notices[0].error);
    // The engine is asked first, so its refusal must leave both the state and the disk alone. The
    // file does not exist at all, which rules out a save of the defaults as well.
    EXPECT_EQ(chat().state().settings, AIChatSettings::defaults());
    EXPECT_FALSE(QFileInfo::exists(file));

    ASSERT_EQ(standin::control(R"({"fail": {"KessalAIChatSetGenConfigJSON": null}})"), 0);
    screen.settingsAnswers = {chosen};
    // Opens through the other entry point, which takes its answer from the same queue and must
    // apply and save it in the same way.
    ASSERT_TRUE(settle(house().openReplyLimitSheet()));
    EXPECT_EQ(chat().state().settings, chosen);
    EXPECT_EQ(AIChatSettings::fromJson(readJson(file)), chosen);
    // The engine gets the toEngineConfig() form, while the file is read back with fromJson(), so
    // the two are checked separately.
    EXPECT_EQ(
        kessal_json::parse(KessalJson::parse(standin::lastArgs("KessalAIChatSetGenConfigJSON")[0]).get<std::string>()),
        chosen.toEngineConfig());
    ASSERT_EQ(screen.notices.size(), 2u);
    EXPECT_EQ(screen.notices[1].text, "Inference settings saved for all chats");
    EXPECT_FALSE(screen.notices[1].error);

    // Dismissed: nothing.
    ASSERT_TRUE(settle(house().openChatSettingsSheet()));
    // Lists what each of the three openings displayed. The second still shows the defaults because
    // the first change was refused, and the third shows the values accepted in between.
    EXPECT_EQ(screen.settingsShown,
              (std::vector<AIChatSettings>{AIChatSettings::defaults(), AIChatSettings::defaults(), chosen}));
    EXPECT_EQ(screen.notices.size(), 2u);
}

TEST_F(ChatSideActionsTest, TheLinkSheetsBackendSwitchAndEmbedderReachTheEngine) {
    bootWithModel();
    const QString library = makeLibrary("Notes");
    openChat(makeChat(library, "chat_1", KessalJson::array()));
    // Waits for the work started by opening the chat to finish, so that its calls fall before the
    // mark and not among those counted below.
    ASSERT_TRUE(waitUntil([] { return taskPhase() == "idle"; }));
    const std::size_t mark = standin::callLogMark();

    house().openZarnikLinkSheet();
    house().openPlexLinkSheet();
    house().onBackendChanged(AIInferenceBackend::gpu);
    ASSERT_EQ(standin::control(R"({"fail": {"KessalRAGDownloadEmbedder": {"status": -1, "error": "offline"}}})"), 0);
    house().downloadEmbedder();
    // None of the actions above is waited for on its own, so this settled move comes before their
    // results are read.
    ASSERT_TRUE(settle(nav().goHome()));

    EXPECT_EQ(screen.zarnikSheetOpened, 1);
    EXPECT_EQ(screen.plexSheetOpened, 1);
    const std::vector<std::string> calls = standin::calledExports();
    // The log covers the whole test, so the count starts at the mark. The actions after it may
    // send the mesh profile only once between them.
    EXPECT_EQ(
        std::count(calls.begin() + static_cast<std::ptrdiff_t>(mark), calls.end(), "KessalZarnikMeshSetProfileJSON"),
        1);
    // Changing the backend loads the model again: the last load names the same small model, with
    // "1" as the second argument for the gpu choice.
    EXPECT_EQ(standin::lastArgs("KessalAIChatLoadModel"), (std::vector<std::string>{quoted(kSmallModel), "1"}));
    // The failed embedder download is the only action here that reports anything, and its notice
    // is the engine's error text unchanged.
    EXPECT_EQ(screen.noticeTexts(), std::vector<QString>{"offline"});
}

}  // namespace chat_side_actions_test
