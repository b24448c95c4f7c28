#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "chat/ai_chat_records.h"
#include "chat_actions_fixture.h"
#include "scenes/character_look.h"
#include "scenes/character_storage.h"
#include "support/call_log_reading.h"
#include "support/failing_files.h"

namespace chat_housekeeping_test {

using standin::quoted;

class ChatHousekeepingTest : public ChatActionsTest {
protected:
    static std::vector<QString> titles(const std::vector<AppDialogRequest>& dialogs) {
        std::vector<QString> shown;
        for (const AppDialogRequest& dialog : dialogs) {
            shown.push_back(dialog.title);
        }
        return shown;
    }
    static bool exists(const QString& path) { return QFileInfo::exists(path); }
    // Spelled out by hand, so the checks for a removed folder do not lean on the path code of the
    // storage.
    QString threadFolder(const QString& threadId) { return modelsDir() + "/zarnik_threads/" + threadId; }
    // A text document outside the save folder.
    QString document(const QString& name, const QByteArray& text) {
        const QString path = folder().documents() + "/" + name;
        TempSaveFolder::writeText(path, text);
        return path;
    }
};

TEST_F(ChatHousekeepingTest, DeletingALibraryThatIsNotOpenChangesOnlyTheListsAndTellsSo) {
    bootWithModel();
    const QString open = makeLibrary("Notes");
    // A name that holds a place marker: if the message were filled by one arg() call after
    // another, a later value could land in the %2 of the name.
    const QString old = makeLibrary("Old notes %2");  // shown as it is
    makeChat(old, "chat_b1", KessalJson::array());
    makeChat(old, "chat_b2", KessalJson::array());
    // The ingest runs as a task that has to be finished before the lists are refreshed. It gives
    // the library the one document and one chunk that the dialog counts, next to the two chats.
    ASSERT_EQ(engine().ragIngestFile(old.toStdString(), document("ferns.txt", "Ferns like shade.").toStdString()), 0);
    ASSERT_TRUE(finishTask());
    openChat(makeChat(open, "chat_1", KessalJson::array({turn("hi", "hello")})));
    // This turn exists in memory alone, so the state holds 2 turns and the file 1. Both numbers
    // must still stand after the delete, which shows that the open chat was neither saved nor
    // closed by it.
    addTurn("unsaved", "reply");
    chat().refreshAll();

    screen.dialogAnswers = {true};
    ASSERT_TRUE(settle(house().deleteProject(old)));
    ASSERT_EQ(screen.dialogs.size(), 1u);
    const AppDialogRequest& dialog = screen.dialogs[0];
    EXPECT_EQ(dialog.title, "Delete library?");
    EXPECT_EQ(dialog.message,
              "Delete \"Old notes %2\" and everything inside it?\n\n• 1 document(s)\n• 1 chunk(s)\n• 2 chat(s)\n\n"
              "This cannot be undone.");
    ASSERT_EQ(dialog.actions.size(), 2u);
    EXPECT_EQ(dialog.actions[0].label, "Cancel");
    EXPECT_EQ(dialog.actions[0].value, QVariant(false));
    EXPECT_FALSE(dialog.actions[0].destructive);
    EXPECT_FALSE(dialog.actions[0].primary);
    EXPECT_EQ(dialog.actions[1].label, "Delete");
    EXPECT_EQ(dialog.actions[1].value, QVariant(true));
    EXPECT_TRUE(dialog.actions[1].destructive);
    EXPECT_TRUE(dialog.actions[1].primary) << "the last button confirms";

    ASSERT_EQ(engine().ragListProjects().size(), 1u);
    ASSERT_EQ(chat().state().projects.size(), 1u);
    EXPECT_EQ(chat().state().projects[0].id, open);
    EXPECT_EQ(chat().state().projectId(), open);
    EXPECT_EQ(chat().state().chatId(), QString("chat_1"));
    EXPECT_EQ(chat().state().turns.size(), 2u);
    EXPECT_EQ(readJson(AIProjectStorage::chatFile(open, "chat_1"))["turns"].size(), 1u);
    ASSERT_EQ(screen.notices.size(), 1u);
    EXPECT_EQ(screen.notices[0].text, "Deleted library \"Old notes %2\"");
    EXPECT_FALSE(screen.notices[0].error);

    // A library the lists do not know yet is named by its id and counts nothing.
    const QString unlisted = makeLibrary("Fresh");
    screen.dialogAnswers = {false};
    ASSERT_TRUE(settle(house().deleteProject(unlisted)));
    EXPECT_EQ(screen.dialogs.back().message, "Delete \"" + unlisted +
                                                 "\" and everything inside it?\n\n• 0 document(s)\n• 0 chunk(s)\n• 0 "
                                                 "chat(s)\n\nThis cannot be undone.");
    // The no leaves the library in place, so the engine still lists two: Notes and Fresh.
    EXPECT_EQ(engine().ragListProjects().size(), 2u);
}

TEST_F(ChatHousekeepingTest, DeletingTheOpenLibrarySavesItsChatFirstAndGoesHome) {
    bootWithModel();
    const QString library = makeLibrary("Notes");
    openChat(makeChat(library, "chat_1", KessalJson::array({turn("hi", "hello")})));
    addTurn("unsaved", "reply");
    // Leftovers of a reply, set by hand so that the checks below can show that deleting the open
    // library clears them.
    chat().setStateForTesting([](AIChatState& state) {
        state.expandedRagTurns = {0};
        state.metrics = KessalJson{{"decode_tps", 9.0}};
        state.replyTurnIndex = 1;
    });
    chat().refreshAll();
    auto files = std::make_shared<FailingFiles>();
    folder().useFiles(files);
    const QString chatFile = AIProjectStorage::chatFile(library, "chat_1");

    screen.dialogAnswers = {true};
    ASSERT_TRUE(settle(house().deleteProject(library)));
    // Saved, and the save came before the engine removed the folder (a later one would have made it again).
    EXPECT_EQ(files->count("write", chatFile), 1);
    EXPECT_FALSE(exists(AIProjectStorage::projectDir(library)));
    const AIChatState& state = chat().state();
    EXPECT_FALSE(state.projectId());
    EXPECT_FALSE(state.chatId());
    EXPECT_FALSE(state.repoId());
    EXPECT_TRUE(state.turns.empty());
    EXPECT_TRUE(state.projectChats.empty());
    EXPECT_TRUE(state.projects.empty());
    EXPECT_TRUE(state.expandedRagTurns.empty());
    EXPECT_FALSE(state.metrics);
    EXPECT_FALSE(state.replyTurnIndex);
    // The engine is told as well; clearing the state alone would leave it set to a library that no
    // longer exists.
    EXPECT_EQ(standin::lastArgs("KessalAIChatSetProject"), std::vector<std::string>{quoted("")});
    EXPECT_TRUE(engine().aiChatHistory().empty());
    EXPECT_EQ(screen.noticeTexts(), std::vector<QString>{"Deleted library \"Notes\""});
}

TEST_F(ChatHousekeepingTest, WhatARunningReplyWritesIntoIsNotDeleted) {
    bootWithModel();
    const QString library = makeLibrary("Notes");
    const AIProjectChatSummary libraryChat = makeChat(library, "chat_1", KessalJson::array());
    const AIZarnikThreadSummary thread = makeThread("thread_1", "echo", KessalJson::array());
    makeThread("thread_2", "spark", KessalJson::array());
    chat().refreshAll();

    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<QFuture<void>()> remove;
        std::function<bool()> kept;
    };
    // A row opens something, tries to delete it and checks that it is still there and still open.
    // The lambdas hold the objects above by reference, so the table must not outlive them.
    const Case cases[] = {
        {"the open library", [&] { openChat(libraryChat); }, [&] { return house().deleteProject(library); },
         [&] { return engine().ragListProjects().size() == 1u && chat().state().chatId() == libraryChat.id; }},
        {"the open thread", [&] { openThread(thread); }, [&] { return house().deleteZarnikThread("thread_1"); },
         [&] { return exists(threadFolder("thread_1")) && chat().state().threadId() == thread.id; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        // No reply really runs: the phase alone makes the delete refuse. It is set after open(),
        // so the opening itself happens while idle.
        chat().setStateForTesting([](AIChatState& state) { state.replyPhase = ReplyPhase::generating; });
        screen.notices.clear();
        // A yes is ready on purpose: what keeps the library or thread is the refusal, not a
        // declined dialog.
        screen.dialogAnswers = {true};
        // Calls made while opening lie before the mark, so the list of calls since then has to be
        // empty.
        const std::size_t mark = standin::callLogMark();
        ASSERT_TRUE(settle(c.remove()));
        ASSERT_EQ(screen.notices.size(), 1u);
        EXPECT_EQ(screen.notices[0].text, "Wait for the reply to finish");
        EXPECT_TRUE(screen.notices[0].error);
        EXPECT_TRUE(chatCallsSince(mark).empty());
        EXPECT_TRUE(c.kept());
        // Back to idle before going home, so that the next row starts with nothing open and no
        // reply.
        chat().setStateForTesting([](AIChatState& state) { state.replyPhase = ReplyPhase::idle; });
        ASSERT_TRUE(settle(nav().goHome()));
    }

    // A thread that is not open goes while the reply runs.
    openThread(thread);
    chat().setStateForTesting([](AIChatState& state) { state.replyPhase = ReplyPhase::generating; });
    screen.dialogAnswers = {true};
    ASSERT_TRUE(settle(house().deleteZarnikThread("thread_2")));
    EXPECT_FALSE(exists(threadFolder("thread_2")));
    EXPECT_EQ(chat().state().threadId(), thread.id);
}

TEST_F(ChatHousekeepingTest, AnIdThatIsNoFolderNameDeletesNothing) {
    bootWithModel();
    const QString library = makeLibrary("Notes");
    makeThread("thread_1", "spark", KessalJson::array({turn("hi", "hello")}));
    const QString keep = modelsDir() + "/keep.txt";
    TempSaveFolder::writeText(keep, "models stay");
    const QString threadsRoot = AIZarnikThreadStorage::threadsRoot();
    // Joined to the threads folder, several of these ids would name other places: "." the folder
    // itself, ".." the models folder above it, "thread_1/.." the threads folder again. Deleting
    // such a folder would take far more than one thread. The form with a backslash matters where
    // that character separates folders too.
    for (const QString& id : {QString(""), QString("."), QString(".."), QString("a/b"), QString("../zarnik_threads"),
                              QString("buddy_../../characters"), QString("thread_1/.."), QString("..\\rag")}) {
        for (const bool thread : {true, false}) {
            SCOPED_TRACE(id.toStdString() + (thread ? " as a thread" : " as a library"));
            screen.notices.clear();
            screen.dialogs.clear();
            // A yes is queued, but the id is refused before any question: no dialog, no engine
            // call, and one notice that quotes the id as given.
            screen.dialogAnswers = {true};
            const std::size_t mark = standin::callLogMark();
            ASSERT_TRUE(settle(thread ? house().deleteZarnikThread(id) : house().deleteProject(id)));
            ASSERT_EQ(screen.notices.size(), 1u);
            EXPECT_EQ(screen.notices[0].text, QString("Not a %1 id: \"%2\"").arg(thread ? "thread" : "library", id));
            EXPECT_TRUE(screen.notices[0].error);
            EXPECT_TRUE(screen.dialogs.empty());
            EXPECT_TRUE(chatCallsSince(mark).empty());
            // Witnesses for the places those ids could reach: the thread itself, the threads
            // folder, the models folder with keep.txt, the library and the characters.
            EXPECT_TRUE(exists(AIZarnikThreadStorage::threadFile("thread_1")));
            EXPECT_TRUE(exists(threadsRoot));
            EXPECT_TRUE(exists(keep));
            EXPECT_TRUE(exists(AIProjectStorage::projectDir(library)));
            EXPECT_TRUE(exists(ZozizadivoStorage::charactersDir()));
        }
    }
}

TEST_F(ChatHousekeepingTest, DeletingABuddyThreadThatIsNotListedStillUnlinksItsCharacter) {
    bootWithModel();
    const SavedCharacter pip = CharacterStorage::save("Pip", CharacterLook{}, 1'712'345'678'901'234,
                                                      QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
    // The id of a buddy thread is "buddy_" and the character's id, so the character can be found
    // from the thread id alone when no list entry names it.
    const QString threadId = "buddy_" + pip.id;
    CharacterStorage::setZarnikThreadId(pip.id, threadId);
    const QString characterFile = ZozizadivoStorage::charactersDir() + "/" + pip.id + ".json";
    // Proves that the link is in the file beforehand; otherwise its absence at the end would mean
    // nothing.
    ASSERT_TRUE(TempSaveFolder::readText(characterFile).contains(threadId.toUtf8()));
    AIZarnikThreadStorage::saveThread(threadId, "spark", QString(kSmallModel), "Pip", KessalJson::array(), nullptr);
    // The thread was saved straight to storage without a refresh, so the state does not know it.
    // The dialog therefore speaks of "this thread" and names neither a style nor Pip.
    ASSERT_TRUE(chat().state().threads.empty());

    screen.dialogAnswers = {true};
    ASSERT_TRUE(settle(house().deleteZarnikThread(threadId)));
    ASSERT_EQ(screen.dialogs.size(), 1u);
    EXPECT_EQ(screen.dialogs[0].title, "Delete zarnik thread?");
    EXPECT_EQ(screen.dialogs[0].message, "Delete this thread and its dero2 aurn-RAG store?\n\nThis cannot be undone.");
    EXPECT_FALSE(exists(threadFolder(threadId)));
    const QByteArray character = TempSaveFolder::readText(characterFile);
    // The character itself stays, and just its link to the thread goes.
    EXPECT_TRUE(character.contains("\"Pip\""));
    EXPECT_FALSE(character.contains(threadId.toUtf8()));
    EXPECT_EQ(screen.noticeTexts(), std::vector<QString>{"Deleted zarnik thread"});
}

TEST_F(ChatHousekeepingTest, TheThreadDeleteDialogNamesTheBuddyOrTheStyle) {
    struct Case {
        QString threadId;
        QString style;
        std::optional<QString> characterName;
        QString title;
        QString message;
        QString notice;
    };
    // A thread with a character name gets the character wording, the other one the thread wording;
    // the style is written with a capital, "roots" as "Roots". In the name **Bo** the asterisks
    // are left out of the dialog's message but kept in the notice.
    const Case cases[] = {
        {"buddy_5", "echo", QString("Pip"), "Delete character chat?",
         "Wipe Pip's Echo chat and its aurn-RAG memory?\n\nYou can start a new zarnik thread with an emoji persona "
         "anytime.",
         "Deleted Pip's chat"},
        {"thread_2", "roots", std::nullopt, "Delete zarnik thread?",
         "Delete Roots thread and its dero2 aurn-RAG store?\n\nThis cannot be undone.", "Deleted zarnik thread"},
        {"buddy_6", "spark", QString("**Bo**"), "Delete character chat?",
         "Wipe Bo's Spark chat and its aurn-RAG memory?\n\nYou can start a new zarnik thread with an emoji persona "
         "anytime.",
         "Deleted **Bo**'s chat"},
    };
    bootWithModel();
    for (const Case& c : cases) {
        ZarnikThreadCharacter character;
        if (c.characterName) {
            // mid(6) drops "buddy_", so "buddy_5" gives the character id "5".
            character.characterId = c.threadId.mid(6);
            character.characterName = c.characterName;
        }
        makeThread(c.threadId, c.style, KessalJson::array(), character);
    }
    // The dialogs take name and style from the lists, so these must be refreshed once the threads
    // exist.
    chat().refreshAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threadId.toStdString());
        screen.dialogs.clear();
        screen.notices.clear();
        // First a no, which must leave the folder in place and give no notice, then a yes on the
        // same thread; the dialog checked below is therefore the second one.
        screen.dialogAnswers = {false};
        ASSERT_TRUE(settle(house().deleteZarnikThread(c.threadId)));
        EXPECT_TRUE(exists(threadFolder(c.threadId)));
        EXPECT_TRUE(screen.notices.empty());

        screen.dialogAnswers = {true};
        ASSERT_TRUE(settle(house().deleteZarnikThread(c.threadId)));
        ASSERT_EQ(screen.dialogs.size(), 2u);
        EXPECT_EQ(screen.dialogs[1].title, c.title);
        EXPECT_EQ(screen.dialogs[1].message, c.message);
        ASSERT_EQ(screen.dialogs[1].actions.size(), 2u);
        EXPECT_EQ(screen.dialogs[1].actions[1].label, "Delete");
        EXPECT_TRUE(screen.dialogs[1].actions[1].destructive);
        EXPECT_TRUE(screen.dialogs[1].actions[1].primary);
        EXPECT_FALSE(exists(threadFolder(c.threadId)));
        EXPECT_EQ(screen.noticeTexts(), std::vector<QString>{c.notice});
    }
    EXPECT_TRUE(chat().state().threads.empty());
}

TEST_F(ChatHousekeepingTest, DeletingTheOpenThreadClosesItWithoutSavingIt) {
    bootWithModel();
    // The id does not begin with "buddy_", yet the notice speaks of Pip's chat: the character name
    // stored with the thread decides the wording.
    openThread(makeThread("thread_1", "echo", KessalJson::array({turn("hi", "hello")}),
                          ZarnikThreadCharacter{QString("17"), QString("Pip"), std::nullopt, 1}));
    chat().refreshAll();
    addTurn("unsaved", "reply");

    screen.dialogAnswers = {true};
    ASSERT_TRUE(settle(house().deleteZarnikThread("thread_1")));
    // This also covers the unsaved turn: a save after the removal would have made the folder
    // again.
    EXPECT_FALSE(exists(threadFolder("thread_1")));
    const AIChatState& state = chat().state();
    EXPECT_FALSE(state.threadId());
    EXPECT_FALSE(state.threadStyle());
    EXPECT_FALSE(state.repoId());
    EXPECT_FALSE(state.buddy().characterName);
    EXPECT_TRUE(state.turns.empty());
    // The engine goes back to the style spark instead of keeping the echo of the deleted thread.
    EXPECT_EQ(standin::lastArgs("KessalAIChatSetZarnikThread"),
              (std::vector<std::string>{quoted(""), quoted("spark")}));
    EXPECT_EQ(standin::lastArgs("KessalAIChatSetSystemPrompt"), std::vector<std::string>{quoted("")});
    EXPECT_TRUE(engine().aiChatHistory().empty());
    EXPECT_EQ(screen.noticeTexts(), std::vector<QString>{"Deleted Pip's chat"});
}

TEST_F(ChatHousekeepingTest, TheTrashButtonInAThreadAsksTwice) {
    // The first answer picks clear, delete or, as an invalid QVariant, nothing; the second is the
    // yes or no of the question that follows. asked lists the expected titles in order, so a
    // dismissed first dialog must not lead to a second.
    struct Case {
        const char* name;
        std::vector<QVariant> answers;
        std::vector<QString> asked;
        bool cleared;
        bool deleted;
    };
    const QString reset = "Reset zarnik thread?";
    const Case cases[] = {
        {"clear", {QString("clear"), true}, {reset, "Clear this chat?"}, true, false},
        {"clear, then cancel", {QString("clear"), false}, {reset, "Clear this chat?"}, false, false},
        {"delete", {QString("delete"), true}, {reset, "Delete zarnik thread?"}, false, true},
        {"delete, then cancel", {QString("delete"), false}, {reset, "Delete zarnik thread?"}, false, false},
        {"dismissed", {QVariant()}, {reset}, false, false},
    };
    bootWithModel();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new id for each row, since one of them really deletes its thread.
        const QString threadId = QString("thread_%1").arg(++n);
        openThread(makeThread(threadId, "echo", KessalJson::array({turn("hi", "hello")})));
        screen.dialogs.clear();
        screen.dialogAnswers.assign(c.answers.begin(), c.answers.end());

        ASSERT_TRUE(settle(house().zarnikChatTrashAction()));
        EXPECT_EQ(titles(screen.dialogs), c.asked);
        const AppDialogRequest& first = screen.dialogs[0];
        EXPECT_EQ(first.message,
                  "Clear messages keeps the current Echo vibe.\n\nDelete thread wipes everything permanently.");
        ASSERT_EQ(first.actions.size(), 3u);
        // The first button carries an invalid value, the same as a dismissed dialog, so both end
        // the action without a second question.
        EXPECT_FALSE(first.actions[0].value.isValid());
        EXPECT_EQ(first.actions[1].value, QVariant(QString("clear")));
        EXPECT_EQ(first.actions[2].value, QVariant(QString("delete")));
        EXPECT_TRUE(first.actions[2].destructive);
        EXPECT_FALSE(first.actions[1].primary);
        EXPECT_TRUE(first.actions[2].primary);
        if (c.asked.size() > 1 && !c.deleted && c.asked[1] == "Clear this chat?") {
            EXPECT_EQ(screen.dialogs[1].message,
                      QString("Delete all messages and reset aurn-RAG memory for Echo · ") + kSmallTitle + ".");
        }

        EXPECT_EQ(exists(threadFolder(threadId)), !c.deleted);
        EXPECT_EQ(chat().state().threadId() == threadId, !c.deleted);
        // A deleted thread has no file left to read. For the others, file and state must agree on
        // whether the turns are gone, and the style stays echo either way.
        if (!c.deleted) {
            const KessalJson file = readJson(AIZarnikThreadStorage::threadFile(threadId));
            EXPECT_EQ(file["turns"].empty(), c.cleared);
            EXPECT_EQ(chat().state().turns.empty(), c.cleared);
            EXPECT_EQ(file["thread_style"], "echo");
        }
        ASSERT_TRUE(settle(nav().goHome()));
    }
}

