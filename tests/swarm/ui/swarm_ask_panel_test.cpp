// The swarm ask panel over the stand-in engine: the boot's first list, the refusal order of the ask, voters added
// through the embedded picker and removed from their chips, the voter lists and models of the settings, a vote
// started, the way to the models page and closing.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "app/zozizadivo_storage.h"
#include "base/kessal_json.h"
#include "engine/kessal_engine.h"
#include "models/ui/ai_models_page.h"
#include "models/ui/inference_backend_segmented.h"
#include "persona/emoji_catalog.h"
#include "persona/ui/emoji_persona_grid_view.h"
#include "support/chat_ui_window.h"
#include "support/screen_fit.h"
#include "support/standin_control.h"
#include "support/standin_models.h"
#include "support/temp_save_folder.h"
#include "support/widget_shot.h"
#include "swarm/swarm_store.h"
#include "swarm/swarm_vote_controller.h"
#include "swarm/ui/swarm_ask_panel.h"
#include "swarm/ui/swarm_group_chip_row.h"
#include "swarm/ui/swarm_inference_bar.h"
#include "swarm/ui/swarm_panel_shell.h"
#include "swarm/ui/swarm_step_card.h"
#include "swarm/ui/swarm_voter_list.h"
#include "widgets/chat_input_field.h"

namespace swarm_ask_panel_test {

// Installed just by the tests that need a model; the others see the panel without one.
constexpr const char* kSmallModel = "HuggingFaceTB/SmolLM2-135M-Instruct";

// Opens the real panel in a test window. The store, the vote controller and the engine are
// process-wide, so whatever a test leaves in them would reach the next one unless SetUp and
// TearDown put it back.
class SwarmAskPanelTest : public ChatUiTest {
protected:
    // The store file has to be written before openPanel(), since the panel's boot reads it.
    void SetUp() override {
        standin::reset();
        EmojiCatalog::resetForTesting();
        useStoreFile(R"({"groups":[]})");
    }
    void TearDown() override {
        SwarmVoteController::instance().cancel();
        SwarmVoteController::instance().clearSession();
        ChatUiTest::TearDown();
        standin::reset();
    }

    // The process-wide store reads this file at the panel's boot.
    void useStoreFile(const QByteArray& json) { TempSaveFolder::writeText(folder.path("swarm_store.json"), json); }
    static SwarmStore& store() { return SwarmStore::instance(); }
    static KessalEngine& engine() { return KessalEngine::instance(); }
    // A failed ASSERT in here returns from this helper alone; the test itself goes on.
    static void control(const std::string& request) { ASSERT_EQ(standin::control(request), 0) << request; }

    // Pushes the panel as the world would show it and waits for its boot.
    MultiverseSwarmAskPanel* openPanel(int width = 440) {
        host.resize(width, 800);
        // The first two callbacks just count, so closing removes nothing and a test can still look
        // at the panel afterwards. The third makes the page that the way to the models opens.
        panel = new MultiverseSwarmAskPanel([this] { ++closes; }, [this] { ++asks; }, [] { return new AIModelsPage; });
        navigator->push(RouteKind::Page, panel, AppNavigator::Transition::None, "swarm ask");
        // Read directly after the push, before any events run. A boot done inside the constructor
        // or the push would fail here.
        EXPECT_TRUE(panel->state().loading()) << "the boot runs on the event loop";
        EXPECT_TRUE(waitFor([this] { return !panel->state().loading(); }));
        settle();
        return panel;
    }

