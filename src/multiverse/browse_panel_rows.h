#pragma once

#include <set>
#include <variant>
#include <vector>

#include <QColor>
#include <QString>

#include "multiverse/multiverse_hub_route.h"

// The Browse panel's sections and rows. A row shows only while its target exists: a hub route the application
// opens, or a panel of the world itself.

enum class BrowseWorldAction { openConstruct, openPoll };
using BrowseRowTarget = std::variant<MultiverseHubRoute, BrowseWorldAction>;

enum class BrowseRowIcon { moduleGrid, globe, smilingFace, modelTraining, lan, hub, analytics, questionMark };

struct BrowseRow {
    QString title;
    QString subtitle;
    QRgb accent = 0;
    BrowseRowIcon icon = BrowseRowIcon::moduleGrid;
    QRgb iconInk = 0;
    BrowseRowTarget target;
};

struct BrowseSection {
    QString title;
    QString subtitle;
    QRgb accent = 0;
    std::vector<BrowseRow> rows;
};

// The targets that exist in this application.
struct BrowseTargets {
    std::set<MultiverseHubRoute> hubRoutes;
    bool construct = false;
    bool poll = false;

    bool has(const BrowseRowTarget& target) const;
};

// Every section in order, each with the rows whose targets exist, in order.
std::vector<BrowseSection> browseSections(const BrowseTargets& targets);
