/*
 * Builds the swarm panel's widgets one at a time from plain records or parsed JSON, reads back
 * what each shows, then sends synthetic clicks and checks which callbacks ran. The callbacks
 * capture locals of the test by reference, so those counters and vectors are declared ahead of the
 * widget that reports into them. A widget's state is read through its accessors, its dynamic
 * properties or a search of its children, and clicks are sent once it has been built with all its
 * callbacks.
 */
#include <optional>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "app/packaged_assets.h"
#include "base/kessal_json.h"
#include "models/ui/backend_choice_button.h"
#include "models/ui/inference_backend_segmented.h"
#include "swarm/swarm_records.h"
#include "swarm/ui/swarm_group_chip_row.h"
#include "swarm/ui/swarm_inference_bar.h"
#include "swarm/ui/swarm_member_chip.h"
#include "swarm/ui/swarm_member_chip_painter.h"
#include "swarm/ui/swarm_panel_shell.h"
#include "swarm/ui/swarm_voter_add_button.h"
#include "widgets/app_glyphs.h"

namespace {

// Sets just the id and the name; whatever else the record holds keeps its defaults.
SwarmGroup group(const char* id, const char* name) {
    SwarmGroup made;
    made.id = id;
    made.name = name;
    return made;
}

// Keeps the order of the buttons, so one comparison with a vector checks number, order and wording
// together.
std::vector<QString> texts(const std::vector<QPushButton*>& buttons) {
    std::vector<QString> shown;
    for (const QPushButton* button : buttons) {
        shown.push_back(button->text());
    }
    return shown;
}

TEST(SwarmGroupChipRow, FewerThanTwoListsShowNothingEvenWithACreateAction) {
    // With no groups the selected id matches nothing, with one group it matches the only entry;
    // neither case may produce a chip.
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}}) {
        std::vector<SwarmGroup> groups;
        if (count == 1) {
            groups.push_back(group("sw_1", "My crew"));
        }
        GroupChipRow row(
            groups, QString("sw_1"), [](const QString&) {}, [] {});
        EXPECT_TRUE(row.chips().empty()) << count;
        EXPECT_EQ(row.createButton(), nullptr) << count;
        // The search goes through all depths, so an empty result also rules out a child that
        // neither accessor would return.
        EXPECT_TRUE(row.findChildren<QWidget*>().isEmpty()) << count;
    }
}

TEST(SwarmGroupChipRow, ChipsInStoreOrderSelectTheirListAndNewListOnlyWithACreateAction) {
    const std::vector<SwarmGroup> groups{group("sw_1", "My crew"), group("sw_2", "Swarm 02"), group("sw_3", "Night")};
    std::vector<QString> selected;
    int created = 0;
    GroupChipRow row(
        groups, QString("sw_2"), [&](const QString& id) { selected.push_back(id); }, [&] { ++created; });
    EXPECT_EQ(texts(row.chips()), (std::vector<QString>{"My crew", "Swarm 02", "Night"}));
    // The selected id is that of the second group, so the marks must read false, true, false.
    std::vector<bool> marked;
    for (const QPushButton* chip : row.chips()) {
        marked.push_back(chip->property("selected").toBool());
    }
    EXPECT_EQ(marked, (std::vector<bool>{false, true, false}));

    // Clicking the third chip and then the first makes the click order differ from the store
    // order, so a chip wired to the wrong id would show.
    QTest::mouseClick(row.chips()[2], Qt::LeftButton);
    QTest::mouseClick(row.chips()[0], Qt::LeftButton);
    EXPECT_EQ(selected, (std::vector<QString>{"sw_3", "sw_1"}));
    ASSERT_NE(row.createButton(), nullptr);
    EXPECT_EQ(row.createButton()->text(), "New list");
    QTest::mouseClick(row.createButton(), Qt::LeftButton);
    EXPECT_EQ(created, 1);

    // No selected id and an empty create callback: three lists still give three chips, but none is
    // marked and there is no button.
    GroupChipRow history(groups, std::nullopt, [](const QString&) {}, {});
    EXPECT_EQ(history.chips().size(), 3U);
    EXPECT_EQ(history.createButton(), nullptr);
    for (const QPushButton* chip : history.chips()) {
        EXPECT_FALSE(chip->property("selected").toBool()) << chip->text().toStdString();
    }
}

