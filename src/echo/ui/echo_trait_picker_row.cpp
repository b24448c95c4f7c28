/*
 * Presents a codex entry as a button made of a portrait beside two lines of text. The constructor
 * copies the entry, so entry() stays valid after the caller's list is gone. The children ignore
 * the mouse, which leaves hover and clicks to the row. The row paints no background at rest, just
 * a highlight while it is hovered, pressed or focused.
 */
#include "echo/ui/echo_trait_picker_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "echo/echo_party_rules.h"
#include "echo/ui/echo_portrait.h"
#include "echo/ui/echo_theme.h"
#include "widgets/shared_look.h"

namespace {

constexpr int kPickerRowPortrait = 44;

QLabel* pickerRowLabel(const std::string& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

EchoTraitPickerRow::EchoTraitPickerRow(const EchoCodexEntry& entry, QWidget* parent)
    : QAbstractButton(parent), m_entry(entry) {
    setObjectName("traitPickerRow");
    // Makes Qt repaint the row when the pointer enters or leaves; paintEvent relies on that to
    // show and clear the hover highlight.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // The vertical policy is Fixed, so the height given by sizeHint() is the one the row gets,
    // while the width stretches with the list.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(12);
    auto* portrait = new EchoPortrait(entry.trait, kPickerRowPortrait, false, false, this);
    portrait->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(portrait);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    QLabel* label = pickerRowLabel(entry.trait.displayLabel(), "pickerLabel", this);
    label->setFont(AppFonts::kBold15.applyTo(label->font()));
    text->addWidget(label);
    QLabel* line = pickerRowLabel(echoTraitPickerLine(entry), "pickerLine", this);
    line->setStyleSheet("color: " + AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.6)) + ";");
    text->addWidget(line);
    row->addLayout(text, 1);
}

QSize EchoTraitPickerRow::sizeHint() const {
    // Needs the layout that the constructor installs.
    return layout()->sizeHint();
}

void EchoTraitPickerRow::paintEvent(QPaintEvent*) {
    if (!underMouse() && !isDown() && !hasFocus()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A press gives the stronger fill of 0.1, even while hovered; hover or focus alone gives 0.05.
    painter.setBrush(AppColors::withAlpha(AppColors::kWhite, isDown() ? 0.1 : 0.05));
    painter.drawRoundedRect(QRectF(rect()), AppRadii::kCorner12, AppRadii::kCorner12);
}

#include "moc_echo_trait_picker_row.cpp"
