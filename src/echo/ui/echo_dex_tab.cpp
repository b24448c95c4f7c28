/*
 * Shows the cards it is given and leaves the filtering to its owner: an edit goes out as
 * queryChanged, and the matching entries come back through setEntries. updateView then shows
 * either the search field with the grid or the empty-codex view.
 */
#include "echo/ui/echo_dex_tab.h"

#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "echo/echo_dex_rules.h"
#include "echo/ui/echo_dex_card.h"
#include "echo/ui/echo_dex_grid_layout.h"
#include "echo/ui/echo_empty_dex.h"
#include "echo/ui/echo_icons.h"
#include "widgets/glyph_icon.h"
#include "widgets/scroll_area.h"

// Members are initialised in declaration order, so m_grid has to be declared before m_cells, which
// takes it as parent.
EchoDexTab::EchoDexTab(QWidget* parent)
    : QWidget(parent),
      m_search(new QLineEdit),
      m_grid(new QWidget),
      m_cells(new EchoDexGridLayout(m_grid)),
      m_empty(new EchoEmptyDex) {
    m_search->setObjectName("dexSearch");
    m_search->setPlaceholderText("Search species, biome, act…");
    m_search->addAction(glyphIcon(echo_icons::search()), QLineEdit::LeadingPosition);
    // Only the user's edits reach the page; setQuery does not.
    connect(m_search, &QLineEdit::textEdited, this, &EchoDexTab::queryChanged);

    m_grid->setObjectName("dexGrid");
    m_scroll = scrollArea(m_grid, nullptr, {.seeThrough = true});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 0);
    layout->setSpacing(12);
    layout->addWidget(m_search);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_empty, 1);
    updateView();
}

void EchoDexTab::setQuery(const QString& query) {
    m_search->setText(query);
    updateView();
}

void EchoDexTab::setEntries(const std::vector<EchoCodexEntry>& filtered) {
    while (QLayoutItem* item = m_cells->takeAt(0)) {
        // The widget is deleted separately because deleting a layout item leaves its widget alive.
        delete item->widget();
        delete item;
    }
    const QPointer<EchoDexTab> tab(this);
    for (const EchoCodexEntry& entry : filtered) {
        // The callbacks hold copies of the entry and trait, since a tap comes long after the
        // filtered list has gone.
        m_cells->addWidget(new EchoDexCard(
            entry,
            [tab, entry] {
                if (tab) {
                    emit tab->assignRequested(entry);
                }
            },
            [tab, trait = entry.trait](const EmojiDestructionPower& power) {
                if (tab) {
                    emit tab->powerDemoRequested(power, trait);
                }
            }));
    }
    m_noEntries = filtered.empty();
    updateView();
}

void EchoDexTab::updateView() {
    // The list can be empty because a search matched nothing, so the rule is given the search text
    // as well as the flag.
    const bool empty = echoDexShowsEmptyCodex(m_noEntries, m_search->text().toStdString());
    m_search->setVisible(!empty);
    m_scroll->setVisible(!empty);
    m_empty->setVisible(empty);
}

#include "moc_echo_dex_tab.cpp"
