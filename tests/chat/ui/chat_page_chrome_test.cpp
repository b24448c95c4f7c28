// The chat page's header band as composed on the page, with the page's own 60 ms poll running: presses and
// releases go through the window with ticks of the poll between them.

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include "base/app_palette.h"
#include "base/json_member.h"
#include "base/kessal_json.h"
#include "chat/ai_chat_controller.h"
#include "chat/ai_chat_navigation.h"
#include "chat/ai_project_storage.h"
#include "chat/ai_zarnik_thread_storage.h"
#include "chat/ui/ai_chat_page.h"
#include "chat/ui/chat_chrome.h"
#include "chat/ui/chat_stat_chip.h"
#include "chat/ui/chat_stats_row.h"
#include "chat/ui/conversation_view.h"
#include "chat/ui/library_chunks_sheet.h"
#include "chat/ui/rag_chunks_sheet.h"
#include "chat_page_fixture.h"
#include "engine/kessal_engine.h"
#include "models/ui/backend_choice_button.h"
#include "models/ui/inference_backend_segmented.h"
#include "persona/emoji_catalog.h"
#include "support/chat_ui_window.h"
#include "support/standin_control.h"
#include "support/standin_models.h"
#include "support/style_sheet_check.h"
#include "support/temp_save_folder.h"
#include "widgets/chat_input_field.h"

namespace chat_page_chrome_test {

// A finished turn without retrieval hits; the tests that need hits write the turn out with a
// "rag_hits" array of hit() entries.
KessalJson turn(const std::string& user, const std::string& assistant) {
    return KessalJson{{"user", user}, {"assistant", assistant}};
}

// One entry of a turn's "rag_hits". The text follows from the source, so two hits on the same
// source differ by their score alone, and the chips still count them as two.
KessalJson hit(const std::string& source, double score) {
    return KessalJson{{"source", source}, {"score", score}, {"text", "a chunk of " + source}};
}

// The helpers that assert return void, as gtest's ASSERT macros require, and a failed ASSERT
// leaves just the helper. Callers wrap them in ASSERT_NO_FATAL_FAILURE so that the test stops too.
class ChatPageChromeTest : public ChatPageTest {
protected:
    // Hides the fixture's openPage(width, height) and fixes the width at 1280; the height stays at
    // the fixture's default of 800.
    AIChatPage* openPage() { return ChatPageTest::openPage(1280); }

    // The small model installed and an empty thread of it open with the model loaded, on the stand-in's still
    // clock: a reply sent from here runs until the test moves the clock past its end.
    void openThreadOnStillClock(AIChatPage*& chat) {
        ASSERT_NO_FATAL_FAILURE(standin::installEntityModel(kModel));
        chat = openPage();
        // The clock is stopped after the page is up and before the thread opens, so the model's
        // load cannot move on until the advance below. The clock stays manual afterwards, which is
        // what holds a later reply.
        ASSERT_EQ(standin::control(R"({"clock": "manual"})"), 0);
        ASSERT_NO_FATAL_FAILURE(openThread(*chat, KessalJson::array()));
        ASSERT_EQ(standin::control(R"({"advance_ms": 60000})"), 0);
        ASSERT_TRUE(waitFor([chat] { return modelReady(*chat); }));
    }

    // The one reply sent is over and in the thread's first turn.
    static bool firstReplyEnded(AIChatPage& chat) {
        // For threads that start empty: one turn means the one just sent. The size is checked
        // before turns[0] is read, and an empty answer counts as not ended even when no reply is
        // running.
        const AIChatState& state = chat.controller().state();
        return !state.replyRunning() && state.turns.size() == 1 && !state.turns[0].value("assistant", "").empty();
    }

