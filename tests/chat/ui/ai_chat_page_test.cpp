#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/zozizadivo_storage.h"
#include "base/app_palette.h"
#include "base/kessal_json.h"
#include "base/shown_text.h"
#include "chat/ai_chat_controller.h"
#include "chat/ai_chat_navigation.h"
#include "chat/ai_project_storage.h"
#include "chat/ai_zarnik_thread_storage.h"
#include "chat/chat_page_rules.h"
#include "chat/conversation_rules.h"
#include "chat/ui/ai_chat_page.h"
#include "chat/ui/bubble_text.h"
#include "chat/ui/chat_bubble.h"
#include "chat/ui/chat_folder_view.h"
#include "chat/ui/chat_home_view.h"
#include "chat/ui/chat_tile_list.h"
#include "chat/ui/conversation_list.h"
#include "chat/ui/conversation_turn_row.h"
#include "chat/ui/conversation_view.h"
#include "chat/ui/new_chat_sheet.h"
#include "chat_page_fixture.h"
#include "engine/kessal_engine.h"
#include "lan/ui/plex_link_sheet.h"
#include "support/chat_ui_window.h"
#include "support/find_button.h"
#include "support/screen_fit.h"
#include "support/standin_control.h"
#include "support/standin_models.h"
#include "support/temp_save_folder.h"
#include "support/widget_shot.h"
#include "widgets/chat_card_list.h"
#include "widgets/chat_input_field.h"

namespace ai_chat_page_test {

// Whether the icon is drawn in the colour anywhere.
bool drawnIn(const QIcon& icon, QRgb color) {
    // The conversion gives plain, not premultiplied, colour values, which the comparison below
    // relies on.
    const QImage image = icon.pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Half-transparent pixels at the edges of the drawing are left out, and the masks drop
            // the alpha byte so that the alpha of the colour asked for plays no part.
            if (qAlpha(pixel) == 255 && (pixel & 0xFFFFFF) == (color & 0xFFFFFF)) {
                return true;
            }
        }
    }
    return false;
}

// The helpers find widgets by type, parent or object name at the moment of the call, because the
// page swaps and builds its views as the width and the open chat change. A pointer from one layout
// should not be taken for the view shown after a resize.
class AIChatPageTest : public ChatPageTest {
protected:
    // findChildren goes through all depths and the side panel has a stack of its own, so the
    // parent check is what picks the page's own stack. The result is null if there is no such
    // stack.
    static QWidget* mainArea(AIChatPage& chat) {
        for (QStackedWidget* stack : chat.findChildren<QStackedWidget*>()) {
            if (stack->parentWidget() == &chat) {
                return stack->currentWidget();
            }
        }
        return nullptr;
    }
    // The shown card list holding exactly one card, and the point a press on that card takes.
    static ChatCardList* shownListOfOneCard(AIChatPage& chat) {
        // Stays null when no visible list holds exactly one card, so callers assert on it. If
        // several did, the last one found would win.
        ChatCardList* cards = nullptr;
        for (ChatCardList* list : chat.findChildren<ChatCardList*>()) {
            if (list->isVisible() && list->model()->rowCount() == 1) {
                cards = list;
            }
        }
        return cards;
    }
    // The point is in the viewport's coordinates, as visualRect gives them, so a press sent to the
    // window has to map it first.
    static QPoint onTheCard(const ChatCardList& cards) {
        const QRect card = cards.visualRect(cards.model()->index(0, 0));
        return QPoint(card.left() + 60, card.center().y());
    }
    // Covers both ways the panel can be away: not there at all, or built and hidden.
    static bool navPanelShown(AIChatPage& chat) {
        auto* panel = chat.findChild<QWidget*>("chatNavPanel");
        return panel != nullptr && panel->isVisible();
    }

    // A member of the derived class is made after the ChatPageTest part and destroyed before it.
    // SetUp and TearDown both run while it exists.
    TempSaveFolder folder;
};

