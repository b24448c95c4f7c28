/*
 * Keeps one fixed table of panel sections and hands out copies of it, cut down to the rows that
 * can be opened. browseSections walks the table in order and asks BrowseTargets::has about the
 * target of each row. The table is const and shared, so every call starts again from the full set.
 */
#include "multiverse/browse_panel_rows.h"

#include "multiverse/world_palette.h"

namespace {

using namespace AppColors;

const std::vector<BrowseSection>& allSections() {
    // Built on the first call and kept for the rest of the program. The initialisers are
    // positional: a row is title, subtitle, accent, icon, icon ink and target, so reordering the
    // struct's fields changes what these values mean.
    static const std::vector<BrowseSection> sections = {
        {"Play",
         "Physics demos & sandbox scenes",
         kBrowsePlay,
         {{"Scene gallery", "29 embedded physics worlds — search & play", kBrowsePlay, BrowseRowIcon::moduleGrid,
           kWhite, MultiverseHubRoute::sceneGallery}}},
        {"World",
         "Your home planet tools",
         kBrowseWorld,
         {{"Planet construct", "TCP host, walk mode & dev players", kBrowseWorld, BrowseRowIcon::globe, kWhite,
           BrowseWorldAction::openConstruct}}},
        {"Buddies",
         "Hatch and customize your block pet",
         kBrowseBuddies,
         {{"Character Creator", "Name, colors, face & size", kBrowseBuddies, BrowseRowIcon::smilingFace,
           kBrowseCreatorInk, MultiverseHubRoute::creator}}},
        {"AI",
         "Models on your device",
         kBrowseAi,
         {{"AI Models", "Download, convert & test .entity files", kBrowseAi, BrowseRowIcon::modelTraining, kWhite,
           MultiverseHubRoute::aiModels},
          {"Model sync", "Share models over LAN", kBrowseModelSync, BrowseRowIcon::lan, kBlack,
           MultiverseHubRoute::modelSync},
          {"Swarm poll", "Ask your crew · yes / no / maybe", kSwarmViolet, BrowseRowIcon::questionMark, kWhite,
           BrowseWorldAction::openPoll}}},
        {"Lab",
         "Neural viz & cross-device tests",
         kBrowseLab,
         {{"MORVI", "3D neural kessal & layer routing", kBrowseAi, BrowseRowIcon::hub, kWhite,
           MultiverseHubRoute::morvi},
          {"ISO Telemetry", "Benchmark inference across devices", kBrowseLab, BrowseRowIcon::analytics, kWhite,
           MultiverseHubRoute::inferReport}}},
    };
    return sections;
}

}  // namespace

bool BrowseTargets::has(const BrowseRowTarget& target) const {
    if (const auto* route = std::get_if<MultiverseHubRoute>(&target)) {
        return hubRoutes.contains(*route);
    }
    // A target that is not a hub route must be a world action. Whatever is not openConstruct is
    // answered by `poll`, so a third action needs its own case here.
    return std::get<BrowseWorldAction>(target) == BrowseWorldAction::openConstruct ? construct : poll;
}

std::vector<BrowseSection> browseSections(const BrowseTargets& targets) {
    std::vector<BrowseSection> sections;
    for (const BrowseSection& section : allSections()) {
        BrowseSection shown = section;
        // Works on the copy, since the table is const. With only modelSync among the hub routes
        // and no world panels, the AI section keeps one row of three.
        std::erase_if(shown.rows, [&](const BrowseRow& row) { return !targets.has(row.target); });
        // A section left without rows is still added: default targets give five sections with
        // empty row lists.
        sections.push_back(std::move(shown));
    }
    return sections;
}
