// The creator page over the stand-in engine: what reacts before the view is ready, which edits send the look, and
// Done end to end (one save, the file on disk before the training, the thread linked after "OK", the way out).

#include "scenes/ui/character_creator_page.h"

#include <chrono>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

#include "base/kessal_json.h"
#include "chat/buddy_zarnik_link.h"
#include "creator_call_log.h"
#include "creator_test_window.h"
#include "engine/kessal_engine.h"
#include "scenes/ui/character_color_swatch.h"
#include "scenes/ui/character_creator_top_bar.h"
#include "scenes/ui/character_creator_view.h"
#include "scenes/ui/hatch_training_dialog.h"
#include "support/failing_files.h"
#include "support/find_button.h"
#include "support/screen_fit.h"
#include "support/widget_shot.h"
#include "widgets/app_dialog.h"
#include "widgets/elided_label.h"

namespace character_creator_page_test {

constexpr const char* kCreatorTrack = "audio/creating_new_connection_to_entity.mp3";

class CharacterCreatorPageTest : public ::testing::Test {
protected:
    void SetUp() override { standin::reset(); }
    // The window goes first, since an open page keeps its engine running. The engine may shut down
    // a little later than the page closes, so the test waits for the last handle to go; otherwise
    // the next test's reset would meet an engine still at work.
    void TearDown() override {
        window.reset();
        CreatorTestWindow::settle();
        EXPECT_TRUE(
            QTest::qWaitFor([] { return standin::stats()["running_handles"].empty(); }, CreatorTestWindow::kWaitMs));
    }

    // The page pushed over the base page, or in the base page's place when `alone`.
    CharacterCreatorPage& openPage(bool alone = false) {
        // The factory notes the page it makes, so worldPage stays null for as long as the creator
        // has not asked for a new world page.
        auto* page = new CharacterCreatorPage([this] { return worldPage = new QLabel(QStringLiteral("world")); },
                                              BuddyZarnikLink::ensureThreadForCharacter, window->audio);
        if (alone) {
            // Replacing the base page leaves the creator as the only route, with nothing to go
            // back to.
            window->navigator->replace(RouteKind::Page, page, AppNavigator::Transition::None);
        } else {
            window->navigator->push(RouteKind::Page, page, AppNavigator::Transition::None, QStringLiteral("creator"));
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window->host));
        return *page;
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the view's status is
    // printed to tell why the boot did not finish.
    static void waitReady(const CharacterCreatorPage& page) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.state().ready(); }, CreatorTestWindow::kWaitMs))
            << page.view().status().toStdString();
    }

    // Finds the first child of type T whose text matches exactly. Hidden widgets match too, so a
    // control can be found while its tab is not showing. The type matters: a label and a button
    // may carry the same text.
    template <typename T>
    static T* withText(const QWidget& page, const QString& text) {
        for (T* candidate : page.findChildren<T*>()) {
            if (candidate->text() == text) {
                return candidate;
            }
        }
        ADD_FAILURE() << "nothing reads " << text.toStdString();
        return nullptr;
    }
    // Whether a label of the page shows the text.
    static bool showsLabel(const QWidget& page, const QString& text) {
        // isVisibleTo asks whether the label would show with the page, so a label that is hidden
        // itself, or sits in a hidden panel, does not count.
        for (const QLabel* label : page.findChildren<QLabel*>()) {
            if (label->text() == text && label->isVisibleTo(&page)) {
                return true;
            }
        }
        return false;
    }
    static QToolButton* toolTipped(const QWidget& page, const QString& tip) {
        QToolButton* found = support::findButton<QToolButton>(page, tip);
        if (found == nullptr) {
            ADD_FAILURE() << "no button " << tip.toStdString();
        }
        return found;
    }
    static QPushButton* done(const QWidget& page) { return withText<QPushButton>(page, "Done"); }
    static QLineEdit* nameField(const QWidget& page) { return page.findChild<QLineEdit*>(); }
    // Looked up again on each call, and null while no player has been made for the track.
    const FakeSoundPlayers::State* creatorTrack() const { return window->players.playerOf(kCreatorTrack); }

    // Sorted by name, and empty when the folder does not exist yet, so a failed save counts as 0
    // files.
    QStringList characterFiles() const {
        return QDir(window->folder.path("characters")).entryList({"*.json"}, QDir::Files, QDir::Name);
    }
    // Reads the disk on each call, which lets a test compare the file before and after the thread
    // is linked.
    KessalJson characterFile(const QString& id) const {
        return kessal_json::parse(
            TempSaveFolder::readText(window->folder.path("characters/" + id + ".json")).toStdString());
    }

    // Waits for the training dialog's "OK" and presses it.
    void finishTraining() {
        auto* dialog = window->top<HatchTrainingDialog>();
        ASSERT_NE(dialog, nullptr);
        auto* ok = dialog->findChild<QPushButton*>();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ok->isEnabled(); }, CreatorTestWindow::kWaitMs));
        QTest::mouseClick(ok, Qt::LeftButton);
        CreatorTestWindow::settle();
    }

    // Held by pointer so that a test can close the window and open another one midway.
    std::unique_ptr<CreatorTestWindow> window = std::make_unique<CreatorTestWindow>();
    QWidget* worldPage = nullptr;
};