    ChatInputField* question() const { return panel->findChild<ChatInputField*>("swarmQuestion"); }
    QPushButton* askButton() const { return panel->findChild<QPushButton*>("swarmAskButton"); }
    QPushButton* settingsRow() const { return panel->findChild<QPushButton*>("swarmSettingsRow"); }
    QString settingsSubtitle() const { return panel->findChild<QLabel*>("swarmSettingsSubtitle")->text(); }
    // The step cards share one class, so the card is found by its title. Null when no card has it.
    SwarmStepCard* votersCard() const {
        for (SwarmStepCard* card : panel->findChildren<SwarmStepCard*>()) {
            if (card->title() == "Who votes?") {
                return card;
            }
        }
        return nullptr;
    }
    SwarmVoterList* voterList() const { return panel->findChild<SwarmVoterList*>(); }
    // Asks whether the hint would show if the panel does, so the answer does not depend on the
    // state of the window around it.
    bool readyHintShown() const { return panel->findChild<QLabel*>("swarmReadyHint")->isVisibleTo(panel); }
    // The settings section's widgets once open; null while closed.
    template <typename T>
    T* inSettings() const {
        // Finds the first widget of the type in the open section. Null can mean a closed section
        // or one without such a widget, so a test checks settingsOpen() or another widget where
        // the difference matters.
        QWidget* settings = panel->findChild<QWidget*>("swarmSettings");
        return settings != nullptr ? settings->findChild<T*>() : nullptr;
    }
    QPushButton* shellBack() const {
        // While picking, the panel can hold more than one shell, and a plain findChild might
        // return the one behind the picker. The picker's shell is therefore looked up by its grid.
        QWidget* current = panel->isPicking() ? pickShell() : panel->findChild<SwarmPanelShell*>();
        return current->findChild<QPushButton*>("overlayBack");
    }
    SwarmPanelShell* pickShell() const {
        for (SwarmPanelShell* shell : panel->findChildren<SwarmPanelShell*>()) {
            if (shell->content()->findChild<EmojiPersonaGridView*>() != nullptr) {
                return shell;
            }
        }
        return nullptr;
    }

    void typeQuestion(const QString& text) {
        question()->setPlainText(text);
        settle();
    }
    // Opens the picker from the voter tile and picks the catalog's persona.
    void pickPersona(int index) {
        // The ASSERTs below leave this helper but not the test, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        QTest::mouseClick(panel->findChild<QWidget*>("swarmVoterAdd"), Qt::LeftButton);
        ASSERT_TRUE(panel->isPicking());
        EmojiPersonaGridView* grid = pickShell()->findChild<EmojiPersonaGridView*>();
        ASSERT_NE(grid, nullptr);
        // Emits the grid's signal instead of clicking a cell, so the pick does not depend on
        // layout or on how far the grid has scrolled. at() throws for an index outside the
        // catalog.
        emit grid->picked(EmojiCatalog::load().at(static_cast<std::size_t>(index)));
        settle();
    }
    std::vector<QString> voterNames() const {
        std::vector<QString> names;
        const auto group = store().selectedGroup();
        // Without a selected group the loop runs over an empty temporary, and the list of names
        // comes back empty.
        for (const SwarmMember& member : group ? group->members : std::vector<SwarmMember>{}) {
            names.push_back(member.personaName.value_or(QString()));
        }
        return names;
    }
    // The voters the file holds, read back by a store of its own.
    static std::size_t votersInFile() {
        // A separate store has none of the shared one's memory, so a change that was made but not
        // saved shows up as a wrong count.
        SwarmStore reread;
        reread.load();
        const auto group = reread.selectedGroup();
        return group ? group->members.size() : 0;
    }
    void pressEnter() {
        // The key goes to the question field, so this takes the path of a user who asks from the
        // keyboard and not through the button.
        question()->setFocus();
        QTest::keyClick(question(), Qt::Key_Return);
        settle();
    }

