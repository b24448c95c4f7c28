/*
 * Lists codex entries as tappable rows under a heading that stays put while the list scrolls. A
 * row's click is turned into picked() with that row's trait, and the sheet itself stays open.
 */
#include "echo/ui/echo_trait_picker_sheet.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "echo/ui/echo_theme.h"
#include "echo/ui/echo_trait_picker_row.h"
#include "widgets/scroll_area.h"

EchoTraitPickerSheet::EchoTraitPickerSheet(const std::vector<EchoCodexEntry>& entries, const QString& title,
                                           QWidget* parent)
    : QWidget(parent) {
    setObjectName("traitPicker");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 4, 16, 12);
    column->setSpacing(10);
    auto* heading = new QLabel(title);
    heading->setObjectName("pickerTitle");
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(AppFonts::kExtraBold18.applyTo(heading->font()));
    column->addWidget(heading);

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    for (const EchoCodexEntry& entry : entries) {
        auto* row = new EchoTraitPickerRow(entry);
        // Captures the row, not the loop's entry: the row holds its own copy, which is still there
        // when the click comes.
        connect(row, &EchoTraitPickerRow::clicked, this, [this, row] { emit picked(row->entry().trait); });
        rows->addWidget(row);
    }
    // Takes up spare height, so a short list stays at the top.
    rows->addStretch(1);
    column->addWidget(scrollArea(list), 1);
}

#include "moc_echo_trait_picker_sheet.cpp"
