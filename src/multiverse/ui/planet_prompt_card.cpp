/*
 * Builds a rounded prompt card once, in its constructor, and afterwards changes only the texts of
 * its fact rows and its extra line. The constructor stacks the parts in a column and keeps
 * pointers to the labels that can still change. A subclass fills those by row index, so its
 * indices must follow the order of the row labels it passed in. User input leaves through the two
 * callbacks, which the buttons hold themselves.
 */
#include "multiverse/ui/planet_prompt_card.h"

#include <algorithm>
#include <utility>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "multiverse/ui/world_sheet_parts.h"
#include "multiverse/ui/world_theme.h"
#include "multiverse/world_palette.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr int kPromptPadding = 16;
constexpr int kPromptLabelColumn = 92;
constexpr int kPromptRowGap = 4;

}  // namespace

// Both callbacks are called without a check for emptiness, and calling an empty std::function
// throws, so callers must pass real ones.
PlanetPromptCard::PlanetPromptCard(const PlanetPromptCardContent& content, std::function<void()> onDismiss,
                                   std::function<void()> onConfirm, QWidget* parent)
    : QFrame(parent), m_maxWidth(content.maxWidth) {
    // The style sheet below selects by this name. A bare QFrame selector would also put the border
    // on the labels, since QLabel is a QFrame.
    setObjectName("planetPromptCard");
    setStyleSheet(QString("QFrame#planetPromptCard { background: %1; border: 1px solid %2; border-radius: %3px; }")
                      .arg(AppColors::css(QColor::fromRgba(AppColors::kSurfacePromptCard)),
                           AppColors::css(QColor::fromRgba(AppColors::kSurfacePromptBorder)))
                      .arg(AppRadii::kCorner16));
    const QColor cyan = QColor::fromRgba(AppColors::kWorldCyan);
    const QColor white = QColor::fromRgba(AppColors::kWhite);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPromptPadding, 12, kPromptPadding, 14);
    column->setSpacing(10);
    // The header must get onDismiss here, before the text button's lambda further down moves it
    // away.
    column->addWidget(world_sheet_parts::header(world_sheet_parts::iconBadge(glyphIcon(content.icon, cyan)),
                                                content.title, onDismiss));
    QLabel* question = world_sheet_parts::text(content.question, AppFonts::kRegular13,
                                               AppColors::withAlpha(AppColors::kWhite, 0.85), true);
    question->setObjectName("question");
    column->addWidget(question);

    auto* rows = new QVBoxLayout;
    rows->setSpacing(kPromptRowGap);
    for (const QString& label : content.rowLabels) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        QLabel* name =
            world_sheet_parts::text(label, AppFonts::kRegular11, AppColors::withAlpha(AppColors::kWhite, 0.55));
        // A fixed label width makes the values of all rows start at the same x.
        name->setFixedWidth(kPromptLabelColumn);
        row->addWidget(name);
        QLabel* value = world_sheet_parts::text(QString(), AppFonts::kDemiBold12, white);
        value->setObjectName("rowValue");
        row->addWidget(value, 1);
        rows->addLayout(row);
        // Kept in the order of the row labels, which is what setRowValue indexes.
        m_values.push_back(value);
    }
    column->addLayout(rows);
    m_line = world_sheet_parts::text(QString(), AppFonts::kDemiBold12, cyan);
    m_line->setObjectName("line");
    // A hidden widget takes no room in the layout, so the card closes up until setLine brings a
    // text.
    m_line->hide();
    column->addWidget(m_line);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* dismiss = new QPushButton(content.dismissLabel);
    dismiss->setObjectName("dismiss");
    dismiss->setProperty("buttonRole", "text");
    connect(dismiss, &QPushButton::clicked, this, [onDismiss = std::move(onDismiss)] { onDismiss(); });
    buttons->addWidget(dismiss);
    auto* confirm = new QPushButton(glyphIcon(content.confirmIcon, white), content.confirmLabel);
    confirm->setObjectName("confirm");
    confirm->setProperty("buttonRole", "filled");
    connect(confirm, &QPushButton::clicked, this, [onConfirm = std::move(onConfirm)] { onConfirm(); });
    buttons->addWidget(confirm);
    column->addLayout(buttons);
}

// Always asks for the full maximum width and the height the layout needs at that width.
// heightForWidth gives -1 when the layout's height does not depend on its width, and then the
// plain hint's height is used.
QSize PlanetPromptCard::sizeHint() const {
    const int width = m_maxWidth;
    return {width, heightForWidth(width) > 0 ? heightForWidth(width) : QFrame::sizeHint().height()};
}

// at() throws std::out_of_range for a row that had no label in the content.
void PlanetPromptCard::setRowValue(std::size_t row, const QString& value) {
    m_values.at(row)->setText(value);
}

void PlanetPromptCard::setLine(const QString& line) {
    m_line->setText(line);
    m_line->setVisible(!line.isEmpty());
}

#include "moc_planet_prompt_card.cpp"
