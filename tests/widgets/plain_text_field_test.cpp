/*
 * Drives a shown PlainTextField through the application clipboard and checks the text it takes,
 * the paste entry of its menu and the height it gives itself. The fixture puts format-less mime
 * data on the clipboard before a test and clears it afterwards, because the clipboard is shared by
 * the whole process. Keys are sent to the field's window rather than to the field, so they reach
 * it only through window activation and focus, which the setup establishes first.
 */
#include "widgets/plain_text_field.h"

#include <functional>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace plain_text_field_test {

// A shown, focused field in an active window, with the clipboard emptied as a fresh X session has it: mime data
// without any format (the offscreen clipboard otherwise has none at all).
class PlainTextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        field.resize(300, 120);
        field.show();
        field.activateWindow();
        // A fatal failure here skips the test body, so no key is sent to a window that never
        // became active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
        field.setFocus();
        QApplication::clipboard()->setMimeData(new QMimeData);
    }
    void TearDown() override { QApplication::clipboard()->clear(); }

    // The clipboard takes ownership of the mime data, so a new object is made for each call and
    // none is deleted here.
    static void holdText(const QString& text) {
        auto* data = new QMimeData;
        data->setText(text);
        QApplication::clipboard()->setMimeData(data);
    }

    PlainTextField field{QStringLiteral("ab")};
};

TEST_F(PlainTextFieldTest, EveryWayToPasteInsertsNothingFromAnEmptyClipboardAndTheTextOtherwise) {
    struct Way {
        const char* name;
        std::function<void(PlainTextField&)> paste;
    };
    const Way ways[] = {
        {"Ctrl+V", [](PlainTextField& f) { QTest::keyClick(f.windowHandle(), Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert",
         [](PlainTextField& f) { QTest::keyClick(f.windowHandle(), Qt::Key_Insert, Qt::ShiftModifier); }},
        {"the paste slot", [](PlainTextField& f) { f.paste(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        field.setPlainText(QStringLiteral("ab"));
        // setPlainText leaves the cursor at the start; without this move the paste would give
        // "c\ndab" instead of "abc\nd".
        field.moveCursor(QTextCursor::End);
        QApplication::clipboard()->setMimeData(new QMimeData);
        way.paste(field);
        EXPECT_EQ(field.toPlainText(), "ab");

        holdText(QStringLiteral("c\nd"));
        way.paste(field);
        EXPECT_EQ(field.toPlainText(), "abc\nd");
    }
}

TEST_F(PlainTextFieldTest, TheContextMenuOffersPasteOnlyWithTextToPaste) {
    const auto pasteEnabled = [this] {
        // The caller owns the menu that createStandardContextMenu returns.
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        for (QAction* action : menu->actions()) {
            if (action->objectName() == "edit-paste") {
                return action->isEnabled();
            }
        }
        // Records a missing action as a failure of its own, so the false below cannot pass for a
        // disabled one.
        ADD_FAILURE() << "no paste action";
        return false;
    };
    EXPECT_FALSE(pasteEnabled());
    holdText(QString());
    EXPECT_FALSE(pasteEnabled());
    holdText(QStringLiteral("x"));
    EXPECT_TRUE(pasteEnabled());
}

TEST_F(PlainTextFieldTest, ARangeFitsTheHeightToTheLinesAtOnceAfterAPasteOfSeveralLines) {
    // The six rows pasted below lie inside 1 to 10, so neither bound decides the height.
    field.setLineRange(1, 10);
    field.setPlainText({});
    const int oneLine = field.height();
    // Three lines of one and a half widths each: two rows apiece.
    const int perLine = field.viewport()->width() * 3 / 2 / field.fontMetrics().horizontalAdvance('a');
    // With a viewport of 290 pixels and an advance of 7, perLine is 435 / 7 = 62 characters, which
    // wraps to two rows. Three such lines make six rows, five more than the one that oneLine
    // already holds.
    const QString line(perLine, 'a');
    holdText(line + "\n" + line + "\n" + line);
    QTest::keyClick(field.windowHandle(), Qt::Key_V, Qt::ControlModifier);
    // No key, no paint in between: the height follows the paste itself.
    EXPECT_EQ(field.height(), oneLine + 5 * field.fontMetrics().lineSpacing());
    field.setPlainText(QStringLiteral("short"));
    EXPECT_EQ(field.height(), oneLine);
}

}  // namespace plain_text_field_test
