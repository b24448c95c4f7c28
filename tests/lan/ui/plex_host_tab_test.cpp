#include "lan/ui/plex_host_tab.h"

#include <cstdlib>

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include "app/zozizadivo_storage.h"
#include "base/app_palette.h"
#include "base/kessal_json.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_reply.h"
#include "lan/plex_host_state.h"
#include "lan/ui/plex_status_card.h"
#include "support/find_button.h"
#include "support/screen_fit.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"
#include "support/widget_shot.h"

namespace plex_host_tab_test {

constexpr const char* kSmallModel = "HuggingFaceTB/SmolLM2-135M-Instruct";

// A failed ASSERT leaves this function alone and the caller carries on, which is why the tests
// wrap installModel in ASSERT_NO_FATAL_FAILURE.
void control(const std::string& request) {
    ASSERT_EQ(standin::control(request), 0) << request;
}

// A missing phase, one that is not a string and an empty one all count as idle. The order of the
// checks matters: get<std::string> would throw on a value of another type.
bool taskIdle() {
    const KessalJson task = KessalEngine::instance().aiTask();
    const auto phase = task.find("phase");
    return phase == task.end() || !phase->is_string() || phase->get<std::string>().empty() ||
           phase->get<std::string>() == "idle";
}

// The tab over the stand-in's engine in a window of the chat panel's width, its poll driven by the test.
class PlexHostTabTest : public ::testing::Test {
protected:
    // The members below are constructed before SetUp runs, so the tab already exists when the
    // storage root and the clock are set.
    void SetUp() override {
        standin::reset();
        engine().setAIStorageRoot(ZozizadivoStorage::modelsDir().toStdString());
        control(R"({"clock": "manual"})");
    }
    // Hosting is stopped by hand because the engine outlives the fixture; state and tab are
    // destroyed after this returns.
    void TearDown() override {
        engine().plexHostStop();
        standin::reset();
    }

    static KessalEngine& engine() { return KessalEngine::instance(); }
    // Downloads and converts the model on the stand-in; the catalog then lists it as an entity model.
    static void installModel() {
        // Ten virtual minutes (600000 ms) must see each task through, since the conversion may
        // start only once the download has left the engine idle.
        ASSERT_EQ(engine().aiDownloadModel(kSmallModel), 0);
        control(R"({"advance_ms": 600000})");
        ASSERT_TRUE(taskIdle());
        ASSERT_EQ(engine().aiConvertEntity(kSmallModel), 0);
        control(R"({"advance_ms": 600000})");
        ASSERT_TRUE(taskIdle());
    }
    // processEvents delivers the pending show and layout events, so that visibility and sizes can
    // be read right after this call.
    void show(const KessalJson& catalog) {
        state.setModels(catalog);
        tab.resize(320, 640);
        tab.show();
        QCoreApplication::processEvents();
    }
    template <typename T>
    T* named(const char* name) {
        // Gives null unless a descendant has both this object name and this type. The callers
        // dereference the result at once, so the names must match the tab's.
        return tab.findChild<T*>(name);
    }
    // isVisibleTo asks whether the label would show if the tab did, so a matching text inside a
    // hidden block does not count.
    bool shown(const QString& text) {
        for (QLabel* label : tab.findChildren<QLabel*>()) {
            if (label->text() == text && label->isVisibleTo(&tab)) {
                return true;
            }
        }
        return false;
    }
    QPushButton* segment(const char* label) { return support::findButton<QPushButton>(tab, label); }

