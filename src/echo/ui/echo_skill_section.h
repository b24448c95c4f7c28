#pragma once

#include <vector>

#include <QWidget>

#include "echo/echo_skill_rules.h"
#include "echo/ui/echo_skill_detail_sheet.h"

class EchoSkillCard;
class QVBoxLayout;

// One titled section of the skills tab: its title, its subtitle and its cards one under the other.
class EchoSkillSection : public QWidget {
    Q_OBJECT

public:
    EchoSkillSection(const EchoSkillSectionDef& def, EchoPowerPreview onPreview, QWidget* parent = nullptr);

    const EchoSkillSectionDef& def() const { return m_def; }
    // The section's cards over the codex; cards are kept and updated in place.
    void setEntries(const std::vector<EchoCodexEntry>& entries);
    std::vector<EchoSkillCard*> cards() const { return m_cards; }

private:
    EchoSkillSectionDef m_def;
    EchoPowerPreview m_onPreview;
    QVBoxLayout* m_list;
    std::vector<EchoSkillCard*> m_cards;
};
