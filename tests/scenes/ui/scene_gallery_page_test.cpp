// The scene gallery over the stand-in engine: the catalog it reads once, the tiles, sections and count line, the
// search and chips, the list or grid by width, and opening a scene (the notice, the extraction, the runner, busy).

#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

#include "app/storage_error.h"
#include "scene_ui_window.h"
#include "scenes/ui/scene_filter_chip.h"
#include "scenes/ui/scene_gallery_page.h"
#include "scenes/ui/scene_gallery_tile.h"
#include "scenes/ui/scene_runner_page.h"
#include "scenes/ui/scene_tile_grid.h"
#include "support/screen_fit.h"
#include "support/widget_shot.h"

namespace {

// A catalog reply of that many JSON scenes.
std::string catalogReply(int rows) {
    // Starts as an explicit array, so that zero rows would give "[]"; a default json value would
    // dump as "null".
    nlohmann::json reply = nlohmann::json::array();
    for (int index = 1; index <= rows; ++index) {
        reply.push_back({{"index", index}, {"title", "Scene " + std::to_string(index)}, {"kind", "json"}});
    }
    return reply.dump();
}

// Fixture for the gallery on top of the shared scene window, which provides the host, the
// navigator and the notice. A test opens the page with the app's services or with recording ones,
// acts on its widgets, and looks tiles, chips and labels up again after each change instead of
// keeping old pointers.
class SceneGalleryPageTest : public SceneUiTest {
protected:
    // The arguments the page passed to the runner factory, kept for comparison.
    struct Opened {
        std::int32_t index;
        QString title;
        QString scenesDir;
    };

    SceneGalleryPage& openGallery(SceneGalleryServices services = SceneGalleryServices::app()) {
        auto* page = new SceneGalleryPage(std::move(services));
        navigator->push(RouteKind::Page, page, AppNavigator::Transition::None, "sceneGallery");
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        return *page;
    }

    // Services that record what was opened and push a plain page as the runner.
    SceneGalleryServices recording(std::function<QString()> extract = [] { return QStringLiteral("/saved/scenes"); }) {
        return {.extractScenes = std::move(extract),
                .makeRunner = [this](std::int32_t index, const QString& title, const QString& dir) -> QWidget* {
                    // Recorded when the page asks for its runner, so an entry in the list means
                    // that the extraction before it had succeeded.
                    opened.push_back({index, title, dir});
                    return new QLabel("runner");
                }};
    }

    static void settleLayout() {
        // Handling one layout request can post further ones to nested widgets, so several rounds
        // run before geometry is read.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    static QList<SceneGalleryTile*> tiles(const SceneGalleryPage& page) {
        return page.findChildren<SceneGalleryTile*>();
    }

    // The titles come in the order of the widget tree, so comparing the list also checks the order
    // of the tiles.
    static QStringList tileTitles(const SceneGalleryPage& page) {
        QStringList titles;
        for (const SceneGalleryTile* tile : tiles(page)) {
            titles << tile->entry().title;
        }
        return titles;
    }

    // Returns the first tile with exactly this title. A miss records a failure and returns null,
    // which tells a wrong title apart from a wrong result.
    static SceneGalleryTile* tile(const SceneGalleryPage& page, const QString& title) {
        for (SceneGalleryTile* candidate : tiles(page)) {
            if (candidate->entry().title == title) {
                return candidate;
            }
        }
        ADD_FAILURE() << "no tile " << title.toStdString();
        return nullptr;
    }

    static bool showsText(const SceneGalleryPage& page, const QString& text) {
        for (const QLabel* label : page.findChildren<QLabel*>()) {
            // isVisible() needs the page and every widget around the label to be shown as well, so
            // a label in a hidden section does not count.
            if (label->text() == text && label->isVisible()) {
                return true;
            }
        }
        return false;
    }

    static QString countLine(const SceneGalleryPage& page) {
        for (const QLabel* label : page.findChildren<QLabel*>()) {
            // Found by the fixed middle part of the text, since the numbers on both sides change.
            // Without such a label the result is an empty string.
            if (label->text().contains(QString::fromUtf8(" shown · "))) {
                return label->text();
            }
        }
        return {};
    }

    static SceneFilterChip* chip(const SceneGalleryPage& page, const QString& label) {
        for (SceneFilterChip* candidate : page.findChildren<SceneFilterChip*>()) {
            if (candidate->text() == label) {
                return candidate;
            }
        }
        ADD_FAILURE() << "no chip " << label.toStdString();
        return nullptr;
    }