TEST(SwarmInferenceBar, WithoutModelsOnlyTheDownloadHint) {
    // An empty array and a default-constructed value both count as having no models, and the
    // chosen id passed along must not bring up a picker.
    for (const KessalJson& models : {KessalJson::array(), KessalJson()}) {
        SwarmInferenceBar bar(models, QString("a/b"), AIInferenceBackend::gpu, {}, {});
        EXPECT_EQ(bar.models(), nullptr);
        EXPECT_EQ(bar.backends(), nullptr);
        EXPECT_EQ(bar.findChild<InferenceBackendSegmented*>(), nullptr);
        const auto labels = bar.findChildren<QLabel*>();
        // Stops the test before front() could be called on an empty list.
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.front()->text(), "Download a .entity model in Browse → AI → Models");
    }
}

TEST(SwarmInferenceBar, ListsTheModelsShowsTheChosenOneAndReportsChoices) {
    // The entries cover the fallbacks of a label: the first shows its title, the second has none
    // and shows its id, and the third has an empty title and no id, so it shows "Model" with empty
    // item data.
    const KessalJson models = KessalJson::parse(R"([
        {"repo_id": "org/alpha", "title": "Alpha"},
        {"repo_id": "org/beta"},
        {"title": ""},
        {"repo_id": "org/gamma", "title": "Gamma 3B"}
    ])");
    std::vector<QString> chosenModels;
    std::vector<AIInferenceBackend> chosenBackends;
    SwarmInferenceBar bar(
        models, QString("org/gamma"), AIInferenceBackend::cpuSimd,
        [&](const QString& id) { chosenModels.push_back(id); },
        [&](AIInferenceBackend backend) { chosenBackends.push_back(backend); }, true);
    ASSERT_NE(bar.models(), nullptr);
    std::vector<QString> items;
    std::vector<QString> ids;
    for (int i = 0; i < bar.models()->count(); ++i) {
        items.push_back(bar.models()->itemText(i));
        ids.push_back(bar.models()->itemData(i).toString());
    }
    EXPECT_EQ(items, (std::vector<QString>{"Alpha", "org/beta", "Model", "Gamma 3B"}));
    EXPECT_EQ(ids, (std::vector<QString>{"org/alpha", "org/beta", "", "org/gamma"}));
    // The chosen id belongs to the fourth entry, hence index 3; the entry without an id still
    // takes up a row.
    EXPECT_EQ(bar.models()->currentIndex(), 3);

    // Emits the signal a combo box sends for a user's choice, so the callback is tested without
    // opening the popup. Index 1 must come back as that row's id, not as its label or number.
    bar.models()->activated(1);
    EXPECT_EQ(chosenModels, (std::vector<QString>{"org/beta"}));

    ASSERT_NE(bar.backends(), nullptr);
    EXPECT_EQ(bar.backends()->selected(), AIInferenceBackend::cpuSimd);
    EXPECT_FALSE(bar.backends()->isCollapsed());
    // Showing the bar activates its layout, so the button has its real place and size when the
    // click lands in its centre.
    bar.show();
    QTest::mouseClick(bar.backends()->buttons().front(), Qt::LeftButton);
    EXPECT_EQ(chosenBackends, (std::vector<AIInferenceBackend>{AIInferenceBackend::cpuTiled}));

    // Index -1 is a combo box without a current item: the first model must not pass for a choice
    // nobody made.
    SwarmInferenceBar unchosen(models, std::nullopt, AIInferenceBackend::gpu, {}, {});
    EXPECT_EQ(unchosen.models()->currentIndex(), -1);
}

