/*
 * Feeds a hand-built AIChatState to a ChatFolderView, in its full or side form, and checks which
 * widgets show, which react and what they call. The fixture holds the state and a log of strings;
 * each action callback adds one entry to the log, so a test clicks or drops and then compares the
 * log, order included. A change to the state reaches a view only through setState, so tests edit
 * the state first and then either build a new view or hand the state over again. The tile tests
 * look one level deeper, at the list's model and its change signals.
 */
#include "chat/ui/chat_folder_view.h"

#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "base/kessal_json.h"
#include "chat/ai_chat_state.h"
#include "chat/ui/chat_tile_list.h"
#include "chat/ui/chat_tile_model.h"
#include "chat/ui/docs_drop_zone.h"
#include "chat/ui/embedder_banner.h"
#include "support/find_button.h"
#include "support/widget_shot.h"
#include "widgets/app_spinner.h"

namespace chat_folder_view_test {

// A null repoId gives a chat without a repo id: the flag is false and the field gets an empty
// text, so the null pointer is never stored. The project is fixed to "notes", the library that the
// fixture opens.
AIProjectChatSummary chat(const char* id, const char* repoId, int turns, const char* preview) {
    AIProjectChatSummary summary;
    summary.id = id;
    summary.projectId = "notes";
    summary.hasRepoId = repoId != nullptr;
    summary.repoId = repoId != nullptr ? repoId : "";
    summary.turnCount = turns;
    summary.preview = preview;
    return summary;
}

// The callbacks capture the fixture, so a view must not outlive it; the tests keep their views in
// locals for that reason.
class ChatFolderViewTest : public ::testing::Test {
protected:
    ChatFolderViewTest() {
        AIProjectSummary notes;
        notes.id = "notes";
        notes.name = "Field notes";
        notes.docCount = 3;
        notes.chunkCount = 57;
        AIProjectSummary other;
        other.id = "other";
        // The open library stands second on purpose: a view that took the first project instead of
        // looking up the open id would show "Other". Tests that edit projects[1] depend on this
        // order.
        state.projects = {other, notes};
        state.open = chat_session::Library{"notes"};
        // Only "org/qwen" has a catalog title. The chat with "org/unknown" therefore has to fall
        // back to its raw repo id.
        state.catalog = KessalJson::parse(R"([{"repo_id":"org/qwen","title":"Qwen Small"}])");
        state.ragStatus = KessalJson{{"embedder_ready", true}};
        state.projectChats = {chat("c1", "org/qwen", 4, "The last answer about rivers"),
                              chat("c2", nullptr, 0, "No messages yet"),
                              chat("c3", "org/unknown", 9, "A <b>long</b> preview that goes on and on")};
    }

    // Callbacks with an argument write it into their entry. Dropped paths are joined with '|', so
    // one call with two files reads differently from two calls with one file each.
    ChatFolderActions actions() {
        return {
            .goHome = [this] { calls << "home"; },
            .newChat = [this] { calls << "new chat"; },
            .addDocuments = [this] { calls << "add documents"; },
            .viewChunks = [this] { calls << "view chunks"; },
            .downloadEmbedder = [this] { calls << "download"; },
            .deleteLibrary = [this](const QString& id) { calls << "delete " + id; },
            .selectChat = [this](const AIProjectChatSummary& c) { calls << "select " + c.id; },
            .ingestDroppedFiles = [this](const QStringList& paths) { calls << "ingest " + paths.join('|'); },
        };
    }

    // A shown view of the state, at 440 × 800 unless told.
    std::unique_ptr<ChatFolderView> shownView(bool sideForm, QSize size = {440, 800}) {
        // The state goes in before the view is shown, and the events are processed afterwards, so
        // that visibility and geometry are settled when a test reads them.
        auto view = std::make_unique<ChatFolderView>(actions(), sideForm);
        view->setState(state);
        view->resize(size);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }

    static QPushButton* button(const QWidget& view, const QString& textOrTip) {
        return support::findButton<QPushButton>(view, textOrTip);
    }
    // Compares the whole text of a label, not a part of it. isVisible() also needs every ancestor
    // to be shown, so this answers false for anything in a view that has not been shown.
    static bool showsText(const QWidget& view, const QString& text) {
        for (const QLabel* label : view.findChildren<QLabel*>()) {
            if (label->isVisible() && label->text() == text) {
                return true;
            }
        }
        return false;
    }
    // A null target is recorded as a failure and ends only this helper; the calling test goes on.
    // The mouse events go through the widget, so a disabled button swallows them, which the tests
    // of disabled buttons rely on.
    static void click(QPushButton* target) {
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton);
    }
    // Plays a drag by sending the enter event and then the drop straight to the zone, in the order
    // Qt would. Both events only point at the mime data, so it has to live until the second one is
    // handled. The result is true only if both were accepted.
    static void drop(QWidget& zone, const QList<QUrl>& urls, bool* accepted = nullptr) {
        QMimeData mime;
        mime.setUrls(urls);
        const QPointF at = QRectF(zone.rect()).center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&zone, &enter);
        QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&zone, &dropped);
        if (accepted != nullptr) {
            *accepted = enter.isAccepted() && dropped.isAccepted();
        }
    }

    AIChatState state;
    // Filled in call order and never emptied by the helpers; a test that wants a fresh start
    // clears it itself.
    QStringList calls;
};

