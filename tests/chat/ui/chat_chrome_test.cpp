/*
 * Builds a chat header from small JSON snippets and checks what it shows and reports: chip texts
 * and taps, the backend picker during a load, the persona face, and how text and chips fit narrow
 * widths. content() points its inputs at the fixture's JSON fields, so a test that needs other
 * metrics sets them first and then builds the header. Signal spies catch what clicks give out, and
 * geometry is read after pending events have run.
 */
#include "chat/ui/chat_chrome.h"

#include <algorithm>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include "base/kessal_json.h"
#include "chat/ui/chat_stat_chip.h"
#include "chat/ui/chat_stats_row.h"
#include "models/ui/backend_choice_button.h"
#include "models/ui/inference_backend_segmented.h"
#include "support/widget_shot.h"
#include "widgets/elided_label.h"
#include "widgets/sideways_strip.h"

namespace chat_chrome_test {

class ChatChromeTest : public ::testing::Test {
protected:
    // Each call replaces the one task field that every Content made here points to, so an earlier
    // Content sees the new task as well. Inside, this-> is needed because the parameter hides the
    // field.
    ChatChrome::Content content(const char* task, bool compact = false) {
        this->task = kessal_json::parse(task);
        ChatChrome::Content out;
        out.inputs = {QStringLiteral("m/a"), &status, &this->task, &metrics, 2, 512, 130, false};
        out.compact = compact;
        out.title = QStringLiteral("Field notes");
        out.backend = AIInferenceBackend::cpuSimd;
        return out;
    }
    ChatStatChipView* chipNamed(const ChatChrome& chrome, const QString& label) {
        for (ChatStatChipView* chip : chrome.statsRow()->chips()) {
            if (chip->chip().label == label) {
                return chip;
            }
        }
        return nullptr;
    }

    KessalJson status = kessal_json::parse(R"({"loaded": true})");
    KessalJson task;
    KessalJson metrics = kessal_json::parse(R"({"decode_tps": 7, "ram_mb": 1023.6,
        "reply_tokens_requested": 512, "reply_tokens_budget": 384})");
};

