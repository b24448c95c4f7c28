// The retrieval panels and sheets at a wide and a narrow window: nothing reaches past the window's right edge.
// With ZZ_SHOT_DIR set, each screen is also saved as a picture.

#include <QVBoxLayout>

#include "base/app_palette.h"
#include "base/kessal_json.h"
#include "chat/ui/library_chunks_model.h"
#include "chat/ui/library_chunks_sheet.h"
#include "chat/ui/rag_chunks_panel.h"
#include "chat/ui/rag_chunks_sheet.h"
#include "chat/ui/rag_sheet_list.h"
#include "rag_list_reading.h"
#include "rag_ui_window.h"
#include "support/screen_fit.h"
#include "support/widget_shot.h"

namespace {

// The test parameter is the window's width in pixels.
class RagScreensTest : public RagUiTest, public ::testing::WithParamInterface<int> {
    AppLookForScreens m_look;
};

// One hit has a text long enough to wrap at both widths, one is short, and one has only a score,
// so missing fields are laid out too.
KessalJson sampleHits() {
    return KessalJson::parse(R"([
      {"source":"field-notes/echo-habitats.md","score":0.8123,
       "text":"Echoes nest near warm vents on the night side. Their shells keep heat for hours, so a swarm can cross a frozen basin before dawn without losing a single member of the party."},
      {"source":"guide.txt","score":0.51,"text":"Magnets pull echoes within twelve metres."},
      {"score":0.2}
    ])");
}

// A chat page in small: the page colour behind one panel of each lane.
QWidget* panelsPage() {
    // The page is made without a parent; the test hands it to the navigator when it pushes it.
    auto* page = new QWidget;
    // The style sheet below selects by this name, so the background applies to the page alone and
    // is not passed on to the panels inside it.
    page->setObjectName("ragPage");
    page->setStyleSheet(QString("#ragPage { background: %1; }").arg(AppColors::css(QColor::fromRgb(0xFF0A0E14))));
    auto* column = new QVBoxLayout(page);
    column->addWidget(new RagChunksPanel(sampleHits(), RetrievalLane::library, true));
    column->addWidget(new RagChunksPanel(sampleHits(), RetrievalLane::thread, false));
    // Takes up the spare height, so the panels keep their natural size at the top of the page.
    column->addStretch(1);
    return page;
}

TEST_P(RagScreensTest, PanelsAndSheetsFitTheWindow) {
    const int width = GetParam();
    // Replaces the fixture's default size before anything is opened, so every screen is laid out
    // at the tested width from the start.
    host.resize(width, 800);
    const QString size = QString::number(width);
    // Settles first, so that widths are measured and the picture is taken after the layout is
    // done. The width is part of the picture's name, which keeps the two runs from overwriting
    // each other.
    const auto look = [&](const QString& name) {
        settle();
        EXPECT_EQ(widgetsPastRightEdge(host), QStringList()) << name.toStdString();
        saveWidgetShot(host, "rag_" + name + "_" + size);
    };

    // This page stays on the navigator for the rest of the test, and the sheets open above it.
    navigator->push(RouteKind::Page, panelsPage(), AppNavigator::Transition::None);
    look("panels");

    showRagHitsSheet(page, sampleHits(), RetrievalLane::thread,
                     retrieval_rules::chromeHitsSubtitle(RetrievalLane::thread));
    look("hits_sheet");
    // Each sheet is popped before the next is opened, so the lookup by type further down finds the
    // new sheet and not an old one.
    navigator->pop();

    // The rows of "b.txt" are split by one of "A.md", so the sheet has to gather them by document.
    TempSaveFolder::writeText(folder.path("models/rag/projects/lib_1/rows.jsonl"),
                              "{\"source\":\"b.txt\",\"text\":\"Bravo\",\"row_id\":\"r2\",\"source_row\":0}\n"
                              "{\"source\":\"A.md\",\"text\":\"Alpha chunk, long enough to wrap onto a second line "
                              "when the sheet is narrow.\",\"row_id\":\"r1\"}\n"
                              "{\"source\":\"b.txt\",\"text\":\"Bravo two\",\"source_row\":1}\n");
    showLibraryChunksSheet(page, QString("lib_1"), "Field notes");
    ASSERT_TRUE(waitFor([this] { return top<LibraryChunksSheet>() != nullptr; }));
    settle();
    // The documents are sorted, so row 1 is "b.txt" although it comes first in the file. Opening
    // it puts its two chunks into the picture.
    ASSERT_TRUE(clickRagListRow(*top<LibraryChunksSheet>()->list(), 1));
    look("library_sheet");
    navigator->pop();

    // Overwrites the same rows file with a byte that is not valid UTF-8. The sheet reads the file
    // each time it is opened, so this one shows the read failure in place of a list.
    TempSaveFolder::writeText(folder.path("models/rag/projects/lib_1/rows.jsonl"), "{\"text\":\"\xFF\"}\n");
    showLibraryChunksSheet(page, QString("lib_1"), "Field notes");
    ASSERT_TRUE(waitFor([this] { return top<LibraryChunksSheet>() != nullptr; }));
    look("library_sheet_failure");
}

// Runs the whole sequence twice, once at 1280 pixels and once at 440.
INSTANTIATE_TEST_SUITE_P(WideAndNarrow, RagScreensTest, ::testing::Values(1280, 440));

}  // namespace