TEST_F(ChatFolderViewTest, TheFullFormNamesTheLibraryAndItsButtonsCallTheirActions) {
    const auto view = shownView(false);
    EXPECT_TRUE(showsText(*view, "Field notes"));
    EXPECT_TRUE(showsText(*view, "3 docs · 57 chunks indexed"));
    EXPECT_TRUE(showsText(*view, "CHATS (3)"));
    EXPECT_EQ(button(*view, "All libraries"), nullptr) << "the full form has no header";
    EXPECT_FALSE(view->findChild<EmbedderBanner*>()->isVisible()) << "the embedder is ready";

    click(button(*view, "New chat"));
    click(button(*view, "Add documents"));
    click(button(*view, "View chunks"));
    EXPECT_EQ(calls, QStringList({"new chat", "add documents", "view chunks"}));
    saveWidgetShot(*view, "chat_folder_full_440");
    // 1280 - 320 = 960 leaves the space beside a side form of 320, the width the side tests use.
    view->resize(1280 - 320, 800);
    saveWidgetShot(*view, "chat_folder_full_960");
}

TEST_F(ChatFolderViewTest, ALongLibraryNameKeepsEveryButtonInsideA360WideWindow) {
    // The first name is one word of 220 letters with no place to break; the second has 300
    // characters with a space after each word. A label that only wraps at spaces would pass the
    // second and fail the first.
    const QString names[] = {QString(220, QLatin1Char('n')), QStringLiteral("Quarterly ").repeated(30)};
    for (const QString& name : names) {
        state.projects[1].name = name;
        for (const bool sideForm : {false, true}) {
            SCOPED_TRACE(sideForm ? "side form" : "full form");
            const auto view = shownView(sideForm, {360, 800});
            // Makes sure there is a button to measure, since the loops below would pass on a view
            // with nothing in it.
            ASSERT_NE(button(*view, "View chunks"), nullptr);
            for (const QPushButton* shown : view->findChildren<QPushButton*>()) {
                if (shown->isVisible()) {
                    // The right edge is taken in the view's coordinates: a button at x 300 and 60
                    // wide ends at 360 and passes, one of 61 fails. The limit is the fixed 360,
                    // not the view's width, because a layout with a wider minimum would stretch
                    // the window and hide the overflow.
                    EXPECT_LE(shown->mapTo(view.get(), QPoint(shown->width(), 0)).x(), 360)
                        << (shown->text() + shown->toolTip()).toStdString();
                }
            }
            for (const QLabel* label : view->findChildren<QLabel*>()) {
                if (label->isVisible()) {
                    EXPECT_LE(label->mapTo(view.get(), QPoint(label->width(), 0)).x(), 360)
                        << label->text().left(20).toStdString();
                }
            }
            saveWidgetShot(*view, sideForm ? "chat_folder_side_360_long_name" : "chat_folder_full_360_long_name");
        }
    }
}

