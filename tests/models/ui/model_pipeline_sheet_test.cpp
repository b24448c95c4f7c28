#include "models/ui/model_pipeline_sheet.h"

#include <memory>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app/zozizadivo_storage.h"
#include "base/json_member.h"
#include "base/kessal_json.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_reply.h"
#include "models/ui/pipeline_overview_card.h"
#include "models/ui/pipeline_progress_banner.h"
#include "models/ui/pipeline_step_card.h"
#include "support/chat_ui_window.h"
#include "support/find_button.h"
#include "support/screen_fit.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"
#include "support/widget_shot.h"
#include "widgets/app_dialog.h"
#include "widgets/plain_text_field.h"

namespace model_pipeline_sheet_test {

// These must equal the catalog's repo_id exactly, or catalogEntry fails the test. kSmall is the
// model whose sheet is opened; kQwen serves as the other model that keeps the engine busy.
constexpr const char* kSmall = "HuggingFaceTB/SmolLM2-135M-Instruct";
constexpr const char* kQwen = "Qwen/Qwen3-0.6B";

// The window with a reset stand-in whose storage root is a temporary save folder, and the sheet of one model
// opened over the home page.
class ModelPipelineSheetTest : public ChatUiTest {
protected:
    void SetUp() override {
        standin::reset();
        engine().setAIStorageRoot(ZozizadivoStorage::modelsDir().toStdString());
    }
    void TearDown() override {
        ChatUiTest::TearDown();
        standin::reset();
    }

    static KessalEngine& engine() { return KessalEngine::instance(); }
    // Asks the engine on every call, so an entry read after a task shows the new state, such as
    // entity_exists. An unknown id records a failure but does not stop the test, which goes on
    // with an empty object.
    static KessalJson catalogEntry(const std::string& repoId) {
        for (const KessalJson& entry : engine().aiCatalog()) {
            if (json_member::stringAt(entry, "repo_id").value_or(std::string()) == repoId) {
                return entry;
            }
        }
        ADD_FAILURE() << repoId << " is not in the catalog";
        return KessalJson::object();
    }
    static bool idle() { return aiTaskPhase(engine().aiTask()) == "idle"; }
    // Brings a model to the converted state through the engine alone, before any sheet is open.
    // The wait between the calls lets the download end before the conversion starts. A failed
    // ASSERT leaves only this helper, and the calling test continues.
    static void install(const std::string& repoId) {
        ASSERT_EQ(engine().aiDownloadModel(repoId), 0);
        ASSERT_TRUE(waitFor(idle));
        ASSERT_EQ(engine().aiConvertEntity(repoId), 0);
        ASSERT_TRUE(waitFor(idle));
    }

    ModelPipelineSheet& open(const std::string& repoId) { return openWith(catalogEntry(repoId)); }
    // Takes the entry by value so that a test can pass an altered one. The engine's current task
    // goes along, which lets a sheet opened during a job show the right state at once. The
    // returned reference is good only while the sheet is open.
    ModelPipelineSheet& openWith(KessalJson entry) {
        closed = showModelPipelineSheet(
            home, engine().shared_from_this(), std::move(entry), [this] { ++changedCalls; }, engine().aiTask());
        settle();
        auto* sheet = top<ModelPipelineSheet>();
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }
    ModelPipelineSheet& sheet() { return *top<ModelPipelineSheet>(); }
    PipelineOverviewCard* overview() { return sheet().findChild<PipelineOverviewCard*>(); }

