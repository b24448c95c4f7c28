#include <memory>
#include <string>
#include <vector>

#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "base/kessal_json.h"
#include "chat/ui/ai_chat_page.h"
#include "engine/kessal_engine.h"
#include "lan/ui/entity_share_page.h"
#include "models/ai_models_page_state.h"
#include "models/ui/ai_models_page.h"
#include "models/ui/model_list_model.h"
#include "models/ui/model_list_view.h"
#include "models/ui/model_pipeline_sheet.h"
#include "support/chat_ui_window.h"
#include "support/failing_files.h"
#include "support/find_button.h"
#include "support/screen_fit.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"
#include "support/widget_shot.h"
#include "widgets/app_spinner.h"
#include "widgets/two_line_text.h"

namespace ai_models_page_test {

constexpr const char* kSmall = "HuggingFaceTB/SmolLM2-135M-Instruct";

class AIModelsPageTest : public ChatUiTest {
protected:
    struct Opened {
        const QWidget* context;
        KessalEngine* engine;
        KessalJson entry;
        KessalJson task;
    };

    void SetUp() override { standin::reset(); }
    void TearDown() override {
        ChatUiTest::TearDown();
        standin::reset();
    }
    // The pages "Open chat" and "Model sync (LAN)" push, as the executable gives them.
    static AIModelsPageRoutes routes() {
        return {.chat = [] { return new AIChatPage; }, .modelSync = [] { return new EntitySharePage; }};
    }

    // Pushes the page with a pipeline sheet that records its openings and stays open.
    AIModelsPage* pushPage(int width = 1280) {
        host.resize(width, 800);
        // The change callback is left unnamed and dropped: these tests look at what the sheet is
        // given, not at what it reports.
        auto* page = new AIModelsPage(routes(), [this](const QWidget* context, std::shared_ptr<KessalEngine> engine,
                                                       KessalJson entry, std::function<void()>, KessalJson task) {
            opened.push_back({context, engine.get(), std::move(entry), std::move(task)});
            auto closing = std::make_shared<QPromise<void>>();
            closing->start();
            // Holding the promise keeps the sheet open: a QPromise destroyed unfinished would
            // cancel the future handed to the page.
            sheets.push_back(closing);
            return closing->future();
        });
        navigator->push(RouteKind::Page, page, AppNavigator::Transition::None, "models");
        return page;
    }
    AIModelsPage* openPage(int width = 1280) {
        AIModelsPage* page = pushPage(width);
        // Waits for the end of the boot, good or bad, so the failed boot can use this helper too.
        // It is an EXPECT because a fatal assertion cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(waitFor([page] { return page->state().phase() != AIModelsPageState::Phase::booting; }));
        settle();
        return page;
    }
    static QToolButton* barButton(AIModelsPage& page, const QString& tooltip) {
        return support::findButton<QToolButton>(page, tooltip);
    }
    static QPushButton* pushButton(AIModelsPage& page, const QString& text) {
        return support::findButton<QPushButton>(page, text);
    }
    static bool visibleLabel(AIModelsPage& page, const QString& text) {
        for (QLabel* label : page.findChildren<QLabel*>()) {
            // Labels that are hidden at the moment are still found as children, so the text alone
            // would prove nothing.
            if (label->text() == text && label->isVisible()) {
                return true;
            }
        }
        return false;
    }
    // Reads one role from all rows, top to bottom, so a missing or extra row shows up as a
    // difference in the compared list.
    static QStringList column(ModelListView& list, int role) {
        QStringList values;
        for (int row = 0; row < list.model()->rowCount(); ++row) {
            values << list.model()->index(row, 0).data(role).toString();
        }
        return values;
    }
    static void control(const std::string& json) { ASSERT_EQ(standin::control(json), 0) << json; }