TEST_F(ChatFolderViewTest, TheEmbedderTheChunksAndAnIngestDecideWhatReacts) {
    // The chunks, the embedder status and the task phase go in; the flags say what has to show or
    // react. downloadButton is read only where banner is true.
    struct Case {
        const char* name;
        long long chunks;
        KessalJson ragStatus;
        const char* phase;
        bool banner;
        bool downloadButton;  // else the banner's spinner
        bool addDocuments;
        bool viewChunks;
        bool dropZone;
        bool dropZoneEnabled;
    };
    // "embedder missing" has an empty status object, so an absent key must count as not ready.
    // "embedder downloading" keeps 5 chunks, so they can still be viewed while nothing can be
    // added. "ingesting" leaves the drop zone in sight but switched off, unlike the two cases
    // without an embedder, where it is hidden.
    const Case cases[] = {
        {"ready", 57, {{"embedder_ready", true}}, "idle", false, true, true, true, true, true},
        {"no chunks", 0, {{"embedder_ready", true}}, "idle", false, true, true, false, true, true},
        {"embedder missing", 0, KessalJson::object(), "idle", true, true, false, false, false, false},
        {"embedder downloading",
         5,
         {{"embedder_ready", false}},
         "rag_download",
         true,
         false,
         false,
         true,
         false,
         false},
        {"ingesting", 5, {{"embedder_ready", true}}, "rag_ingest", false, true, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.projects[1].chunkCount = c.chunks;
        state.ragStatus = c.ragStatus;
        state.task = KessalJson{{"phase", c.phase}};
        calls.clear();
        // A new view for each case, so no widget carries over what an earlier case set.
        const auto view = shownView(false);
        auto* banner = view->findChild<EmbedderBanner*>();
        EXPECT_EQ(banner->isVisible(), c.banner);
        // Children of a hidden banner are never visible, so asking for the spinner is only
        // meaningful while the banner shows.
        if (c.banner) {
            EXPECT_EQ(banner->downloadButton()->isVisible(), c.downloadButton);
            EXPECT_EQ(banner->spinner()->isVisible(), !c.downloadButton);
        }
        EXPECT_EQ(button(*view, "Add documents")->isEnabled(), c.addDocuments);
        EXPECT_EQ(button(*view, "View chunks")->isEnabled(), c.viewChunks);
        auto* zone = view->findChild<DocsDropZone*>();
        EXPECT_EQ(zone->isVisible(), c.dropZone);
        EXPECT_EQ(zone->zoneEnabled(), c.dropZoneEnabled);

        // Both buttons are pressed whether enabled or not; a disabled one must leave no entry in
        // the log.
        click(button(*view, "Add documents"));
        click(button(*view, "View chunks"));
        if (c.banner && c.downloadButton) {
            click(banner->downloadButton());
        }
        // Built in the order of the clicks above. For "embedder downloading" only "view chunks"
        // remains, for "embedder missing" only "download".
        QStringList expected;
        if (c.addDocuments) {
            expected << "add documents";
        }
        if (c.viewChunks) {
            expected << "view chunks";
        }
        if (c.banner && c.downloadButton) {
            expected << "download";
        }
        EXPECT_EQ(calls, expected) << "a disabled button does not react";
        saveWidgetShot(*view, QStringLiteral("chat_folder_440_%1").arg(c.name).replace(' ', '_'));
    }
}

TEST_F(ChatFolderViewTest, TheDropZoneTakesDroppedFilesInOrderAndTapsOnlyWhileEnabled) {
    const auto view = shownView(false);
    auto* zone = view->findChild<DocsDropZone*>();
    ASSERT_TRUE(zone->isVisible());
    EXPECT_EQ(zone->text(), "Add .txt · .md · .docx · .pdf (tap or drop)");

    bool accepted = false;
    // The files are given against alphabetical order, so a zone that sorted them would fail the
    // comparison below.
    drop(*zone, {QUrl::fromLocalFile("/home/u/b-report.pdf"), QUrl::fromLocalFile("/home/u/a-notes.txt")}, &accepted);
    EXPECT_TRUE(accepted);
    // A web address is no local file: the drop is accepted, yet no ingest may follow from it.
    drop(*zone, {QUrl("https://example.org/page")}, &accepted);
    EXPECT_TRUE(accepted) << "every drop is accepted, usable or not";
    QTest::mouseClick(zone, Qt::LeftButton);
    // Three gestures give two entries: the first drop as a single ingest, and the tap, which takes
    // the same action as the "Add documents" button.
    EXPECT_EQ(calls, QStringList({"ingest /home/u/b-report.pdf|/home/u/a-notes.txt", "add documents"}))
        << "nothing usable calls nothing";

    calls.clear();
    state.task = KessalJson{{"phase", "rag_ingest"}};
    // The same view gets the new state, so the zone pointer stays in use and has to change in
    // place.
    view->setState(state);
    EXPECT_FALSE(zone->zoneEnabled());
    // Only requires that the invitation to tap or drop is gone; the wording that replaces it is
    // left open.
    EXPECT_NE(zone->text(), "Add .txt · .md · .docx · .pdf (tap or drop)");
    drop(*zone, {QUrl::fromLocalFile("/home/u/c.md")}, &accepted);
    EXPECT_TRUE(accepted);
    QTest::mouseClick(zone, Qt::LeftButton);
    EXPECT_TRUE(calls.isEmpty()) << "an ingest runs: taps and drops are ignored";
}

TEST_F(ChatFolderViewTest, ChatTilesShowTitlesAndCountsAndATapSelectsTheChat) {
    state.open = chat_session::LibraryChat{"notes", "c1", std::nullopt, std::nullopt};
    state.task = KessalJson{{"phase", "chat_generate"}};
    const auto view = shownView(true, {320, 800});
    auto* list = view->findChild<ChatTileList*>();
    const ChatTileModel& tiles = *list->tileModel();
    ASSERT_EQ(tiles.rowCount(), 3);
    struct Row {
        const char* title;
        const char* trailing;
        bool selected;
        bool busy;
    };
    // Titles come from the catalog, then the raw repo id, then "Chat" when there is no id. The
    // first chat has 4 turns, but its count gives way to the spinner.
    const Row rows[] = {
        {"Qwen Small", "", true, true},  // its reply streams: a spinner instead of the count
        {"Chat", "", false, false},      // no repo id; no turns, no count
        {"org/unknown", "9", false, false},
    };
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const QModelIndex index = tiles.index(row);
        EXPECT_EQ(index.data(Qt::DisplayRole).toString(), rows[row].title);
        EXPECT_EQ(index.data(ChatTileModel::TrailingRole).toString(), rows[row].trailing);
        EXPECT_EQ(index.data(ChatTileModel::SelectedRole).toBool(), rows[row].selected);
        EXPECT_EQ(index.data(ChatTileModel::BusyRole).toBool(), rows[row].busy);
    }
    saveWidgetShot(*view, "chat_folder_side_320");

    // An item view takes its mouse events on the viewport, and visualRect is in the viewport's
    // coordinates, so the click goes there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(tiles.index(2)).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(tiles.index(1)).center());
    EXPECT_EQ(calls, QStringList({"select c3", "select c2"}));
}

