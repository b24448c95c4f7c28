/*
 * Lays out the skill sections once and afterwards only feeds them new codex entries. setEntries
 * hands the full list to the summary bar and to each section, which update their existing widgets.
 * Preview requests travel the other way, from a section through one shared callback to the
 * powerDemoRequested signal.
 */
#include "echo/ui/echo_codex_skills_tab.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "echo/echo_skill_rules.h"
#include "echo/ui/echo_skill_section.h"
#include "echo/ui/echo_skill_summary_bar.h"
#include "echo/ui/echo_theme.h"
#include "widgets/scroll_area.h"

EchoCodexSkillsTab::EchoCodexSkillsTab(QWidget* parent) : QWidget(parent), m_summary(new EchoSkillSummaryBar) {
    // The sections keep the callback and may run it after a sheet has closed, when the tab could
    // be gone; the guarded pointer then makes it do nothing.
    const QPointer<EchoCodexSkillsTab> tab(this);
    const EchoPowerPreview preview = [tab](const EmojiDestructionPower& power, const std::optional<EchoTrait>& trait) {
        if (tab) {
            emit tab->powerDemoRequested(power, trait);
        }
    };

    auto* column = new QWidget;
    column->setObjectName("skillsColumn");
    column->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(12, 12, 12, 24);
    rows->setSpacing(18);
    rows->addWidget(m_summary);
    for (const EchoSkillSectionDef& def : echoSkillSections()) {
        m_sections.push_back(new EchoSkillSection(def, preview));
        rows->addWidget(m_sections.back());
    }
    auto* note = new QLabel(QString::fromUtf8(kEchoSkillsClosingNote));
    note->setObjectName("skillsClosingNote");
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setStyleSheet(
        QString("color: %1; %2")
            .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.4)), AppFonts::kRegular11.css()));
    rows->addWidget(note);
    // Takes up spare height in a tall window, so the sections stay packed at the top.
    rows->addStretch();

    m_scroll = scrollArea(column);
    m_scroll->setObjectName("skillsScroll");
    m_scroll->viewport()->setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    // Gives the bar and sections the state of an empty codex until the page delivers real entries.
    // It must follow the loop that fills m_sections.
    setEntries({});
}

void EchoCodexSkillsTab::setEntries(const std::vector<EchoCodexEntry>& entries) {
    m_summary->setSummary(EchoSkillCatalog::summary(entries), EchoSkillCatalog::buildPartyHint(entries));
    // The cards are updated in place, so the column keeps its height and the scroll bar its value.
    for (EchoSkillSection* section : m_sections) {
        section->setEntries(entries);
    }
}

#include "moc_echo_codex_skills_tab.cpp"
