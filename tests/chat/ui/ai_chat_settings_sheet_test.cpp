/*
 * Opens the inference settings sheet over the home page, works its sliders, switch and buttons as
 * widgets, and checks what comes out: settings() while the sheet is open and a future once it
 * closes. open() replaces the fixture's future, and the helpers find controls by accessible or
 * object name. A test closes one sheet before it opens the next, because the lookups go to the top
 * page. The last suite opens the sheet at two window widths and saves pictures.
 */
#include "chat/ui/ai_chat_settings_sheet.h"

#include <optional>

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "support/chat_ui_window.h"
#include "support/screen_fit.h"
#include "support/widget_shot.h"
#include "widgets/app_switch.h"

namespace {

class AIChatSettingsSheetTest : public ChatUiTest {
protected:
    // Keeps the new future in result, dropping the one from an earlier call, so a test reads a
    // sheet's outcome before it opens another. settle() runs before the lookup because the sheet
    // is looked for as the top page.
    AIChatSettingsSheet& open(const AIChatSettings& settings) {
        result = showAIChatSettingsSheet(home, settings);
        settle();
        AIChatSettingsSheet* sheet = top<AIChatSettingsSheet>();
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }
    static QSlider* slider(AIChatSettingsSheet& sheet, ChatSettingsSlider which) {
        for (QSlider* control : sheet.findChildren<QSlider*>()) {
            if (control->accessibleName() == chat_settings_rules::label(which)) {
                return control;
            }
        }
        ADD_FAILURE() << "no slider " << chat_settings_rules::label(which).toStdString();
        return nullptr;
    }
    // The slider and its number label share a parent, the row. Searching from there finds this
    // slider's own label although other rows use the same object name.
    static QString valueText(QSlider* control) { return control->parentWidget()->findChild<QLabel*>("value")->text(); }
    // Dimming is an effect on the row, not on the slider. A row without an effect draws at full
    // strength, so it counts as 1.0.
    static double rowOpacity(QSlider* control) {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(control->parentWidget()->graphicsEffect());
        return effect != nullptr ? effect->opacity() : 1.0;
    }
    // A drag of the thumb to the step, let go there.
    static void drag(QSlider* control, int step) {
        // Holding the slider down while it moves, then releasing, commits the step with tracking
        // on or off. These calls bypass input handling, so they move a disabled slider too; use
        // pushToTheEnd() to test that one stays put.
        control->setSliderDown(true);
        control->setSliderPosition(step);
        control->setSliderDown(false);
    }
    // What a user can do to a slider with the pointer and the keys: a click at its right end, then End.
    static void pushToTheEnd(QSlider* control) {
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(control->width() - 2, control->height() / 2));
        QTest::keyClick(control, Qt::Key_End);
    }
    void click(const char* name) {
        top<AIChatSettingsSheet>()->findChild<QAbstractButton*>(name)->click();
        settle();
    }

    QFuture<std::optional<AIChatSettings>> result;
};

TEST_F(AIChatSettingsSheetTest, OpensAt82PercentWithItsSectionsAndControlsInOrder) {
    AIChatSettingsSheet& sheet = open(AIChatSettings::defaults());
    // 738 is 0.82 × 900, so this number holds for a window 900 high.
    EXPECT_EQ(navigator->top()->content()->height(), 738) << "82 % of the window";
    EXPECT_EQ(sheet.findChild<QLabel*>("title")->text(), "Inference settings");
    QStringList captions;
    for (const QLabel* caption : sheet.findChildren<QLabel*>("sectionCaption")) {
        captions << caption->text();
    }
    EXPECT_EQ(captions, QStringList({"Reply", "RAG retrieval", "Sampling", "Repetition control"}));
    QStringList controls;
    for (const QWidget* control : sheet.findChildren<QWidget*>()) {
        if (qobject_cast<const QSlider*>(control) != nullptr || qobject_cast<const AppSwitch*>(control) != nullptr) {
            controls << control->accessibleName();
        }
    }
    EXPECT_EQ(controls, QStringList({"Max reply tokens", "Min tokens before stop", "Chunks per message (top-K)",
                                     "Deterministic (greedy)", "Temperature", "Top-K sampling", "Repetition penalty",
                                     "Repetition window", "Max consecutive repeats", "No-repeat n-gram"}));
    EXPECT_FALSE(result.isFinished());
}

