/*
 * Checks that TwoLineText wraps a path without spaces over at most two lines, reports a matching
 * height and ends the second line with an ellipsis when text is left over.
 */
#include "widgets/two_line_text.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include "models/ui/models_theme.h"

namespace two_line_text_test {

TEST(TwoLineText, BreaksAPathAnywhereAndCutsWhatIsLeftAfterTheSecondLine) {
    TwoLineText text(AppFonts::kRegular10, Qt::white);
    const double line = QFontMetricsF(text.font()).height();
    const QString segment = QStringLiteral("/zozizadivo");
    struct Case {
        int segments;
        int lines;
        bool cut;
    };
    // The width holds eight segments, so 12 need one and a half lines and fit, while 60 need seven
    // and a half and are cut.
    const Case cases[] = {{0, 0, false}, {1, 1, false}, {12, 2, false}, {60, 2, true}};
    const double width = QFontMetricsF(text.font()).horizontalAdvance(segment.repeated(8));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segments);
        text.setText(segment.repeated(c.segments));
        // heightForWidth returns whole pixels but the font height is fractional, hence the
        // tolerance.
        EXPECT_NEAR(text.heightForWidth(static_cast<int>(width)), c.lines * line, 1.0);
        const auto [first, second] = text.linesFor(width);
        EXPECT_EQ(second.endsWith(QChar(0x2026)), c.cut) << second.toStdString();
        if (!c.cut) {
            EXPECT_EQ(first + second, text.text()) << "nothing is lost while it fits";
        }
        EXPECT_LE(QFontMetricsF(text.font()).horizontalAdvance(second), width);
    }
}

}  // namespace two_line_text_test
