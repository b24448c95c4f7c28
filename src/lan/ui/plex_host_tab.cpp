/*
 * Shows one of two views in a scroll area: the form that sets up a host, or the live card with its
 * clients. Both are built once in the constructor, and refresh() picks one by status.hosting.
 * Controls pass the user's choices to PlexHostState, whose changed signal runs refresh(), which
 * writes the state back into the widgets. That makes a loop, so the slider and the model box are
 * written with their signals blocked. The form keeps no choices of its own; startHost() takes no
 * arguments and works from what the setters stored.
 */
#include "lan/ui/plex_host_tab.h"

#include <vector>

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "base/shown_text.h"
#include "lan/lan_notice.h"
#include "lan/plex_host_rules.h"
#include "lan/plex_host_state.h"
#include "lan/ui/lan_theme.h"
#include "lan/ui/plex_peer_list.h"
#include "lan/ui/plex_status_card.h"
#include "widgets/accent_slider.h"
#include "widgets/app_glyphs.h"
#include "widgets/chat_card_list.h"
#include "widgets/eliding_combo_box.h"
#include "widgets/plain_label.h"
#include "widgets/scroll_area.h"

namespace plex_host_tab_view {

// The segmented control's order: CPU, SIMD, GPU.
constexpr std::array<std::pair<AIInferenceBackend, const char*>, 3> kBackendChoices{{
    {AIInferenceBackend::cpuTiled, "CPU"},
    {AIInferenceBackend::cpuSimd, "SIMD"},
    {AIInferenceBackend::gpu, "GPU"},
}};

QColor hostDim(double opacity) {
    return AppColors::withAlpha(AppColors::kWhite, opacity);
}

// The arguments go in by batches because the radius is a number and the multi-string arg() takes
// strings only. Each call fills the lowest markers left, so the batches must stay in this order:
// %1 to %3, then %4, then %5 to %7.
QString segmentStyle() {
    return QStringLiteral(
               "QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: %4px; padding: 0 8px; "
               "min-height: 34px; "
               "%5 } QPushButton:checked { color: %6; background: %7; border: 1.5px solid %7; font-weight: 700; }")
        .arg(AppColors::css(QColor::fromRgba(AppColors::kChatChoiceInk)),
             AppColors::css(QColor::fromRgba(AppColors::kChatChoiceFill)), AppColors::css(hostDim(0.12)))
        .arg(AppRadii::kCorner10)
        .arg(AppFonts::kDemiBold14.css(), AppColors::css(QColor::fromRgba(AppColors::kBlack)),
             AppColors::css(QColor::fromRgba(AppColors::kChatAmber)));
}

}  // namespace plex_host_tab_view

using namespace plex_host_tab_view;

// The state is kept by reference and must outlive the tab.
PlexHostTab::PlexHostTab(PlexHostState& state, QWidget* parent) : QWidget(parent), m_state(state) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    QLabel* title = plainLabel(QString::fromUtf8(plex_host::kTitle), AppFonts::kDemiBold15, Qt::white, body);
    title->setObjectName("title");
    column->addWidget(title);
    m_description = plainLabel({}, AppFonts::kRegular12, hostDim(0.55), body);
    column->addWidget(m_description);
    m_error = plainLabel({}, AppFonts::kRegular12, QColor::fromRgba(AppColors::kChatRed), body);
    m_error->setObjectName("error");
    column->addWidget(m_error);
    // The view is made without a parent; adding it to the body's layout gives it one, and with it
    // an owner.
    m_live = buildLiveView();
    column->addWidget(m_live);
    m_form = buildForm();
    column->addWidget(m_form);
    column->addStretch(1);

    QScrollArea* scroll = scrollArea(body, this, {.seeThrough = true});
    outer->addWidget(scroll);

    connect(&m_state, &PlexHostState::changed, this, &PlexHostTab::refresh);
    // The first fill comes after both build functions, since refresh() uses the widgets they
    // create without checking for null.
    refresh();
}

// Creates the live view's widgets, with the texts that depend on the state left empty for
// refresh() to fill. The pairing notice and the stop button do not change, so they have no member.
QWidget* PlexHostTab::buildLiveView() {
    auto* live = new QWidget;
    auto* column = new QVBoxLayout(live);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_liveCard = new PlexStatusCard(QColor::fromRgba(AppColors::kChatGreen), app_glyphs::tree(), live);
    column->addWidget(m_liveCard);
    QLabel* noPairing = plainLabel(QString::fromUtf8(kLanNoPairingNotice), AppFonts::kRegular12,
                                   QColor::fromRgba(AppColors::kChatAmber), live);
    noPairing->setObjectName("noPairing");
    column->addWidget(noPairing);
    m_waiting = plainLabel(QString::fromUtf8(plex_host::kWaitingForClients), AppFonts::kRegular12, hostDim(0.55), live);
    column->addWidget(m_waiting);
    m_clients = new ChatCardModel;
    m_clientList = new PlexPeerList(
        m_clients, new PlexPeerDelegate(app_glyphs::person(), QColor::fromRgba(AppColors::kChatCyan), {}, true), live);
    column->addWidget(m_clientList);
    auto* stop = new QPushButton(QStringLiteral("Stop host"), live);
    stop->setObjectName("stop");
    stop->setCursor(Qt::PointingHandCursor);
    stop->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: %2px; "
                       "padding: 0 16px; min-height: 40px; %3 } QPushButton:hover { background: %4; }")
            .arg(QColor::fromRgba(AppColors::kPlexStopHost).name())
            .arg(AppRadii::kCorner10)
            .arg(AppFonts::kDemiBold14.css(), QColor::fromRgba(AppColors::kPlexStopHost).lighter(120).name()));
    // The click does not switch the view; that happens once refresh() sees status.hosting turn
    // false.
    connect(stop, &QPushButton::clicked, this, [this] { m_state.stopHost(); });
    column->addWidget(stop);
    return live;
}