    TempSaveFolder folder;
    MultiverseSwarmAskPanel* panel = nullptr;
    int closes = 0;
    int asks = 0;
};

TEST_F(SwarmAskPanelTest, AnEmptyStoreGetsMyCrewAndWithoutAModelTheFooterLeadsToTheModels) {
    openPanel();
    // SetUp wrote a file without groups, so this one list was made by the boot, which also
    // selected it.
    ASSERT_EQ(store().groups().size(), 1U);
    EXPECT_EQ(store().groups()[0].name, "My crew");
    EXPECT_EQ(store().selectedGroupId(), store().groups()[0].id);

    EXPECT_EQ(askButton()->text(), "Get an AI model");
    EXPECT_EQ(settingsSubtitle(), "No model loaded");
    EXPECT_EQ(votersCard()->subtitle(), "Add emoji personas to vote");
    EXPECT_FALSE(readyHintShown());
    EXPECT_EQ(inSettings<SwarmInferenceBar>(), nullptr) << "the settings start closed";

    QTest::mouseClick(settingsRow(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(panel->settingsOpen());
    ASSERT_NE(inSettings<SwarmInferenceBar>(), nullptr);
    // Without an installed model the bar has no model chooser at all; the label below takes its
    // place with a hint.
    EXPECT_EQ(inSettings<SwarmInferenceBar>()->models(), nullptr);
    EXPECT_EQ(inSettings<QLabel>()->text(), "Download a .entity model in Browse → AI → Models");
    EXPECT_TRUE(inSettings<GroupChipRow>()->chips().empty()) << "one list: no chips and no \"New list\"";
    EXPECT_EQ(inSettings<GroupChipRow>()->createButton(), nullptr);
    saveWidgetShot(*host.window(), "swarm_ask_no_model_440");

    // The same row closes the section again. findChild also finds hidden widgets, so the null
    // below shows that the section was taken out and not just hidden.
    QTest::mouseClick(settingsRow(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(panel->settingsOpen());
    EXPECT_EQ(inSettings<SwarmInferenceBar>(), nullptr);
}

TEST_F(SwarmAskPanelTest, CtrlVWithAnEmptyClipboardLeavesTheQuestionAndTextIsPasted) {
    openPanel();
    host.activateWindow();
    // The keys below are sent to the window and reach the widget with the focus, which needs the
    // window to be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    typeQuestion(QStringLiteral("Jelly "));
    question()->setFocus();
    // Setting the text leaves the cursor at the start, where the paste would give "tonight?Jelly "
    // instead of "Jelly tonight?".
    question()->moveCursor(QTextCursor::End);
    // A QMimeData without any format is an empty clipboard; the clipboard takes ownership of it.
    QApplication::clipboard()->setMimeData(new QMimeData);
    QTest::keyClick(host.windowHandle(), Qt::Key_V, Qt::ControlModifier);
    settle();
    EXPECT_EQ(question()->toPlainText(), "Jelly ");
    QApplication::clipboard()->setText(QStringLiteral("tonight?"));
    QTest::keyClick(host.windowHandle(), Qt::Key_V, Qt::ControlModifier);
    settle();
    EXPECT_EQ(question()->toPlainText(), "Jelly tonight?");
    // The clipboard belongs to the whole application, so the text is not left behind for later
    // tests.
    QApplication::clipboard()->clear();
}

TEST_F(SwarmAskPanelTest, TheAskRefusesInItsOrderAndKeepsTheQuestion) {
    openPanel();
    struct Case {
        const char* question;
        bool voter;
        const char* notice;
    };
    // Enter asks like the button, also without a model.
    const Case cases[] = {
        {"", false, "Write your question first"},
        {" \n\t ", true, "Write your question first"},
        {"Jelly tonight?", false, "Add at least one voter"},
        {"Jelly tonight?", true, "Download an AI model first"},
    };
    // No model is installed in any row, so the notices show the order of the checks: the question
    // first, then the voters, then the model. The third row lacks both a voter and a model and has
    // to name the voter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        // The first two rows expect the same notice, so a leftover from the first could make the
        // second pass.
        host.controller().dismiss();
        // The group is a copy, so removing members from the store does not disturb the loop over
        // it. Each row starts without voters and adds one if it needs to.
        const auto group = store().selectedGroup();
        ASSERT_TRUE(group.has_value());
        for (const SwarmMember& member : group->members) {
            store().removeMember(group->id, member);
        }
        if (c.voter) {
            ASSERT_NO_FATAL_FAILURE(pickPersona(0));
        }
        typeQuestion(c.question);
        pressEnter();
        EXPECT_EQ(notice(), c.notice);
        EXPECT_FALSE(noticeIsError());
        // The text has to stay exactly as typed, blanks and line break included, even though it
        // counts as empty.
        EXPECT_EQ(question()->toPlainText(), c.question);
        EXPECT_EQ(asks, 0);
        EXPECT_EQ(SwarmVoteController::instance().session(), nullptr);
    }
}

TEST_F(SwarmAskPanelTest, AVoterIsAddedThroughThePickerOnceAndRemovedFromItsChip) {
    openPanel();
    const EmojiPersonaList& catalog = EmojiCatalog::load();
    ASSERT_GE(catalog.size(), 2U);

    QTest::mouseClick(panel->findChild<QWidget*>("swarmVoterAdd"), Qt::LeftButton);
    ASSERT_TRUE(panel->isPicking());
    settle();
    saveWidgetShot(*host.window(), "swarm_ask_picking_440");
    // While picking, shellBack() gives the picker's own Back button. The same click on the panel's
    // shell would raise closes.
    QTest::mouseClick(shellBack(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(panel->isPicking()) << "Back leaves the picker";
    EXPECT_EQ(closes, 0) << "and not the panel";

    ASSERT_NO_FATAL_FAILURE(pickPersona(0));
    ASSERT_NO_FATAL_FAILURE(pickPersona(1));
    // The first persona is picked a second time. The list must stay at two voters in their first
    // order, while the picker closes as after any other pick.
    ASSERT_NO_FATAL_FAILURE(pickPersona(0));
    EXPECT_FALSE(panel->isPicking()) << "a persona the list holds still leaves the picker";
    EXPECT_EQ(voterNames(), (std::vector<QString>{catalog[0]->name, catalog[1]->name}));
    // Counted from the file, so the additions were saved without the panel having to close.
    EXPECT_EQ(votersInFile(), 2U);
    EXPECT_EQ(votersCard()->subtitle(), "2 voters ready");
    EXPECT_EQ(panel->findChild<QLabel*>("swarmVoterCount")->text(), "2");
    ASSERT_EQ(voterList()->model()->rowCount(), 2);
    EXPECT_EQ(voterList()->model()->index(1, 0).data().toString(), catalog[1]->name);
    saveWidgetShot(*host.window(), "swarm_ask_voters_440");

    // A click on the chip's name does nothing; one on its close mark removes that voter.
    const QRect first = voterList()->visualRect(voterList()->model()->index(0, 0));
    // An empty rectangle would put the clicks below at meaningless points.
    ASSERT_FALSE(first.isEmpty());
    // The rectangle is in viewport coordinates, so the click goes to the viewport. 30 pixels from
    // the left edge lies on the name.
    QTest::mouseClick(voterList()->viewport(), Qt::LeftButton, {}, first.topLeft() + QPoint(30, first.height() / 2));
    settle();
    EXPECT_EQ(voterNames().size(), 2U);
    // 14 pixels in from the right edge lies on the close mark. The rectangle measured earlier
    // still holds, because the click on the name changed nothing.
    QTest::mouseClick(voterList()->viewport(), Qt::LeftButton, {}, first.topRight() + QPoint(-14, first.height() / 2));
    settle();
    EXPECT_EQ(voterNames(), (std::vector<QString>{catalog[1]->name}));
    EXPECT_EQ(votersInFile(), 1U);
    // One voter is written in the singular, unlike "2 voters ready" above.
    EXPECT_EQ(votersCard()->subtitle(), "1 voter ready");
}

// The picker inside the panel scrolls with the application's dark bars, not the platform's light ones.
TEST_F(SwarmAskPanelTest, UnderTheAppLookTheEmbeddedPickerScrollsWithDarkBars) {
    // Set up before the panel opens, so the panel is built and laid out under the application's
    // look.
    AppLookForScreens look;
    openPanel(440);
    QTest::mouseClick(panel->findChild<QWidget*>("swarmVoterAdd"), Qt::LeftButton);
    ASSERT_TRUE(panel->isPicking());
    settle();
    saveWidgetShot(*host.window(), "swarm_ask_picking_app_look_440");

    QWidget* window = host.window();
    // One picture of the whole window serves all the bars, so each bar's area has to be mapped to
    // window coordinates.
    const QImage shot = window->grab().toImage();
    std::vector<QScrollBar*> bars;
    // Both bars of both scroll areas are collected, and the hidden ones are skipped in the loop. A
    // bar that appears where none is expected is then caught by the count at the end.
    for (const char* name : {"personaScroll", "quickPickScroll"}) {
        auto* scroll = pickShell()->findChild<QScrollArea*>(name);
        ASSERT_NE(scroll, nullptr) << name;
        bars.push_back(scroll->verticalScrollBar());
        bars.push_back(scroll->horizontalScrollBar());
    }
    int shown = 0;
    for (QScrollBar* bar : bars) {
        if (!bar->isVisible()) {
            continue;
        }
        ++shown;
        const QRect area(bar->mapTo(window, QPoint(0, 0)), bar->size());
        // Keeps the lightest pixel and not an average, so one light pixel in the groove or the
        // handle is enough to fail. Lightness runs from 0 to 255, which puts the limit of 110
        // below the middle.
        int lightest = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                lightest = std::max(lightest, QColor(shot.pixel(x, y)).lightness());
            }
        }
        // Qt places a scroll bar in a container inside its scroll area, so the area's name is two
        // parents up.
        EXPECT_LT(lightest, 110) << bar->parentWidget()->parentWidget()->objectName().toStdString() << " "
                                 << (bar->orientation() == Qt::Vertical ? "vertical" : "horizontal");
    }
    // Without this count the test would pass with no bar visible at all.
    EXPECT_EQ(shown, 2) << "at 440 px the grid scrolls down and the quick picks sideways";
}

TEST_F(SwarmAskPanelTest, NarrowTheVoterChipsWrapAndEveryOneShowsWhole) {
    AppLookForScreens look;
    // Three voters, one of them with a long name, are more than one line holds at this width. They
    // come from the file, so the chips are there from the boot on.
    useStoreFile(R"({"groups":[{"id":"sw_a","name":"Crew A","members":[)"
                 R"({"type":"emojiPersona","personaId":17,"personaName":"Grinning face"},)"
                 R"({"type":"emojiPersona","personaId":19,"personaName":"Smiling face with heart-eyes"},)"
                 R"({"type":"emojiPersona","personaId":20,"personaName":"Red heart"}]}]})");
    openPanel(440);
    ASSERT_EQ(voterList()->model()->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        // The item's rectangle is compared with the viewport in the same coordinates. A chip cut
        // off at the right, or pushed below the visible part, is not contained and fails.
        const QRect chip = voterList()->visualRect(voterList()->model()->index(row, 0));
        EXPECT_TRUE(voterList()->viewport()->rect().contains(chip))
            << row << ": " << chip.x() << "," << chip.y() << " " << chip.width() << "x" << chip.height() << " in "
            << voterList()->viewport()->width() << "x" << voterList()->viewport()->height();
    }
}

TEST_F(SwarmAskPanelTest, UnderTheAppLookTheSettingsRowHoldsBothItsLines) {
    AppLookForScreens look;
    openPanel(1280);
    QWidget* row = settingsRow();
    ASSERT_NE(row, nullptr);
    int lines = 0;
    for (const QLabel* label : row->findChildren<QLabel*>()) {
        // Labels without text take no line of their own and are left out of the sum.
        if (!label->text().isEmpty()) {
            lines += label->sizeHint().height();
        }
    }
    // A sum of zero would let the height check below pass for any row of 24 pixels.
    EXPECT_GT(lines, 0);
    // The 24 pixels are the room the row needs beside its text: labels of 18 and 14 pixels ask for
    // a row of at least 56.
    EXPECT_GE(row->height(), lines + 24) << "the application's button rules must not flatten the row";
}

TEST_F(SwarmAskPanelTest, TheSettingsSwitchAndMakeListsWhenThereAreTwoOrMore) {
    useStoreFile(R"({"groups":[{"id":"sw_a","name":"Crew A","members":[]},)"
                 R"({"id":"sw_b","name":"Crew B","members":[{"type":"emojiPersona","personaId":1,)"
                 R"("personaName":"Grinning face"}]}]})");
    // The process-wide store may still hold the selection of an earlier test. With none set, the
    // boot has to fall back to the first list of the file.
    store().setSelectedGroupId(std::nullopt);
    openPanel();
    EXPECT_EQ(store().selectedGroupId(), "sw_a");
    QTest::mouseClick(settingsRow(), Qt::LeftButton);
    settle();
    // Valid just until a chip is clicked, since switching the list rebuilds the row. The checks
    // after the click fetch the row again through inSettings().
    GroupChipRow* chips = inSettings<GroupChipRow>();
    ASSERT_EQ(chips->chips().size(), 2U);
    EXPECT_TRUE(chips->chips()[0]->property("selected").toBool());

    QTest::mouseClick(chips->chips()[1], Qt::LeftButton);
    settle();
    EXPECT_EQ(store().selectedGroupId(), "sw_b");
    // Crew B holds one member, so the card followed the switch to the other list.
    EXPECT_EQ(votersCard()->subtitle(), "1 voter ready");
    ASSERT_NE(inSettings<GroupChipRow>(), nullptr);
    EXPECT_TRUE(inSettings<GroupChipRow>()->chips()[1]->property("selected").toBool()) << "the row was rebuilt";

    // The button for a new list exists here because there are two lists; with a single one it is
    // null.
    QTest::mouseClick(inSettings<GroupChipRow>()->createButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(store().groups().size(), 3U);
    // The number follows the count: with two lists present the new one is the third and becomes
    // "Swarm 03". It is selected at once and has no voters yet.
    EXPECT_EQ(store().groups()[2].name, "Swarm 03");
    EXPECT_EQ(store().selectedGroupId(), store().groups()[2].id);
    EXPECT_EQ(inSettings<GroupChipRow>()->chips().size(), 3U);
    EXPECT_EQ(votersCard()->subtitle(), "Add emoji personas to vote");
    saveWidgetShot(*host.window(), "swarm_ask_settings_440");
}

TEST_F(SwarmAskPanelTest, RunPollStartsTheVoteOnTheChosenModelAndBackendThenRunsTheAskedAction) {
    // Installed before the panel opens, so the model list read at the boot already holds it.
    ASSERT_NO_FATAL_FAILURE(standin::installEntityModel(kSmallModel));
    openPanel(1280);
    EXPECT_EQ(askButton()->text(), "Run poll");
    ASSERT_EQ(panel->state().models().size(), 1U);
    // Taken from the model's own record, so the subtitles below are checked without spelling out
    // the title here.
    const QString title = QString::fromStdString(panel->state().models()[0].value("title", std::string()));
    ASSERT_FALSE(title.isEmpty());
    EXPECT_EQ(settingsSubtitle(), "GPU · WebGPU · " + title);

    QTest::mouseClick(settingsRow(), Qt::LeftButton);
    settle();
    SwarmInferenceBar* bar = inSettings<SwarmInferenceBar>();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->backends(), nullptr);
    // Emits the chooser's signal directly; the panel's state and the subtitle both have to follow.
    emit bar->backends()->chosen(AIInferenceBackend::cpuSimd);
    settle();
    EXPECT_EQ(panel->state().backend(), AIInferenceBackend::cpuSimd);
    EXPECT_EQ(settingsSubtitle(), "CPU · SIMD · " + title);

    ASSERT_NO_FATAL_FAILURE(pickPersona(2));
    // A voter alone is not enough for the hint. It appears once the question is there as well.
    EXPECT_FALSE(readyHintShown());
    typeQuestion("  Explore the jelly biome?  ");
    EXPECT_TRUE(readyHintShown());
    saveWidgetShot(*host.window(), "swarm_ask_ready_1280");

    // The vote's model load stands still, so the vote still runs at the second ask below.
    control(R"({"clock": "manual"})");
    QTest::mouseClick(askButton(), Qt::LeftButton);
    settle();
    // The asked action ran once, which the panel does for a vote that has started and not for one
    // that was refused.
    EXPECT_EQ(asks, 1);
    EXPECT_EQ(notice(), "");
    // A started vote takes the question, so the field is cleared; after a refusal the text stays.
    EXPECT_TRUE(question()->toPlainText().isEmpty());
    const SwarmActiveVoteSession* session = SwarmVoteController::instance().session();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->groupId, store().selectedGroup()->id);
    // The session gets the question without the two spaces typed at either end.
    EXPECT_EQ(session->question, "Explore the jelly biome?");
    EXPECT_EQ(session->repoId, kSmallModel);
    EXPECT_EQ(session->backend, AIInferenceBackend::cpuSimd);
    ASSERT_EQ(session->entries.size(), 1U);
    EXPECT_EQ(session->entries[0].name, EmojiCatalog::load().at(2)->name);
    // The load call comes later, from the event loop, so the test waits for it. It shows that the
    // session is a vote at work and not just a record.
    EXPECT_TRUE(waitFor([] { return standin::callCount("KessalAIChatLoadModel") > 0; }))
        << "the vote reached the engine";

    // A second ask while the vote runs is refused with the controller's notice; the question stays.
    typeQuestion("Again?");
    QTest::mouseClick(askButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(asks, 1);
    // Compared with the controller's own text for this result, so the notice can be reworded
    // without touching the test.
    EXPECT_EQ(notice(), swarmVoteStartNotice(SwarmVoteStart::voteRunning));
    EXPECT_EQ(question()->toPlainText(), "Again?");
}

TEST_F(SwarmAskPanelTest, AnEngineBusyWithAnotherJobRefusesTheStartAndTheQuestionStays) {
    ASSERT_NO_FATAL_FAILURE(standin::installEntityModel(kSmallModel));
    openPanel();
    ASSERT_NO_FATAL_FAILURE(pickPersona(0));
    typeQuestion("Jelly tonight?");
    control(R"({"clock": "manual"})");
    // With the clock on manual this download does not finish by itself and keeps the engine's task
    // slot taken while the ask below is made.
    ASSERT_EQ(engine().aiDownloadModel("Qwen/Qwen3-0.6B"), 0) << engine().lastError();
    ASSERT_TRUE(standin::aiTaskRunning());

    QTest::mouseClick(askButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(notice(), swarmVoteStartNotice(SwarmVoteStart::engineBusy));
    EXPECT_EQ(asks, 0);
    EXPECT_EQ(question()->toPlainText(), "Jelly tonight?");
    // The refusal comes before a session is made and before the engine is asked to load, as the
    // call count below confirms.
    EXPECT_EQ(SwarmVoteController::instance().session(), nullptr);
    EXPECT_EQ(standin::callCount("KessalAIChatLoadModel"), 0);
    control(R"({"advance_ms": 60000})");
    control(R"({"clock": "real"})");
}

TEST_F(SwarmAskPanelTest, PlanetClosesAndGetAnAIModelClosesThenOpensTheModelsPage) {
    openPanel();
    QTest::mouseClick(shellBack(), Qt::LeftButton);
    // Nothing was picked, so this is the Back button of the panel's own shell, and it calls the
    // close callback.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(navigator->depth(), 2) << "the world removes the overlay, not the panel";

    // Without a model the button leads to the models: it closes the panel first, which makes the
    // second close, and does not count as an ask.
    QTest::mouseClick(askButton(), Qt::LeftButton);
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(asks, 0);
    ASSERT_TRUE(waitFor([this] { return top<AIModelsPage>() != nullptr; }));
    // The models page lies on top of the panel, which is still there because this test's close
    // callback only counts.
    EXPECT_EQ(navigator->depth(), 3);
}

}  // namespace swarm_ask_panel_test
