#pragma once

#include <functional>
#include <set>

#include <QWidget>

#include "multiverse/browse_panel_rows.h"
#include "multiverse/multiverse_hub_route.h"

struct MultiverseAppsPanelActions {
    std::function<void()> onClose;
    std::function<void(MultiverseHubRoute)> onPick;
    // The world's own panels; a row whose action is not given is not shown.
    std::function<void()> onOpenConstruct;
    std::function<void()> onOpenPoll;
};

// The Browse panel laid over the world: sections of rows that open the application's other pages and the world's
// own panels. Only the rows whose targets exist show: the hub routes the application opens, and the world's panels
// whose actions are given. Every row closes the panel first, then opens its target. The world should delete the
// panel later, not inside onClose.
class MultiverseAppsPanel : public QWidget {
    Q_OBJECT

public:
    MultiverseAppsPanel(MultiverseAppsPanelActions actions, std::set<MultiverseHubRoute> hubRoutes,
                        QWidget* parent = nullptr);

private:
    void open(const BrowseRowTarget& target);

    MultiverseAppsPanelActions m_actions;
};