    std::vector<Opened> opened;
};

TEST_F(SceneGalleryPageTest, TheEnginesCatalogIsShownWhenItHasRowsAndWarnedAboutWhenTheyAreNot29) {
    const struct {
        const char* name;
        std::optional<std::string> reply;
        int tiles;
        std::optional<QString> warning;
    } cases[] = {
        {"no rows", "[]", 31, std::nullopt},
        {"the stand-in's own 29 rows", std::nullopt, 31, std::nullopt},
        {"30 rows", catalogReply(30), 32,
         "Native engine catalog (30 scenes) differs from app assets (29). Rebuild libkessalmvp."},
        {"not JSON", "scenes?", 31, std::nullopt},
        {"a malformed row", R"([{"index": 7.5, "title": "X"}])", 31, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's forced reply, which would otherwise feed this page as well.
        standin::reset();
        if (c.reply) {
            // The catalog travels as a string inside the control JSON, so even text that is not
            // JSON, such as "scenes?", can be given as the export's reply.
            ASSERT_EQ(standin::control(nlohmann::json{{"reply", {{"KessalGetSceneCatalogJSON", *c.reply}}}}.dump()), 0);
        }
        SceneGalleryPage& page = openGallery();
        EXPECT_EQ(static_cast<int>(tiles(page).size()), c.tiles);
        // Both sides are optional, so this also checks that no warning exists where none is
        // expected.
        EXPECT_EQ(page.catalogWarning(), c.warning);
        if (c.warning) {
            EXPECT_TRUE(showsText(page, *c.warning));
        }
        // The second number leaves out the two planned generators: 32 tiles read as "32 shown · 30
        // embedded demos".
        EXPECT_EQ(countLine(page), QString::fromUtf8("%1 shown · %2 embedded demos").arg(c.tiles).arg(c.tiles - 2));
        navigator->pop();
        runPostedWork();
    }
    // Read once, when the page was first shown.
    EXPECT_EQ(standin::callCount("KessalGetSceneCatalogJSON"), 1);
}

TEST_F(SceneGalleryPageTest, TheBuiltInsAndThePlannedGeneratorsFillTwoSectionsUntilSomethingNarrowsThem) {
    SceneGalleryPage& page = openGallery();
    ASSERT_EQ(tiles(page).size(), 31U);
    EXPECT_TRUE(showsText(page, "Embedded local scenes"));
    EXPECT_TRUE(showsText(page, "Coming later"));
    EXPECT_EQ(countLine(page), QString::fromUtf8("31 shown · 29 embedded demos"));
    EXPECT_TRUE(chip(page, "All")->selected());

    auto* search = page.findChild<QLineEdit*>();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->placeholderText(), QString::fromUtf8("Search scenes…"));
    QTest::keyClicks(search, "soon");
    // Neither title contains "soon", so the search must look at more than titles.
    EXPECT_EQ(tileTitles(page), (QStringList{"Local scene generator", "LLM & Ollama scenes"}));
    EXPECT_FALSE(showsText(page, "Embedded local scenes"));
    EXPECT_FALSE(showsText(page, "Coming later"));
    // Only the first number follows the search; the second remains the size of the embedded
    // catalog.
    EXPECT_EQ(countLine(page), QString::fromUtf8("2 shown · 29 embedded demos"));

    search->setText("json");
    // Not only embedded scenes match: a planned generator whose title lacks "json" is among the
    // 27.
    EXPECT_EQ(tiles(page).size(), 27U);
    EXPECT_TRUE(tileTitles(page).contains("LLM & Ollama scenes"));

    search->setText("no such scene");
    EXPECT_TRUE(tiles(page).empty());
    EXPECT_TRUE(showsText(page, "No scenes match your search."));
    EXPECT_EQ(countLine(page), QString::fromUtf8("0 shown · 29 embedded demos"));
    // The search field and the chips have to stay when nothing matches, or there would be no way
    // back to the full list.
    EXPECT_TRUE(search->isVisible());
    EXPECT_TRUE(chip(page, "Go")->isVisible());

    search->clear();
    EXPECT_EQ(tiles(page).size(), 31U);
    EXPECT_TRUE(showsText(page, "Coming later"));

    // A chip narrows to one untitled section; tapping the selected chip keeps it.
    for (int taps = 0; taps < 2; ++taps) {
        QTest::mouseClick(chip(page, "Go"), Qt::LeftButton);
        EXPECT_EQ(page.filter(), SceneGalleryFilter::go);
        EXPECT_TRUE(chip(page, "Go")->selected());
        EXPECT_FALSE(chip(page, "All")->selected());
        EXPECT_EQ(tileTitles(page), (QStringList{"Planet Stress (Go)", "Planet Physics (Go)", "Physics Lab (Go)"}));
        EXPECT_FALSE(showsText(page, "Embedded local scenes"));
    }
    QTest::mouseClick(chip(page, "Coming soon"), Qt::LeftButton);
    EXPECT_EQ(tiles(page).size(), 2U);
    QTest::mouseClick(chip(page, "Embedded"), Qt::LeftButton);
    // All 29 embedded scenes are shown, yet without the section title: a chosen chip drops it even
    // when the whole section remains.
    EXPECT_EQ(tiles(page).size(), 29U);
    EXPECT_FALSE(showsText(page, "Embedded local scenes"));
}

TEST_F(SceneGalleryPageTest, TheWindowWidthChoosesCompactTilesOrAGridOfTwoOrThreeColumns) {
    const AppLookForScreens look;
    SceneGalleryPage& page = openGallery();
    // The widths sit on both sides of each limit: 719 is still the compact list and 720 has two
    // columns; 1099 has two and 1100 three. No column count means that no grid is expected.
    const struct {
        int width;
        std::optional<int> columns;
    } cases[] = {{440, std::nullopt}, {719, std::nullopt}, {720, 2}, {1099, 2}, {1100, 3}, {1200, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        host.resize(c.width, 720);
        // Geometry is valid only after the layouts have run for the new width.
        settleLayout();
        // Looked up anew for each width, because switching between list and grid changes which
        // grids exist.
        const QList<SceneTileGrid*> grids = page.findChildren<SceneTileGrid*>();
        const QList<SceneGalleryTile*> shown = tiles(page);
        ASSERT_EQ(shown.size(), 31U);
        EXPECT_EQ(widgetsPastRightEdge(host), QStringList());
        saveWidgetShot(host, QStringLiteral("scene_gallery_%1").arg(c.width));
        if (!c.columns) {
            EXPECT_TRUE(grids.empty());
            for (const SceneGalleryTile* tile : shown) {
                EXPECT_TRUE(tile->compact());
            }
            // One under the other, 8 apart.
            const QRect first = tile(page, "Planet Stress (Go)")->geometry();
            const QRect second = tile(page, "Planet Physics (Go)")->geometry();
            // QRect::bottom() is the last row inside, hence the extra 1: a tile ending at row 99
            // and the next starting at 108 are 108 - 99 - 1 = 8 apart.
            EXPECT_EQ(second.top() - first.bottom() - 1, 8);
            EXPECT_EQ(second.left(), first.left());
            continue;
        }
        // One grid for each of the two sections.
        ASSERT_EQ(grids.size(), 2U);
        for (const SceneTileGrid* grid : grids) {
            EXPECT_EQ(grid->columns(), *c.columns);
        }
        for (const SceneGalleryTile* tile : shown) {
            EXPECT_FALSE(tile->compact());
        }
        // The first row holds that many tiles side by side, 12 apart, each 2.35 times as wide as high.
        const QRect first = tile(page, "Planet Stress (Go)")->geometry();
        const QRect second = tile(page, "Planet Physics (Go)")->geometry();
        // The tile that opens the second row is the third scene with two columns and the fourth
        // with three.
        const QRect nextRow = tile(page, *c.columns == 2 ? "Physics Lab (Go)" : "Planet (JSON radial)")->geometry();
        EXPECT_EQ(second.top(), first.top());
        EXPECT_EQ(second.left() - first.right() - 1, 12);
        EXPECT_EQ(nextRow.left(), first.left());
        EXPECT_EQ(nextRow.top() - first.bottom() - 1, 12);
        // Sizes are whole pixels, so the ratio is only close: a width of 350 goes with a height of
        // 149, which gives 2.349.
        EXPECT_NEAR(static_cast<double>(first.width()) / first.height(), 2.35, 0.05);
    }
}

TEST_F(SceneGalleryPageTest, APlannedGeneratorsTileOnlyShowsItsNotice) {
    SceneGalleryPage& page = openGallery(recording());
    for (const char* title : {"Local scene generator", "LLM & Ollama scenes"}) {
        QTest::mouseClick(tile(page, title), Qt::LeftButton);
        EXPECT_EQ(notice(), QString(title) + " is not available yet.");
        // The message is an ordinary notice, not one marked as an error.
        EXPECT_FALSE(host.controller().current()->error);
        EXPECT_FALSE(page.busy());
        EXPECT_FALSE(page.findChild<QProgressBar*>()->isVisible());
    }
    EXPECT_TRUE(opened.empty());
    // The base page and the gallery; no runner was pushed.
    EXPECT_EQ(navigator->depth(), 2);
}

TEST_F(SceneGalleryPageTest, OpeningASceneExtractsPushesTheRunnerAndIgnoresTapsUntilItIsPopped) {
    int extractions = 0;
    SceneGalleryPage& page = openGallery(recording([&extractions] {
        ++extractions;
        return QStringLiteral("/saved/scenes");
    }));
    QTest::mouseClick(tile(page, "Simple Car"), Qt::LeftButton);
    // Asserted, because the next lines read opened[0].
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened[0].index, 5);
    EXPECT_EQ(opened[0].title, "Simple Car");
    EXPECT_EQ(opened[0].scenesDir, "/saved/scenes");
    EXPECT_EQ(navigator->depth(), 3);
    EXPECT_TRUE(page.busy());

    // A second tap while the runner is on its way in (or open) starts nothing: one extraction, one runner.
    page.openEntry(page.catalog()[7]);
    page.openEntry(page.catalog().back());
    EXPECT_EQ(extractions, 1);
    EXPECT_EQ(opened.size(), 1U);
    EXPECT_EQ(navigator->depth(), 3);
    // An ignored tap is silent: it leaves no notice either.
    EXPECT_TRUE(notice().isEmpty());

    navigator->pop();
    // The page learns of the pop later, through the event loop, so busy is waited for and not read
    // at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.busy(); }, kWaitMs));
    EXPECT_FALSE(page.findChild<QProgressBar*>()->isVisible());
    QTest::mouseClick(tile(page, "Jenga Tower"), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2U);
    EXPECT_EQ(opened[1].index, 16);
}

TEST_F(SceneGalleryPageTest, AFailedExtractionShowsItsErrorInRedUntilTheNextOpenStarts) {
    // Captured by reference, so the same page can fail first and succeed on the second try.
    bool failing = true;
    SceneGalleryPage& page = openGallery(recording([&failing] {
        if (failing) {
            throw StorageError("Could not write the scene files", "/saved/scenes");
        }
        return QStringLiteral("/saved/scenes");
    }));
    QTest::mouseClick(tile(page, "Simple Car"), Qt::LeftButton);
    EXPECT_EQ(page.errorText(), "Could not write the scene files");
    EXPECT_TRUE(showsText(page, "Could not write the scene files"));
    // A failure must end the busy state too; otherwise the page would ignore the retry below.
    EXPECT_FALSE(page.busy());
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(navigator->depth(), 2);

    failing = false;
    QTest::mouseClick(tile(page, "Simple Car"), Qt::LeftButton);
    // The old message goes away with the new attempt, without a separate action to dismiss it.
    EXPECT_TRUE(page.errorText().isEmpty());
    EXPECT_FALSE(showsText(page, "Could not write the scene files"));
    EXPECT_EQ(opened.size(), 1U);
}

// Uses no fixture, because the colours come from a plain function of the tag and the availability.
TEST(SceneTagChipColors, EachTagHasItsColoursAndDimsOnAnUnavailableTileButComingSoon) {
    // Colours are written as ARGB. On an unavailable tile "Local gen" has a block alpha of 0x80,
    // about half, while "Coming soon" keeps a full 0xFF block. The last row covers a tag outside
    // the known ones, which gets the neutral colours.
    const struct {
        const char* tag;
        bool unavailable;
        QColor block;
        QColor ink;
    } cases[] = {
        {"Embedded", false, QColor::fromRgba(0xFF1E3A5F), QColor::fromRgba(0xFF7DD3FC)},
        {"Go", false, QColor::fromRgba(0xFF2D3B1E), QColor::fromRgba(0xFFBEF264)},
        {"JSON", false, QColor::fromRgba(0xFF3B2F1E), QColor::fromRgba(0xFFFCD34D)},
        {"Coming soon", true, QColor::fromRgba(0xFF2A2535), QColor::fromRgba(0x8AFFFFFF)},
        {"Local gen", true, QColor::fromRgba(0x802A3548), QColor::fromRgba(0xB3A5B4FC)},
        {"LLM / Ollama", false, QColor::fromRgba(0xFF352A48), QColor::fromRgba(0xFFD8B4FE)},
        {"Something else", false, QColor::fromRgba(0xFF252A35), QColor::fromRgba(0xB3FFFFFF)},
    };
    for (const auto& c : cases) {
        const SceneTagColors colours = sceneTagChipColors(c.tag, c.unavailable);
        // QColor::rgb() leaves the transparency out, so alpha needs its own check.
        EXPECT_EQ(colours.block.rgb(), c.block.rgb()) << c.tag;
        // The tolerance allows for rounding between a fraction and a byte: 0x80 is 128 / 255 =
        // 0.502, which still matches an alpha given as 0.5.
        EXPECT_NEAR(colours.block.alphaF(), c.block.alphaF(), 0.01) << c.tag;
        EXPECT_EQ(colours.ink.rgb(), c.ink.rgb()) << c.tag;
        EXPECT_NEAR(colours.ink.alphaF(), c.ink.alphaF(), 0.01) << c.tag;
    }
}

}  // namespace
