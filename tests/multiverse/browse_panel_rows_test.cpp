/*
 * Checks how the browse panel's sections and rows follow from the set of targets that can be
 * opened. One test compares the whole list for chosen sets of targets, the other gives one route
 * at a time and checks where its row leads. Both read the rows through one helper that flattens
 * the sections.
 */
#include "multiverse/browse_panel_rows.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Joins each row to its section, as in "AI/Model sync", so one comparison covers the rows, their
// order and their section. A section without rows adds nothing, which is why the headings are
// checked separately.
QStringList browseRowTitles(const std::vector<BrowseSection>& sections) {
    QStringList titles;
    for (const BrowseSection& section : sections) {
        for (const BrowseRow& row : section.rows) {
            titles << section.title + "/" + row.title;
        }
    }
    return titles;
}

TEST(BrowsePanelRows, EverySectionShowsWithOnlyTheRowsWhoseTargetsExist) {
    using Route = MultiverseHubRoute;
    struct Case {
        const char* name;
        // The first flag stands for the construct panel and the second for the poll panel, as the
        // two cases with a single flag show.
        BrowseTargets targets;
        QStringList rows;
    };
    const Case cases[] = {
        {"nothing to open", {}, {}},
        {"the poll panel only", {{}, false, true}, {"AI/Swarm poll"}},
        {"the construct panel only", {{}, true, false}, {"World/Planet construct"}},
        {"some pages, in the table's order whatever the set's",
         {{Route::inferReport, Route::sceneGallery, Route::modelSync}, false, false},
         {"Play/Scene gallery", "AI/Model sync", "Lab/ISO Telemetry"}},
        {"everything",
         {{Route::sceneGallery, Route::creator, Route::morvi, Route::aiModels, Route::inferReport, Route::modelSync},
          true,
          true},
         {"Play/Scene gallery", "World/Planet construct", "Buddies/Character Creator", "AI/AI Models", "AI/Model sync",
          "AI/Swarm poll", "Lab/MORVI", "Lab/ISO Telemetry"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<BrowseSection> sections = browseSections(c.targets);
        QStringList titles;
        for (const BrowseSection& section : sections) {
            titles << section.title;
        }
        // All five headings are expected in every case, even with nothing to open.
        EXPECT_EQ(titles, QStringList({"Play", "World", "Buddies", "AI", "Lab"}));
        EXPECT_EQ(browseRowTitles(sections), c.rows);
    }
}

TEST(BrowsePanelRows, EachPageRowOpensItsOwnRoute) {
    using Route = MultiverseHubRoute;
    const std::pair<const char*, Route> rows[] = {
        {"Scene gallery", Route::sceneGallery},
        {"Character Creator", Route::creator},
        {"AI Models", Route::aiModels},
        {"Model sync", Route::modelSync},
        {"MORVI", Route::morvi},
        {"ISO Telemetry", Route::inferReport},
    };
    for (const auto& [title, route] : rows) {
        SCOPED_TRACE(title);
        const std::vector<BrowseSection> sections = browseSections({{route}, false, false});
        // Exactly one row must exist; with none, the loops below would check nothing and still
        // pass.
        ASSERT_EQ(browseRowTitles(sections).size(), 1);
        for (const BrowseSection& section : sections) {
            for (const BrowseRow& row : section.rows) {
                EXPECT_EQ(row.title, title);
                EXPECT_EQ(row.target, BrowseRowTarget(route));
            }
        }
    }
}

}  // namespace