TEST_F(AIChatSettingsSheetTest, MaxReplyTokensStopsEvery56AndAStoredValueBeyondItShowsUntilMoved) {
    AIChatSettings stored;
    stored.max_reply_tokens = 2048;
    AIChatSettingsSheet& sheet = open(stored);
    QSlider* tokens = slider(sheet, ChatSettingsSlider::maxReplyTokens);
    EXPECT_EQ(valueText(tokens), "2048");
    EXPECT_EQ(tokens->value(), tokens->maximum()) << "the thumb sits at 512";
    EXPECT_EQ(tokens->toolTip(), "2048");
    EXPECT_EQ(sheet.settings().max_reply_tokens, 2048) << "showing it does not clamp it";

    // The slider counts steps, not tokens: step n stands for 64 + 56 × n, so step 8 gives 64 + 448
    // = 512.
    const int stops[] = {64, 120, 176, 232, 288, 344, 400, 456, 512};
    ASSERT_EQ(tokens->maximum(), 8);
    // Starting at 8 matters: the thumb already rests there, so the first drag changes no slider
    // value and emits no valueChanged. The sheet must still turn the stored 2048 into 512 on that
    // press and release.
    for (int step = 8; step >= 0; --step) {
        SCOPED_TRACE(step);
        drag(tokens, step);
        EXPECT_EQ(sheet.settings().max_reply_tokens, stops[step]);
        EXPECT_EQ(valueText(tokens), QString::number(stops[step]));
    }
}

TEST_F(AIChatSettingsSheetTest, TheSwitchEnablesTheSamplingSlidersAndTheirValuesStayKept) {
    AIChatSettings stored;
    stored.temperature = 0.7;
    AIChatSettingsSheet& sheet = open(stored);
    QSlider* temperature = slider(sheet, ChatSettingsSlider::temperature);
    QSlider* topK = slider(sheet, ChatSettingsSlider::topK);
    EXPECT_EQ(valueText(temperature), "0.70");
    EXPECT_EQ(temperature->value(), 7);
    for (QSlider* control : {temperature, topK}) {
        SCOPED_TRACE(control->accessibleName().toStdString());
        // isEnabledTo() looks at the slider and its parents below the sheet, so a disabled row
        // counts and the state of the sheet's own ancestors does not.
        EXPECT_FALSE(control->isEnabledTo(&sheet));
        EXPECT_DOUBLE_EQ(rowOpacity(control), 0.45);
        pushToTheEnd(control);
    }
    EXPECT_EQ(sheet.settings(), stored) << "dimmed sliders do not move";
    QSlider* penalty = slider(sheet, ChatSettingsSlider::repetitionPenalty);
    EXPECT_TRUE(penalty->isEnabledTo(&sheet));
    EXPECT_DOUBLE_EQ(rowOpacity(penalty), 1.0);

    auto* deterministic = sheet.findChild<AppSwitch*>("deterministic");
    ASSERT_TRUE(deterministic->isChecked());
    deterministic->click();
    EXPECT_FALSE(sheet.settings().deterministic);
    for (QSlider* control : {temperature, topK}) {
        SCOPED_TRACE(control->accessibleName().toStdString());
        EXPECT_TRUE(control->isEnabledTo(&sheet));
        EXPECT_DOUBLE_EQ(rowOpacity(control), 1.0);
        pushToTheEnd(control);
    }
    EXPECT_DOUBLE_EQ(sheet.settings().temperature, 1.5);
    EXPECT_EQ(sheet.settings().top_k, 80);
    EXPECT_EQ(valueText(temperature), "1.50");

    deterministic->click();
    EXPECT_FALSE(temperature->isEnabledTo(&sheet));
    click("save");
    // result() waits for an unfinished future, so without this check a sheet that failed to close
    // would hang the test instead of failing it.
    ASSERT_TRUE(result.isFinished());
    const std::optional<AIChatSettings> saved = result.result();
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(saved->deterministic);
    EXPECT_DOUBLE_EQ(saved->temperature, 1.5) << "a dimmed slider's value is still saved";
    EXPECT_EQ(saved->top_k, 80);
}