TEST_F(ChatChromeTest, ChipsWithATapReportItAndOthersDoNot) {
    ChatChrome chrome(content("{}"));
    chrome.resize(1280, 200);
    chrome.show();
    QSignalSpy taps(&chrome, &ChatChrome::chipTapped);
    struct Case {
        const char* label;
        std::optional<ChatChipAction> action;
    };
    const Case cases[] = {
        {"Status", std::nullopt},
        {"Indexed", ChatChipAction::memory},
        {"Reply", ChatChipAction::replyLimit},
        {"Retrieved", ChatChipAction::ragHits},
        {"Decode", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clearing here ties the count below to this chip's click, whatever the chips before it
        // reported.
        taps.clear();
        ChatStatChipView* chip = chipNamed(chrome, QString::fromUtf8(c.label));
        ASSERT_NE(chip, nullptr);
        chip->click();
        if (c.action) {
            ASSERT_EQ(taps.count(), 1);
            EXPECT_EQ(taps.at(0).at(0).value<ChatChipAction>(), *c.action);
        } else {
            EXPECT_EQ(taps.count(), 0);
        }
    }
    // The budget comes first, then the number requested: 384 of 512 from the fixture's metrics.
    EXPECT_EQ(chipNamed(chrome, "Reply")->text(), QStringLiteral("Reply 384/512"));
    saveWidgetShot(chrome, "chat_chrome_wide");
}

TEST_F(ChatChromeTest, ThePickerStandsAloneAndStillWhileItsModelLoads) {
    // The task loads m/a, the same model as in content(), so the picker has to ignore clicks; the
    // press below must give no signal.
    ChatChrome loading(content(R"({"phase": "chat_load", "repo_id": "m/a"})", true));
    loading.resize(440, 240);
    loading.show();
    QApplication::processEvents();
    ASSERT_NE(loading.backendPicker(), nullptr);
    EXPECT_FALSE(loading.pickerInFirstRow());
    EXPECT_FALSE(loading.backendPicker()->isCollapsed());
    QSignalSpy chosen(&loading, &ChatChrome::backendChosen);
    loading.backendPicker()->buttons().front()->click();
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(chipNamed(loading, "Status")->text(), QStringLiteral("Status loading…"));
    saveWidgetShot(loading, "chat_chrome_loading_narrow");

    // This header differs in two ways: the model being loaded is not m/a, and it is not compact.
    // The picker now takes a click.
    ChatChrome ready(content(R"({"phase": "chat_load", "repo_id": "m/other"})"));
    ready.show();
    ASSERT_NE(ready.backendPicker(), nullptr);
    EXPECT_TRUE(ready.pickerInFirstRow());
    EXPECT_TRUE(ready.backendPicker()->isCollapsed());
    QSignalSpy readyChosen(&ready, &ChatChrome::backendChosen);
    // The front button is cpuTiled while content() selects cpuSimd, so this is a change of backend
    // and not a press on the current one.
    ready.backendPicker()->buttons().front()->click();
    ASSERT_EQ(readyChosen.count(), 1);
    EXPECT_EQ(readyChosen.at(0).at(0).value<AIInferenceBackend>(), AIInferenceBackend::cpuTiled);
}

TEST_F(ChatChromeTest, TheFacePicksAPersona) {
    ChatChrome chrome(content("{}"));
    chrome.show();
    EXPECT_EQ(chrome.personaLine()->text(), QStringLiteral("Default assistant · tap face to pick vibe"));
    EXPECT_EQ(chrome.title()->text(), QStringLiteral("Field notes"));
    QSignalSpy picks(&chrome, &ChatChrome::personaTapped);
    QTest::mouseClick(chrome.personaFace(), Qt::LeftButton);
    EXPECT_EQ(picks.count(), 1);

    ChatChrome::Content withPersona = content("{}");
    withPersona.persona = EmojiPersona{1, QStringLiteral("Sunny"), QStringLiteral("missing.png"), {}};
    // No title means no title label at all, so title() is null rather than an empty label. This
    // header is not shown: both checks rest on what the constructor set up.
    withPersona.title.reset();
    ChatChrome named(withPersona);
    EXPECT_EQ(named.personaLine()->text(), QStringLiteral("Sunny"));
    EXPECT_EQ(named.title(), nullptr);
}

TEST_F(ChatChromeTest, ALongTitleAndPersonaLineAreCutWithAnEllipsisInA360WideWindow) {
    ChatChrome::Content long_ = content("{}", true);
    // 55 characters three times over make 165, far more than 360 pixels hold. The persona line is
    // left at its default text, which must be cut at this width too.
    long_.title = QStringLiteral("Qwen2.5 Coder Instruct with a very long context window ").repeated(3);
    ChatChrome chrome(long_);
    chrome.resize(360, 200);
    chrome.show();
    QApplication::processEvents();
    for (QLabel* line : {chrome.title(), chrome.personaLine()}) {
        auto* cut = qobject_cast<ElidedLabel*>(line);
        ASSERT_NE(cut, nullptr);
        EXPECT_TRUE(cut->shownText().endsWith(QStringLiteral("…"))) << cut->shownText().toStdString();
        // shownText() is the cut text and text() the full one, so the fit is measured on the
        // first, and the check after the loop expects the second untouched.
        EXPECT_LE(cut->fontMetrics().horizontalAdvance(cut->shownText()), cut->contentsRect().width());
        EXPECT_LE(cut->mapTo(&chrome, QPoint(cut->width(), 0)).x(), 360);
    }
    EXPECT_EQ(chrome.title()->text(), *long_.title);
    saveWidgetShot(chrome, "chat_chrome_360_long_title");
}

TEST_F(ChatChromeTest, EveryChipShowsWholeInsideANarrowHeader) {
    metrics = kessal_json::parse(R"({"prefill_tps": 812.44, "decode_tps": 41.2, "turns_dropped": 3, "total_tps": 96.5,
        "ram_mb": 2048.2, "vram_mb": 1536.9, "prefill_tokens": 18231,
        "reply_tokens_requested": 512, "reply_tokens_budget": 384})");
    // Compact: one line 30 px high, each chip whole once the line is scrolled to it. Wide: wrapped, all in view.
    for (const bool compact : {true, false}) {
        for (const int width : {360, 640}) {
            SCOPED_TRACE(testing::Message() << width << (compact ? " compact" : " wrapped"));
            ChatChrome chrome(content("{}", compact));
            // Giving the header the height it asks for at this width means a clipped chip is the
            // layout's doing, not the test window's.
            chrome.resize(width, chrome.heightForWidth(width));
            chrome.show();
            QApplication::processEvents();
            ASSERT_EQ(chrome.statsRow()->chips().size(), 11u);
            SidewaysStrip* strip = chrome.statsRow()->strip();
            ASSERT_EQ(strip != nullptr, compact);
            if (compact) {
                EXPECT_EQ(chrome.statsRow()->height(), 30);
            }
            for (ChatStatChipView* chip : chrome.statsRow()->chips()) {
                SCOPED_TRACE(chip->text().toStdString());
                if (compact) {
                    EXPECT_EQ(chip->y(), chrome.statsRow()->chips().front()->y()) << "one line";
                    strip->ensureWidgetVisible(chip, 0, 0);
                    QApplication::processEvents();
                }
                // Three separate failures are told apart: a chip outside the header, one squeezed
                // below its size hint, and one clipped or covered, which visibleRegion() reveals.
                EXPECT_TRUE(chrome.rect().contains(QRect(chip->mapTo(&chrome, QPoint(0, 0)), chip->size())));
                EXPECT_GE(chip->width(), chip->sizeHint().width());
                EXPECT_EQ(chip->visibleRegion().boundingRect(), chip->rect()) << "nothing covers or clips it";
            }
            if (compact) {
                strip->horizontalScrollBar()->setValue(0);
            }
            saveWidgetShot(chrome, QStringLiteral("chat_chrome_%1_%2").arg(compact ? "compact" : "wrapped").arg(width));
        }
    }
}