    // A library with a chat file of the small model, opened on the page through its folder.
    void openLibraryChat(AIChatPage& chat, const KessalJson& turns) {
        // The id returned by the engine names the library from here on. The chat is saved before
        // the folder is opened, so the folder's first listing can find it and front() has a row to
        // give.
        library = QString::fromStdString(KessalEngine::instance().ragCreateProject("Notes"));
        ASSERT_FALSE(library.isEmpty());
        AIProjectStorage::saveChat("chat_1", library, QString(kModel), QStringLiteral("Small"), turns, nullptr);
        chat.navigation().openFolder(library);
        ASSERT_TRUE(waitFor([&] { return !chat.controller().state().projectChats.empty(); }));
        chat.navigation().selectChat(chat.controller().state().projectChats.front());
        // A chat id alone is not enough: the conversation may still be being read, and the turns
        // are wanted in place before the band is looked at.
        ASSERT_TRUE(waitFor([&] {
            return chat.controller().state().chatId().has_value() && !chat.controller().state().conversationReading();
        }));
        settle();
    }

    // The page can hold several bands, so visibility decides. If more than one is visible the last
    // found is returned, and null if none is.
    ChatChrome* chrome(AIChatPage& chat) const {
        ChatChrome* shown = nullptr;
        for (ChatChrome* band : chat.findChildren<ChatChrome*>()) {
            if (band->isVisible()) {
                shown = band;
            }
        }
        return shown;
    }

    // Matches the whole label, and gives null when the band has no such chip. A null may be handed
    // straight to clickThroughPoll, which fails on it.
    static ChatStatChipView* chip(ChatChrome& band, const QString& label) {
        for (ChatStatChipView* view : band.statsRow()->chips()) {
            if (view->chip().label == label) {
                return view;
            }
        }
        return nullptr;
    }

    // A press at the widget's centre through the window, three ticks of the poll and three of the poll's own
    // timer, then the release at the same point.
    void clickThroughPoll(AIChatPage& chat, QWidget* target) {
        ASSERT_NE(target, nullptr);
        // The point is worked out once, in window coordinates, before the press. If the poll
        // replaced the widget in between, the release would reach a different widget from the one
        // pressed and no click would come of it.
        const QPoint at = target->mapTo(&host, target->rect().center());
        QWindow* window = host.windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        // These ticks are called directly, so three are sure to fall between press and release
        // whatever the timer does; settle lets the views react to each.
        for (int tick = 0; tick < 3; ++tick) {
            chat.controller().pollTick();
            settle();
        }
        // Counted after the direct ticks so that their reads do not help to meet the wait. With a
        // count of 10 here, the release waits until it reaches 13, which the page's own timer has
        // to bring about.
        const int reads = standin::callCount("KessalAIGetTaskJSON");
        ASSERT_TRUE(waitFor([reads] { return standin::callCount("KessalAIGetTaskJSON") >= reads + 3; }));
        settle();
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        settle();
    }

    // Searches the whole tree below the widget, hidden labels included, so a match shows that the
    // text is there, not that it is on screen.
    static QStringList labelsOf(QWidget* widget) {
        QStringList texts;
        for (QLabel* label : widget->findChildren<QLabel*>()) {
            texts << label->text();
        }
        return texts;
    }

