/*
 * Builds the party tab and turns actions in its rows into signals that carry the slot index. The
 * constructor makes the lasting part, the two command buttons and an empty body layout inside a
 * scroll area; setPoll must then be called to fill the body, and each later call empties and
 * refills it. m_rows and m_pending point at the widgets of the latest fill, so a pointer taken
 * from them must not be kept across a setPoll. No action changes a row's slot here: new data shows
 * only with the next setPoll.
 */
#include "echo/ui/echo_party_tab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "echo/echo_party_rules.h"
#include "echo/ui/echo_icons.h"
#include "echo/ui/echo_party_slot_row.h"
#include "echo/ui/echo_portrait.h"
#include "widgets/app_theme.h"
#include "widgets/glyph_icon.h"
#include "widgets/scroll_area.h"

namespace {

constexpr double kPartyTabDim = 0.6;
constexpr int kPartyTabPendingPortrait = 36;
constexpr int kPartyTabIcon = 18;

// The label is made without a parent; adding it to the body layout gives it one, and with that an
// owner.
QLabel* partyTabLine(const QString& text, const char* name, const QColor& colour) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setStyleSheet("color: " + AppColors::css(colour) + ";");
    return label;
}

QPushButton* partyTabCommand(const QString& text, const char* role, const QIcon& icon) {
    auto* button = new QPushButton(icon, text);
    button->setProperty("buttonRole", role);
    button->setIconSize({kPartyTabIcon, kPartyTabIcon});
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

EchoPartyTab::EchoPartyTab(QWidget* parent) : QWidget(parent) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(10);

    const AppColorScheme& scheme = AppTheme::scheme();
    auto* commands = new QHBoxLayout;
    commands->setSpacing(10);
    QPushButton* callAll =
        partyTabCommand("Call all", "filled", glyphIcon(echo_icons::arrowNorthEast(), scheme.onPrimary));
    callAll->setObjectName("callAll");
    QPushButton* retractAll =
        partyTabCommand("Retract all", "outlined", glyphIcon(echo_icons::arrowSouthWest(), scheme.primary));
    retractAll->setObjectName("retractAll");
    connect(callAll, &QPushButton::clicked, this, &EchoPartyTab::callAllRequested);
    connect(retractAll, &QPushButton::clicked, this, &EchoPartyTab::retractAllRequested);
    commands->addWidget(callAll, 1);
    commands->addWidget(retractAll, 1);
    column->addLayout(commands);

    m_body = new QVBoxLayout;
    m_body->setSpacing(10);
    column->addLayout(m_body);
    // Takes up the height left over, so a list shorter than the view stays at the top instead of
    // spreading out.
    column->addStretch(1);
    // The `::` is needed because the member function scrollArea() hides the free function of the
    // same name.
    m_scroll = ::scrollArea(content, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
}

void EchoPartyTab::setPoll(const EchoPoll& poll, const std::vector<EchoCodexEntry>& entries, bool offerPending) {
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Read before the body is emptied, since a shorter list can shrink the bar's range and pull
    // its value down.
    const int scrolled = bar->value();
    // A row may be the sender of the signal that led here: delete the old ones later.
    while (QLayoutItem* item = m_body->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The old widgets remain children of the content until the event loop deletes them;
            // hiding keeps them from showing among the new ones.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands over the layout item but not its widget, so the two are disposed of
        // separately.
        delete item;
    }
    m_rows.clear();
    m_pending = nullptr;

    if (offerPending && echoPendingAssignShown(poll)) {
        // The dereference relies on echoPendingAssignShown() being true only when the poll has a
        // pending trait.
        addPendingButton(*poll.pendingTrait);
    }
    m_body->addWidget(
        partyTabLine("Tap a slot to assign from your codex, or use Magnet → Assign. Toggle Call to deploy followers.",
                     "partyHint", AppColors::withAlpha(AppColors::kWhite, kPartyTabDim)));
    if (entries.empty()) {
        m_body->addWidget(partyTabLine("No codex entries yet — magnet wild echoes on the planet first.", "noEntries",
                                       QColor::fromRgb(AppColors::kOrangeAccent)));
    }
    for (std::size_t i = 0; i < poll.loadout.size(); ++i) {
        // The position in the loadout is the index that the row's signals report. If activeIndex
        // matches no position, no row is tinted.
        addRow(static_cast<int>(i), poll.loadout[i], static_cast<std::int64_t>(i) == poll.activeIndex);
    }

    // New children of a shown list would show only later; the list needs its height now to keep the position.
    for (int i = 0; i < m_body->count(); ++i) {
        // Each item of m_body must hold a widget: a spacer or nested layout added there would make
        // widget() null and crash this loop.
        m_body->itemAt(i)->widget()->show();
    }
    m_scroll->widget()->layout()->activate();
    // The content gets its final height by hand so that the bar's range is right before the value
    // is restored. With a view of 600 and a list of 900 the range is 300, and a position of 250
    // survives; if the list shrinks to 700, the range is 100 and the bar stops at 100.
    m_scroll->widget()->resize(m_scroll->viewport()->width(),
                               std::max(m_scroll->viewport()->height(), m_scroll->widget()->sizeHint().height()));
    bar->setValue(scrolled);
}

void EchoPartyTab::addPendingButton(const EchoTrait& trait) {
    auto* button = new QPushButton;
    button->setObjectName("assignPending");
    button->setProperty("buttonRole", "tonal");
    button->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(14, 6, 14, 6);
    row->setSpacing(10);
    auto* portrait = new EchoPortrait(trait, kPartyTabPendingPortrait, false, false, button);
    portrait->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(portrait);
    auto* label = new QLabel(QString::fromStdString(echoPendingAssignLabel(trait)), button);
    label->setObjectName("assignPendingLabel");
    label->setTextFormat(Qt::PlainText);
    // The label and the portrait both let the mouse through, so a tap on either one presses the
    // button.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label, 1);
    // A QPushButton works out its size from its own text and icon, and this one has neither, so
    // the height has to come from the layout inside it.
    button->setMinimumHeight(row->sizeHint().height());
    connect(button, &QPushButton::clicked, this, &EchoPartyTab::assignPendingRequested);
    m_body->addWidget(button);
    m_pending = button;
}

void EchoPartyTab::addRow(int index, const EchoLoadoutSlot& slot, bool active) {
    auto* row = new EchoPartySlotRow(slot, active);
    // Only a filled slot opens the menu; each other state, including a slot whose species is lost,
    // asks for a species. The captured row is the sender, so it exists whenever this runs.
    connect(row, &EchoPartySlotRow::clicked, this, [this, index, row] {
        if (row->state() == EchoSlotState::filled) {
            // The slot is passed by reference to the row's own copy; a receiver that needs it
            // after the next setPoll has to copy it.
            emit slotMenuRequested(index, row->slot());
        } else {
            emit pickSpeciesRequested(index);
        }
    });
    connect(row, &EchoPartySlotRow::callToggled, this,
            [this, index](bool called) { emit callRequested(index, called); });
    connect(row, &EchoPartySlotRow::instructTargetClicked, this,
            [this, index] { emit instructTargetRequested(index); });
    m_body->addWidget(row);
    m_rows.push_back(row);
}

#include "moc_echo_party_tab.cpp"