// The compact line reaches its far end with a vertical wheel and with a drag through the window; a drag that
// starts on a chip does not tap it, a press and release in place does.
TEST_F(ChatChromeTest, TheCompactLineScrollsSidewaysWithTheWheelAndADrag) {
    metrics = kessal_json::parse(R"({"prefill_tps": 812.44, "decode_tps": 41.2, "turns_dropped": 3, "total_tps": 96.5,
        "ram_mb": 2048.2, "vram_mb": 1536.9, "prefill_tokens": 18231})");
    ChatChrome chrome(content("{}", true));
    chrome.resize(360, chrome.heightForWidth(360));
    chrome.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chrome));
    SidewaysStrip* strip = chrome.statsRow()->strip();
    ASSERT_NE(strip, nullptr);
    QScrollBar* bar = strip->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the chips are wider than the header";
    QSignalSpy taps(&chrome, &ChatChrome::chipTapped);

    ChatStatChipView* reply = chipNamed(chrome, "Reply");
    ASSERT_NE(reply, nullptr);
    // A wheel over a chip reaches the strip's viewport (a synthesized wheel event does not travel up by itself).
    QWidget* viewport = strip->viewport();
    const QPoint inside = viewport->rect().center();
    // One notch of a vertical wheel: 120 is Qt's unit for a 15 degree step, and the x part is 0,
    // so the strip itself must turn it into sideways movement.
    QWheelEvent down(inside, viewport->mapToGlobal(inside), {}, {0, -120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &down);
    EXPECT_GT(bar->value(), 0) << "the wheel turned down goes on";
    const int wheeled = bar->value();
    QWheelEvent up(inside, viewport->mapToGlobal(inside), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &up);
    EXPECT_LT(bar->value(), wheeled);

    bar->setValue(0);
    QApplication::processEvents();
    // Events sent to the window go to the widget under the pointer, as with a real mouse, so the
    // press lands on the chip and the header has to tell a drag from a tap.
    QWindow* window = chrome.windowHandle();
    const QPoint start = reply->mapTo(&chrome, reply->rect().center());
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 10; ++step) {
        QTest::mouseMove(window, start - QPoint(30 * step, 0));
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, start - QPoint(300, 0));
    // Ten moves of 30 pixels make 300, and the bar stops at its maximum if that is less. Below the
    // maximum the match is exact, so no pixels may be lost to a start-of-drag threshold.
    EXPECT_EQ(bar->value(), std::min(300, bar->maximum())) << "the line follows the drag";
    EXPECT_EQ(taps.count(), 0) << "a drag taps nothing";

    bar->setValue(bar->maximum());
    QApplication::processEvents();
    ChatStatChipView* last = chrome.statsRow()->chips().back();
    EXPECT_EQ(last->visibleRegion().boundingRect(), last->rect()) << "the last chip is reached whole";
    // The Reply chip must be back in view, and its position mapped anew, before it can be clicked.
    // The spy was not cleared, so a count of 1 also covers the drag.
    bar->setValue(0);
    QApplication::processEvents();
    QTest::mouseClick(window, Qt::LeftButton, {}, reply->mapTo(&chrome, reply->rect().center()));
    ASSERT_EQ(taps.count(), 1);
    EXPECT_EQ(taps.at(0).at(0).value<ChatChipAction>(), ChatChipAction::replyLimit);
}

}  // namespace chat_chrome_test