// Pins the change of layout from both sides: at 720 the panel stands beside a hint, and one pixel
// less gives a single column with the home tabs in the main area.
TEST_F(AIChatPageTest, FromSevenHundredTwentyOnTheHomeTabsSitBesideTheHint) {
    // Saved before the page opens, so the page's first read of the lists can already find it.
    AIZarnikThreadStorage::saveThread("thread_1", "echo", "org/small", "Echo", KessalJson::array(), nullptr);
    AIChatPage* chat = openPage(720);
    ASSERT_TRUE(waitFor([chat] { return chat->controller().state().threads.size() == 1; }));
    EXPECT_TRUE(navPanelShown(*chat));
    // In the wide layout the main area at home is a bare label, so the cast doubles as the check
    // that no other view is shown there.
    auto* hint = qobject_cast<QLabel*>(mainArea(*chat));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), "Pick a thread or library from the tabs");
    EXPECT_TRUE(widgetsPastRightEdge(host).isEmpty());
    saveWidgetShot(host, "chat_page_720");

    host.resize(719, 800);
    settle();
    EXPECT_FALSE(navPanelShown(*chat));
    auto* home = qobject_cast<ChatHomeView*>(mainArea(*chat));
    ASSERT_NE(home, nullptr) << "one column: the home tabs fill it";
    int cards = 0;  // the thread's; there is no library
    for (const ChatCardList* list : home->findChildren<ChatCardList*>()) {
        cards += list->model()->rowCount();
    }
    EXPECT_EQ(cards, 1) << "the home view lists what the lists held while it was hidden";
    host.resize(440, 800);
    settle();
    EXPECT_TRUE(widgetsPastRightEdge(host).isEmpty());
    saveWidgetShot(host, "chat_page_440");
}

// Checks that views are built late and still show what the state already holds: first in the side
// panel when a library opens, then in the main area when the window narrows.
TEST_F(AIChatPageTest, AFolderViewBuiltWhenItFirstShowsListsTheOpenLibrarysChats) {
    AIChatPage* chat = openPage(1280);
    EXPECT_EQ(chat->findChild<ChatFolderView*>(), nullptr) << "no folder view is built at home";
    EXPECT_EQ(chat->findChild<ConversationView*>(), nullptr) << "no conversation is built at home";
    const QString library = QString::fromStdString(KessalEngine::instance().ragCreateProject("Notes"));
    ASSERT_FALSE(library.isEmpty());
    AIProjectStorage::saveChat("chat_1", library, "org/small", QStringLiteral("Small"), KessalJson::array(), nullptr);
    // The library and its chat were made through the engine and the storage, not through the page,
    // so the page is told to read its lists again before the folder is opened.
    chat->controller().refreshAll();
    ASSERT_TRUE(waitFor([chat] { return chat->controller().state().projects.size() == 1; }));
    chat->navigation().openFolder(library);
    ASSERT_TRUE(waitFor([chat] { return chat->controller().state().projectChats.size() == 1; }));
    settle();
    // Gives -1 when the area is no folder view, has no tile list or hides it, which keeps those
    // cases apart from a visible list with 0 tiles.
    const auto tilesOf = [](QWidget* area) {
        auto* folder = qobject_cast<ChatFolderView*>(area);
        auto* tiles = folder != nullptr ? folder->findChild<ChatTileList*>() : nullptr;
        return tiles != nullptr && tiles->isVisible() ? tiles->model()->rowCount() : -1;
    };
    auto* panel = chat->findChild<QWidget*>("chatNavPanel");
    ASSERT_NE(panel, nullptr);
    QStackedWidget* side = panel->findChild<QStackedWidget*>();
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(tilesOf(side->currentWidget()), 1) << "the side panel's folder view, built as the library opened";

    // The one-column folder view is built as the window narrows; it shows what the state held before.
    host.resize(440, 800);
    // No refresh is asked for between the resize and the check, so the tile must come from the
    // state the controller already had.
    settle();
    EXPECT_EQ(tilesOf(mainArea(*chat)), 1);
}