// Creates the setup controls and wires them to the state. Their values are not set here, so the
// form shows nothing useful until refresh() has run.
QWidget* PlexHostTab::buildForm() {
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    column->addWidget(plainLabel(QStringLiteral("Model (.entity)"), AppFonts::kDemiBold13, hostDim(0.85), form));
    m_models = new ElidingComboBox(form);
    m_models->setAccessibleName(QStringLiteral("Model (.entity)"));
    // The width hint comes from the 8 characters set below and not from the longest entry, so a
    // long model name cannot stretch the form.
    m_models->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_models->setMinimumContentsLength(8);
    m_models->setMinimumHeight(38);
    // Drawn in the panel's dark choice colours, its list too, not in the platform's light field.
    m_models->setStyleSheet(QStringLiteral("QComboBox { color: %1; background: %2; border: 1px solid %3; "
                                           "border-radius: %4px; padding: 0 10px; %5 } "
                                           "QComboBox:disabled { color: %6; } "
                                           "QComboBox::drop-down { border: none; background: transparent; "
                                           "width: 28px; } "
                                           "QComboBox QAbstractItemView { color: %1; background: %2; "
                                           "selection-background-color: %7; }")
                                .arg(AppColors::css(QColor::fromRgba(AppColors::kChatChoiceInk)),
                                     AppColors::css(QColor::fromRgba(AppColors::kChatChoiceFill)),
                                     AppColors::css(hostDim(0.12)))
                                .arg(AppRadii::kCorner10)
                                .arg(AppFonts::kDemiBold14.css(), AppColors::css(hostDim(0.35)),
                                     AppColors::css(AppColors::withAlpha(AppColors::kChatAmber, 0.3))));
    // activated is emitted for a choice by the user and not for setCurrentIndex(), so
    // refreshModels() cannot trigger it. The item data is the repoId stored there by addItem().
    connect(m_models, &QComboBox::activated, this,
            [this](int index) { m_state.setRepoId(m_models->itemData(index).toString()); });
    column->addWidget(m_models);

    auto* slotsRow = new QHBoxLayout;
    slotsRow->addWidget(plainLabel(QStringLiteral("Client slots"), AppFonts::kDemiBold13, hostDim(0.85), form), 1);
    m_slotCount = plainLabel({}, AppFonts::kBold14, QColor::fromRgba(AppColors::kChatAmber), form);
    m_slotCount->setObjectName("slotCount");
    m_slotCount->setWordWrap(false);
    slotsRow->addWidget(m_slotCount);
    column->addLayout(slotsRow);
    // The slider counts steps from 0: step 0 means kMinSlots and the last step kMaxSlots. The
    // offset is added when reading the slider and subtracted in refresh(), and the two must stay
    // in line.
    m_slots = accentSlider(plex_host::kMaxSlots - plex_host::kMinSlots, QColor::fromRgba(AppColors::kChatAmber));
    m_slots->setParent(form);
    m_slots->setAccessibleName(QStringLiteral("Client slots"));
    // valueChanged is also emitted for setValue() from code, which is why refresh() blocks it.
    connect(m_slots, &QSlider::valueChanged, this,
            [this](int step) { m_state.setSlotCount(step + plex_host::kMinSlots); });
    column->addWidget(m_slots);

    column->addWidget(plainLabel(QStringLiteral("Backend"), AppFonts::kDemiBold13, hostDim(0.85), form));
    auto* segments = new QHBoxLayout;
    segments->setSpacing(6);
    auto* group = new QButtonGroup(form);
    // In an exclusive group, checking one button unchecks the others, and a click on the checked
    // one leaves it checked.
    group->setExclusive(true);
    for (std::size_t i = 0; i < kBackendChoices.size(); ++i) {
        const auto [backend, label] = kBackendChoices[i];
        auto* button = new QPushButton(QString::fromUtf8(label), form);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(segmentStyle());
        group->addButton(button);
        // The init capture gives the lambda its own copy of the backend, as it runs long after
        // this loop pass has ended.
        connect(button, &QPushButton::clicked, this, [this, backend = backend] { m_state.setBackend(backend); });
        segments->addWidget(button, 1);
        // Button i belongs to kBackendChoices[i]; refresh() relies on the same index to set the
        // checks.
        m_backends[i] = button;
    }
    column->addLayout(segments);

    m_start = new QPushButton(QStringLiteral("Start Doze host"), form);
    m_start->setObjectName("start");
    m_start->setProperty("buttonRole", "filled");
    m_start->setCursor(Qt::PointingHandCursor);
    m_start->setMinimumHeight(42);
    connect(m_start, &QPushButton::clicked, this, [this] { m_state.startHost(); });
    column->addSpacing(4);
    column->addWidget(m_start);
    m_noModelHint = plainLabel(QString::fromUtf8(plex_host::kNoModelHint), AppFonts::kRegular12, hostDim(0.55), form);
    column->addWidget(m_noModelHint);
    return form;
}