TEST_F(CharacterCreatorPageTest, UntilTheViewIsReadyOnlyBackTheTabsAndTheMuteButtonReact) {
    // A boot that fails keeps the page in its not-ready state for good, so the checks below do not
    // race against a boot that succeeds.
    ASSERT_EQ(standin::control(R"({"fail": {"KessalInit": -7}})"), 0);
    CharacterCreatorPage& page = openPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.view().phase() == CharacterCreatorViewPhase::failed; },
                                CreatorTestWindow::kWaitMs));
    ASSERT_NE(creatorTrack(), nullptr);
    EXPECT_TRUE(creatorTrack()->playing) << "the creator music plays while the page is open";

    // The waiting line stays up after the failure too: the page goes by readiness, not by the
    // phase.
    EXPECT_TRUE(showsLabel(page, QString::fromUtf8("Warming up the forge…")));
    EXPECT_FALSE(done(page)->isEnabled());
    EXPECT_FALSE(nameField(page)->isEnabled());
    EXPECT_FALSE(page.findChild<QSlider*>()->isEnabled());
    for (const CharacterColorSwatch* swatch : page.findChildren<CharacterColorSwatch*>()) {
        EXPECT_FALSE(swatch->isEnabled());
    }
    for (const char* chip : {"Pop 1", "Pop 2", "Pop 3", "Cute", "Wide", "Sleepy"}) {
        EXPECT_FALSE(withText<QToolButton>(page, chip)->isEnabled()) << chip;
    }

    // The tabs work, the first one included.
    for (const auto& [tab, selected] :
         {std::pair{"Face", CharacterCreatorTab::face}, std::pair{"Size", CharacterCreatorTab::size},
          std::pair{"Name", CharacterCreatorTab::name}}) {
        QTest::mouseClick(withText<QToolButton>(page, tab), Qt::LeftButton);
        EXPECT_EQ(page.state().tab(), selected) << tab;
    }
    // The mute button turns the creator channel off and on, and follows it.
    QTest::mouseClick(toolTipped(page, "Mute creation music"), Qt::LeftButton);
    EXPECT_TRUE(window->audio.creatorMuted());
    QTest::mouseClick(toolTipped(page, "Unmute creation music"), Qt::LeftButton);
    EXPECT_FALSE(window->audio.creatorMuted());
    // Changed behind the button's back this time: the tip must follow the channel itself and not
    // just the button's own clicks.
    window->audio.setCreatorMuted(true);
    EXPECT_NE(toolTipped(page, "Unmute creation music"), nullptr);
    window->audio.setCreatorMuted(false);

    // Neither the tabs nor the mute button count as an edit of the look.
    EXPECT_EQ(page.state().revision(), 0U);
    QTest::mouseClick(toolTipped(page, "Back"), Qt::LeftButton);
    CreatorTestWindow::settle();
    // Only the base page is left.
    EXPECT_EQ(window->navigator->depth(), 1);
    EXPECT_FALSE(creatorTrack()->playing) << "closing stops the creator music";
}