    template <typename T = QPushButton>
    T* find(const char* name) {
        // Looks in the top route only: with a dialog open, names are searched in the dialog, and
        // the sheet's widgets are found again once it has closed. Hidden widgets are found too,
        // which is what lets tests ask isHidden().
        T* found = navigator->top()->content()->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QPushButton* button(const char* name) { return find<QPushButton>(name); }
    // The step cards on show, as "<title>" with " done" and " active" marks.
    QStringList steps() {
        QStringList shown;
        for (PipelineStepCard* card : sheet().findChildren<PipelineStepCard*>()) {
            // Cards hidden for the current model are left out: kSmall gives four titles, a model
            // that cannot convert gives two.
            if (card->isVisible()) {
                shown << card->title() + (card->isDone() ? " done" : "") + (card->isActive() ? " active" : "");
            }
        }
        return shown;
    }
    // A title without a visible card counts as not done, so waitFor goes on polling; a mistyped
    // title therefore ends in a timeout.
    bool stepDone(const QString& title) {
        for (PipelineStepCard* card : sheet().findChildren<PipelineStepCard*>()) {
            if (card->isVisible() && card->title() == title) {
                return card->isDone();
            }
        }
        return false;
    }
    // Clicks the dialog's button with the label.
    void answerDialog(const QString& label) {
        QPushButton* choice = support::findButton<QPushButton>(*navigator->top()->content(), label);
        if (choice == nullptr) {
            ADD_FAILURE() << "no button " << label.toStdString() << " on top";
            return;
        }
        QTest::mouseClick(choice, Qt::LeftButton);
        settle();
    }

    TempSaveFolder folder;
    // Set by openWith and finished once the sheet is gone, whether by its close button or by
    // closing its route.
    QFuture<void> closed;
    int changedCalls = 0;
};

TEST_F(ModelPipelineSheetTest, DownloadConvertAndATestChatRunThroughTheSheetsButtons) {
    ModelPipelineSheet& pipeline = open(kSmall);
    // 0.88 * 900 = 792, so the number holds for a window 900 px high.
    EXPECT_EQ(navigator->top()->content()->height(), 792) << "88 % of the window";
    EXPECT_EQ(find<QLabel>("title")->text(), "SmolLM2 135M Instruct");
    EXPECT_EQ(find<QLabel>("repoId")->text(), kSmall);
    EXPECT_EQ(steps(), QStringList({"Download Hugging Face weights", "Convert to Q4 .entity", "Test .entity",
                                    "Delete safetensors (optional)"}));
    EXPECT_EQ(overview()->statusText(), "Not started");
    EXPECT_FALSE(button("convert")->isEnabled()) << "nothing to convert yet";

    EXPECT_EQ(button("download")->text(), "Download (6 files)");
    // The download stands still until the sheet has shown it running.
    ASSERT_EQ(standin::control(R"({"clock": "manual"})"), 0);
    QTest::mouseClick(button("download"), Qt::LeftButton);
    EXPECT_TRUE(pipeline.findChild<PipelineProgressBanner*>()->isVisible());
    EXPECT_FALSE(button("download")->isEnabled()) << "busy for this model";
    // From here the download runs to its end by itself, and the waits only watch for it.
    ASSERT_EQ(standin::control(R"({"clock": "real"})"), 0);
    ASSERT_TRUE(waitFor([&] { return stepDone("Download Hugging Face weights"); }));
    EXPECT_TRUE(find<QLabel>("downloadedLine")->text().startsWith("6 files on disk · "));
    // At least one, because the exact number of notifications is left open.
    EXPECT_GE(changedCalls, 1) << "the page's list is read again";
    settle();
    // Read after settle(), so that a box appearing a moment late would still be caught.
    EXPECT_FALSE(find<PlainTextField>("resultBox")->isVisible()) << "a download is no test";

    // The tick on the download card and the enabled button are awaited separately, since a click
    // on a button that is still disabled would be lost.
    ASSERT_TRUE(waitFor([&] { return button("convert")->isEnabled(); }));
    QTest::mouseClick(button("convert"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return stepDone("Convert to Q4 .entity"); }));
    EXPECT_EQ(find<QLabel>("entityStatus")->text(), "Standalone · Q4 · 4.0 KB");
    EXPECT_TRUE(button("reconvert")->isHidden()) << "a ready bundle needs no re-convert";
    settle();
    EXPECT_FALSE(find<PlainTextField>("resultBox")->isVisible()) << "a conversion is no test";
    EXPECT_EQ(overview()->statusText(), "Ready — bundle + .entity") << "converted, not yet tested";

