/*
 * Shows the selected list's past votes and rebuilds its content from the store on each change.
 * Changes run in one direction: a tap on a chip sets the selected list in the store, the store's
 * signal calls rebuild(), and rebuild() refills the chips, the cards and the empty text. Opening a
 * card stays within the model and the view and needs no rebuild.
 */
#include "swarm/ui/swarm_history_panel.h"

#include <utility>

#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

#include "swarm/swarm_history_panel_state.h"
#include "swarm/swarm_history_rules.h"
#include "swarm/swarm_store.h"
#include "swarm/ui/swarm_group_chip_row.h"
#include "swarm/ui/swarm_history_card_delegate.h"
#include "swarm/ui/swarm_history_model.h"
#include "swarm/ui/swarm_panel_shell.h"
#include "swarm/ui/swarm_theme.h"
#include "widgets/app_glyphs.h"

namespace {

constexpr int kCardGap = 8;

}  // namespace

MultiverseSwarmHistoryPanel::MultiverseSwarmHistoryPanel(std::function<void()> onClose, QWidget* parent)
    : MultiverseSwarmHistoryPanel(SwarmStore::instance(), std::move(onClose), parent) {}

// The store is kept as a reference and must outlive the panel. The state object is a child of the
// panel and is deleted with it.
MultiverseSwarmHistoryPanel::MultiverseSwarmHistoryPanel(SwarmStore& store, std::function<void()> onClose,
                                                         QWidget* parent)
    : QWidget(parent), m_store(store), m_state(new SwarmHistoryPanelState(store, this)) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(10);
    m_chipSlot = new QVBoxLayout;
    m_chipSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_chipSlot);

    m_empty = new QLabel;
    m_empty->setObjectName("swarmHistoryEmpty");
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(AppFonts::kRegular14.applyTo(m_empty->font()));
    m_empty->setStyleSheet("color: " + AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.5)) + ";");
    column->addWidget(m_empty, 1);

    m_results = new SwarmHistoryModel(this);
    m_cards = new QListView;
    m_cards->setObjectName("swarmHistoryCards");
    m_cards->setModel(m_results);
    auto* delegate = new SwarmHistoryCardDelegate(m_cards);
    m_cards->setItemDelegate(delegate);
    // An opened or closed card changes its height.
    connect(m_results, &QAbstractItemModel::dataChanged, delegate,
            [delegate](const QModelIndex& row) { emit delegate->sizeHintChanged(row); });
    m_cards->setSpacing(kCardGap / 2);
    // Lays the cards out again when the view is resized, which they need because their height
    // depends on the width their text wraps to.
    m_cards->setResizeMode(QListView::Adjust);
    m_cards->setSelectionMode(QAbstractItemView::NoSelection);
    // An open card can be tall, and scrolling by whole items would jump over much of it.
    m_cards->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_cards->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_cards->setFrameShape(QFrame::NoFrame);
    m_cards->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(m_cards, &QListView::clicked, this, [this](const QModelIndex& index) { m_results->toggle(index.row()); });
    column->addWidget(m_cards, 1);

    m_shell = new SwarmPanelShell(true, app_glyphs::history(), tr("Past votes"),
                                  tr("Previous swarm questions & tallies"), std::move(onClose), body, nullptr);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_shell);

    // The signals are connected before start(), so that a change reported while it runs is not
    // missed. The first rebuild() comes before it as well, to give the widgets their content from
    // what the store holds already.
    connect(m_state, &SwarmHistoryPanelState::changed, this, &MultiverseSwarmHistoryPanel::rebuild);
    connect(&m_store, &SwarmStore::changed, this, &MultiverseSwarmHistoryPanel::rebuild);
    connect(&m_store, &SwarmStore::selectedGroupIdChanged, this, &MultiverseSwarmHistoryPanel::rebuild);
    rebuild();
    m_state->start();
}

MultiverseSwarmHistoryPanel::~MultiverseSwarmHistoryPanel() {
    // Child objects are deleted after this body has run, so the state still exists here.
    m_state->close();
}

void MultiverseSwarmHistoryPanel::rebuild() {
    m_shell->setLoading(m_state->loading());
    // A chip's tap rebuilds: the old row goes later.
    if (m_chips != nullptr) {
        // The tapped chip's clicked signal is still being delivered when its action sets the list
        // and the store calls back into here. Deleting the row at once would destroy the sender in
        // the middle of its signal. Hiding it keeps two rows from showing until the event loop
        // deletes the old one.
        m_chips->hide();
        m_chips->deleteLater();
    }
    // The empty last argument is the create action, so no "New list" button appears here.
    m_chips = new GroupChipRow(m_store.groups(), m_store.selectedGroupId(),
                               [this](const QString& groupId) { m_store.setSelectedGroupId(groupId); }, {});
    m_chipSlot->addWidget(m_chips);
    const std::optional<SwarmGroup> group = m_store.selectedGroup();
    const bool hasResults = group && !group->results.empty();
    m_results->setResults(hasResults ? group->results : std::vector<SwarmResult>());
    // Cards and empty text are not shown together: a list with results shows the cards, a list
    // without any shows the text, and with no selected list both are hidden.
    m_cards->setVisible(hasResults);
    m_empty->setVisible(group && !hasResults);
    m_empty->setText(group ? swarm_history::emptyText(group->name) : QString());
}

#include "moc_swarm_history_panel.cpp"