    // Empty until openLibraryChat sets it; a test that writes into the library's folder needs it
    // set first.
    QString library;
};

TEST_F(ChatPageChromeTest, WithThePollRunningTheFaceABackendButtonAndTheReplyChipTakeAClick) {
    ASSERT_NO_FATAL_FAILURE(standin::installEntityModel(kModel));
    AIChatPage* chat = openPage();
    // The model's load runs on a standing clock until the chat is open, then to its end.
    ASSERT_EQ(standin::control(R"({"clock": "manual"})"), 0);
    // The load is held while the chat opens, then jumped past its end, and the clock is made real
    // again before the wait for the model.
    ASSERT_NO_FATAL_FAILURE(openLibraryChat(*chat, KessalJson::array({turn("hi", "hello")})));
    ASSERT_EQ(standin::control(R"({"advance_ms": 60000})"), 0);
    ASSERT_EQ(standin::control(R"({"clock": "real"})"), 0);
    ASSERT_TRUE(waitFor([chat] { return modelReady(*chat); }));
    // One tick before the counting starts, so that news left over from the load is taken in here
    // and not counted as a change made by an idle poll.
    chat->controller().pollTick();
    settle();

    int changes = 0;
    // The lambda holds a reference to a local, and the clicks below do change the page. It is
    // disconnected once the idle ticks are checked, so nothing can call it after the local is
    // gone.
    const QMetaObject::Connection counting =
        QObject::connect(&chat->controller(), &AIChatController::changed, [&changes] { ++changes; });
    for (int tick = 0; tick < 5; ++tick) {
        chat->controller().pollTick();
        settle();
    }
    EXPECT_EQ(changes, 0) << "an idle poll tells the views nothing";
    QObject::disconnect(counting);

    // The target is looked up from the band at the moment of its click, and landed is asked
    // repeatedly afterwards until the click shows its effect or the wait runs out.
    struct Case {
        const char* name;
        std::function<QWidget*(ChatChrome&)> target;
        std::function<bool()> landed;
    };
    // Both baselines are taken before any click and copied into the lambdas. The face and the
    // Reply chip are judged by a route pushed above this depth, the backend button by one more
    // load call.
    const int depth = navigator->depth();
    const int loads = standin::callCount("KessalAIChatLoadModel");
    const Case cases[] = {
        {"persona face", [](ChatChrome& band) -> QWidget* { return band.personaFace(); },
         [this, depth] { return navigator->depth() > depth; }},
        {"Reply chip", [](ChatChrome& band) -> QWidget* { return chip(band, QStringLiteral("Reply")); },
         [this, depth] { return navigator->depth() > depth; }},
        {"SIMD button",
         [](ChatChrome& band) -> QWidget* {
             // The second button of the picker. A band without a picker gives null, which fails
             // the case in clickThroughPoll.
             return band.backendPicker() != nullptr ? band.backendPicker()->buttons().at(1) : nullptr;
         },
         [loads] { return standin::callCount("KessalAIChatLoadModel") > loads; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChatChrome* band = chrome(*chat);
        ASSERT_NE(band, nullptr);
        ASSERT_NO_FATAL_FAILURE(clickThroughPoll(*chat, c.target(*band)));
        EXPECT_TRUE(waitFor(c.landed));
        // Whatever the click opened is closed again, so the next case presses on an uncovered
        // band.
        while (navigator->depth() > depth) {
            navigator->pop();
            settle();
        }
        // The band is looked up afresh and compared by address: an equal-looking band built anew
        // would be a different widget and fail here.
        EXPECT_EQ(chrome(*chat), band) << "the band is the one built for the chat";
    }
}

// Enter sends; the field is disabled while the reply runs, yet the next keys typed after it land in the field, not
// on the header's persona face.
TEST_F(ChatPageChromeTest, AfterASendTheInputKeepsTheFocus) {
    AIChatPage* chat = nullptr;
    ASSERT_NO_FATAL_FAILURE(openThreadOnStillClock(chat));
    settle();
    auto* view = chat->findChild<ConversationView*>();
    ASSERT_NE(view, nullptr);
    host.activateWindow();
    // Keys sent to the window go to its focus widget, and hasFocus() is true just in an active
    // window, so both need the window active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    view->field()->setFocus();
    ASSERT_TRUE(waitFor([view] { return view->field()->isEnabled() && view->field()->hasFocus(); }));
    QTest::keyClicks(view->field(), "hello there");
    // Sent to the window, not to the field, so that Enter takes the road of a real key through the
    // focus.
    QTest::keyClick(host.windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([chat] { return chat->controller().state().replyRunning(); }));
    // The clock stands still, so the reply cannot end before this is seen.
    EXPECT_TRUE(waitFor([view] { return !view->field()->isEnabled(); })) << "the field is off while the reply runs";
    ASSERT_EQ(standin::control(R"({"advance_ms": 60000})"), 0);
    ASSERT_TRUE(waitFor([chat] { return firstReplyEnded(*chat); }));
    settle();
    ASSERT_TRUE(waitFor([view] { return view->field()->isEnabled(); }));
    // Qt moves the focus to another widget when the focused one is disabled. Being enabled again
    // does not bring it back by itself, so the focus is checked apart from the enabled state.
    EXPECT_EQ(QApplication::focusWidget(), view->field());
    const int depth = navigator->depth();
    // Space is the telling key, as it presses a focused button. The exact text " a" shows that
    // both keys reached the field and that the sent message was cleared from it.
    QTest::keyClick(host.windowHandle(), Qt::Key_Space);
    QTest::keyClick(host.windowHandle(), Qt::Key_A);
    settle();
    EXPECT_EQ(view->field()->toPlainText(), " a");
    EXPECT_EQ(navigator->depth(), depth) << "no picker opened";
}

// A reply of the multiplex host runs on the host, not in this engine's task: while it runs the field waits with
// "Loading…", and the Status chip reads this engine's records, which still say the chat's own model is loaded.
TEST_F(ChatPageChromeTest, WhileADozeLinkReplyRunsTheFieldWaitsAndTheStatusChipReadsThisEngine) {
    AIChatPage* chat = nullptr;
    ASSERT_NO_FATAL_FAILURE(openThreadOnStillClock(chat));
    ASSERT_EQ(KessalEngine::instance().plexJoin("192.0.2.42", KessalEngine::kMultiplexPort), 0);
    ASSERT_TRUE(waitFor([chat] { return chat->controller().state().plexClientConnected; }));
    settle();
    auto* view = chat->findChild<ConversationView*>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitFor([view] { return view->field()->isEnabled(); }));
    // Looks up the band and the chip on each call, so it holds no widget across ticks. A missing
    // band or chip gives an empty string, which fails the comparison with "ready".
    const auto status = [this, chat] {
        ChatChrome* band = chrome(*chat);
        ChatStatChipView* shown = band != nullptr ? chip(*band, QStringLiteral("Status")) : nullptr;
        return shown != nullptr ? shown->chip().value : QString();
    };
    EXPECT_EQ(status(), "ready");

    // On the still clock the host's reply runs until the test moves the clock past its end.
    QTest::keyClicks(view->field(), "Hello host");
    QTest::keyClick(view->field(), Qt::Key_Return);
    // Asserted without a wait: the send marks the reply as running before the key event returns.
    ASSERT_TRUE(chat->controller().state().replyRunning());
    // The ticks give the poll its chance to overwrite the field or the chip with this engine's
    // records before they are checked.
    for (int tick = 0; tick < 3; ++tick) {
        chat->controller().pollTick();
        settle();
    }
    EXPECT_FALSE(view->field()->isEnabled());
    EXPECT_EQ(view->field()->placeholderText(), QString::fromUtf8("Loading…"));
    EXPECT_EQ(status(), "ready");

    ASSERT_EQ(standin::control(R"({"advance_ms": 60000})"), 0);
    ASSERT_TRUE(waitFor([chat] { return firstReplyEnded(*chat); }));
    settle();
    EXPECT_TRUE(view->field()->isEnabled());
    EXPECT_TRUE(view->field()->placeholderText().startsWith(QString::fromUtf8("Message…")))
        << view->field()->placeholderText().toStdString();
    EXPECT_EQ(status(), "ready");
    // The engine is one shared instance, so the link is ended here and not left to outlast the
    // page.
    KessalEngine::instance().plexDisconnect();
}

TEST_F(ChatPageChromeTest, InALibraryChatTheIndexedAndRetrievedChipsOpenTheirSheets) {
    AIChatPage* chat = openPage();
    ASSERT_NO_FATAL_FAILURE(openLibraryChat(*chat, KessalJson::array()));
    // One JSON object to a line. Two rows from two sources give the "2" of the Indexed chip and
    // the "2 chunks across 2 document(s)" of its sheet.
    TempSaveFolder::writeText(AIProjectStorage::projectDir(library) + "/rows.jsonl",
                              R"({"source": "a.md", "text": "one"})"
                              "\n"
                              R"({"source": "b.md", "text": "two"})"
                              "\n");
    // The chat reopened: its last turn holds the hits of its last reply.
    AIProjectStorage::saveChat(
        "chat_2", library, QString(kModel), QStringLiteral("Small"),
        KessalJson::array(
            {KessalJson{{"user", "q"}, {"assistant", "a"}, {"rag_hits", KessalJson::array({hit("a.md", 0.9)})}}}),
        nullptr);
    // Both files were written behind the open page's back; the refresh makes it list them, and two
    // rows mean that chat_2 has joined chat_1.
    chat->controller().refreshAll();
    ASSERT_TRUE(waitFor([chat] { return chat->controller().state().projectChats.size() == 2; }));
    for (const AIProjectChatSummary& row : chat->controller().state().projectChats) {
        if (row.id == "chat_2") {
            chat->navigation().selectChat(row);
        }
    }
    // chat_1 is still open when the row is picked, so the wait names the id; having some chat open
    // would already be true.
    ASSERT_TRUE(waitFor([chat] {
        return chat->controller().state().chatId() == "chat_2" && !chat->controller().state().conversationReading();
    }));
    settle();

    ChatChrome* band = chrome(*chat);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->title()->text(), chat->controller().titleForRepo(QString(kModel)).value_or(QString()))
        << "the model's title in the library lane";
    ChatStatChipView* indexed = chip(*band, QStringLiteral("Indexed"));
    ASSERT_NE(indexed, nullptr);
    EXPECT_EQ(indexed->chip().value, "2");
    ChatStatChipView* retrieved = chip(*band, QStringLiteral("Retrieved"));
    ASSERT_NE(retrieved, nullptr);
    // The one entry in the stored turn's "rag_hits"; the library's two rows do not count here.
    EXPECT_EQ(retrieved->chip().value, "1");

    const int depth = navigator->depth();
    ASSERT_NO_FATAL_FAILURE(clickThroughPoll(*chat, retrieved));
    ASSERT_TRUE(waitFor([this] { return top<RagChunksSheet>() != nullptr; }));
    EXPECT_TRUE(labelsOf(top<RagChunksSheet>()).contains("Retrieved chunks"));
    EXPECT_TRUE(labelsOf(top<RagChunksSheet>()).contains("What the model saw for the last reply"));
    navigator->pop();
    settle();
    // The sheet must be gone before the next click, or it would lie over the band.
    ASSERT_EQ(navigator->depth(), depth);

    ASSERT_NO_FATAL_FAILURE(clickThroughPoll(*chat, chip(*chrome(*chat), QStringLiteral("Indexed"))));
    ASSERT_TRUE(waitFor([this] { return top<LibraryChunksSheet>() != nullptr; }));
    // contains() on a list wants a whole label, so the labels are joined to look for the sentence
    // as part of one.
    EXPECT_TRUE(labelsOf(top<LibraryChunksSheet>()).join('\n').contains("2 chunks across 2 document(s)"));
}

TEST_F(ChatPageChromeTest, InAThreadTheBandShowsTheThreadsTitleAndRecalledOpensItsRows) {
    AIChatPage* chat = openPage();
    ASSERT_NO_FATAL_FAILURE(openThread(
        *chat,
        KessalJson::array({KessalJson{{"user", "q"},
                                      {"assistant", "a"},
                                      {"rag_hits", KessalJson::array({hit("memory", 0.5), hit("memory", 0.4)})}}})));
    ChatChrome* band = chrome(*chat);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->title()->text(), chat->controller().zarnikThreadTitle());
    // The title begins with the "echo" the fixture saves the thread under, not with its stored
    // title "Moth notes".
    EXPECT_TRUE(band->title()->text().startsWith("Echo")) << band->title()->text().toStdString();
    ChatStatChipView* recalled = chip(*band, QStringLiteral("Recalled"));
    ASSERT_NE(recalled, nullptr);
    // Two hits on the same source, "memory", count as two: the chip counts entries, not sources.
    EXPECT_EQ(recalled->chip().value, "2");

