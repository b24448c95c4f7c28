/*
 * Shows the sheet on which an absorbed echo is given a party slot. The widget lays out and paints
 * a floating card and reports the position tapped, without touching the engine.
 * showEchoAssignSheet() adds the behaviour: it connects that signal to the engine call and closes
 * the route after a success, so a refused pick leaves the sheet open for another. Layout and
 * painting are both measured from the same glow margin and have to change together.
 */
#include "echo/ui/echo_assign_sheet.h"

#include <exception>
#include <utility>

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "echo/echo_party_slots.h"
#include "echo/ui/echo_portrait.h"
#include "echo/ui/echo_slot_pick_card.h"
#include "echo/ui/echo_theme.h"
#include "engine/kessal_engine.h"
#include "widgets/app_dialog.h"
#include "widgets/app_notice_host.h"
#include "widgets/bottom_sheet.h"
#include "widgets/shared_look.h"
#include "widgets/widget_mounted.h"

namespace {

// Room around the card for its glow.
constexpr int kAssignGlowRoom = 14;
constexpr int kAssignPadding = 18;
constexpr int kAssignHeaderPortrait = 56;
constexpr int kAssignGridSpacing = 10;
constexpr int kAssignColumns = 4;

// Plain text keeps markup characters in a species' label literal. The style sheet sets the colour
// alone, so the font set before it stays in force.
QLabel* assignSheetLabel(const QString& text, const char* name, const AppTextStyle& style, double opacity) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(style.applyTo(label->font()));
    label->setStyleSheet("color: " + AppColors::css(AppColors::withAlpha(AppColors::kWhite, opacity)) + ";");
    return label;
}

}  // namespace

EchoAssignSheet::EchoAssignSheet(const EchoTrait& trait, const EchoLoadout& loadout, QWidget* parent)
    : QWidget(parent), m_trait(trait) {
    setObjectName("assignSheet");
    auto* column = new QVBoxLayout(this);
    // 14 + 18 = 32 pixels from the widget's edge, which is 18 inside the painted card.
    const int inset = kAssignGlowRoom + kAssignPadding;
    // The top padding leaves room for the drag handle.
    column->setContentsMargins(inset, inset + 8, inset, inset);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(new EchoPortrait(trait, kAssignHeaderPortrait, true, true));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    // This stretch and its twin below the labels centre the two titles against the taller
    // portrait.
    titles->addStretch(1);
    titles->addWidget(assignSheetLabel("Assign to party slot", "assignCaption", AppFonts::kRegular12, 0.6));
    titles->addWidget(
        assignSheetLabel(QString::fromStdString(trait.displayLabel()), "assignTitle", AppFonts::kExtraBold18, 1.0));
    titles->addStretch(1);
    header->addLayout(titles, 1);
    column->addLayout(header);

    QLabel* help = assignSheetLabel("Pick a slot for this absorbed echo. Call them out later from Party or controls.",
                                    "assignHelp", AppFonts::kRegular13, 0.75);
    help->setWordWrap(true);
    column->addWidget(help);

    auto* grid = new QGridLayout;
    grid->setSpacing(kAssignGridSpacing);
    for (int position = 0; position < static_cast<int>(loadout.size()); ++position) {
        auto* card = new EchoSlotPickCard(position, loadout[static_cast<std::size_t>(position)]);
        // The position is captured by value, since the loop variable moves on before a tap
        // arrives.
        connect(card, &EchoSlotPickCard::clicked, this, [this, position] { emit picked(position); });
        // Fills row by row: position 5 lands in row 1, column 1.
        grid->addWidget(card, position / kAssignColumns, position % kAssignColumns);
        // Pointers without ownership, in position order; the cards get the sheet as parent once
        // the grid joins its layout.
        m_cards.push_back(card);
    }
    // Equal stretch shares spare width evenly among the columns.
    for (int c = 0; c < kAssignColumns; ++c) {
        grid->setColumnStretch(c, 1);
    }
    column->addLayout(grid);
}