    ASSERT_TRUE(waitFor([&] { return button("testChatCpu")->isEnabled(); }));
    QTest::mouseClick(button("testChatCpu"), Qt::LeftButton);
    settle();
    auto* prompt = top<QPlainTextEdit>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->toPlainText(), "Hello! Reply in one short sentence.");
    // Ctrl+V with an empty clipboard leaves the prompt.
    host.activateWindow();
    // A key sent to the window reaches the prompt only if the window is active and the prompt has
    // the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    prompt->setFocus();
    // Mime data without any format makes the clipboard truly empty, unlike an empty text. The
    // clipboard takes ownership of the object.
    QApplication::clipboard()->setMimeData(new QMimeData);
    // Sent to the native window and not to the prompt, so the key takes the path of a real press,
    // shortcuts included.
    QTest::keyClick(host.windowHandle(), Qt::Key_V, Qt::ControlModifier);
    QApplication::clipboard()->clear();
    EXPECT_EQ(prompt->toPlainText(), "Hello! Reply in one short sentence.");
    EXPECT_EQ(prompt->placeholderText(), "Message to the model");
    answerDialog("RUN");
    // Looked up only now, because find searches the top route and the prompt's dialog lay there
    // until RUN.
    auto* result = find<PlainTextField>("resultBox");
    // The test's reply fills the box and ticks Tested.
    ASSERT_TRUE(waitFor([&] { return result->isVisible() && result->toPlainText().startsWith("Response:\n"); }));
    EXPECT_TRUE(stepDone("Test .entity"));
    EXPECT_TRUE(result->toPlainText().contains("use_gpu: false"));
    EXPECT_EQ(overview()->statusText(), "Standalone — safetensors optional");
    EXPECT_TRUE(button("deleteSource")->isEnabled());

