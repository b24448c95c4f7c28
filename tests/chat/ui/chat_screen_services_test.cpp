/*
 * Checks the prompt, dialog and notice that chatScreenServices supplies, acting as the user on the
 * window. The prompt and dialog answer through a QFuture, so a test settles the window, clicks a
 * button and waits for the future before reading it. The notice is read back through the fixture.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "chat/ui/chat_screen_services.h"
#include "rag_ui_window.h"
#include "support/find_button.h"

namespace chat_screen_services_test {

class ChatScreenServicesTest : public RagUiTest {
protected:
    // Searches only the navigator's top route, so the prompt or dialog must already be showing.
    QPushButton* button(const QString& label) {
        return support::findButton<QPushButton>(*navigator->top()->content(), label);
    }
};

TEST_F(ChatScreenServicesTest, TheTextPromptGivesTheTrimmedTextOnlyWhenCreated) {
    AIChatServices services = chatScreenServices(page, [] {});
    struct Case {
        const char* name;
        const char* typed;
        bool create;
        std::optional<QString> result;
    };
    // "  Notes  " must come back as "Notes"; the cancelled row types valid text too, so its
    // nullopt can only come from the button.
    const Case cases[] = {
        {"created", "  Notes  ", true, QStringLiteral("Notes")},
        {"cancelled", "Notes", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFuture<std::optional<QString>> answer = services.promptText("New library", "Project name");
        settle();
        auto* field = navigator->top()->content()->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->placeholderText(), "Project name");
        QTest::keyClicks(field, c.typed);
        ASSERT_NE(button(c.create ? "Create" : "Cancel"), nullptr);
        button(c.create ? "Create" : "Cancel")->click();
        ASSERT_TRUE(waitFor([&] { return answer.isFinished(); }));
        // Cancelling must also deliver one result, an empty optional; result() needs one to read.
        ASSERT_EQ(answer.resultCount(), 1);
        EXPECT_EQ(answer.result(), c.result);
        settle();
    }
}

TEST_F(ChatScreenServicesTest, ADialogAnswersWithTheChosenButtonsValueAndNoticesShowAboveThePage) {
    AIChatServices services = chatScreenServices(page, [] {});
    QFuture<QVariant> answer = services.dialog(
        {.title = "Reset zarnik thread?",
         .message = "Clear messages keeps the current Spark vibe.",
         .actions = {{.label = "Cancel", .value = QVariant()},
                     {.label = "Clear messages", .value = QStringLiteral("clear")},
                     {.label = "Delete thread", .value = "delete", .primary = true, .destructive = true}}});
    settle();
    ASSERT_NE(button("Clear messages"), nullptr);
    // The middle action is neither primary nor the one with an empty value, so "clear" shows that
    // the clicked button decides the answer.
    button("Clear messages")->click();
    ASSERT_TRUE(waitFor([&] { return answer.isFinished(); }));
    EXPECT_EQ(answer.result().toString(), "clear");

    services.notice({.text = "Deleted zarnik thread", .duration = std::chrono::seconds(4), .error = true});
    EXPECT_EQ(notice(), "Deleted zarnik thread");
    EXPECT_TRUE(noticeIsError());
}

}  // namespace chat_screen_services_test
