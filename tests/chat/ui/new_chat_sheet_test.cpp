/*
 * Opens the new chat sheet in its two kinds, works its tiles, backend buttons and persona chip as
 * a user would, and checks the JSON that the sheet's future delivers. The fixture's open() keeps
 * that future and started() reads it after the sheet has closed, so the two are used in that
 * order. A start button press delivers a map, while a dismissal delivers an empty optional. Pages
 * and dialogs above the sheet are found through the navigator, with the event loop settled after
 * each step that opens or closes one.
 */
#include "chat/ui/new_chat_sheet.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "chat/ui/choice_tile.h"
#include "models/ui/backend_choice_button.h"
#include "models/ui/inference_backend_segmented.h"
#include "persona/ui/emoji_persona_chip.h"
#include "persona/ui/emoji_persona_picker_page.h"
#include "persona/ui/emoji_persona_preview.h"
#include "support/chat_ui_window.h"
#include "support/find_button.h"
#include "support/widget_shot.h"
#include "widgets/app_dialog.h"

namespace new_chat_sheet_test {

using Backend = AIInferenceBackend;

class NewChatSheetTest : public ChatUiTest {
protected:
    NewChatSheetTest() {
        // The three entries differ in what they lack: the first has both id and title, the second
        // has no repo id, and the third has no title, so its tile is labelled with the id.
        models = KessalJson::parse(R"([
            {"repo_id":"org/qwen-small","title":"Qwen Small","standalone_entity":true},
            {"title":"Nameless build"},
            {"repo_id":"org/bitnet"}
        ])");
    }

    // Replaces the stored future, so a test that opens several sheets has to read each result
    // before opening the next.
    NewChatSheet& open(NewChatSheetKind kind, Backend backend = Backend::cpuTiled) {
        result = kind == NewChatSheetKind::libraryChat ? showNewChatSheet(home, models, backend)
                                                       : showNewZarnikThreadSheet(home, models, backend);
        settle();
        NewChatSheet* sheet = top<NewChatSheet>();
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }
    // A title that is not found is reported here and gives null, which tap() then refuses, so a
    // wrong title fails with its name in the message.
    static ChoiceTile* tile(const NewChatSheet& sheet, const QString& title) {
        for (ChoiceTile* candidate : sheet.findChildren<ChoiceTile*>()) {
            if (candidate->title() == title) {
                return candidate;
            }
        }
        ADD_FAILURE() << "no tile " << title.toStdString();
        return nullptr;
    }
    // Covers style and model tiles alike. A thread sheet therefore gives two titles, the style
    // first, and a chat sheet gives one.
    static QStringList chosenTiles(const NewChatSheet& sheet) {
        QStringList chosen;
        for (const ChoiceTile* candidate : sheet.findChildren<ChoiceTile*>()) {
            if (candidate->isChosen()) {
                chosen << candidate->title();
            }
        }
        return chosen;
    }
    void tap(QWidget* target) {
        ASSERT_NE(target, nullptr);
        // Sends a real mouse click to the middle of the widget, so unlike click() it also depends
        // on the widget's size and on whether it is enabled.
        QTest::mouseClick(target, Qt::LeftButton, {}, QRect(QPoint(), target->size()).center());
        settle();
    }
    static void pickBackend(NewChatSheet& sheet, Backend backend) {
        for (BackendChoiceButton* button : sheet.findChild<InferenceBackendSegmented*>()->buttons()) {
            if (button->backend() == backend) {
                button->click();
            }
        }
    }
    // The sheet's result once it has closed.
    std::optional<KessalJson> started() {
        settle();
        EXPECT_TRUE(result.isFinished());
        // Asking an unfinished future for its result would block the test, so that case gives
        // nothing after the failed expectation above.
        return result.isFinished() ? result.result() : std::nullopt;
    }

    KessalJson models;
    QFuture<std::optional<KessalJson>> result;
};

TEST_F(NewChatSheetTest, TheChatSheetOpensOnTheFirstModelAndStartsWithTheChosenBackendAndModel) {
    NewChatSheet& sheet = open(NewChatSheetKind::libraryChat);
    EXPECT_EQ(chosenTiles(sheet), QStringList({"Qwen Small"}));
    EXPECT_TRUE(sheet.startButton()->isEnabled()) << "a model is chosen at once";
    EXPECT_EQ(sheet.startButton()->text(), "Start chat · mount CPU · Tiled");
    // One tile for each of the three models; any style tile would raise the count.
    EXPECT_TRUE(sheet.findChildren<ChoiceTile*>().size() == 3) << "no style tiles in a chat sheet";
    for (const QSize window : {QSize(1280, 800), QSize(440, 800)}) {
        host.resize(window);
        settle();
        saveWidgetShot(*navigator, QStringLiteral("new_chat_sheet_%1").arg(window.width()));
    }

    // The backend and the model are chosen independently: the label changes at once, and the
    // backend picked here is still in the start map after another model is tapped.
    pickBackend(sheet, Backend::gpu);
    EXPECT_EQ(sheet.startButton()->text(), "Start chat · mount GPU · WebGPU");
    tap(tile(sheet, "Nameless build"));
    EXPECT_EQ(chosenTiles(sheet), QStringList({"Nameless build"}));
    tap(sheet.startButton());
    const std::optional<KessalJson> start = started();
    ASSERT_TRUE(start);
    // Comparing the dumped text also rules out extra keys. The GPU backend is number 1 and sets
    // use_gpu to true.
    EXPECT_EQ(start->dump(), R"({"repo_id":"?","inference_backend":1,"use_gpu":true})")
        << "an entry without a repo id starts under \"?\"; no persona, no meta";
}

