// The embedder banner's download as the page runs it: the lists are read again when the job is over, also when the
// job began and ended between two of the page's polls.

#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include "chat/chat_page_rules.h"
#include "chat/ui/ai_chat_page.h"
#include "chat/ui/embedder_banner.h"
#include "chat_page_fixture.h"
#include "support/standin_control.h"

namespace chat_embedder_download_test {

class ChatEmbedderDownloadTest : public ChatPageTest {
protected:
    void TearDown() override {
        standin::control(R"({"clock": "real"})");
        ChatPageTest::TearDown();
    }

    // The Libraries tab of the side home, then its banner's "Download".
    static QPushButton* shownDownload(AIChatPage& chat) {
        for (QTabBar* tabs : chat.findChildren<QTabBar*>()) {
            if (tabs->isVisible() && tabs->count() > 1 && tabs->tabText(1) == "Libraries") {
                tabs->setCurrentIndex(1);
            }
        }
        for (EmbedderBanner* banner : chat.findChildren<EmbedderBanner*>()) {
            if (banner->isVisible() && banner->downloadButton()->isVisible()) {
                return banner->downloadButton();
            }
        }
        return nullptr;
    }
};

TEST_F(ChatEmbedderDownloadTest, ADownloadThatEndsBetweenTwoPollsStillShowsTheEmbedderReady) {
    ASSERT_EQ(standin::control(R"({"clock": "manual"})"), 0);
    AIChatPage* chat = openPage(1280);
    settle();
    QPushButton* download = shownDownload(*chat);
    ASSERT_NE(download, nullptr);
    ASSERT_FALSE(chat_page::embedderReady(chat->controller().state()));

    // The press starts the job at once; the clock then runs past its end before the page polls again, so no poll
    // ever sees the download's phase.
    QTest::mouseClick(download, Qt::LeftButton);
    ASSERT_EQ(standin::control(R"({"advance_ms": 600000})"), 0);

    EXPECT_TRUE(waitFor([chat] { return chat_page::embedderReady(chat->controller().state()); }));
    EXPECT_TRUE(waitFor([chat] { return shownDownload(*chat) == nullptr; })) << "the banner goes";
}

}  // namespace chat_embedder_download_test
