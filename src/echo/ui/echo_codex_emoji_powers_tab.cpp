/*
 * Shows the emoji powers as a grid of cards that can be filtered and searched, with marks for
 * those found. m_state holds the catalog, the codex entries, the query and the filter, and yields
 * the list to show. User input and refreshes go into it first, then rebuild() brings the header,
 * pills, cards and empty text in line with it. The ids of found personas are not kept here but
 * asked of the codex store when needed.
 */
#include "echo/ui/echo_codex_emoji_powers_tab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "echo/echo_codex_store.h"
#include "echo/echo_dex_rules.h"
#include "echo/ui/echo_dex_grid_layout.h"
#include "echo/ui/echo_emoji_power_card.h"
#include "echo/ui/echo_emoji_power_pill.h"
#include "echo/ui/echo_icons.h"
#include "echo/ui/echo_theme.h"
#include "widgets/app_glyphs.h"
#include "widgets/glyph_icon.h"
#include "widgets/scroll_area.h"

namespace {

constexpr int kEchoPowersHeaderIcon = 18;

const std::set<std::int64_t>& echoFoundPersonaIds() {
    // Asked anew at each use, so a capture made while the tab is open counts from the next
    // rebuild.
    return EchoCodexStore::instance().unlockedEmojiIds();
}

}  // namespace

// The initialiser of m_cells uses m_grid, and members are initialised in the order of their
// declaration, so m_grid has to be declared first.
EchoCodexEmojiPowersTab::EchoCodexEmojiPowersTab(QWidget* parent)
    : QWidget(parent),
      m_header(new QLabel),
      m_search(new QLineEdit),
      m_grid(new QWidget),
      m_cells(new EchoDexGridLayout(
          m_grid, [](double width) { return echoFixedGridGeometry(width, kEchoPowerColumns, kEchoPowerCellAspect); })),
      m_empty(new QLabel) {
    auto* bolt = new QLabel;
    bolt->setPixmap(glyphIcon(app_glyphs::lightning(), QColor::fromRgb(AppColors::kEchoViolet))
                        .pixmap(kEchoPowersHeaderIcon, kEchoPowersHeaderIcon));
    m_header->setObjectName("powersHeader");
    m_header->setTextFormat(Qt::PlainText);
    m_header->setStyleSheet(
        QString("color: %1; %2")
            .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.8)), AppFonts::kDemiBold12.css()));
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(bolt);
    header->addWidget(m_header, 1);

    auto* pills = new QHBoxLayout;
    pills->setSpacing(8);
    // The zero counts are placeholders: labels, colours and filters are taken here, and rebuild()
    // fills in the numbers.
    for (const EchoEmojiPowerPillRule& rule : echoEmojiPowerPills(0, 0)) {
        const QColor color = QColor::fromRgb(rule.cyan ? AppColors::kEchoCyan : AppColors::kEchoViolet);
        auto* pill = new EchoEmojiPowerPill(QString::fromStdString(rule.label), color);
        // The filter is copied, because the rule belongs to a temporary list that ends with the
        // loop.
        connect(pill, &QAbstractButton::clicked, this, [this, filter = rule.filter] { setFilter(filter); });
        m_pills.push_back(pill);
        pills->addWidget(pill, 1);
    }

    m_search->setObjectName("powersSearch");
    m_search->setPlaceholderText(QString::fromUtf8(kEchoEmojiPowersSearchHint));
    m_search->addAction(glyphIcon(echo_icons::search()), QLineEdit::LeadingPosition);
    // Only the grid is rebuilt while typing; the field keeps its focus and cursor.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Typing that leaves the state unchanged by its own account does not cost a rebuild.
        if (m_state.setQuery(text.toStdString(), echoFoundPersonaIds())) {
            rebuild();
        }
    });

    m_grid->setObjectName("powersGrid");
    m_grid->setAutoFillBackground(false);
    m_scroll = scrollArea(m_grid);
    // An unfilled viewport lets the page's background show between the cards.
    m_scroll->viewport()->setAutoFillBackground(false);

    m_empty->setObjectName("powersEmpty");
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setStyleSheet(
        QString("color: %1; %2")
            .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.55)), AppFonts::kRegular13.css()));

    // Installing this layout makes the tab the parent of the widgets created above without one.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 0);
    layout->setSpacing(10);
    layout->addLayout(header);
    layout->addLayout(pills);
    layout->addWidget(m_search);
    layout->addWidget(m_scroll, 1);
    // The grid and the empty text have the same stretch; as rebuild() shows one of them at a time,
    // that one gets the remaining height.
    layout->addWidget(m_empty, 1);

    // The catalog is read once per run and kept; the tab takes it as it is built.
    m_state.setCatalog(EmojiDestructionPowerCatalog::load(), echoFoundPersonaIds());
    // Needs the catalog set just before; there are no codex entries yet, so cards may change with
    // the first setEntries().
    rebuild();
}

void EchoCodexEmojiPowersTab::setEntries(const std::vector<EchoCodexEntry>& entries) {
    m_state.setEntries(entries);
    // Found marks and counts follow every refresh; the shown list stays.
    rebuild();
}

void EchoCodexEmojiPowersTab::setFilter(EmojiPowerFilter filter) {
    if (m_state.setFilter(filter, echoFoundPersonaIds())) {
        rebuild();
    }
}

void EchoCodexEmojiPowersTab::rebuild() {
    const std::set<std::int64_t>& captured = echoFoundPersonaIds();
    const std::vector<EchoCodexEntry>& entries = m_state.entries();
    const std::vector<EmojiDestructionPower>& shown = m_state.shown();
    // Counted over the whole catalog, so a search or filter changes the shown number in the header
    // but not the found and total ones.
    const auto total = static_cast<std::int64_t>(m_state.powers().size());
    const std::int64_t found = countFoundEmojiPowers(m_state.powers(), entries, captured);

    m_header->setText(
        QString::fromStdString(echoEmojiPowersHeaderText(found, total, static_cast<std::int64_t>(shown.size()))));
    const std::vector<EchoEmojiPowerPillRule> rules = echoEmojiPowerPills(found, total);
    for (std::size_t index = 0; index < rules.size(); ++index) {
        // Pills and rules are paired by index, so echoEmojiPowerPills() has to return the same
        // rules in the same order whatever counts it is given.
        m_pills[index]->setState(rules[index].count, rules[index].filter == m_state.filter());
    }

    // takeAt() hands over the item, and deleting an item does not delete its widget, hence two
    // deletes. The cards die at once, so no pointer to one may be kept across a rebuild.
    while (QLayoutItem* item = m_cells->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The cards' callbacks hold the tab weakly and do nothing once it is gone.
    const QPointer<EchoCodexEmojiPowersTab> tab(this);
    for (const EmojiDestructionPower& power : shown) {
        const std::optional<EchoTrait> sample = emojiPowerSample(power, entries);
        // Power and sample are captured by copy, as `shown` refers to a list in m_state that the
        // next query or filter can replace.
        m_cells->addWidget(
            new EchoEmojiPowerCard(power, emojiPowerFound(power, entries, captured), sample, [tab, power, sample] {
                if (tab) {
                    emit tab->powerDemoRequested(power, sample);
                }
            }));
    }
    m_empty->setText(QString::fromUtf8(echoEmojiPowersEmptyText(m_state.filter())));
    // Exactly one of the two is visible, depending on whether the list has entries.
    m_scroll->setVisible(!shown.empty());
    m_empty->setVisible(shown.empty());
}

#include "moc_echo_codex_emoji_powers_tab.cpp"