// A card pressed before a list read arrives and released after it opens its thread: the rows change in place.
TEST_F(AIChatPageTest, ACardPressedWhileTheListsArriveOpensOnRelease) {
    AIZarnikThreadStorage::saveThread("thread_1", "echo", "org/small", "Echo", KessalJson::array(), nullptr);
    AIChatPage* chat = openPage(1280);
    ASSERT_TRUE(waitFor([chat] { return chat->controller().state().threads.size() == 1; }));
    settle();
    ChatCardList* cards = shownListOfOneCard(*chat);
    ASSERT_NE(cards, nullptr);
    // Mapped once, before the press, and used again for the release. The events go to the window,
    // and Qt finds the widget under the point as it would for a real mouse.
    const QPoint at = cards->viewport()->mapTo(&host, onTheCard(*cards));
    QTest::mousePress(host.windowHandle(), Qt::LeftButton, {}, at);

    // A thread older than the pressed one joins the list below it.
    AIZarnikThreadStorage::saveThread("thread_0", "spark", "org/small", "Spark", KessalJson::array(), nullptr);
    QFile older(AIZarnikThreadStorage::threadFile("thread_0"));
    ASSERT_TRUE(older.open(QIODevice::ReadWrite));
    // The file was just written and would count as the newest. Setting it back a day puts thread_0
    // below the pressed card; above it, the release would land on another row.
    ASSERT_TRUE(older.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    older.close();
    chat->controller().refreshAll();
    ASSERT_TRUE(waitFor([chat] { return chat->controller().state().threads.size() == 2; }));
    settle();
    // Makes sure the pressed card is still the first row; otherwise the release would test
    // something else.
    ASSERT_EQ(cards->model()->index(0, 0).data(ChatCardModel::idRole).toString(), "thread_1");

    QTest::mouseRelease(host.windowHandle(), Qt::LeftButton, {}, at);
    // Waits for the id and for the end of the read, as the thread counts as open while its turns
    // are still being read.
    EXPECT_TRUE(waitFor([chat] {
        return chat->controller().state().threadId() == QStringLiteral("thread_1") &&
               !chat->controller().state().conversationReading();
    }));
}

// A paste the message field cannot hold inserts nothing and says so at once; one it can hold shows whole. Ctrl+V
// goes through the window into the page's own field.
TEST_F(AIChatPageTest, APasteTooLongForAMessageIsRefusedWithANotice) {
    AIChatPage* chat = openPage(1280);
    // The reply is JSON text inside a JSON string, the form in which the engine hands out its
    // status. The poll below picks it up, and with a model loaded the message field is enabled.
    ASSERT_EQ(standin::control(KessalJson{{"reply", {{"KessalAIChatGetStatusJSON", R"({"loaded": true})"}}}}.dump()),
              0);
    // Puts the page in a library chat without a library or a chat file on disk, which is enough
    // because this test never sends.
    chat->controller().setStateForTesting([](AIChatState& state) {
        state.open =
            chat_session::LibraryChat{"library_1", "chat_1", "HuggingFaceTB/SmolLM2-135M-Instruct", std::nullopt};
    });
    chat->controller().pollTick();
    settle();
    auto* view = chat->findChild<ConversationView*>();
    ASSERT_NE(view, nullptr);
    ChatInputField* field = view->field();
    ASSERT_TRUE(field->isEnabled());
    host.activateWindow();
    // Ctrl+V is sent to the window, not to the field, so it needs an active window with the focus
    // on the field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    field->setFocus();
    const qsizetype most = conversation_rules::kMaxMessageChars;
    struct Case {
        const char* name;
        QString before;
        bool selectAll;
        qsizetype pasted;
        bool taken;
    };
    // With the limit of 32,768 that the notice names, "hi " has 3 units, and 32,766 pasted beside
    // it make 32,769, one too many. In the last row the selected "hi " is replaced, so a paste of
    // the full limit fits.
    const Case cases[] = {
        {"as long as a message holds", QString(), false, most, true},
        {"one unit more", QString(), false, most + 1, false},
        {"beside what is typed", QStringLiteral("hi "), false, most - 2, false},
        {"over a selection it replaces", QStringLiteral("hi "), true, most, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the notice of the row before, so a refusal seen below belongs to this row, and a
        // paste that is taken can be checked for leaving none.
        host.controller().dismiss();
        field->setPlainText(c.before);
        field->moveCursor(QTextCursor::End);
        if (c.selectAll) {
            field->selectAll();
        }
        const QString text(c.pasted, QLatin1Char('a'));
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(host.windowHandle(), Qt::Key_V, Qt::ControlModifier);
        if (c.taken) {
            // Selected text is replaced, so it does not count towards the new length.
            EXPECT_EQ(field->toPlainText().size(), (c.selectAll ? 0 : c.before.size()) + c.pasted);
            EXPECT_EQ(notice(), QString());
        } else {
            EXPECT_EQ(field->toPlainText(), c.before);
            // The notice names what the message would have held, typed text included, and not the
            // length of the paste. The refused rows have no selection, so a plain sum is right.
            const qsizetype wanted = c.before.size() + c.pasted;
            EXPECT_EQ(notice(), conversation_rules::pasteRefusedNotice(wanted));
            EXPECT_TRUE(noticeIsError());
        }
    }
    // Checked against literal text, since the loop compares the notice with the same function that
    // makes it.
    EXPECT_EQ(conversation_rules::pasteRefusedNotice(5'242'880),
              "Too long to paste: the message would hold 5,242,880 characters, and a message holds at most 32,768.");
    // The clipboard is shared by the whole process, so the long text is not left for later tests.
    QGuiApplication::clipboard()->clear();
}

// A buddy's thread is made without a model. Tapped while a model can chat, it asks for one and opens on the one
// picked, which its file then keeps; with no model at hand it says why nothing shows. In either layout.
TEST_F(AIChatPageTest, AThreadWithoutAModelAsksForOneOrSaysWhyItDoesNotOpen) {
    // Numbers the threads and is also the size the list must reach, because the threads of earlier
    // rounds stay in the same save folder.
    int n = 0;
    // The rounds without a model must come first: once installed, the model is there for the rest
    // of the test.
    for (const bool models : {false, true}) {
        if (models) {
            // A failed ASSERT inside a helper just returns from the helper. The wrapper ends this
            // test as well, so the rounds with a model do not run without one.
            ASSERT_NO_FATAL_FAILURE(standin::installEntityModel(kModel));
        }
        for (const int width : {1280, 440}) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(models ? "a model" : "no model").arg(width).toStdString());
            // A thread of its own each time: the page left before may still be saving its last one.
            const QString id = QStringLiteral("buddy_%1").arg(++n);
            AIZarnikThreadStorage::saveThread(id, "spark", std::nullopt, "Pip · Spark", KessalJson::array(), nullptr,
                                              {});
            AIChatPage* chat = openPage(width);
            ASSERT_TRUE(waitFor([chat, n] { return chat->controller().state().threads.size() == std::size_t(n); }));
            ASSERT_EQ(chat->controller().chatModels().empty(), !models);
            settle();
            ChatCardList* cards = nullptr;
            QModelIndex card;
            for (ChatCardList* list : chat->findChildren<ChatCardList*>()) {
                // Looks the card up by thread id, because later rounds list several threads.
                // Having isVisible in the loop condition skips the rows of lists that belong to
                // the hidden layout.
                for (int row = 0; list->isVisible() && row < list->model()->rowCount(); ++row) {
                    if (list->model()->index(row, 0).data(ChatCardModel::idRole).toString() == id) {
                        cards = list;
                        card = list->model()->index(row, 0);
                    }
                }
            }
            ASSERT_NE(cards, nullptr);
            // Taken before the tap, so that coming back to this depth shows that the sheet has
            // closed.
            const int depth = navigator->depth();
            const QRect cardRect = cards->visualRect(card);
            // Sent straight to the viewport, so the point stays in the viewport's own coordinates
            // and needs no mapping.
            QTest::mouseClick(cards->viewport(), Qt::LeftButton, {},
                              QPoint(cardRect.left() + 60, cardRect.center().y()));
            if (!models) {
                ASSERT_TRUE(waitFor([this] { return !notice().isEmpty(); }));
                EXPECT_EQ(notice(), chat_page::threadWithoutModel());
                EXPECT_TRUE(noticeIsError());
                // Just the wide layout has a hint beside the list. In one column the notice alone
                // tells why nothing opened.
                if (width == 1280) {
                    auto* hint = qobject_cast<QLabel*>(mainArea(*chat));
                    ASSERT_NE(hint, nullptr);
                    EXPECT_EQ(hint->text(), chat_page::threadWithoutModel());
                }
            } else {
                ASSERT_TRUE(waitFor([this] { return top<NewChatSheet>() != nullptr; }))
                    << "depth " << navigator->depth() << ", notice " << notice().toStdString() << ", thread "
                    << chat->controller().state().threadId().value_or("none").toStdString();
                settle();
                NewChatSheet* sheet = top<NewChatSheet>();
                EXPECT_EQ(sheet->choice().repoId, QString(kModel));
                QPushButton* start = sheet->startButton();
                ASSERT_TRUE(start->isEnabled());
                EXPECT_TRUE(start->text().startsWith("Open thread · mount ")) << start->text().toStdString();
                saveWidgetShot(host, QStringLiteral("chat_thread_model_sheet_%1").arg(width));
                QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, start->mapTo(&host, start->rect().center()));
                ASSERT_TRUE(waitFor([&] { return navigator->depth() == depth; }));
                ASSERT_TRUE(waitFor([chat, id] {
                    return chat->controller().state().threadId() == id &&
                           !chat->controller().state().conversationReading();
                }));
                EXPECT_EQ(chat->controller().state().repoId(), QString(kModel));
                settle();
                EXPECT_NE(qobject_cast<ConversationView*>(mainArea(*chat)), nullptr);
                // The file is read once, without waiting, so the picked model must be stored by
                // the time the thread counts as open.
                const KessalJson file =
                    KessalJson::parse(TempSaveFolder::readText(AIZarnikThreadStorage::threadFile(id)).toStdString());
                EXPECT_EQ(file["repo_id"], kModel);
            }
            saveWidgetShot(host, QStringLiteral("chat_thread_without_model_%1_%2").arg(models).arg(width));
            host.controller().dismiss();
            // Each round opens a page of its own, so the one before is popped first and the next
            // starts from home.
            popToHome();
            settle();
        }
    }
}