    ASSERT_NO_FATAL_FAILURE(clickThroughPoll(*chat, recalled));
    ASSERT_TRUE(waitFor([this] { return top<RagChunksSheet>() != nullptr; }));
    // The same sheet type as in a library chat, so the wording is what tells the two lanes apart.
    EXPECT_TRUE(labelsOf(top<RagChunksSheet>()).contains("Recalled aurn rows"));
    EXPECT_TRUE(labelsOf(top<RagChunksSheet>()).contains("Keyword aurn rows used for the last reply"));
}

// The persona line is dimmed white on the band: its brightest pixels are the blend of the dimmed white over the band,
// not the page's plain text colour.
TEST_F(ChatPageChromeTest, ThePersonaLineShowsInDimmedWhiteWithAndWithoutAPersona) {
    const EmojiPersonaList& personas = EmojiCatalog::load();
    ASSERT_FALSE(personas.empty());
    // An empty meta is saved as a null pointer, which is how a thread without a persona is
    // written. alpha is the share of white expected in the line.
    struct Case {
        const char* name;
        std::optional<KessalJson> meta;
        QString line;
        double alpha;
    };
    const Case cases[] = {
        {"a persona", personas.front()->toMeta(), personas.front()->name, 0.54},
        {"no persona", std::nullopt, QStringLiteral("Default assistant · tap face to pick vibe"), 0.38},
    };
    AIChatPage* chat = openPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own id, thread_persona or thread_plain, so the second does not write
        // over the thread that the first left open.
        const QString id = QStringLiteral("thread_") + QString::fromUtf8(c.meta ? "persona" : "plain");
        AIZarnikThreadStorage::saveThread(id, "spark", QString(kModel), "Moth notes", KessalJson::array(),
                                          c.meta ? &*c.meta : nullptr, {});
        // Points into the controller's own list, so it is used at once and looked up again after
        // the wait.
        const auto summary = [&]() -> const AIZarnikThreadSummary* {
            for (const AIZarnikThreadSummary& thread : chat->controller().state().threads) {
                if (thread.id == id) {
                    return &thread;
                }
            }
            return nullptr;
        };
        chat->controller().refreshAll();
        ASSERT_TRUE(waitFor([&] { return summary() != nullptr; }));
        chat->navigation().openZarnikThread(*summary());
        ASSERT_TRUE(waitFor([&] {
            // Waits for this id, since in the second case the first case's thread is still open
            // and any check for an open thread would pass at once.
            return chat->controller().state().threadId() == id && !chat->controller().state().conversationReading();
        }));
        settle();
        ChatChrome* band = chrome(*chat);
        ASSERT_NE(band, nullptr);
        QLabel* line = band->personaLine();
        ASSERT_EQ(line->text(), c.line);
        // The band is grabbed, cut to the line's rectangle, so the picture has the band's own
        // colour behind the letters.
        const QImage shot = band->grab(QRect(line->mapTo(band, QPoint(0, 0)), line->size())).toImage();
        int brightest = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                // The edges of letters are blended further towards the band, so the brightest
                // channel found anywhere stands for the full text colour.
                brightest = std::max({brightest, pixel.red(), pixel.green(), pixel.blue()});
            }
        }
        const QColor band0 = QColor::fromRgba(AppColors::kChatSheet);
        // White at the line's alpha over the band's blue channel. If that blue were 40, 0.54 would
        // give 137.7 + 18.4, so 156, and 0.38 would give 96.9 + 24.8, so 122. The tolerance of 10
        // is well below that gap, so the two dimmings cannot be taken for each other.
        const int blend = static_cast<int>(std::lround(c.alpha * 255 + (1 - c.alpha) * band0.blue()));
        EXPECT_NEAR(brightest, blend, 10);
        // Compared as joined text, so a failure prints the widgets concerned and not just their
        // number.
        EXPECT_EQ(widgetsWithUnknownStyleSheetFunctions(*chat).join('\n').toStdString(), "");
    }
}

}  // namespace chat_page_chrome_test