    TempSaveFolder folder;
    std::vector<Opened> opened;
    std::vector<std::shared_ptr<QPromise<void>>> sheets;
};

TEST_F(AIModelsPageTest, ShowsTheStandinsModelsAndAClickOnARowOpensItsSheet) {
    AIModelsPage* page = openPage(1280);
    auto* list = page->findChild<ModelListView*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(column(*list, Qt::DisplayRole),
              (QStringList{"SmolLM2 135M Instruct", "Qwen3 0.6B", "BitNet b1.58 2B4T", "BitNet b1.58 2B4T (bf16)"}));
    // Nothing is downloaded yet, so the status of each row falls back to its size.
    EXPECT_EQ(column(*list, ModelListModel::StatusRole), (QStringList{"~269 MB", "~1.5 GB", "~1.2 GB", "~4.8 GB"}));
    EXPECT_TRUE(visibleLabel(*page, "ENTITY pipeline"));
    auto* folderLine = page->findChild<TwoLineText*>();
    ASSERT_NE(folderLine, nullptr);
    EXPECT_EQ(folderLine->text(), folder.path("models"));
    EXPECT_TRUE(widgetsPastRightEdge(host).isEmpty());
    saveWidgetShot(host, "models_page_1280");

    // Item views take mouse events on their viewport, and visualRect is given in its coordinates.
    // Row 2 is the third model, which the recorded entry below must name.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 0)).center());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].context, page);
    EXPECT_EQ(opened[0].engine, &KessalEngine::instance());
    EXPECT_EQ(opened[0].entry.value("repo_id", std::string()), "microsoft/bitnet-b1.58-2B-4T");
    EXPECT_TRUE(opened[0].task.is_object());

    // The recorded sheet adds no widget, so the page is still in front and its layout can be
    // checked at a narrow width.
    host.resize(440, 800);
    settle();
    EXPECT_TRUE(widgetsPastRightEdge(host).isEmpty());
    saveWidgetShot(host, "models_page_440");
}

TEST_F(AIModelsPageTest, ARowOpensItsModelsPipelineSheetAndClosingItReadsTheCatalog) {
    // With no opener passed, the page uses its own, which must bring up the real sheet.
    auto* page = new AIModelsPage(routes());
    navigator->push(RouteKind::Page, page, AppNavigator::Transition::None, "models");
    ASSERT_TRUE(waitFor([page] { return !page->state().loading(); }));
    settle();
    auto* list = page->findChild<ModelListView*>();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    settle();
    auto* sheet = top<ModelPipelineSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>("title")->text(), "Qwen3 0.6B");
    saveWidgetShot(host, "models_page_sheet");

    // A job of another model ends while the sheet is open: the list learns of it when the sheet closes.
    control(R"({"clock": "manual"})");
    ASSERT_EQ(KessalEngine::instance().aiDownloadModel(kSmall), 0);
    control(R"({"advance_ms": 3500})");
    // The index asks the model anew on each data call, so it can be read before and after the row
    // changes.
    const QModelIndex small = list->model()->index(0, 0);
    ASSERT_TRUE(waitFor([&] { return page->state().task().value("phase", std::string()) == "idle"; }));
    settle();
    EXPECT_EQ(small.data(ModelListModel::StatusRole).toString(), "~269 MB");
    navigator->pop();
    EXPECT_TRUE(
        waitFor([&] { return small.data(ModelListModel::StatusRole).toString() == "Downloaded — tap to convert"; }));
    EXPECT_EQ(navigator->top()->content(), page);
}

TEST_F(AIModelsPageTest, ModelSyncOpensTheSyncPageAndLeavingItReadsTheCatalog) {
    AIModelsPage* page = openPage();
    QPushButton* sync = pushButton(*page, "Model sync (LAN)");
    ASSERT_NE(sync, nullptr);
    sync->click();
    settle();
    ASSERT_NE(top<EntitySharePage>(), nullptr);

    // A model copied while the sync page is open shows once the user comes back.
    control(R"({"clock": "manual"})");
    // Takes the place of the copied model: what counts is that the engine's catalog changes while
    // another page covers this one.
    ASSERT_EQ(KessalEngine::instance().aiDownloadModel(kSmall), 0);
    control(R"({"advance_ms": 3500})");
    auto* list = page->findChild<ModelListView*>();
    const QModelIndex small = list->model()->index(0, 0);
    EXPECT_EQ(small.data(ModelListModel::StatusRole).toString(), "~269 MB");
    navigator->pop();
    EXPECT_TRUE(
        waitFor([&] { return small.data(ModelListModel::StatusRole).toString() == "Downloaded — tap to convert"; }));
    EXPECT_EQ(navigator->top()->content(), page);
}

TEST_F(AIModelsPageTest, WhileBootingTheSpinnerShowsAndTheBarsButtonsDoNothing) {
    // Uses pushPage and runs no event loop before the first checks, so the page is still booting
    // when they look at it.
    AIModelsPage* page = pushPage();
    QToolButton* chat = barButton(*page, "Open chat");
    QToolButton* refresh = barButton(*page, "Refresh");
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(refresh, nullptr);
    EXPECT_TRUE(page->findChild<AppSpinner*>()->isVisible());
    EXPECT_FALSE(chat->isEnabled());
    EXPECT_FALSE(refresh->isEnabled());
    chat->click();
    // A disabled button ignores click, so the stack still holds this page and the one beneath it.
    EXPECT_EQ(navigator->depth(), 2);

    ASSERT_TRUE(waitFor([page] { return !page->state().loading(); }));
    settle();
    EXPECT_FALSE(page->findChild<AppSpinner*>()->isVisible());
    ASSERT_TRUE(chat->isEnabled());
    EXPECT_TRUE(refresh->isEnabled());
    chat->click();
    settle();
    EXPECT_NE(top<AIChatPage>(), nullptr);
}

