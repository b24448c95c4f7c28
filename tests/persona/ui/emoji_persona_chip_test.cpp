// The persona chip (its texts, its Test button, what a tap runs, a long name on one line) and the persona preview.

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "emoji_persona_fixture.h"
#include "persona/emoji_persona_picker_rules.h"
#include "persona/ui/emoji_persona_chip.h"
#include "persona/ui/emoji_persona_preview.h"

namespace emoji_persona_chip_test {

// Puts a chip on a page of the navigator and counts what its two actions run.
class EmojiPersonaChipTest : public emoji_persona_fixture::EmojiPersonaTest {
protected:
    // Pushes a new page with a chip and makes it the one that title(), hint() and test() read, so
    // a test calls this before any of them.
    EmojiPersonaChip* show(EmojiPersonaRef persona, bool withPreview, int width = 440) {
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        // A null preview action means the chip has nothing to preview. The lambda is wrapped in
        // std::function by hand because a bare lambda and nullptr have no common type for the
        // conditional.
        chip = new EmojiPersonaChip(
            std::move(persona), [this] { ++picks; },
            withPreview ? std::function<void()>([this] { ++previews; }) : nullptr);
        column->addWidget(chip);
        // Takes up the spare height, so the chip is not stretched over the page.
        column->addStretch(1);
        navigator.resize(width, 800);
        navigator.push(RouteKind::Page, page, AppNavigator::Transition::None);
        waitForAnimations(navigator);
        return chip;
    }
    QString title() const { return chip->findChild<QLabel*>("chipTitle")->text(); }
    QString hint() const { return chip->findChild<QLabel*>("chipHint")->text(); }
    // findChild also finds hidden widgets, so tests can ask this button whether it is visible.
    QPushButton* test() const { return chip->findChild<QPushButton*>("chipTest"); }

    EmojiPersonaChip* chip = nullptr;
    int picks = 0;
    int previews = 0;
};

TEST_F(EmojiPersonaChipTest, TextsAndTheTestButtonFollowThePersona) {
    useIndex(R"([{"name": "Sunny", "file": "smiling_face_3d.png"}, {"name": "", "file": "robot_3d.png"}])");
    struct Case {
        const char* what;
        EmojiPersonaRef persona;
        bool withPreview;
        QString title;
        QString hint;
    };
    const Case cases[] = {
        {"none", nullptr, false, "Default assistant", "Tap to pick an emoji entity"},
        {"a persona", persona(1), false, "Sunny", "Tap to change vibe"},
        {"a persona to preview", persona(1), true, "Sunny", "Tap to change vibe"},
        {"a persona without a name", persona(2), true, "", "Tap to change vibe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(c.persona, c.withPreview);
        EXPECT_EQ(title(), c.title);
        EXPECT_EQ(hint(), c.hint);
        // The accessible name follows the title, so it is empty for a persona without a name.
        EXPECT_EQ(chip->accessibleName(), c.title);
        EXPECT_EQ(test()->isVisible(), c.withPreview);
        // Back to home, so the next case pushes its page onto the same stack.
        navigator.pop();
    }
}

TEST_F(EmojiPersonaChipTest, ATapOnTheChipPicksAndTestOnlyPreviews) {
    show(persona(6), true);
    QTest::mouseClick(chip, Qt::LeftButton, {}, {30, chip->height() / 2});  // the face
    // A click on the title label has to reach the chip as well, which makes the second pick.
    QTest::mouseClick(chip->findChild<QLabel*>("chipTitle"), Qt::LeftButton);
    EXPECT_EQ(picks, 2);
    EXPECT_EQ(previews, 0);
    QTest::mouseClick(test(), Qt::LeftButton);
    // The click on Test must not pass through to the chip as a tap.
    EXPECT_EQ(picks, 2);
    EXPECT_EQ(previews, 1);

    // A new choice brings its texts; without a preview action Test goes away and a tap still picks.
    chip->setPersona(nullptr);
    EXPECT_EQ(title(), "Default assistant");
    EXPECT_EQ(hint(), "Tap to pick an emoji entity");
    EXPECT_FALSE(test()->isVisible());
    QTest::mouseClick(chip, Qt::LeftButton, {}, {30, chip->height() / 2});
    EXPECT_EQ(picks, 3);
    // Adding 10 tells the new action from the first one: 1 + 10 is 11, while the old action would
    // give 2 and both together 12.
    chip->setPersona(persona(1), [this] { previews += 10; });
    EXPECT_EQ(title(), "Grinning face");
    ASSERT_TRUE(test()->isVisible());
    QTest::mouseClick(test(), Qt::LeftButton);
    EXPECT_EQ(previews, 11);
}

TEST_F(EmojiPersonaChipTest, ALongNameStaysOnOneLineAsPlainText) {
    const QString longName = QString("<b>Very</b> long persona name ").repeated(6);
    // The name goes into the JSON as it is, which works because it holds no quotes or backslashes.
    useIndex(QByteArray(R"([{"name": ")") + longName.toUtf8() + R"(", "file": "robot_3d.png"}])");
    show(persona(1), true, 360);
    auto* label = chip->findChild<QLabel*>("chipTitle");
    // As plain text the tags are shown as characters, not turned into bold type.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_FALSE(label->wordWrap());
    // The label's own text is cut and ends in an ellipsis, character 0x2026.
    EXPECT_TRUE(title().endsWith(QChar(0x2026))) << title().toStdString();
    // Without the ellipsis the title must be the start of the full name, so it was cut at the end
    // and the tags were left in place.
    EXPECT_TRUE(longName.startsWith(title().chopped(1)));
    // The shortened text has to fit the width the label has after layout.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(title()), label->width());
    EXPECT_EQ(chip->accessibleName(), longName) << "the whole name for accessibility";
    EXPECT_GE(test()->geometry().left(), label->geometry().right()) << "Test keeps its room";
}

TEST_F(EmojiPersonaChipTest, ThePreviewShowsTheNameAndHintAsPlainTextAndIsOnlyAsTallAsItsContent) {
    auto* preview = new EmojiPersonaPreview(persona(8), emoji_persona_picker_rules::kPreviewHint);
    navigator.push(RouteKind::Dialog, preview, AppNavigator::Transition::None);
    waitForAnimations(navigator);
    auto* name = preview->findChild<QLabel*>("previewName");
    auto* hint = preview->findChild<QLabel*>("previewHint");
    // The ampersand stays single here, unlike on the picker's "Keep current" button, where it is
    // doubled.
    EXPECT_EQ(name->text(), "Unit-7 & <b>friends</b>");
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(hint->text(), "This vibe becomes the hidden entity instruction.");
    EXPECT_EQ(hint->textFormat(), Qt::PlainText);
    // The window is 800 high, so a preview that filled its route would fail here.
    EXPECT_LE(preview->height(), preview->sizeHint().height());
    EXPECT_GE(name->geometry().top(), 96) << "under the circle";
}

}  // namespace emoji_persona_chip_test