    QTest::mouseClick(button("close"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(closed.isFinished());
}

TEST_F(ModelPipelineSheetTest, AnotherModelsDownloadDisablesEveryStartAndDeleteAndShowsNoProgress) {
    install(kSmall);
    // The clock stops only after install has finished, so the other model's download, started
    // next, stays running for the whole test.
    ASSERT_EQ(standin::control(R"({"clock": "manual"})"), 0);
    ASSERT_EQ(engine().aiDownloadModel(kQwen), 0);
    ModelPipelineSheet& pipeline = open(kSmall);
    for (const char* name : {"verifyLoad", "testChatCpu", "testChatGpu", "deleteSource", "deleteEntity"}) {
        EXPECT_TRUE(button(name)->isVisible()) << name;
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(pipeline.findChild<PipelineProgressBanner*>()->isVisible());
    EXPECT_FALSE(steps().join(',').contains("active"));

    const int depth = navigator->depth();
    QTest::mouseClick(button("verifyLoad"), Qt::LeftButton);
    QTest::mouseClick(button("deleteEntity"), Qt::LeftButton);
    settle();
    EXPECT_EQ(navigator->depth(), depth) << "a disabled delete opens no dialog";
    // install only downloads and converts, so any call counted here would come from the click on
    // verifyLoad.
    EXPECT_EQ(standin::callCount("KessalAITestLoadEntity"), 0);
}

TEST_F(ModelPipelineSheetTest, TheBannerFollowsTheJobAndResetClearsIt) {
    ASSERT_EQ(standin::control(R"({"clock": "manual"})"), 0);
    ModelPipelineSheet& pipeline = open(kSmall);
    QTest::mouseClick(button("download"), Qt::LeftButton);
    auto* banner = pipeline.findChild<PipelineProgressBanner*>();
    ASSERT_TRUE(banner->isVisible());
    // The clock has not moved yet, so the job still stands at its first file.
    EXPECT_EQ(banner->headline(), "File 1 of 6 · config.json");
    EXPECT_EQ(banner->detailLine(), "Downloading config.json");
    EXPECT_EQ(steps()[0], "Download Hugging Face weights active");

    // 1500 ms brings the download to half: three of six files are through, which gives 50%, and
    // the fourth is under way.
    ASSERT_EQ(standin::control(R"({"advance_ms": 1500})"), 0);
    ASSERT_TRUE(waitFor([&] { return banner->percent() == "50%"; }));
    EXPECT_EQ(banner->headline(), "File 4 of 6 · tokenizer_config.json");

    // Nothing is waited for after this click: the banner, the notice, the button and the engine's
    // task must all have changed by the time it returns.
    QTest::mouseClick(banner->findChild<QPushButton*>("bannerReset"), Qt::LeftButton);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(notice(), "Task reset");
    EXPECT_TRUE(button("download")->isEnabled());
    // An empty object is how the engine says that there is no task.
    EXPECT_EQ(engine().aiTask(), KessalJson::object());
}

TEST_F(ModelPipelineSheetTest, DeletingTheEntityAsksFirstAndOnlyDeleteGoesOn) {
    const AppLookForScreens look;
    install(kSmall);
    open(kSmall);
    const QString deleteLabel = button("deleteEntity")->text();
    EXPECT_EQ(deleteLabel, "Delete .entity file");

    QTest::mouseClick(button("deleteEntity"), Qt::LeftButton);
    settle();
    saveWidgetShot(host, "model_pipeline_confirm");
    EXPECT_EQ(find<QLabel>("confirmTitle")->text(), "Delete .entity?");
    EXPECT_EQ(find<QLabel>("confirmMessage")->text(),
              "Removes the converted checkpoint. You can convert again from safetensors if still downloaded.");
    answerDialog("CANCEL");
    // Asks the engine and not the sheet, so this proves that the file is still there and not just
    // that the button is.
    EXPECT_TRUE(catalogEntry(kSmall)["entity_exists"].get<bool>());

    QTest::mouseClick(button("deleteEntity"), Qt::LeftButton);
    settle();
    QPushButton* confirm = support::findButton<QPushButton>(*navigator->top()->content(), "DELETE");
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->property("destructive").toBool());
    answerDialog("DELETE");
    EXPECT_FALSE(catalogEntry(kSmall)["entity_exists"].get<bool>());
    EXPECT_TRUE(button("deleteEntity")->isHidden());
    // Only the .entity went. The downloaded weights remain, so the model falls back one stage and
    // not to "Not started".
    EXPECT_EQ(overview()->statusText(), "Downloaded — convert next");
    EXPECT_EQ(button("convert")->text(), "Convert to .entity (Q4)");
}

TEST_F(ModelPipelineSheetTest, ACancelledPromptOrOneLeftOpenWhenTheSheetClosesStartsNothing) {
    const AppLookForScreens look;
    install(kSmall);
    ModelPipelineSheet& pipeline = open(kSmall);
    QTest::mouseClick(button("testChatGpu"), Qt::LeftButton);
    settle();
    ASSERT_NE(top<QPlainTextEdit>(), nullptr);
    saveWidgetShot(host, "model_pipeline_test_prompt");
    EXPECT_EQ(find<QLabel>("appDialogTitle")->text(), "Test prompt · GPU (WebGPU)");
    answerDialog("CANCEL");
    // The very same sheet must be on top again, not a newly opened one.
    EXPECT_EQ(top<ModelPipelineSheet>(), &pipeline);

    QTest::mouseClick(button("testChatCpu"), Qt::LeftButton);
    settle();
    ASSERT_NE(top<QPlainTextEdit>(), nullptr);
    closeRoute(&pipeline);  // the prompt above the sheet goes with it
    settle();
    EXPECT_TRUE(closed.isFinished());
    // Depth 1 is the home page alone, so both the sheet and the prompt have gone.
    EXPECT_EQ(navigator->depth(), 1);
    // Covers both halves of the test: the cancelled GPU prompt and the CPU prompt that was left
    // open.
    EXPECT_EQ(standin::callCount("KessalAITestGenerate"), 0);
}

TEST_F(ModelPipelineSheetTest, AModelThatCannotConvertShowsOnlyItsDownloadAndKeepsTheEntityDelete) {
    KessalJson entry = catalogEntry("microsoft/bitnet-b1.58-2B-4T-bf16");
    // No .entity is ever made for this model here; the flag is set in the copied entry, and the
    // sheet has to go by what it is given.
    entry["entity_exists"] = true;
    openWith(entry);
    EXPECT_EQ(steps(), QStringList({"Download Hugging Face weights", "Safetensors only"}));
    for (const char* name : {"convert", "reconvert", "verifyLoad", "testChatCpu", "testChatGpu", "deleteSource"}) {
        EXPECT_TRUE(button(name)->isHidden()) << name;
    }
    EXPECT_TRUE(button("deleteEntity")->isVisible());
}

TEST_F(ModelPipelineSheetTest, LooksRightWideAndNarrow) {
    const AppLookForScreens look;
    install(kSmall);
    ASSERT_EQ(standin::control(R"({"clock": "manual"})"), 0);
    for (const auto& [width, height, name] :
         {std::tuple{1280, 800, "model_pipeline_sheet_wide"}, std::tuple{440, 800, "model_pipeline_sheet_narrow"},
          std::tuple{360, 800, "model_pipeline_sheet_360"}}) {
        SCOPED_TRACE(name);
        host.resize(width, height);
        // A fresh sheet is opened for each size and closed at the end of the round, so no result
        // or scroll position carries over to the next.
        open(kSmall);
        QTest::mouseClick(button("verifyLoad"), Qt::LeftButton);
        // Partway through: the bar shows the progress (an indeterminate one would keep its animation running).
        ASSERT_EQ(standin::control(R"({"advance_ms": 400})"), 0);
        ASSERT_TRUE(waitFor([&] { return sheet().findChild<PipelineProgressBanner*>()->barValue().has_value(); }));
        settle();
        for (QPushButton* shown : sheet().findChildren<QPushButton*>()) {
            if (shown->isVisible()) {
                // A button narrower than its hint would cut its label.
                EXPECT_LE(shown->sizeHint().width(), shown->width()) << shown->text().toStdString();
            }
        }
        EXPECT_EQ(widgetsPastRightEdge(host), QStringList());
        EXPECT_EQ(widgetsPastRightEdge(*find<QScrollArea>("pipelineList")->viewport()), QStringList())
            << "inside the list's scroll area";
        saveWidgetShot(host, name);
        // The clock is still manual, so the check ends only through this step, which is long
        // enough to carry it past its end.
        ASSERT_EQ(standin::control(R"({"advance_ms": 5000})"), 0);
        ASSERT_TRUE(waitFor([&] { return find<PlainTextField>("resultBox")->isVisible(); }));
        settle();
        saveWidgetShot(host, QString(name) + "_result");
        QScrollBar* scroll = find<QScrollArea>("pipelineList")->verticalScrollBar();
        // Brings the lower cards into view for the last picture, as the list can be taller than
        // the sheet.
        scroll->setValue(scroll->maximum());
        settle();
        saveWidgetShot(host, QString(name) + "_end");
        QTest::mouseClick(button("close"), Qt::LeftButton);
        settle();
    }
}

TEST_F(ModelPipelineSheetTest, ATestReplyWithALongWordWrapsInsideA360WideSheet) {
    const AppLookForScreens look;
    install(kSmall);
    host.resize(360, 800);
    open(kSmall);
    QTest::mouseClick(button("testChatCpu"), Qt::LeftButton);
    settle();
    EXPECT_EQ(widgetsPastRightEdge(host), QStringList()) << "the test prompt's dialog";
    // The reply quotes the prompt's first words.
    top<QPlainTextEdit>()->setPlainText(QString(120, QLatin1Char('w')) + QString(200, QLatin1Char('v')));
    answerDialog("RUN");
    auto* result = find<PlainTextField>("resultBox");
    // The prompt is a single word of 120 w and 200 v without a space. Finding the seam between
    // them shows that the reply quotes more than 120 characters in one piece, which cannot fit on
    // one line at this width.
    ASSERT_TRUE(waitFor([&] { return result->isVisible() && result->toPlainText().contains("wwwwvvvv"); }));
    settle();
    EXPECT_EQ(widgetsPastRightEdge(host), QStringList());
    EXPECT_LE(result->width(), 360);
    saveWidgetShot(host, "model_pipeline_sheet_360_long_reply");
}

}  // namespace model_pipeline_sheet_test
