// The menu parts and the overlay shell of the panels laid over the world.

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "widgets/menu_action_row.h"
#include "widgets/menu_group_card.h"
#include "widgets/menu_icons.h"
#include "widgets/menu_section_header.h"
#include "widgets/planet_overlay_shell.h"

namespace {

// Searches all depths by object name and gives null when there is no such button, so the test
// asserts on it before use.
QPushButton* menuShellBack(PlanetOverlayShell& shell) {
    return shell.findChild<QPushButton*>("overlayBack");
}

TEST(PlanetOverlayShell, WhileLoadingOnlyASpinnerShowsSoNothingInsideLeadsBack) {
    int backs = 0;
    auto* body = new QLabel("body");
    PlanetOverlayShell shell(
        menu_icons::chevronRight(), "Swarm poll", "Ask your crew", Qt::magenta, [&] { ++backs; }, body, true);
    shell.resize(600, 400);
    // Children of a window that is not shown all report being invisible; without this the checks
    // below would pass whatever the loading state.
    shell.show();
    ASSERT_NE(menuShellBack(shell), nullptr);
    EXPECT_FALSE(menuShellBack(shell)->isVisible());
    EXPECT_FALSE(body->isVisible());
    // Goes over the labels at every depth, so a title or subtitle left showing beside the spinner
    // fails too.
    for (QLabel* label : shell.findChildren<QLabel*>()) {
        EXPECT_FALSE(label->isVisible()) << label->text().toStdString();
    }

    // The same shell and body go on living: loading hides the content rather than leaving it out,
    // so the body made above must now appear.
    shell.setLoading(false);
    ASSERT_TRUE(menuShellBack(shell)->isVisible());
    EXPECT_EQ(menuShellBack(shell)->text(), "Planet");
    EXPECT_TRUE(body->isVisible());
    QTest::mouseClick(menuShellBack(shell), Qt::LeftButton);
    EXPECT_EQ(backs, 1);
    // The button's geometry() is relative to its own parent, so its corner is mapped into the
    // shell first.
    const QRect back(menuShellBack(shell)->mapTo(&shell, QPoint(0, 0)), menuShellBack(shell)->size());
    EXPECT_EQ(body->geometry().left(), back.left()) << "the body spans the column";
    // QRect's bottom() is the last row inside it: a button at y 10 with height 30 ends at 39, and
    // a body starting at 40 passes.
    EXPECT_GT(body->geometry().top(), back.bottom()) << "the body sits under the header";
}

TEST(MenuSectionHeader, TitlesShowInCapitalsWhateverTheirCase) {
    // Covers mixed, small and already capital letters as well as two words; the subtitle must come
    // through unchanged, so the capitals are the title's alone.
    const std::pair<const char*, const char*> cases[] = {
        {"Play", "PLAY"}, {"ai", "AI"}, {"Lab tools", "LAB TOOLS"}, {"WORLD", "WORLD"}};
    for (const auto& [given, shown] : cases) {
        MenuSectionHeader header(given, "subtitle", Qt::cyan);
        EXPECT_EQ(header.findChild<QLabel*>("sectionTitle")->text(), shown);
        EXPECT_EQ(header.findChild<QLabel*>("sectionSubtitle")->text(), "subtitle");
    }
}

TEST(MenuActionRow, TheTitleKeepsToOneLineAndTheSubtitleToTwoBothCutWithAnEllipsis) {
    const QString longTitle = "A row title far too long to fit the narrow width this row is given here";
    const QString longSubtitle =
        "A subtitle that runs on and on, far past what two lines of this narrow row can hold, so that its end is cut "
        "off with an ellipsis after the second line of text";
    MenuActionRow row(menu_icons::chevronRight(), Qt::blue, Qt::white, longTitle, longSubtitle, {}, true);
    // The height depends on the width through the subtitle's lines, and no layout is there to ask
    // for it, so the test does.
    row.resize(260, row.heightForWidth(260));
    // U+2026 is the single ellipsis character; three full stops would not match.
    ASSERT_TRUE(row.shownTitle().endsWith(QChar(0x2026))) << row.shownTitle().toStdString();
    EXPECT_LT(row.shownTitle().size(), longTitle.size());
    const QStringList subtitle = row.shownSubtitle();
    // Both lines are indexed next, so a wrong count has to end the test here.
    ASSERT_EQ(subtitle.size(), 2);
    EXPECT_TRUE(longSubtitle.startsWith(subtitle[0])) << "the first line is the subtitle's start, whole";
    EXPECT_TRUE(subtitle[1].endsWith(QChar(0x2026))) << subtitle[1].toStdString();

    MenuActionRow shortRow(menu_icons::chevronRight(), Qt::blue, Qt::white, "Past polls", "Review previous results", {},
                           false);
    shortRow.resize(400, shortRow.heightForWidth(400));
    EXPECT_EQ(shortRow.shownTitle(), "Past polls");
    EXPECT_EQ(shortRow.shownSubtitle(), QStringList({"Review previous results"}));
    EXPECT_LT(shortRow.heightForWidth(400), row.heightForWidth(260)) << "one subtitle line takes less height";

    // The same row is widened after it was cut, so the title must be fitted again from the full
    // text and not from the shortened one.
    row.resize(900, row.heightForWidth(900));
    EXPECT_EQ(row.shownTitle(), longTitle) << "a wide row shows the whole title";
}

TEST(MenuActionRow, ATapAnywhereOnTheRowCallsItsAction) {
    int taps = 0;
    MenuActionRow row(
        menu_icons::chevronRight(), Qt::blue, Qt::white, "Scene gallery", "Search & play", [&] { ++taps; }, true);
    row.resize(400, row.heightForWidth(400));
    row.show();
    // The points lie near the left edge, near the top in the middle and ten pixels from the right
    // edge, so an action tied to just one part of the row would count fewer than three taps.
    for (const QPoint point : {QPoint(20, row.height() / 2), QPoint(200, 10), QPoint(390, row.height() / 2)}) {
        QTest::mouseClick(&row, Qt::LeftButton, {}, point);
    }
    EXPECT_EQ(taps, 3);
}

TEST(MenuGroupCard, ItsRowsTakeTheCardsWidthUnderItsHeader) {
    // The rows are made without a size and handed over in the order they should appear.
    auto* first =
        new MenuActionRow(menu_icons::chevronRight(), Qt::red, Qt::white, "Ask a question", "Pick voters", {}, true);
    auto* second = new MenuActionRow(menu_icons::chevronRight(), Qt::red, Qt::white, "Past polls", "Review", {}, false);
    MenuGroupCard card("Poll your crew", "Emoji personas vote on a question", Qt::magenta, {first, second});
    // Just the height comes from the hint; the width is chosen freely, so rows as wide as the card
    // must have been stretched by it.
    card.resize(420, card.sizeHint().height());
    card.show();
    EXPECT_EQ(card.findChild<QLabel*>("cardTitle")->text(), "Poll your crew");
    const QLabel* subtitle = card.findChild<QLabel*>("cardSubtitle");
    for (const MenuActionRow* row : {first, second}) {
        // Equal widths mean that the card leaves no margin at the sides of its rows.
        EXPECT_EQ(row->width(), card.width());
        EXPECT_GT(row->geometry().top(), subtitle->geometry().bottom());
    }
    EXPECT_GT(second->geometry().top(), first->geometry().top());
}

}  // namespace
