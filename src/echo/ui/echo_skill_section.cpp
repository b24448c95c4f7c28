/*
 * Builds a heading and a column of skill cards, then keeps that column in step with the codex. The
 * constructor fixes the two texts and leaves the list empty. Each setEntries call turns the stored
 * definition and the given entries into progress rows and fits the cards to them.
 */
#include "echo/ui/echo_skill_section.h"

#include <QLabel>
#include <QVBoxLayout>

#include "echo/ui/echo_skill_card.h"
#include "echo/ui/echo_theme.h"

namespace {

QLabel* echoSectionText(const char* text, const AppTextStyle& style, double opacity, const char* name) {
    auto* label = new QLabel(QString::fromUtf8(text));
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(
        QString("color: %1; %2").arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, opacity)), style.css()));
    return label;
}

}  // namespace

EchoSkillSection::EchoSkillSection(const EchoSkillSectionDef& def, EchoPowerPreview onPreview, QWidget* parent)
    : QWidget(parent), m_def(def), m_onPreview(std::move(onPreview)), m_list(new QVBoxLayout) {
    m_list->setContentsMargins(0, 6, 0, 0);
    m_list->setSpacing(6);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(echoSectionText(def.title, AppFonts::kBold15, 0.95, "skillSectionTitle"));
    layout->addWidget(echoSectionText(def.subtitle, AppFonts::kRegular11, 0.5, "skillSectionSubtitle"));
    layout->addLayout(m_list);
}

void EchoSkillSection::setEntries(const std::vector<EchoCodexEntry>& entries) {
    const std::vector<EchoSkillProgress> rows = echoSkillSectionCards(m_def, entries);
    // Surplus cards go from the back, so the remaining ones keep their places; deleting a widget
    // also takes it out of its layout. Going from 5 cards to 3 rows deletes the last two and
    // refreshes the first three.
    while (m_cards.size() > rows.size()) {
        delete m_cards.back();
        m_cards.pop_back();
    }
    while (m_cards.size() < rows.size()) {
        m_cards.push_back(new EchoSkillCard(m_def.portraits, m_onPreview));
        m_list->addWidget(m_cards.back());
    }
    // By now there are as many cards as rows, so one index serves both, and a reused card takes on
    // whatever row now holds its place.
    for (std::size_t index = 0; index < rows.size(); ++index) {
        m_cards[index]->setProgress(rows[index]);
    }
}

#include "moc_echo_skill_section.cpp"