TEST_F(ChatHousekeepingTest, ClearingALibraryChatEmptiesItsTurnsAndKeepsItsPersona) {
    bootWithModel();
    const EmojiPersonaList& personas = EmojiCatalog::load();
    ASSERT_FALSE(personas.empty());
    const EmojiPersonaRef persona = personas[0];
    const QString library = makeLibrary("Notes");
    const KessalJson meta = persona->toMeta();
    openChat(makeChat(library, "chat_1", KessalJson::array({turn("hi", "hello"), turn("and", "more")}), &meta));
    // Makes sure the persona stored with the chat was really loaded, so the check at the end shows
    // that clearing kept it.
    ASSERT_EQ(chat().state().emojiPersona, persona);
    chat().setStateForTesting([](AIChatState& state) {
        state.ragHits = KessalJson::array({{{"source", "a.txt"}}});
        state.replyTurnIndex = 1;
    });

    screen.dialogAnswers = {true};
    // In a library chat the same button goes straight to the clear question, without the choice
    // that a thread offers.
    ASSERT_TRUE(settle(house().zarnikChatTrashAction()));
    ASSERT_EQ(titles(screen.dialogs), std::vector<QString>{"Clear this chat?"});
    EXPECT_EQ(screen.dialogs[0].message, QString("Delete all messages with ") + kSmallTitle + ".");
    EXPECT_EQ(screen.dialogs[0].actions[1].label, "Clear");
    EXPECT_TRUE(screen.dialogs[0].actions[1].primary);

    const KessalJson file = readJson(AIProjectStorage::chatFile(library, "chat_1"));
    // empty() is true for a null as well, so is_array() makes sure that the file still holds an
    // array of turns.
    EXPECT_TRUE(file["turns"].is_array() && file["turns"].empty());
    EXPECT_EQ(file["emoji_id"], persona->id);
    EXPECT_EQ(file["emoji_name"], persona->name.toStdString());
    EXPECT_EQ(file["emoji_file"], persona->file.toStdString());
    EXPECT_EQ(file["repo_id"], kSmallModel);
    const AIChatState& state = chat().state();
    EXPECT_TRUE(state.turns.empty());
    EXPECT_TRUE(state.ragHits.empty());
    EXPECT_FALSE(state.replyTurnIndex);
    EXPECT_EQ(state.chatId(), QString("chat_1"));
    EXPECT_EQ(state.emojiPersona, persona);
    EXPECT_TRUE(engine().aiChatHistory().empty());
    // The chat's entry in the list must follow the clear too and show 0 once its two turns are
    // gone.
    ASSERT_EQ(state.projectChats.size(), 1u);
    EXPECT_EQ(state.projectChats[0].turnCount, 0);
}

TEST_F(ChatHousekeepingTest, ClearingWithNothingOpenAsksNothing) {
    bootWithModel();
    const QString library = makeLibrary("Notes");
    ASSERT_TRUE(settle(house().clearHistory()));
    // An open library with no chat chosen has nothing to clear either.
    ASSERT_TRUE(settle(nav().openFolder(library)));
    ASSERT_TRUE(settle(house().zarnikChatTrashAction()));
    EXPECT_TRUE(screen.dialogs.empty());
}

}  // namespace chat_housekeeping_test
