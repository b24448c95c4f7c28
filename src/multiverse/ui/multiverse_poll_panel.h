#pragma once

#include <functional>

#include <QWidget>

struct MultiversePollPanelActions {
    std::function<void()> onClose;
    // The swarm panels it leads to; a row whose action is not given is not shown.
    std::function<void()> onAsk;
    std::function<void()> onHistory;
};

// The poll panel laid over the world, the way into the swarm votes: a card with a row to ask a new question and
// one to look at past polls. A row closes the panel first, then opens its swarm panel. The world should delete
// the panel later, not inside onClose.
class MultiversePollPanel : public QWidget {
    Q_OBJECT

public:
    explicit MultiversePollPanel(MultiversePollPanelActions actions, QWidget* parent = nullptr);

private:
    void pick(const std::function<void()> MultiversePollPanelActions::*action);

    MultiversePollPanelActions m_actions;
};