TEST_F(AIModelsPageTest, AFailedBootShowsWhyAndRetryListsTheModels) {
    auto files = std::make_shared<FailingFiles>();
    bool failing = true;
    files->fails = [&](const QString& operation, const QString& path) {
        return failing && operation == "mkpath" && path.endsWith("/models");
    };
    // Has to come before the page is pushed, since the boot creates the folder.
    folder.useFiles(files);
    AIModelsPage* page = openPage();
    ASSERT_EQ(page->state().phase(), AIModelsPageState::Phase::bootFailed);
    EXPECT_FALSE(page->findChild<AppSpinner*>()->isVisible());
    // If there were no error, the placeholder text would be looked for and not found, so the check
    // fails without reading an empty optional.
    EXPECT_TRUE(visibleLabel(*page, page->state().error().value_or("<none>")));
    EXPECT_FALSE(barButton(*page, "Refresh")->isEnabled());
    QPushButton* retry = pushButton(*page, "Retry");
    ASSERT_NE(retry, nullptr);
    ASSERT_TRUE(retry->isVisible());
    saveWidgetShot(host, "models_page_boot_failed");

    failing = false;
    retry->click();
    ASSERT_TRUE(waitFor([page] { return page->state().phase() == AIModelsPageState::Phase::ready; }));
    settle();
    auto* list = page->findChild<ModelListView*>();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->model()->rowCount(), 4);
}

TEST_F(AIModelsPageTest, ARunningDownloadShowsInItsRowWithoutOpeningTheSheet) {
    AIModelsPage* page = openPage();
    auto* list = page->findChild<ModelListView*>();
    control(R"({"clock": "manual"})");
    ASSERT_EQ(KessalEngine::instance().aiDownloadModel(kSmall), 0);
    control(R"({"advance_ms": 750})");
    const QModelIndex small = list->model()->index(0, 0);
    // A quarter of the download gives 0.25 × 6 = 1.5 files, so the second one is under way.
    // Nothing is clicked: the text must come from the page's own poll.
    EXPECT_TRUE(waitFor([&] { return small.data(ModelListModel::StatusRole).toString() == "Downloading 2 of 6…"; }));
    EXPECT_TRUE(small.data(ModelListModel::ActiveRole).toBool());
    EXPECT_FALSE(list->model()->index(1, 0).data(ModelListModel::ActiveRole).toBool());
    saveWidgetShot(host, "models_page_downloading");

    control(R"({"advance_ms": 3000})");
    EXPECT_TRUE(waitFor([&] { return !small.data(ModelListModel::ActiveRole).toBool(); }));
    EXPECT_EQ(small.data(ModelListModel::StatusRole).toString(), "~269 MB") << "the catalog waits for a refresh";
    // The engine already has the files although the page's catalog is old, so the conversion can
    // start. The refresh then takes the row from its size straight to the finished entity.
    ASSERT_EQ(KessalEngine::instance().aiConvertEntity(kSmall), 0);
    control(R"({"advance_ms": 2000})");
    barButton(*page, "Refresh")->click();
    EXPECT_EQ(small.data(ModelListModel::StatusRole).toString(), ".entity ready · Q4");
    saveWidgetShot(host, "models_page_converted");
}

TEST_F(AIModelsPageTest, TheErrorLineShowsAFailedRefreshUntilTheNextGoodOne) {
    AIModelsPage* page = openPage();
    QToolButton* refresh = barButton(*page, "Refresh");
    control(R"({"reply": {"KessalAIGetCatalogJSON": "not json"}})");
    refresh->click();
    settle();
    // Kept as a copy, because the state's error is gone by the time the label is looked for again.
    const QString error = page->state().error().value_or(QString());
    // An empty text could match any blank label, so the next check would mean nothing.
    ASSERT_FALSE(error.isEmpty());
    EXPECT_TRUE(visibleLabel(*page, error));
    EXPECT_EQ(page->findChild<ModelListView*>()->model()->rowCount(), 4) << "the list stays";

    // An empty array is a good reply: it clears the error and replaces the list, so the hint takes
    // its place.
    control(R"({"reply": {"KessalAIGetCatalogJSON": "[]"}})");
    refresh->click();
    settle();
    EXPECT_FALSE(visibleLabel(*page, error));
    EXPECT_TRUE(visibleLabel(*page, "No models — rebuild libkessalmvp and hot restart."));
    EXPECT_FALSE(page->findChild<ModelListView*>()->isVisible());
}

}  // namespace ai_models_page_test