// Until the engine's first picture the view is the creator's violet backdrop, not black.
TEST_F(CharacterCreatorPageTest, BeforeTheFirstPictureTheViewShowsTheCreatorsBackdrop) {
    // With this setting the engine ticks but the view never gets a picture, so hasFrame() stays
    // false however long the test takes.
    ASSERT_EQ(standin::control(R"({"frame": "zero"})"), 0);
    CharacterCreatorPage& page = openPage();
    waitReady(page);
    // Sent by hand so that at least one tick has surely happened; without it, a missing picture
    // could just mean that no frame was due yet.
    emit page.view().ticker().frame(std::chrono::milliseconds(16));
    EXPECT_GT(standin::callCount("KessalTick"), 0);
    EXPECT_FALSE(page.view().hasFrame());
    const QImage shown = page.view().grab().toImage();
    // qRgb gives an opaque value, so the comparison covers the alpha as well as the three colour
    // parts.
    EXPECT_EQ(shown.pixel(4, shown.height() / 2), qRgb(0x1A, 0x15, 0x30));
}

TEST_F(CharacterCreatorPageTest, ColourEyeStyleAndSizeSendTheWholeLookButNameAndVoiceSendNothing) {
    CharacterCreatorPage& page = openPage();
    waitReady(page);
    EXPECT_FALSE(showsLabel(page, QString::fromUtf8("Warming up the forge…")));
    const std::uint64_t handle = page.view().engine()->handle();
    // Marks the call log, runs the edit and returns the look calls logged since, which leaves out
    // the look sent at boot. An edit whose effect comes later has to settle inside the function,
    // or its calls are missed.
    const auto sentBy = [](const std::function<void()>& edit) {
        const std::size_t mark = standin::callLogMark();
        edit();
        return creator_call_log::lookCallsSince(mark);
    };

    // The keys are added to the name already in the field: "Buddy" and "ie" give the heading
    // "Buddyie".
    EXPECT_TRUE(sentBy([&] { QTest::keyClicks(nameField(page), "ie"); }).empty());
    EXPECT_TRUE(showsLabel(page, "Buddyie")) << "the heading follows the name";
    EXPECT_TRUE(sentBy([&] { QTest::mouseClick(withText<QToolButton>(page, "Pop 3"), Qt::LeftButton); }).empty());
    // The stored choice counts from 0, so "Pop 3" is 2 while its sound file ends in 3.
    EXPECT_EQ(page.state().look().voiceBubble, 2);
    const FakeSoundPlayers::State* bubble = window->players.playerOf("audio/soft_digital_bubble_3.mp3");
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->playing) << "the voice chip previews its bubble sound";

    QTest::mouseClick(withText<QToolButton>(page, "Face"), Qt::LeftButton);
    // "Sleepy" is the third eye chip, hence the 2 before the scale of 100. The voice picked above
    // is not part of what the engine gets.
    EXPECT_EQ(sentBy([&] { QTest::mouseClick(withText<QToolButton>(page, "Sleepy"), Qt::LeftButton); }),
              creator_call_log::wholeLook(handle, 0xFF73B8F2, 0xFFFAFAFF, 0xFF47526A, 0xFF1E1833, 2, 100));

    QTest::mouseClick(withText<QToolButton>(page, "Size"), Qt::LeftButton);
    auto* slider = page.findChild<QSlider*>();
    // Only the scale moved, from 100 to 140, yet the four colours and the eye style 2 are sent
    // again with it.
    EXPECT_EQ(sentBy([&] { slider->setValue(slider->maximum()); }),
              creator_call_log::wholeLook(handle, 0xFF73B8F2, 0xFFFAFAFF, 0xFF47526A, 0xFF1E1833, 2, 140));
    EXPECT_TRUE(showsLabel(page, "140%"));

    // A colour is picked from the swatch's menu of eight: the third row is 0xFFFFB85A.
    QTest::mouseClick(withText<QToolButton>(page, "Color"), Qt::LeftButton);
    CharacterColorSwatch* sky = nullptr;
    for (CharacterColorSwatch* swatch : page.findChildren<CharacterColorSwatch*>()) {
        if (swatch->accessibleName() == "Sky") {
            sky = swatch;
        }
    }
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->toolTip(), "Pick color");
    QTest::mouseClick(sky, Qt::LeftButton);
    // The menu opens as a route of its own above the page, so its rows are looked for in the
    // navigator's top content and not among the page's children.
    QWidget* menu = window->navigator->top()->content();
    const QList<QToolButton*> rows = menu->findChildren<QToolButton*>();
    ASSERT_EQ(rows.size(), 8);
    // Settling is part of the edit here, so that calls made while the menu closes are counted too.
    EXPECT_EQ(sentBy([&] {
                  QTest::mouseClick(rows[2], Qt::LeftButton);
                  CreatorTestWindow::settle();
              }),
              creator_call_log::wholeLook(handle, 0xFF73B8F2, 0xFFFAFAFF, 0xFF47526A, 0xFFFFB85A, 2, 140));
    // The swatch takes the picked colour, and the menu has closed by itself, leaving the page on
    // top again.
    EXPECT_EQ(sky->color(), 0xFFFFB85AU);
    EXPECT_EQ(window->navigator->top()->content(), &page);
}