// Depth 2 is the page on top of the route below it, so a single Back must bring the depth to 1.
TEST_F(AIChatPageTest, BackAtHomeClosesThePage) {
    AIChatPage* chat = openPage(1280);
    ASSERT_EQ(navigator->depth(), 2);
    QToolButton* back = support::findButton<QToolButton>(*chat, "Back");
    ASSERT_NE(back, nullptr);
    back->click();
    EXPECT_TRUE(waitFor([this] { return navigator->depth() == 1; }));
}

TEST_F(AIChatPageTest, InAChatTheDozeLinkActionOpensItsSheetAndShowsAJoinedHost) {
    AIChatPage* chat = openPage(1280);
    // Looks the button up anew at each call, since it is missing outside a chat and a resize may
    // rebuild the app bar.
    const auto dozeAction = [chat] { return support::findButton<QToolButton>(*chat, "Doze Link (LAN multiplex)"); };
    EXPECT_EQ(dozeAction(), nullptr) << "only in a chat";
    chat->controller().setStateForTesting([](AIChatState& state) {
        state.open = chat_session::Thread{"thread_1", std::nullopt, "HuggingFaceTB/SmolLM2-135M-Instruct", {}};
    });
    settle();
    ASSERT_NE(dozeAction(), nullptr);
    EXPECT_FALSE(drawnIn(dozeAction()->icon(), AppColors::kChatCyan)) << "not tinted while unlinked";

    dozeAction()->click();
    ASSERT_TRUE(waitFor([this] { return top<PlexLinkSheet>() != nullptr; }));
    // Joins through the engine, behind the page's back, so the icon cannot change until the
    // pollTick below has read the new link.
    ASSERT_EQ(KessalEngine::instance().plexJoin("192.0.2.42", KessalEngine::kMultiplexPort), 0);
    navigator->pop();
    settle();
    chat->controller().pollTick();
    settle();
    EXPECT_TRUE(drawnIn(dozeAction()->icon(), AppColors::kChatCyan)) << "tinted while joined";
    host.resize(440, 800);
    settle();
    // Narrow, the app bar keeps the action on screen.
    EXPECT_LE(dozeAction()->mapTo(&host, QPoint(dozeAction()->width(), 0)).x(), host.width());
    saveWidgetShot(host, "chat_page_linked_440");
    // The engine is one instance for the whole process, so the link would otherwise last into
    // later tests.
    KessalEngine::instance().plexDisconnect();
}

