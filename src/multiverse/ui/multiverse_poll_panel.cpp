/*
 * Builds the poll panel from the actions it is given and sends a tapped row through pick, which
 * closes the panel before it runs the row's action. The shell receives onClose directly.
 */
#include "multiverse/ui/multiverse_poll_panel.h"

#include <utility>
#include <vector>

#include <QVBoxLayout>

#include "multiverse/ui/world_icons.h"
#include "multiverse/ui/world_theme.h"
#include "widgets/accessible_roles.h"
#include "widgets/menu_action_row.h"
#include "widgets/menu_group_card.h"
#include "widgets/menu_list.h"
#include "widgets/planet_overlay_shell.h"

MultiversePollPanel::MultiversePollPanel(MultiversePollPanelActions actions, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)) {
    setAccessibleRole(*this, QAccessible::Dialog);
    setAccessibleName(QStringLiteral("Swarm poll"));
    const QColor violet = QColor::fromRgb(AppColors::kSwarmViolet);
    const QColor white = QColor::fromRgb(AppColors::kWhite);
    std::vector<QWidget*> rows;
    // The rows capture pick without a check of their own, so this test is what keeps pick from
    // calling an empty std::function, which would throw. With neither action set, the card gets an
    // empty row list.
    if (m_actions.onAsk) {
        rows.push_back(new MenuActionRow(
            world_icons::ballot(), QColor::fromRgb(AppColors::kPollAsk), white, tr("Ask a question"),
            tr("Pick voters and run a yes / no / maybe poll"), [this] { pick(&MultiversePollPanelActions::onAsk); },
            true));
    }
    if (m_actions.onHistory) {
        rows.push_back(new MenuActionRow(
            world_icons::history(), violet, white, tr("Past polls"), tr("Review previous results"),
            [this] { pick(&MultiversePollPanelActions::onHistory); }, false));
    }
    auto* card = new MenuGroupCard(tr("Poll your crew"), tr("Emoji personas vote on a question"), violet, rows);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new PlanetOverlayShell(world_icons::questionMark(), tr("Swarm poll"),
                                             tr("Ask your crew · yes / no / maybe"), violet, m_actions.onClose,
                                             new MenuList({card}), false));
}

// Takes a pointer to member, not a reference to the callback: a reference into m_actions would
// dangle once onClose deleted the panel. The pointer is applied to the local copy instead, so
// nothing after the close reads the panel.
void MultiversePollPanel::pick(const std::function<void()> MultiversePollPanelActions::*action) {
    // Copies: closing may take the panel away.
    const MultiversePollPanelActions actions = m_actions;
    if (actions.onClose) {
        actions.onClose();
    }
    (actions.*action)();
}

#include "moc_multiverse_poll_panel.cpp"