TEST_F(AIChatSettingsSheetTest, SaveGivesTheEditedCopyAndEveryOtherCloseGivesNothing) {
    AIChatSettings stored;
    // The 9 differs from the default 4, so saving the stored copy and saving a reset one cannot be
    // mistaken for each other. No case moves the window slider, so its 40 must come through an
    // edit unchanged.
    stored.rag_top_k = 9;
    stored.repetition_window = 40;
    stored.deterministic = false;

    struct Case {
        const char* name;
        std::function<void(AIChatSettingsSheet&)> act;
        std::optional<AIChatSettings> expected;
    };
    AIChatSettings edited = stored;
    edited.rag_top_k = 0;
    edited.repetition_penalty = 1.5;
    const Case cases[] = {
        {"edit then save",
         [this](AIChatSettingsSheet& sheet) {
             drag(slider(sheet, ChatSettingsSlider::ragTopK), 0);
             drag(slider(sheet, ChatSettingsSlider::repetitionPenalty), 10);
             click("save");
         },
         edited},
        {"save untouched", [this](AIChatSettingsSheet&) { click("save"); }, stored},
        {"reset then dismiss",
         [this](AIChatSettingsSheet&) {
             // Reset changes the controls but leaves the sheet open and its future pending, so
             // popping the page afterwards hands nothing over.
             click("reset");
             navigator->pop();
             settle();
         },
         std::nullopt},
        {"reset then save",
         [this](AIChatSettingsSheet& sheet) {
             click("reset");
             EXPECT_EQ(valueText(slider(sheet, ChatSettingsSlider::ragTopK)), "4");
             EXPECT_FALSE(slider(sheet, ChatSettingsSlider::temperature)->isEnabledTo(&sheet));
             click("save");
         },
         AIChatSettings::defaults()},
        {"Escape",
         [this](AIChatSettingsSheet& sheet) {
             drag(slider(sheet, ChatSettingsSlider::ragTopK), 0);
             // The key goes straight to the widget that holds the sheet, whatever has the focus,
             // and the edit made before it must be lost.
             QTest::keyClick(sheet.parentWidget(), Qt::Key_Escape);
             settle();
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AIChatSettingsSheet& sheet = open(stored);
        c.act(sheet);
        ASSERT_TRUE(result.isFinished());
        EXPECT_EQ(result.result(), c.expected);
        EXPECT_EQ(navigator->depth(), 1);
    }
}

// The sheet in the application's own look, at a wide and a narrow window.
class AIChatSettingsSheetScreensTest : public AIChatSettingsSheetTest, public ::testing::WithParamInterface<int> {
    AppLookForScreens m_look;
};

TEST_P(AIChatSettingsSheetScreensTest, TheSheetFitsTheWindow) {
    const int width = GetParam();
    host.resize(width, 800);
    AIChatSettings stored;
    stored.deterministic = false;
    stored.max_reply_tokens = 2048;
    open(AIChatSettings::defaults());
    EXPECT_EQ(widgetsPastRightEdge(host), QStringList());
    saveWidgetShot(host, "chat_settings_sheet_" + QString::number(width));
    // The first sheet has to go, or the second would open on top of it and both would be in the
    // measured window.
    navigator->pop();
    settle();
    open(stored);
    EXPECT_EQ(widgetsPastRightEdge(host), QStringList());
    saveWidgetShot(host, "chat_settings_sheet_sampling_" + QString::number(width));
}

INSTANTIATE_TEST_SUITE_P(Widths, AIChatSettingsSheetScreensTest, ::testing::Values(1280, 440));

}  // namespace
