#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "chat/ai_chat_controller.h"
#include "chat/ui/ai_chat_page.h"
#include "chat/ui/chat_home_view.h"
#include "engine/kessal_engine.h"
#include "lan/ui/plex_link_sheet.h"
#include "support/chat_ui_window.h"
#include "support/screen_fit.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"
#include "support/widget_shot.h"
#include "widgets/app_theme.h"

namespace ai_chat_page_test {

// Whether the icon is drawn in the colour anywhere.
bool drawnIn(const QIcon& icon, QRgb color) {
    const QImage image = icon.pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255 && (pixel & 0xFFFFFF) == (color & 0xFFFFFF)) {
                return true;
            }
        }
    }
    return false;
}

class AIChatPageTest : public ChatUiTest {
protected:
    void SetUp() override { standin::reset(); }

    AIChatPage* openPage(int width) {
        host.resize(width, 800);
        auto* chat = new AIChatPage;
        navigator->push(RouteKind::Page, chat, AppNavigator::Transition::None, "chat");
        settle();
        EXPECT_TRUE(waitFor([chat] { return !chat->controller().state().loading; }));
        settle();
        return chat;
    }
    static QWidget* mainArea(AIChatPage& chat) {
        for (QStackedWidget* stack : chat.findChildren<QStackedWidget*>()) {
            if (stack->parentWidget() == &chat) {
                return stack->currentWidget();
            }
        }
        return nullptr;
    }
    static bool navPanelShown(AIChatPage& chat) {
        auto* panel = chat.findChild<QWidget*>("chatNavPanel");
        return panel != nullptr && panel->isVisible();
    }

    TempSaveFolder folder;
};

TEST_F(AIChatPageTest, FromSevenHundredTwentyOnTheHomeTabsSitBesideTheHint) {
    AIChatPage* chat = openPage(720);
    EXPECT_TRUE(navPanelShown(*chat));
    auto* hint = qobject_cast<QLabel*>(mainArea(*chat));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), "Pick a thread or library from the tabs");
    EXPECT_TRUE(widgetsPastRightEdge(host).isEmpty());
    saveWidgetShot(host, "chat_page_720");

    host.resize(719, 800);
    settle();
    EXPECT_FALSE(navPanelShown(*chat));
    EXPECT_NE(qobject_cast<ChatHomeView*>(mainArea(*chat)), nullptr) << "one column: the home tabs fill it";
    host.resize(440, 800);
    settle();
    EXPECT_TRUE(widgetsPastRightEdge(host).isEmpty());
    saveWidgetShot(host, "chat_page_440");
}

TEST_F(AIChatPageTest, BackAtHomeClosesThePage) {
    AIChatPage* chat = openPage(1280);
    ASSERT_EQ(navigator->depth(), 2);
    QToolButton* back = nullptr;
    for (QToolButton* button : chat->findChildren<QToolButton*>()) {
        if (button->toolTip() == "Back") {
            back = button;
        }
    }
    ASSERT_NE(back, nullptr);
    back->click();
    EXPECT_TRUE(waitFor([this] { return navigator->depth() == 1; }));
}

TEST_F(AIChatPageTest, InAChatTheDozeLinkActionOpensItsSheetAndShowsAJoinedHost) {
    AIChatPage* chat = openPage(1280);
    const auto dozeAction = [chat]() -> QToolButton* {
        for (QToolButton* button : chat->findChildren<QToolButton*>()) {
            if (button->toolTip() == "Doze Link (LAN multiplex)") {
                return button;
            }
        }
        return nullptr;
    };
    EXPECT_EQ(dozeAction(), nullptr) << "only in a chat";
    chat->controller().update([](AIChatState& state) {
        state.threadId = QStringLiteral("thread_1");
        state.repoId = QStringLiteral("HuggingFaceTB/SmolLM2-135M-Instruct");
    });
    settle();
    ASSERT_NE(dozeAction(), nullptr);
    EXPECT_FALSE(drawnIn(dozeAction()->icon(), AppColors::kChatCyan)) << "not tinted while unlinked";

    dozeAction()->click();
    ASSERT_TRUE(waitFor([this] { return top<PlexLinkSheet>() != nullptr; }));
    ASSERT_EQ(KessalEngine::instance().plexJoin("192.0.2.42", KessalEngine::kMultiplexPort), 0);
    navigator->pop();
    settle();
    chat->controller().pollTick();
    settle();
    EXPECT_TRUE(drawnIn(dozeAction()->icon(), AppColors::kChatCyan)) << "tinted while joined";
    host.resize(440, 800);
    settle();
    // Narrow, the app bar keeps the action on screen.
    EXPECT_LE(dozeAction()->mapTo(&host, QPoint(dozeAction()->width(), 0)).x(), host.width());
    saveWidgetShot(host, "chat_page_linked_440");
    KessalEngine::instance().plexDisconnect();
}

TEST_F(AIChatPageTest, InAChatTheZarnikLinkActionTurnsPurpleWhileThePersonaIsLinked) {
    AIChatPage* chat = openPage(1280);
    const auto meshAction = [chat]() -> QToolButton* {
        for (QToolButton* button : chat->findChildren<QToolButton*>()) {
            if (button->toolTip() == "Zarnik Link (LAN)") {
                return button;
            }
        }
        return nullptr;
    };
    chat->controller().update([](AIChatState& state) {
        state.threadId = QStringLiteral("thread_1");
        state.repoId = QStringLiteral("HuggingFaceTB/SmolLM2-135M-Instruct");
    });
    settle();
    ASSERT_NE(meshAction(), nullptr);
    EXPECT_FALSE(drawnIn(meshAction()->icon(), AppColors::kChatPurple)) << "not tinted while unlinked";

    ASSERT_EQ(KessalEngine::instance().zarnikMeshJoin("192.0.2.42", KessalEngine::kMeshPort), 0);
    ASSERT_TRUE(waitFor([] { return KessalEngine::instance().zarnikMeshStatus().value("connected", false); }));
    chat->controller().pollTick();
    settle();
    EXPECT_TRUE(drawnIn(meshAction()->icon(), AppColors::kChatPurple)) << "tinted while linked";
    KessalEngine::instance().zarnikMeshDisconnect();
}

}  // namespace ai_chat_page_test