QRectF EchoAssignSheet::cardRect() const {
    // The margin left around the card is exactly what the widest glow ring needs; a larger ring
    // would be cut off at the widget's edge.
    return QRectF(rect()).adjusted(kAssignGlowRoom, kAssignGlowRoom, -kAssignGlowRoom, -kAssignGlowRoom);
}

void EchoAssignSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    const double radius = AppRadii::kDialog;
    // A soft glow in the trait's hue: rings that fade outwards.
    const QColor hue = m_trait.hueColor();
    painter.setPen(Qt::NoPen);
    // Seven filled shapes from ring 14 down to 2, the largest first. Their opacity rises from 0.01
    // to about 0.053, and since the smaller ones lie on top of the larger, the glow also adds up
    // towards the card.
    for (int ring = kAssignGlowRoom; ring >= 1; ring -= 2) {
        QColor glow = hue;
        glow.setAlphaF(static_cast<float>(0.05 * (1.0 - static_cast<double>(ring) / kAssignGlowRoom) + 0.01));
        painter.setBrush(glow);
        // The radius grows with the ring, which keeps the corners concentric.
        painter.drawRoundedRect(card.adjusted(-ring, -ring, ring, ring), radius + ring, radius + ring);
    }
    // Painted after the glow, because the opaque fill has to cover the part of the rings beneath
    // the card.
    painter.setBrush(QColor::fromRgb(AppColors::kSheetBackground));
    painter.setPen(QPen(AppColors::withAlpha(AppColors::kEchoCyan, 0.35), 1));
    // The half-pixel inset centres the one-pixel border on whole pixels and keeps it sharp.
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // The drag handle.
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::withAlpha(AppColors::kWhite, 0.27));
    // The handle ends 14 pixels below the card's top; the content starts at 18 + 8 = 26, leaving
    // 12 between them.
    painter.drawRoundedRect(QRectF(card.center().x() - 16, card.top() + 10, 32, 4), 2, 2);
}

QFuture<void> showEchoAssignSheet(QWidget* context, std::shared_ptr<KessalEngine> engine, EchoTrait trait,
                                  bool assignPending, std::function<void()> onDone, EchoPoll poll) {
    auto* sheet = new EchoAssignSheet(trait, poll.loadout);
    // With the sheet as receiver, the connection and the engine reference held in the lambda go
    // away with the sheet.
    QObject::connect(sheet, &EchoAssignSheet::picked, sheet,
                     [sheet, engine = std::move(engine), assignPending, onDone = std::move(onDone)](int position) {
                         const QPointer<QWidget> shown(sheet);
                         // A pick that arrives when the sheet is no longer mounted is ignored.
                         if (!widgetMounted(shown)) {
                             return;
                         }
                         // Stays false when the engine call throws, so an exception is treated
                         // like a refusal.
                         bool assigned = false;
                         try {
                             assigned = assignPending ? echoAssignPendingToSlot(*engine, position)
                                                      : echoAssignTraitToSlot(*engine, position, sheet->trait());
                         } catch (const std::exception& error) {
                             qWarning() << "Echo party: assigning to slot" << position << "failed:" << error.what();
                         }
                         if (!assigned) {
                             showAppNotice(sheet,
                                           AppNotice{.text = "Could not assign — try another slot", .error = true});
                             // onDone is not called here, as nothing has changed and the sheet
                             // remains open.
                             return;
                         }
                         // Tested again, because the sheet may have gone during the engine call.
                         if (widgetMounted(shown)) {
                             closeRoute(sheet);
                         }
                         // The sheet is not used after closeRoute(), so the callback may open
                         // another route.
                         if (onDone) {
                             onDone();
                         }
                     });
    BottomSheetOptions options;
    // The widget paints its own card, corners and handle, so the ones of the surrounding bottom
    // sheet are switched off.
    options.background = Qt::transparent;
    options.topCornerRadius = 0;
    options.fullHeight = true;
    options.showDragHandle = false;
    return QFuture<void>(showBottomSheet(context, sheet, options));
}

#include "moc_echo_assign_sheet.cpp"
