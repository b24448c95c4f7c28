/*
 * Shows one party slot as a button whose children are built once, in the constructor, from a copy
 * of the slot; there is no setter, so a changed slot needs a new row. Number, frame and text exist
 * in each state, while the target button and the call switch are added only to a filled slot and
 * report through signals of their own. paintEvent draws just the background and the focus outline
 * beneath the children.
 */
#include "echo/ui/echo_party_slot_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "echo/ui/echo_icons.h"
#include "echo/ui/echo_slot_frame.h"
#include "echo/ui/echo_theme.h"
#include "widgets/app_switch.h"
#include "widgets/glyph_icon.h"
#include "widgets/shared_look.h"

namespace {

constexpr double kSlotRowDim = 0.6;
constexpr double kSlotRowActiveTint = 0.08;
constexpr int kSlotRowTargetIcon = 22;

// Text is shown literally, so characters that look like markup stay visible. The label lets mouse
// events through, which makes a tap on it a tap on the row.
QLabel* slotRowLabel(const QString& text, const char* name, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setStyleSheet("color: " + AppColors::css(colour) + ";");
    return label;
}

}  // namespace

EchoPartySlotRow::EchoPartySlotRow(const EchoLoadoutSlot& slot, bool active, QWidget* parent)
    : QAbstractButton(parent), m_slot(slot), m_state(echoSlotState(slot)), m_active(active) {
    setObjectName("partySlotRow");
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const QColor cyan = QColor::fromRgb(AppColors::kEchoCyan);
    const QColor dim = AppColors::withAlpha(AppColors::kWhite, kSlotRowDim);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(12);
    QLabel* number = slotRowLabel(QString::fromStdString(echoSlotRowNumber(slot)), "slotNumber", dim, this);
    // Room for one digit plus 4 pixels, so that narrow and wide digits take the same space and the
    // frames line up from row to row.
    number->setMinimumWidth(number->fontMetrics().horizontalAdvance("8") + 4);
    number->setAlignment(Qt::AlignCenter);
    row->addWidget(number);
    row->addWidget(new EchoSlotFrame(slot, this));

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    // Only an empty slot gets the cyan label; the other states, filled or not, share white.
    const QColor labelColour = m_state == EchoSlotState::empty ? cyan : QColor::fromRgb(AppColors::kWhite);
    QLabel* label = slotRowLabel(QString::fromStdString(echoSlotRowLabel(slot)), "slotLabel", labelColour, this);
    label->setFont(AppFonts::kBold14.applyTo(label->font()));
    text->addWidget(label);
    if (const auto second = echoSlotRowSecondLine(slot)) {
        text->addWidget(
            slotRowLabel(QString::fromStdString(*second), "slotSecondLine", slot.called ? cyan : dim, this));
    }
    // The stretch gives the text the spare width, which pushes the controls of a filled slot to
    // the right edge.
    row->addLayout(text, 1);

    // Rows that are not filled end here, so they have no controls and never emit callToggled or
    // instructTargetClicked.
    if (m_state != EchoSlotState::filled) {
        return;
    }
    auto* target = new QToolButton(this);
    target->setObjectName("instructTarget");
    target->setToolTip("Instruct target");
    target->setAutoRaise(true);
    target->setIcon(glyphIcon(echo_icons::target(), active ? cyan : dim));
    target->setIconSize({kSlotRowTargetIcon, kSlotRowTargetIcon});
    target->setCursor(Qt::PointingHandCursor);
    connect(target, &QToolButton::clicked, this, &EchoPartySlotRow::instructTargetClicked);
    row->addWidget(target);

    auto* call = new AppSwitch(cyan, this);
    call->setObjectName("callSwitch");
    call->setToolTip("Call");
    // The initial value is set before the signal is connected; the other way round, building a row
    // for a called slot could look like the user flipping the switch.
    call->setChecked(slot.called);
    connect(call, &AppSwitch::toggled, this, &EchoPartySlotRow::callToggled);
    row->addWidget(call);
}

QSize EchoPartySlotRow::sizeHint() const {
    // The vertical size policy is Fixed, so this hint decides the row's height: it follows the
    // content, such as a second line of text.
    return layout()->sizeHint();
}

void EchoPartySlotRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The tint is chosen from the flag given at construction: 8 % cyan for the active row, 3 %
    // white for the others.
    painter.setBrush(m_active ? AppColors::withAlpha(AppColors::kEchoCyan, kSlotRowActiveTint)
                              : AppColors::withAlpha(AppColors::kWhite, 0.03));
    painter.drawRoundedRect(QRectF(rect()), AppRadii::kCorner12, AppRadii::kCorner12);
    if (hasFocus()) {
        painter.setPen(QPen(AppColors::withAlpha(AppColors::kWhite, 0.3), 1));
        painter.setBrush(Qt::NoBrush);
        // A 1 pixel pen is centred on its path, so the half-pixel inset makes the outline cover
        // exactly the outermost pixel instead of being half clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::kCorner12,
                                AppRadii::kCorner12);
    }
}

#include "moc_echo_party_slot_row.cpp"
