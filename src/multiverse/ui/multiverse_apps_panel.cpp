/*
 * Builds a menu from the sections that browseSections() returns and runs the callback that belongs
 * to a tapped row. The constructor describes the reachable targets from the given routes and from
 * which callbacks are set. Each row keeps a copy of its target and hands it to open(), which
 * closes the panel and then calls the matching callback.
 */
#include "multiverse/ui/multiverse_apps_panel.h"

#include <utility>
#include <vector>

#include <QVBoxLayout>

#include "multiverse/ui/world_icons.h"
#include "multiverse/world_palette.h"
#include "widgets/accessible_roles.h"
#include "widgets/menu_action_row.h"
#include "widgets/menu_list.h"
#include "widgets/menu_section_header.h"
#include "widgets/planet_overlay_shell.h"

MultiverseAppsPanel::MultiverseAppsPanel(MultiverseAppsPanelActions actions, std::set<MultiverseHubRoute> hubRoutes,
                                         QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)) {
    setAccessibleRole(*this, QAccessible::Dialog);
    setAccessibleName(QStringLiteral("Browse"));
    // A std::function converts to true when it holds something to call. open() calls
    // onOpenConstruct and onOpenPoll without a check, so it depends on their rows being left out
    // when these are empty.
    const BrowseTargets targets{.hubRoutes = std::move(hubRoutes),
                                .construct = static_cast<bool>(m_actions.onOpenConstruct),
                                .poll = static_cast<bool>(m_actions.onOpenPoll)};
    std::vector<QWidget*> items;
    for (const BrowseSection& section : browseSections(targets)) {
        items.push_back(new MenuSectionHeader(section.title, section.subtitle, QColor::fromRgb(section.accent)));
        for (const BrowseRow& row : section.rows) {
            // The target is captured by value because the lambda runs on a tap, long after the
            // loop variable is gone.
            items.push_back(new MenuActionRow(
                world_icons::browseRow(row.icon), QColor::fromRgb(row.accent), QColor::fromRgb(row.iconInk), row.title,
                row.subtitle, [this, target = row.target] { open(target); }, true));
        }
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new PlanetOverlayShell(world_icons::appGrid(), tr("Browse"), tr("Scenes & tools"),
                                             QColor::fromRgb(AppColors::kWorldCyan), m_actions.onClose,
                                             new MenuList(items), false));
}

void MultiverseAppsPanel::open(const BrowseRowTarget& target) {
    // Copies: closing may take the panel away.
    const MultiverseAppsPanelActions actions = m_actions;
    if (actions.onClose) {
        actions.onClose();
    }
    // A target that is not a route must hold a BrowseWorldAction, or std::get throws. Any action
    // other than openConstruct falls through to the poll, so a new enum value needs its own branch
    // here.
    if (const auto* route = std::get_if<MultiverseHubRoute>(&target)) {
        if (actions.onPick) {
            actions.onPick(*route);
        }
    } else if (std::get<BrowseWorldAction>(target) == BrowseWorldAction::openConstruct) {
        actions.onOpenConstruct();
    } else {
        actions.onOpenPoll();
    }
}

#include "moc_multiverse_apps_panel.cpp"
