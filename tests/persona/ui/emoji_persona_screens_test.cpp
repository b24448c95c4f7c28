// The persona picker, chip and preview at a wide and a narrow window in the application's look: nothing reaches
// past the window's right edge. With ZZ_SHOT_DIR set, each screen is also saved as a picture.

#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "base/app_palette.h"
#include "emoji_persona_fixture.h"
#include "persona/emoji_persona_picker_rules.h"
#include "persona/ui/emoji_persona_chip.h"
#include "persona/ui/emoji_persona_grid_view.h"
#include "persona/ui/emoji_persona_picker_page.h"
#include "persona/ui/emoji_persona_preview.h"
#include "support/screen_fit.h"
#include "support/widget_shot.h"

namespace emoji_persona_screens_test {

class EmojiPersonaScreensTest : public emoji_persona_fixture::EmojiPersonaTest,
                                public ::testing::WithParamInterface<int> {
protected:
    void look(const QString& name) {
        waitForAnimations(navigator);
        QCoreApplication::processEvents();
        // The quick-pick row scrolls sideways: its tiles may lie past the edge, the row itself may not.
        QStringList past = widgetsPastRightEdge(navigator);
        past.removeAll("EmojiPickTile");
        EXPECT_EQ(past, QStringList()) << name.toStdString();
        saveWidgetShot(navigator, "persona_" + name + "_" + QString::number(GetParam()));
    }

    AppLookForScreens m_look;
};

TEST_P(EmojiPersonaScreensTest, EveryPersonaScreenFitsTheWindow) {
    navigator.resize(GetParam(), 800);
    setCapturedIds("[1, 3, 6]");

    showEmojiPersonaPicker(home, persona(6));
    look("picker");
    // Four tiles to a row.
    auto* grid = navigator.top()->content()->findChild<EmojiPersonaGridView*>();
    for (int row = 1; row < 4; ++row) {
        EXPECT_EQ(grid->tileRect(row).top(), grid->tileRect(0).top()) << row;
        EXPECT_GT(grid->tileRect(row).left(), grid->tileRect(row - 1).right()) << row;
    }
    EXPECT_GT(grid->tileRect(4).top(), grid->tileRect(0).bottom());
    EXPECT_EQ(grid->tileRect(4).left(), grid->tileRect(0).left());
    navigator.pop();

    auto* sheet = new QWidget;
    QPalette page = sheet->palette();
    page.setColor(QPalette::Window, QColor::fromRgba(AppColors::kChatPage));
    sheet->setPalette(page);
    sheet->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(sheet);
    column->addWidget(new EmojiPersonaChip(nullptr, [] {}));
    column->addWidget(new EmojiPersonaChip(
        persona(8), [] {}, [] {}));
    column->addWidget(new EmojiPersonaChip(
        persona(7), [] {}, [] {}));
    column->addWidget(new EmojiPersonaPreview(persona(6), emoji_persona_picker_rules::kPreviewHint));
    column->addWidget(new EmojiPersonaPreview(persona(7), emoji_persona_picker_rules::kPreviewHint));
    column->addStretch(1);
    navigator.push(RouteKind::Page, sheet, AppNavigator::Transition::None);
    look("chips");
}

INSTANTIATE_TEST_SUITE_P(Widths, EmojiPersonaScreensTest, ::testing::Values(1280, 440));

}  // namespace emoji_persona_screens_test