TEST_F(CharacterCreatorPageTest, DoneSavesOnceShowsTheTrainingThenLinksTheThreadAndGoesBack) {
    // The name is trimmed before it is shown or saved, and one of spaces alone falls back to
    // "Buddy".
    const std::pair<const char*, const char*> names[] = {{"  Zed  ", "Zed"}, {"   ", "Buddy"}};
    for (const auto& [typed, saved] : names) {
        SCOPED_TRACE(typed);
        // A new window brings a new save folder, so the counts of one file below hold for the
        // second name as well.
        window.reset();
        CreatorTestWindow::settle();
        standin::reset();
        window = std::make_unique<CreatorTestWindow>();
        CharacterCreatorPage& page = openPage();
        waitReady(page);
        nameField(page)->setText(typed);
        EXPECT_TRUE(showsLabel(page, saved)) << "the heading follows the name";

        // Two presses before the page rebuilt: the second finds it saving.
        auto* bar = page.findChild<CharacterCreatorTopBar*>();
        // The signal is sent directly, past the button and its enabled state, so the page's own
        // saving state has to stop the second press.
        emit bar->donePressed();
        emit bar->donePressed();
        // No events have run since the presses, so the file is written within the press itself.
        // The check also guards the front() below.
        ASSERT_EQ(characterFiles().size(), 1);
        // Cuts the five characters of ".json" and leaves the character's id.
        const QString id = characterFiles().front().chopped(5);
        EXPECT_TRUE(page.state().saving());
        EXPECT_FALSE(toolTipped(page, "Back")->isEnabled());
        EXPECT_FALSE(done(page)->isVisibleTo(&page)) << "the spinner takes Done's place";

        // The file is there while the training shows; the thread follows "OK".
        const KessalJson before = characterFile(id);
        EXPECT_EQ(before.at("name"), saved);
        EXPECT_FALSE(before.contains("zarnik_thread_id"));
        auto* dialog = window->top<HatchTrainingDialog>();
        ASSERT_NE(dialog, nullptr);
        finishTraining();

        // The thread's id is "buddy_" followed by the character's id, and its folder carries the
        // same name.
        EXPECT_EQ(characterFile(id).at("zarnik_thread_id"), ("buddy_" + id).toStdString());
        const QString thread = window->folder.path("models/zarnik_threads/buddy_" + id + "/thread.json");
        EXPECT_TRUE(QFileInfo::exists(thread)) << thread.toStdString();
        // The link is written into the existing file; it must not leave a second character behind.
        EXPECT_EQ(characterFiles().size(), 1);
        EXPECT_EQ(window->navigator->depth(), 1) << "the creator went back";
        EXPECT_EQ(window->navigator->top()->content(), window->home);
        // Going back never asked the factory for a world page.
        EXPECT_EQ(worldPage, nullptr);
        EXPECT_FALSE(creatorTrack()->playing);
    }
}

