#pragma once

#include <optional>
#include <vector>

#include <QWidget>

#include "echo/echo_emoji_powers_filter_state.h"
#include "echo/echo_trait.h"
#include "echo/emoji_destruction_power.h"

class EchoDexGridLayout;
class EchoEmojiPowerPill;
class QLabel;
class QLineEdit;
class QScrollArea;

// The codex page's powers tab: a header with the counts, three filter pills, a search field and a three-column
// grid of every emoji destruction power (or a text when none is shown). Found marks and counts follow every
// setEntries and the store's found ids; the shown list follows the rules of EchoEmojiPowersFilterState.
class EchoCodexEmojiPowersTab : public QWidget {
    Q_OBJECT

public:
    explicit EchoCodexEmojiPowersTab(QWidget* parent = nullptr);

    // The codex entries in store order.
    void setEntries(const std::vector<EchoCodexEntry>& entries);

    const EchoEmojiPowersFilterState& state() const { return m_state; }

signals:
    // A tap on a power card: the power and the first codex species that carries it. Direct connections only.
    void powerDemoRequested(const EmojiDestructionPower& power, const std::optional<EchoTrait>& trait);

private:
    void setFilter(EmojiPowerFilter filter);
    void rebuild();

    EchoEmojiPowersFilterState m_state;
    QLabel* m_header;
    std::vector<EchoEmojiPowerPill*> m_pills;
    QLineEdit* m_search;
    QScrollArea* m_scroll;
    QWidget* m_grid;
    EchoDexGridLayout* m_cells;
    QLabel* m_empty;
};