TEST(SwarmMemberChip, ShowsTheVotersNameAndAvatarAndOnlyItsCloseMarkRemoves) {
    packaged_assets::setRootForTesting(QString());
    SwarmMember unnamedEntity;
    unnamedEntity.entityId = "buddy_7";
    // Copies differ from their source just in the fields under test: this one adds a name, and
    // missingImage below swaps the file.
    SwarmMember namedEntity = unnamedEntity;
    namedEntity.entityName = "Kessa";
    SwarmMember unnamedPersona;
    unnamedPersona.type = SwarmMemberType::emojiPersona;
    unnamedPersona.personaId = 4;
    SwarmMember imaged = unnamedPersona;
    imaged.personaName = "Ghost";
    imaged.personaFile = "ghost_3d.png";
    SwarmMember missingImage = imaged;
    missingImage.personaFile = "no_such_image.png";

    const struct {
        // References to the records above, which live until the end of the test and so outlast the
        // loop.
        const SwarmMember& member;
        QString name;
        bool image;
    } cases[] = {
        {unnamedEntity, "Buddy", false}, {namedEntity, "Kessa", false},  {unnamedPersona, "Persona", false},
        {imaged, "Ghost", true},         {missingImage, "Ghost", false},
    };
    for (const auto& sample : cases) {
        int removed = 0;
        SwarmMemberChip chip(sample.member, [&] { ++removed; });
        // No layout surrounds the chip, so it gets its size by hand before the click points are
        // worked out from it.
        chip.resize(chip.sizeHint());
        chip.show();
        EXPECT_EQ(chip.accessibleName(), sample.name);
        EXPECT_EQ(swarm_member_chip::hasImage(sample.member), sample.image) << sample.name.toStdString();
        // Eight pixels from the left edge is off the close mark. The count must stay 0 here, so
        // that the 1 after the next click can come from the mark alone.
        QTest::mouseClick(&chip, Qt::LeftButton, {}, QPoint(8, chip.height() / 2));
        EXPECT_EQ(removed, 0) << sample.name.toStdString();
        QTest::mouseClick(&chip, Qt::LeftButton, {}, chip.closeMark().center());
        EXPECT_EQ(removed, 1) << sample.name.toStdString();
    }
}

TEST(SwarmPanelShell, TheFooterSitsBelowTheBodyAndPlanetRunsTheCloseAction) {
    int closed = 0;
    int tapped = 0;
    // Both are handed to the shell as raw pointers; mapTo below requires it to be their ancestor,
    // and as such it deletes them.
    auto* body = new QLabel("body");
    auto* footer = new SwarmVoterAddButton("Emoji persona", app_glyphs::plus(7, 2.2), Qt::yellow, [&] { ++tapped; });
    SwarmPanelShell shell(
        false, app_glyphs::ballot(), "Swarm poll", "Yes · no · maybe from your crew", [&] { ++closed; }, body, footer);
    shell.resize(440, 600);
    shell.show();
    // Lets pending layout requests run before positions are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(shell.content(), body);
    // The mapped point is the first row under the body. If that is y 500, a footer starting at 500
    // passes (500 > 499) and one starting at 499, overlapping by a row, fails.
    EXPECT_GT(footer->mapTo(&shell, QPoint(0, 0)).y(), body->mapTo(&shell, QPoint(0, body->height())).y() - 1);
    EXPECT_EQ(footer->width(), body->width());
    QTest::mouseClick(footer, Qt::LeftButton);
    EXPECT_EQ(tapped, 1);

    auto* back = shell.findChild<QPushButton*>("overlayBack");
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(closed, 1);

    // A null footer and an empty close callback are accepted, and footer() reports the null as it
    // is.
    SwarmPanelShell loading(true, app_glyphs::ballot(), "Swarm poll", "", {}, new QLabel("body"), nullptr);
    EXPECT_TRUE(loading.isLoading());
    EXPECT_EQ(loading.footer(), nullptr);
}

}  // namespace