TEST_F(CharacterCreatorPageTest, WithNothingToGoBackToDoneOpensANewWorldPage) {
    CharacterCreatorPage& page = openPage(true);
    waitReady(page);
    QTest::mouseClick(done(page), Qt::LeftButton);
    finishTraining();
    ASSERT_NE(worldPage, nullptr);
    // The world page takes the creator's place instead of lying above it, so the depth stays 1.
    EXPECT_EQ(window->navigator->depth(), 1);
    EXPECT_EQ(window->navigator->top()->content(), worldPage);
}

// A failed save shows no training; a failed link after the training keeps the file. Either way the notice says
// why, the page stays and Done is enabled again.
TEST_F(CharacterCreatorPageTest, AFailedSaveOrLinkShowsTheNoticeAndLeavesDoneEnabled) {
    // fileKept says whether the save itself goes through, which also decides whether the training
    // dialog appears.
    struct Case {
        const char* name;
        const char* failingFolder;
        bool fileKept;
    };
    // Failing under "/characters/" stops the save at once. Failing under "/zarnik_threads/" lets
    // the character file through and breaks only the link that follows the training.
    const Case cases[] = {{"save", "/characters/", false}, {"link", "/zarnik_threads/", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        CreatorTestWindow::settle();
        standin::reset();
        window = std::make_unique<CreatorTestWindow>();
        auto files = std::make_shared<FailingFiles>();
        files->fails = [&c](const QString& operation, const QString& path) {
            // Only writing and making folders fail; other operations go on as usual, and so do
            // writes outside the chosen folder.
            return (operation == "write" || operation == "mkpath") && path.contains(c.failingFolder);
        };
        window->folder.useFiles(files);
        CharacterCreatorPage& page = openPage();
        waitReady(page);
        QTest::mouseClick(done(page), Qt::LeftButton);
        // After a failed save there is no dialog to finish.
        if (c.fileKept) {
            finishTraining();
        }
        EXPECT_TRUE(window->notice().startsWith("Save failed: ")) << window->notice().toStdString();
        EXPECT_TRUE(done(page)->isEnabled());
        EXPECT_TRUE(toolTipped(page, "Back")->isEnabled());
        EXPECT_FALSE(page.state().saving());
        EXPECT_EQ(window->navigator->top()->content(), &page);
        EXPECT_EQ(characterFiles().size(), c.fileKept ? 1 : 0);
    }
}

// Wide and narrow windows: every bar and panel stays inside the window; with ZZ_SHOT_DIR set, pictures of both.
// The buddy is framed above the controls: the view (and so the engine's frame) ends where the panel starts,
// running on only under its rounded corners, in a wide and a narrow window.
TEST_F(CharacterCreatorPageTest, TheViewEndsWhereTheControlsPanelStarts) {
    CharacterCreatorPage& page = openPage();
    waitReady(page);
    const QWidget* panelBox = page.findChild<QWidget*>("characterCreatorPanelBox");
    ASSERT_NE(panelBox, nullptr);
    for (const QSize size : {QSize(1280, 800), QSize(440, 720)}) {
        SCOPED_TRACE(size.width());
        window->host.resize(size);
        CreatorTestWindow::settle();
        // Taken in the page's coordinates so that it can be compared with the view's geometry.
        const int panelTop = panelBox->mapTo(&page, QPoint(0, 0)).y();
        const QRect view = page.view().geometry();
        EXPECT_EQ(view.top(), 0);
        EXPECT_EQ(view.width(), page.width());
        // QRect::bottom() is the last row inside, not the one after it. With a panel starting at
        // 500, the view may end on any row from 501 to 520, so it always reaches a little under
        // the panel but never far behind the controls.
        EXPECT_GT(view.bottom(), panelTop) << "under the panel's rounded corners";
        EXPECT_LE(view.bottom(), panelTop + 20);
    }
}

// A name far longer than the panel: the heading stays one line in the panel, cut with an ellipsis.
TEST_F(CharacterCreatorPageTest, AVeryLongNameIsOneHeadingLineWithAnEllipsis) {
    CharacterCreatorPage& page = openPage();
    waitReady(page);
    window->host.resize(QSize(440, 720));
    const QString name = QString(10'000, QChar(u'W'));
    nameField(page)->setText(name);
    CreatorTestWindow::settle();

    ElidedLabel* heading = nullptr;
    for (ElidedLabel* label : page.findChildren<ElidedLabel*>()) {
        // text() keeps the full name and shownText() holds what was cut to fit, so the heading is
        // found by the first and judged by the second.
        if (label->text() == name) {
            heading = label;
        }
    }
    ASSERT_NE(heading, nullptr) << "the heading shows the name as one elided line";
    EXPECT_TRUE(heading->isVisibleTo(&page));
    EXPECT_TRUE(heading->shownText().endsWith(QChar(0x2026))) << heading->shownText().left(40).toStdString();
    // Measured with the heading's own font, so the cut text has to fit the room inside its
    // margins.
    EXPECT_LE(heading->fontMetrics().horizontalAdvance(heading->shownText()), heading->contentsRect().width());
    EXPECT_LE(heading->height(), 2 * heading->fontMetrics().height()) << "one line";
    EXPECT_LE(heading->mapTo(&page, QPoint(heading->width(), 0)).x(), page.width());
    EXPECT_TRUE(widgetsPastRightEdge(page).isEmpty()) << widgetsPastRightEdge(page).join(", ").toStdString();
}

TEST_F(CharacterCreatorPageTest, FitsWideAndNarrowWindows) {
    const AppLookForScreens look;
    CharacterCreatorPage& page = openPage();
    waitReady(page);
    // Ready comes before the first picture; waiting for a frame keeps the saved pictures from
    // showing the bare backdrop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.view().hasFrame(); }, CreatorTestWindow::kWaitMs));
    const std::pair<QSize, const char*> sizes[] = {{QSize(1200, 720), "creator_1200"},
                                                   {QSize(440, 720), "creator_440"}};
    for (const auto& [size, shot] : sizes) {
        SCOPED_TRACE(shot);
        window->host.resize(size);
        CreatorTestWindow::settle();
        // The page has to fill the window exactly, or the right edge check would measure against
        // the wrong width.
        EXPECT_EQ(page.size(), size);
        // Runs before this pass's clicks, so the narrow window is checked with Face still open
        // from the wide one.
        EXPECT_TRUE(widgetsPastRightEdge(page).isEmpty()) << widgetsPastRightEdge(page).join(", ").toStdString();
        for (const char* tab : {"Name", "Color", "Face"}) {
            QTest::mouseClick(withText<QToolButton>(page, tab), Qt::LeftButton);
            // Gives one picture for each size and tab, such as creator_440_Face.
            saveWidgetShot(window->host, QStringLiteral("%1_%2").arg(shot, tab));
        }
    }
}

}  // namespace character_creator_page_test