TEST_F(AIChatPageTest, InAChatTheZarnikLinkActionTurnsPurpleWhileThePersonaIsLinked) {
    AIChatPage* chat = openPage(1280);
    const auto meshAction = [chat] { return support::findButton<QToolButton>(*chat, "Zarnik Link (LAN)"); };
    chat->controller().setStateForTesting([](AIChatState& state) {
        state.open = chat_session::Thread{"thread_1", std::nullopt, "HuggingFaceTB/SmolLM2-135M-Instruct", {}};
    });
    settle();
    ASSERT_NE(meshAction(), nullptr);
    EXPECT_FALSE(drawnIn(meshAction()->icon(), AppColors::kChatPurple)) << "not tinted while unlinked";

    ASSERT_EQ(KessalEngine::instance().zarnikMeshJoin("192.0.2.42", KessalEngine::kMeshPort), 0);
    // A join that returns 0 has been accepted, which need not mean connected. Polling before the
    // engine reports the link could leave the icon untinted.
    ASSERT_TRUE(waitFor([] { return KessalEngine::instance().zarnikMeshStatus().value("connected", false); }));
    chat->controller().pollTick();
    settle();
    EXPECT_TRUE(drawnIn(meshAction()->icon(), AppColors::kChatPurple)) << "tinted while linked";
    KessalEngine::instance().zarnikMeshDisconnect();
}

