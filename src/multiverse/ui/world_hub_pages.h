#pragma once

#include <functional>
#include <map>
#include <set>

#include "multiverse/multiverse_hub_route.h"

class QWidget;

// The pages the world's hub opens, given by the executable (src/main.cpp) so that the world depends on no later
// area. A route without a page has no row in the Browse panel; without a chat page the dock shows no Chat slot.
struct WorldHubPages {
    // Each makes a new page for its route.
    std::map<MultiverseHubRoute, std::function<QWidget*()>> routes;
    std::function<QWidget*()> chat;

    // The route's page maker; none when the route has no page.
    std::function<QWidget*()> page(MultiverseHubRoute route) const {
        const auto found = routes.find(route);
        return found != routes.end() ? found->second : std::function<QWidget*()>();
    }

    std::set<MultiverseHubRoute> available() const {
        std::set<MultiverseHubRoute> found;
        for (const auto& [route, page] : routes) {
            if (page) {
                found.insert(route);
            }
        }
        return found;
    }
};