TEST_F(NewChatSheetTest, TheThreadSheetTakesItsStyleAndLabelsItsStartButton) {
    NewChatSheet& sheet = open(NewChatSheetKind::zarnikThread, Backend::gpu);
    EXPECT_EQ(chosenTiles(sheet), QStringList({"Spark", "Qwen Small"}));
    EXPECT_EQ(sheet.startButton()->text(), "Start Spark · mount GPU · WebGPU");
    // A style tile replaces only the chosen style: "Spark" gives way to "Echo" while "Qwen Small"
    // stays chosen.
    tap(tile(sheet, "Echo"));
    EXPECT_EQ(chosenTiles(sheet), QStringList({"Echo", "Qwen Small"}));
    EXPECT_EQ(sheet.startButton()->text(), "Start Echo · mount GPU · WebGPU");
    pickBackend(sheet, Backend::cpuSimd);
    tap(tile(sheet, "org/bitnet"));
    saveWidgetShot(*navigator, "new_thread_sheet_800");
    tap(sheet.startButton());
    const std::optional<KessalJson> start = started();
    ASSERT_TRUE(start);
    // SIMD on the CPU is number 2 with use_gpu false, although the sheet was opened on the GPU.
    // The style goes in under its lower-case name.
    EXPECT_EQ(start->dump(), R"({"repo_id":"org/bitnet","inference_backend":2,"use_gpu":false,"thread_style":"echo"})");
}

TEST_F(NewChatSheetTest, ADismissedSheetGivesNothing) {
    for (const auto kind : {NewChatSheetKind::libraryChat, NewChatSheetKind::zarnikThread}) {
        open(kind);
        // Popping the route finishes the future with no value, which started() tells apart from a
        // sheet that is still open.
        navigator->pop();
        EXPECT_FALSE(started());
    }
}

TEST_F(NewChatSheetTest, APickedPersonaGoesIntoTheStartMapAndBackingOutOfThePickerClearsIt) {
    const EmojiPersonaList& personas = EmojiCatalog::load();
    ASSERT_GE(personas.size(), 1u);
    NewChatSheet& sheet = open(NewChatSheetKind::libraryChat);
    auto* chip = sheet.findChild<EmojiPersonaChip*>();
    auto* testButton = chip->findChild<QPushButton*>("chipTest");
    EXPECT_FALSE(testButton->isVisible()) << "no persona, no test";

    chip->click();
    settle();
    auto* picker = top<EmojiPersonaPickerPage>();
    ASSERT_NE(picker, nullptr);
    // Closing the picker with a persona as the route's result stands for a pick in it, so this
    // test does not depend on the picker's own layout.
    closeRoute(picker, QVariant::fromValue(personas.front()));
    settle();
    EXPECT_EQ(sheet.choice().persona, personas.front());
    EXPECT_TRUE(testButton->isVisible());

    testButton->click();
    settle();
    auto* preview = top<EmojiPersonaPreview>();
    ASSERT_NE(preview, nullptr) << "the test button opens the preview dialog";
    // The preview is a dialog on the navigator and not a child of the sheet, so its button is
    // searched for in the topmost route.
    QPushButton* looksGood = support::findButton<QPushButton>(*navigator->top()->content(), "Looks good");
    tap(looksGood);
    EXPECT_EQ(top<NewChatSheet>(), &sheet) << "the dialog closed back to the sheet";

    tap(sheet.startButton());
    const std::optional<KessalJson> start = started();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->at("emoji_meta"), personas.front()->toMeta());

    NewChatSheet& again = open(NewChatSheetKind::libraryChat);
    auto* secondChip = again.findChild<EmojiPersonaChip*>();
    secondChip->click();
    settle();
    // A persona has to be set first, or the later check that backing out clears it would pass
    // without proving anything.
    closeRoute(top<EmojiPersonaPickerPage>(), QVariant::fromValue(personas.front()));
    settle();
    ASSERT_TRUE(again.choice().persona);
    secondChip->click();
    settle();
    // Closing without a result is the same as backing out. The sheet takes that as "no persona",
    // not as "keep the old one", and the start map then has no emoji_meta key.
    closeRoute(top<EmojiPersonaPickerPage>());
    settle();
    EXPECT_FALSE(again.choice().persona) << "the picker gave none";
    EXPECT_FALSE(secondChip->findChild<QPushButton*>("chipTest")->isVisible());
    tap(again.startButton());
    const std::optional<KessalJson> plain = started();
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->contains("emoji_meta"));
}

TEST_F(NewChatSheetTest, APickerClosingAfterTheSheetWasDismissedIsDropped) {
    NewChatSheet& sheet = open(NewChatSheetKind::zarnikThread);
    sheet.findChild<EmojiPersonaChip*>()->click();
    settle();
    ASSERT_NE(top<EmojiPersonaPickerPage>(), nullptr);
    // Dismissing the sheet pops the picker above it first.
    closeRoute(&sheet);
    settle();
    // Both the picker and the sheet are gone, and the picker's late result has neither reopened
    // anything nor started a chat.
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_FALSE(started());
}

TEST_F(NewChatSheetTest, WithoutModelsTheStartButtonDoesNothing) {
    // The list must be emptied before open(), which hands it to the sheet.
    models = KessalJson::array();
    NewChatSheet& sheet = open(NewChatSheetKind::libraryChat);
    EXPECT_FALSE(sheet.startButton()->isEnabled());
    // The button is disabled, so the click has no effect: the sheet stays on top and its future
    // stays open.
    tap(sheet.startButton());
    EXPECT_EQ(top<NewChatSheet>(), &sheet);
    EXPECT_FALSE(result.isFinished());
}

}  // namespace new_chat_sheet_test