// A reply longer than a bubble lays out quickly streams in through the page's poll: its bubble shows the head and
// a button; tapped, the clipboard holds every byte the engine gave, as the turn does.
TEST_F(AIChatPageTest, AReplyLongerThanABubbleShowsItsHeadAndCopiesWhole) {
    AIChatPage* chat = openPage(1280);
    // dump() makes the reply a string inside the control message, so the export gives it back as
    // JSON text. An ASSERT in a lambda leaves just the lambda, so the test itself goes on after a
    // failure here.
    const auto force = [](const char* exportName, const KessalJson& reply) {
        ASSERT_EQ(standin::control(KessalJson{{"reply", {{exportName, reply.dump()}}}}.dump()), 0) << exportName;
    };
    // Builds a reply in progress by hand: the last turn has an empty answer, streamTurnIndex
    // points at it and the phase is generating, so streamed text has a place to go.
    chat->controller().setStateForTesting([](AIChatState& state) {
        state.open =
            chat_session::LibraryChat{"library_1", "chat_1", "HuggingFaceTB/SmolLM2-135M-Instruct", std::nullopt};
        state.turns = KessalJson::array({{{"user", "Tell me everything."}, {"assistant", ""}}});
        state.streamTurnIndex = 0;
        state.replyPhase = ReplyPhase::generating;
    });
    // Two-, three- and four-byte characters, long enough that only the head is read.
    std::string reply;
    // Each round adds 16 bytes that make 11 UTF-16 units. At four times kMaxBubbleChars in bytes,
    // the text is at least 2.75 times that number in units, well past what a bubble shows.
    while (reply.size() < 4 * static_cast<std::size_t>(shown_text::kMaxBubbleChars)) {
        reply += "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 line\n";
    }
    force("KessalAIGetTaskJSON", {{"phase", "chat_generate"}});
    force("KessalAIChatGetStreamJSON", {{"seq", 1}, {"phase", "generate"}, {"detail", ""}, {"text", reply}});
    chat->controller().pollTick();
    // The stream record is parsed away from the UI thread.
    ASSERT_TRUE(waitFor([chat] { return !chat->controller().state().turns.at(0).value("assistant", "").empty(); }));
    settle();
    // Ends the reply by hand, in the engine and in the state alike. If the task still said
    // chat_generate, the next poll would move the idle chat back to generating.
    force("KessalAIGetTaskJSON", {{"phase", "idle"}});
    chat->controller().setStateForTesting([](AIChatState& state) {
        state.replyPhase = ReplyPhase::idle;
        state.streamTurnIndex.reset();
    });
    chat->controller().pollTick();
    settle();

    auto* view = chat->findChild<ConversationView*>();
    ASSERT_NE(view, nullptr);
    ConversationTurnRow* row = view->list()->rowWidget(0);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->replyBubble(), nullptr);
    EXPECT_EQ(row->replyBubble()->body()->text(), shown_text::replyHead(QString::fromStdString(reply)));
    auto* copy = row->findChild<QToolButton*>("copyWholeReply");
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->isVisible());
    // Emptied first, so the text compared below can come from nowhere but this copy.
    QGuiApplication::clipboard()->clear();
    // Pressed through the window, with the poll ticking before the release.
    const QPoint at = copy->mapTo(&host, copy->rect().center());
    QTest::mousePress(host.windowHandle(), Qt::LeftButton, {}, at);
    // A poll between press and release must not replace the button, or the release would find no
    // pressed button and nothing would be copied.
    chat->controller().pollTick();
    settle();
    QTest::mouseRelease(host.windowHandle(), Qt::LeftButton, {}, at);
    settle();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), reply);
    const KessalJson& turn = chat->controller().state().turns.at(0);
    EXPECT_EQ(turn.at("assistant").get<std::string>(), reply);
    // The raw text is held beside the shown one, and neither may be cut to the head that the
    // bubble displays.
    EXPECT_EQ(turn.at("assistant_raw").get<std::string>(), reply);
}

