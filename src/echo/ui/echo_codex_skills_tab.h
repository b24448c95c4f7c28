#pragma once

#include <optional>
#include <vector>

#include <QWidget>

#include "echo/echo_trait.h"
#include "echo/emoji_destruction_power.h"

class EchoSkillSection;
class EchoSkillSummaryBar;
class QScrollArea;

// The codex page's skills tab: one scrolling column with the summary bar, the eight sections of build-skill cards
// and a closing note. It keeps nothing between codex changes: every setEntries recomputes every row.
class EchoCodexSkillsTab : public QWidget {
    Q_OBJECT

public:
    explicit EchoCodexSkillsTab(QWidget* parent = nullptr);

    // The codex entries in store order; recomputes every row and keeps the scroll position.
    void setEntries(const std::vector<EchoCodexEntry>& entries);

    std::vector<EchoSkillSection*> sections() const { return m_sections; }

signals:
    // "Preview destruction" on a skill's detail sheet, after the sheet closed. Direct connections only.
    void powerDemoRequested(const EmojiDestructionPower& power, const std::optional<EchoTrait>& trait);

private:
    QScrollArea* m_scroll;
    EchoSkillSummaryBar* m_summary;
    std::vector<EchoSkillSection*> m_sections;
};
