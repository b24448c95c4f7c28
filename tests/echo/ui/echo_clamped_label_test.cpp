// The clamped label: how many lines it takes for a width and where it cuts the text.

#include <QStringList>

#include <gtest/gtest.h>

#include "echo/ui/echo_clamped_label.h"

namespace {

TEST(EchoClampedLabel, WrapsAtWordsOntoAtMostItsLinesAndCutsTheLastWithAnEllipsis) {
    const EchoClampedLabel label("Proof by Force with a long tail of words that cannot fit", 2);
    const int oneLine = label.fontMetrics().lineSpacing();
    const int wide = label.fontMetrics().horizontalAdvance(label.text()) + 4;

    EXPECT_EQ(label.linesFor(wide), QStringList{label.text()});
    EXPECT_EQ(label.heightForWidth(wide), oneLine);

    const int narrow = label.fontMetrics().horizontalAdvance("Proof by Force") + 4;
    const QStringList lines = label.linesFor(narrow);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.front(), "Proof by Force");
    EXPECT_TRUE(lines.back().endsWith(QChar(0x2026))) << lines.back().toStdString();
    EXPECT_LE(label.fontMetrics().horizontalAdvance(lines.back()), narrow);
    EXPECT_EQ(label.heightForWidth(narrow), 2 * oneLine);
    EXPECT_EQ(label.text(), "Proof by Force with a long tail of words that cannot fit") << "the text stays whole";

    // Two words that fit on two lines are not cut.
    const EchoClampedLabel twoWords("Solar Flare", 2);
    const int oneWord = twoWords.fontMetrics().horizontalAdvance("Solar ") + 2;
    EXPECT_EQ(twoWords.linesFor(oneWord), (QStringList{"Solar", "Flare"}));
    EXPECT_TRUE(EchoClampedLabel("", 2).linesFor(100).isEmpty());
}

}  // namespace