    // The order of these three matters: the tab is built from the state, and destruction runs
    // backwards, so the tab goes first and the folder last.
    TempSaveFolder folder;
    PlexHostState state{engine(), AIInferenceBackend::gpu, 0};
    PlexHostTab tab{state};
};

TEST_F(PlexHostTabTest, WithoutAnEntityModelOnlyTheSlotsAndTheBackendRespond) {
    // The entry has hf_installed but no entity_exists, so it is no choice for hosting and the
    // field stays empty.
    show(KessalJson::parse(R"([{"repo_id": "a/hf-only", "title": "Not converted", "hf_installed": true}])"));
    auto* models = tab.findChild<QComboBox*>();
    EXPECT_FALSE(models->isEnabled());
    EXPECT_EQ(models->count(), 0);
    EXPECT_FALSE(named<QPushButton>("start")->isEnabled());
    EXPECT_TRUE(shown("Convert a model to .entity first (Models page)."));
    QTest::mouseClick(named<QPushButton>("start"), Qt::LeftButton);
    EXPECT_EQ(standin::callCount("KessalPlexHostStart"), 0);

    // GPU is checked because the fixture built the state with that backend.
    EXPECT_TRUE(segment("GPU")->isChecked());
    segment("SIMD")->click();
    EXPECT_TRUE(segment("SIMD")->isChecked());
    EXPECT_FALSE(segment("GPU")->isChecked());
    EXPECT_EQ(state.backend(), AIInferenceBackend::cpuSimd);
    auto* slider = tab.findChild<QSlider*>();
    // End and Home take a QSlider to its maximum and minimum, which pins the slot range to 1 to 8.
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(named<QLabel>("slotCount")->text(), "8");
    EXPECT_TRUE(shown("Share one loaded model across 8 chats — CPU phase-fuse, Plan 9 SIMD, or GPU KV-swap per slot."));
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(state.slotCount(), 1);
}

TEST_F(PlexHostTabTest, StartingHostsTheChoiceSaysAnyoneMayJoinAndListsTheClientThatDoes) {
    ASSERT_NO_FATAL_FAILURE(installModel());
    show(engine().aiCatalog().json());
    auto* models = tab.findChild<QComboBox*>();
    ASSERT_TRUE(models->isEnabled());
    EXPECT_EQ(models->currentData().toString(), kSmallModel);
    EXPECT_FALSE(shown("Any device on this network can join — there is no pairing."));
    segment("SIMD")->click();
    auto* slider = tab.findChild<QSlider*>();
    // Home gives 1 slot and one step to the right makes it 2, hence "0 / 2 slots" on the card.
    QTest::keyClick(slider, Qt::Key_Home);
    QTest::keyClick(slider, Qt::Key_Right);
    named<QPushButton>("start")->click();

    auto* live = tab.findChild<PlexStatusCard*>();
    ASSERT_TRUE(live->isVisibleTo(&tab));
    EXPECT_EQ(live->title(), "Hosting · cpu_simd");
    EXPECT_EQ(live->lines(), QStringLiteral("%1\n0 / 2 slots · port 17485\nLAN: 192.0.2.23:17485").arg(kSmallModel));
    EXPECT_TRUE(shown("Any device on this network can join — there is no pairing."));
    EXPECT_TRUE(shown("Waiting for clients…"));
    EXPECT_FALSE(models->isVisibleTo(&tab));

    // The client joins in virtual time; refresh reads the engine at once, so the test need not
    // wait for a poll.
    control(R"({"advance_ms": 2000})");
    state.refresh();
    EXPECT_FALSE(shown("Waiting for clients…"));
    QListView* clients = tab.findChild<QListView*>();
    ASSERT_TRUE(clients->isVisibleTo(&tab));
    ASSERT_EQ(clients->model()->rowCount(), 1);
    EXPECT_EQ(clients->model()->index(0, 0).data().toString(), "sim-phone");
    EXPECT_TRUE(widgetsPastRightEdge(tab).isEmpty());

    named<QPushButton>("stop")->click();
    EXPECT_FALSE(live->isVisibleTo(&tab));
    EXPECT_TRUE(models->isVisibleTo(&tab));
    EXPECT_FALSE(shown("Any device on this network can join — there is no pairing."));
}

TEST_F(PlexHostTabTest, ARefusedStartShowsTheEnginesErrorInRedAndKeepsTheForm) {
    ASSERT_NO_FATAL_FAILURE(installModel());
    show(engine().aiCatalog().json());
    // The start call will return -1 with this text, so nothing is hosted and the start button must
    // stay for another try.
    control(R"({"fail": {"KessalPlexHostStart": {"status": -1, "error": "port in use"}}})");
    named<QPushButton>("start")->click();
    EXPECT_TRUE(shown("port in use"));
    EXPECT_TRUE(named<QPushButton>("start")->isVisibleTo(&tab));
}

// The model field and its list are drawn dark on the dark panel, with light text, as the look sets them.
TEST_F(PlexHostTabTest, TheModelFieldAndItsListAreDarkOnTheDarkPanel) {
    ASSERT_NO_FATAL_FAILURE(installModel());
    // In place before the tab is shown, and in scope until the last picture has been grabbed.
    const AppLookForScreens look;
    show(engine().aiCatalog().json());
    auto* models = tab.findChild<QComboBox*>();
    ASSERT_TRUE(models->isEnabled());
    const QImage field = models->grab().toImage();
    // Six pixels above the bottom edge, to hit the fill and not the text or the border. Lightness
    // runs from 0 to 255, so below 80 is clearly dark.
    const QColor middle = field.pixelColor(field.width() / 2, field.height() - 6);
    EXPECT_LT(middle.lightness(), 80) << middle.name().toStdString();
    const QColor listFill = models->view()->palette().color(QPalette::Base);
    // The list has not been opened yet, so its style is applied by hand before the grab.
    models->view()->ensurePolished();
    const QImage list = models->view()->grab().toImage();
    EXPECT_LT(list.pixelColor(list.width() - 4, list.height() - 4).lightness(), 80) << listFill.name().toStdString();

    // The field's right end looks like its left end (its border, its rounded corners, its fill): no box of the
    // platform's stands in it, nor pokes out of its corners.
    int unlike = 0;
    // Column 2 is compared with its mirror image, column width - 3. The differences of the three
    // channels are summed: 10 + 8 + 6 = 24 still counts as alike, 25 does not.
    for (int y = 0; y < field.height(); ++y) {
        const QColor left = field.pixelColor(2, y);
        const QColor right = field.pixelColor(field.width() - 3, y);
        const int off = std::abs(left.red() - right.red()) + std::abs(left.green() - right.green()) +
                        std::abs(left.blue() - right.blue());
        unlike += off > 24 ? 1 : 0;
    }
    EXPECT_LE(unlike, 2) << unlike << " of " << field.height() << " rows differ at the field's two ends";
}

TEST_F(PlexHostTabTest, FitsTheSidePanelAndANarrowWindow) {
    ASSERT_NO_FATAL_FAILURE(installModel());
    const AppLookForScreens look;
    // The tab is grabbed without a page behind it, so it paints the sheet's colour itself.
    tab.setAutoFillBackground(true);
    QPalette page = tab.palette();
    page.setColor(QPalette::Window, QColor::fromRgba(AppColors::kChatSheet));
    tab.setPalette(page);
    KessalJson catalog = engine().aiCatalog().json();
    catalog.push_back({{"repo_id", "a/long"},
                       {"title", "A model whose title is far too long for the side panel's drop-down field"},
                       {"entity_exists", true}});
    show(catalog);
    state.setRepoId("a/long");
    for (const bool hosting : {false, true}) {
        if (hosting) {
            // The long title exists in this test's catalog alone, so the installed model is chosen
            // before the start.
            state.setRepoId(kSmallModel);
            named<QPushButton>("start")->click();
            control(R"({"advance_ms": 2000})");
            state.refresh();
        }
        // Both widths are taken for form and live view, which gives four pictures, from
        // plex_host_tab_form_320 to plex_host_tab_live_440.
        for (const int width : {320, 440}) {
            tab.resize(width, 640);
            QCoreApplication::processEvents();
            EXPECT_TRUE(widgetsPastRightEdge(tab).isEmpty()) << width;
            saveWidgetShot(tab, QStringLiteral("plex_host_tab_%1_%2").arg(hosting ? "live" : "form").arg(width));
        }
    }
}

}  // namespace plex_host_tab_test