// The page's own background runner, on its thread: a mesh drain of relays and the history at a reply's end are
// parsed there and the library chat's file is written there, while the UI thread polls; the sanitizers watch both.
TEST_F(AIChatPageTest, TheBackgroundRunnerParsesAndSavesOnItsOwnThread) {
    // Unlike the helper of the test before, this one hands a null on as JSON null instead of the
    // text "null", which is how the forced drain reply is taken back further down.
    const auto force = [](const char* exportName, const KessalJson& reply) {
        ASSERT_EQ(standin::control(
                      KessalJson{{"reply", {{exportName, reply.is_null() ? reply : KessalJson(reply.dump())}}}}.dump()),
                  0)
            << exportName;
    };
    KessalEngine& engine = KessalEngine::instance();
    engine.setAIStorageRoot(ZozizadivoStorage::modelsDir().toStdString());
    const QString library = QString::fromStdString(engine.ragCreateProject("Notes"));
    ASSERT_FALSE(library.isEmpty());
    AIProjectStorage::saveChat("chat_1", library, QStringLiteral("HuggingFaceTB/SmolLM2-135M-Instruct"),
                               QStringLiteral("Small"), KessalJson::array({{{"user", "Q"}, {"assistant", "A"}}}),
                               nullptr);
    AIChatPage* page = openPage(1280);
    AIChatController& chat = page->controller();
    page->navigation().openFolder(library);
    ASSERT_TRUE(waitFor([&] { return !chat.state().projectChats.empty(); }));
    page->navigation().selectChat(chat.state().projectChats.front());
    ASSERT_TRUE(waitFor([&] { return chat.state().libraryChatOpen() && chat.state().turns.size() == 1; }));

    // Eight events alternate between user and assistant and so pair up into four turns. With the
    // one turn stored in the chat's file that makes the five waited for below.
    KessalJson events = KessalJson::array();
    for (int i = 0; i < 8; ++i) {
        events.push_back({{"seq", i + 1},
                          {"type", "relay"},
                          {"device", "desk"},
                          {"role", i % 2 == 0 ? "user" : "assistant"},
                          {"text", "relayed " + std::to_string(i)}});
    }
    // The drain's reply stays until a drain has taken it: the page's own poll may be parsing an earlier drain, and
    // a later drain skips the events its cursor has passed.
    force("KessalZarnikMeshDrainEventsJSON", {{"last_seq", 8}, {"events", events}});
    // Polls inside the condition, as the events are parsed on another thread and a later poll may
    // be needed to see them taken in.
    ASSERT_TRUE(waitFor([&] {
        chat.pollTick();
        return chat.state().turns.size() == 5;
    }));
    force("KessalZarnikMeshDrainEventsJSON", nullptr);

    ASSERT_EQ(standin::control(R"({"reply": {"KessalAIChatGetStatusJSON": "{\"loaded\": true}"},)"
                               R"( "fail": {"KessalAIChatGenerate": {"status": 0}}})"),
              0);
    chat.pollTick();
    chat.sendWithText(QStringLiteral("Tell me everything."));
    force("KessalAIGetTaskJSON", {{"phase", "chat_generate"}});
    // The running reply must be seen before the task is set to idle below; otherwise there would
    // be no change from busy to idle to mark its end.
    ASSERT_TRUE(waitFor([&] {
        chat.pollTick();
        return chat.state().replyRunning();
    }));
    // 65,536 plain letters, which JSON writes without escapes, so the file's bytes can be searched
    // for the reply as it stands.
    const std::string reply(64 * 1024, 'w');
    force("KessalAIChatGetStreamJSON", {{"seq", 1}, {"phase", "generate"}, {"detail", ""}, {"text", reply}});
    force("KessalAIGetTaskJSON", {{"phase", "idle"}, {"result", R"({"ok": true})"}});
    force("KessalAIChatGetHistoryJSON", KessalJson::array({{{"user", "Tell me everything."}, {"assistant", reply}}}));
    const QString file = AIProjectStorage::chatFile(*chat.state().projectId(), *chat.state().chatId());
    // Being no longer busy is not taken as proof of the save: the file is opened anew at each try
    // and must hold the whole reply.
    ASSERT_TRUE(waitFor([&] {
        chat.pollTick();
        QFile saved(file);
        return !chat.state().busy() && saved.open(QIODevice::ReadOnly) && saved.readAll().contains(reply.c_str());
    }));
    EXPECT_EQ(chat.state().turns.back().value("assistant", std::string()), reply);
    standin::reset();
}

}  // namespace ai_chat_page_test