// Copies the whole state into the widgets, those of the hidden view included, so either view is
// current when it appears. It runs on each changed signal and therefore avoids disturbing a
// control in use.
void PlexHostTab::refresh() {
    const PlexStatus& status = m_state.status();
    m_description->setText(plex_host::description(status, m_state.slotCount()));
    const std::optional<QString>& error = m_state.error();
    m_error->setText(error.value_or(QString()));
    // Without an error the label is hidden, so it leaves no empty line or spacing in the column.
    m_error->setVisible(error.has_value());

    m_live->setVisible(status.hosting);
    m_form->setVisible(!status.hosting);
    m_liveCard->setTitle(plex_host::liveHeadline(status, m_state.backend()));
    m_liveCard->setLines(plex_host::liveLines(status, m_state.slotCount()).join('\n'));
    std::vector<ChatCard> clients;
    for (std::size_t i = 0; i < status.clients.size(); ++i) {
        const PlexClient& client = status.clients[i];
        // The index in front keeps ids distinct when two clients report the same slot id: "0|a"
        // and "1|a". The id holds the raw slot id, while the visible texts go through
        // shown_text::name(). A client that moves up in the list gets a new id.
        clients.push_back({QString::number(i) + "|" + client.slotId, shown_text::name(client.device),
                           shown_text::name(client.slotId), false});
    }
    m_clients->setCards(std::move(clients));
    m_waiting->setVisible(status.clients.empty());
    m_clientList->setVisible(!status.clients.empty());

    refreshModels();
    const bool canStart = plex_host::canStart(m_state.models());
    m_models->setEnabled(canStart);
    m_start->setEnabled(canStart);
    m_noModelHint->setVisible(!canStart);
    // While the user drags, the handle belongs to the mouse, and writing a value back could pull
    // it away. The number beside it is still updated.
    if (!m_slots->isSliderDown()) {
        // Unblocked, setValue() would emit valueChanged and send the state's own value back to
        // setSlotCount().
        const QSignalBlocker quiet(m_slots);
        m_slots->setValue(m_state.slotCount() - plex_host::kMinSlots);
    }
    m_slotCount->setText(QString::number(m_state.slotCount()));
    m_slots->setToolTip(m_slotCount->text());
    for (std::size_t i = 0; i < kBackendChoices.size(); ++i) {
        // setChecked() does not emit clicked, so setBackend() is not called from here. Qt ignores
        // unchecking the group's current button; checking the matching one releases it, so the
        // loop works in any order. A backend outside the table would leave the old button checked.
        m_backends[i]->setChecked(kBackendChoices[i].first == m_state.backend());
    }
}

// Refills the box only when its entries have changed, then selects the state's model. Since
// refresh() runs often, rebuilding an unchanged list would disturb one the user has open.
void PlexHostTab::refreshModels() {
    const std::vector<plex_host::ModelItem> items = plex_host::modelItems(m_state.models());
    QString key;
    for (const plex_host::ModelItem& item : items) {
        // The line breaks keep fields apart: without them "ab" + "c" and "a" + "bc" would give the
        // same key, and a change could be missed. The text is part of the key, so a changed label
        // alone also causes a refill.
        key += item.repoId + '\n' + item.text + '\n';
    }
    // Blocks the index signals that clear(), addItem() and setCurrentIndex() would emit while the
    // box is between two states.
    const QSignalBlocker quiet(m_models);
    if (key != m_modelsKey) {
        m_modelsKey = key;
        m_models->clear();
        for (const plex_host::ModelItem& item : items) {
            m_models->addItem(item.text, item.repoId);
        }
    }
    // Done even without a refill, as the chosen model can change on its own. After a refill it
    // also replaces the first entry, which Qt selects by itself when items enter an empty box.
    // With no chosen model, or one not in the list, the index is -1 and nothing is selected.
    m_models->setCurrentIndex(m_state.repoId() ? m_models->findData(*m_state.repoId()) : -1);
}

#include "moc_plex_host_tab.cpp"