TEST_F(ChatFolderViewTest, APollThatChangesOneChatSignalsOnlyItsRow) {
    state.open = chat_session::LibraryChat{"notes", "c1", std::nullopt, std::nullopt};
    const auto view = shownView(true, {320, 800});
    const ChatTileModel& tiles = *view->findChild<ChatTileList*>()->tileModel();
    // The spies start after the view has its first state, so filling the list is not counted.
    QSignalSpy changed(&tiles, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&tiles, &QAbstractItemModel::modelReset);
    view->setState(state);
    EXPECT_EQ(changed.count(), 0) << "the same state changes nothing";

    state.projectChats[2].turnCount = 10;
    view->setState(state);
    ASSERT_EQ(changed.count(), 1);
    // The first argument of dataChanged is the top left index. Row 2 is the last of three, so the
    // signal cannot cover another row.
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 2);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(tiles.index(2).data(ChatTileModel::TrailingRole).toString(), "10");

    state.projectChats.pop_back();
    view->setState(state);
    EXPECT_EQ(tiles.rowCount(), 2);
    EXPECT_TRUE(showsText(*view, "CHATS (2)"));
}

TEST_F(ChatFolderViewTest, TheSideFormHasBackAndDeleteAndNoDropZone) {
    const auto view = shownView(true, {320, 800});
    EXPECT_FALSE(showsText(*view, "3 docs · 57 chunks indexed")) << "the counts are the full form's";
    // The side form has no zone at all, while the full form keeps one and hides it when it is not
    // wanted.
    EXPECT_FALSE(view->findChild<DocsDropZone*>());
    click(button(*view, "All libraries"));
    click(button(*view, "Delete library"));
    click(button(*view, "New chat"));
    EXPECT_EQ(calls, QStringList({"home", "delete notes", "new chat"}));

    // While a reply runs, the open library's delete does not react.
    state.replyPhase = ReplyPhase::generating;
    view->setState(state);
    click(button(*view, "Delete library"));
    // Still the three entries from before: the press on delete added none.
    EXPECT_EQ(calls.size(), 3);
}

TEST_F(ChatFolderViewTest, WithoutChatsAHintShowsAndAMissingLibraryShowsNothing) {
    state.projectChats.clear();
    const auto view = shownView(false);
    EXPECT_TRUE(showsText(*view, "No chats yet — tap New chat"));
    EXPECT_TRUE(showsText(*view, "CHATS (0)"));
    // The list exists without chats too; it is hidden so that the hint takes its place.
    EXPECT_FALSE(view->findChild<ChatTileList*>()->isVisible());

    for (const bool sideForm : {false, true}) {
        SCOPED_TRACE(sideForm ? "side" : "full");
        // An open id that no project has, as when the library went away while it was open. Both
        // forms must then hide every button, the side form's way back included.
        state.open = chat_session::Library{"deleted-elsewhere"};
        const auto empty = shownView(sideForm);
        for (const QPushButton* control : empty->findChildren<QPushButton*>()) {
            EXPECT_FALSE(control->isVisible()) << control->text().toStdString();
        }
        EXPECT_FALSE(showsText(*empty, "Field notes"));
    }
}

}  // namespace chat_folder_view_test