namespace ai_chat_page_test {

// Closes the page with the phase still generating and no end from the engine, so the text can
// reach the file just through the page's own closing.
TEST_F(AIChatPageTest, ClosingThePageWhileAReplyStreamsKeepsWhatStreamedInTheThreadsFile) {
    AIChatPage* chat = openPage(1280);
    const auto force = [](const char* exportName, const KessalJson& reply) {
        ASSERT_EQ(standin::control(KessalJson{{"reply", {{exportName, reply.dump()}}}}.dump()), 0) << exportName;
    };
    chat->controller().setStateForTesting([](AIChatState& state) {
        state.open = chat_session::Thread{
            "thread_1700000000000", QStringLiteral("spark"), QStringLiteral("HuggingFaceTB/SmolLM2-135M-Instruct"), {}};
        state.turns = KessalJson::array({{{"user", "Tell me a story."}, {"assistant", ""}}});
        state.streamTurnIndex = 0;
        state.replyPhase = ReplyPhase::generating;
    });
    force("KessalAIGetTaskJSON", {{"phase", "chat_generate"}});
    force("KessalAIChatGetStreamJSON", {{"seq", 3}, {"phase", "decode"}, {"detail", ""}, {"text", "Once upon a"}});
    chat->controller().pollTick();
    // The stream record is parsed away from the UI thread.
    ASSERT_TRUE(waitFor([chat] { return !chat->controller().state().turns.at(0).value("assistant", "").empty(); }));
    settle();

    // The page leaves as its route is popped (its content is deleted on the event loop).
    const QPointer<AIChatPage> page(chat);
    ASSERT_TRUE(navigator->popRouteOf(chat));
    ASSERT_TRUE(waitFor([&page] { return page.isNull(); }));
    // Read without a further wait, so the save has to be finished by the time the page is gone.
    const KessalJson stored = kessal_json::parseOrDiscarded(
        TempSaveFolder::readText(AIZarnikThreadStorage::threadFile("thread_1700000000000")));
    // Checked first because a missing or broken file gives no object here, and the lookups below
    // need one. The dump shows what was found instead.
    ASSERT_TRUE(stored.is_object()) << stored.dump();
    ASSERT_EQ(stored["turns"].size(), 1u);
    EXPECT_EQ(stored["turns"][0]["user"], "Tell me a story.");
    EXPECT_EQ(stored["turns"][0]["assistant"], "Once upon a");
}

}  // namespace ai_chat_page_test
