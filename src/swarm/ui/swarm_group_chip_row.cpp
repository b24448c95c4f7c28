/*
 * Builds the row of voter list chips completely in the constructor and has no way to update it.
 * When the lists or the selection change, the owner has to make a new row. A tap changes nothing
 * in the row itself: it passes the list's id to the select action, and the bright chip moves once
 * a new row is built with the new selected id.
 */
#include "swarm/ui/swarm_group_chip_row.h"

#include <memory>
#include <utility>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "swarm/swarm_records.h"
#include "swarm/ui/swarm_theme.h"
#include "widgets/app_glyphs.h"
#include "widgets/glyph_icon.h"
#include "widgets/scroll_area.h"

namespace {

constexpr int kRowHeight = 34;
constexpr int kChipGap = 6;
constexpr int kHeaderGap = 6;

// Both looks share the same border width and padding and differ in colours and font, so the bold
// text of a selected chip can make it wider than when it is not selected.
QString chipStyle(bool selected) {
    const QColor violet = QColor::fromRgba(AppColors::kSwarmViolet);
    const QString fill = selected ? AppColors::css(AppColors::withAlpha(AppColors::kSwarmViolet, 0.18))
                                  : AppColors::css(QColor::fromRgba(AppColors::kSwarmChip));
    const QString border =
        selected ? AppColors::css(violet) : AppColors::css(QColor::fromRgba(AppColors::kChatHairline));
    const QString ink = selected ? AppColors::css(QColor::fromRgba(AppColors::kWhite))
                                 : AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.7));
    const AppTextStyle& font = selected ? AppFonts::kBold13 : AppFonts::kRegular13;
    return QStringLiteral(
               "QPushButton { background: %1; border: 1px solid %2; border-radius: %3px; color: %4; "
               "padding: 0 14px; %5 }")
        .arg(fill, border, QString::number(AppRadii::kSwarmChip), ink, font.css());
}

}  // namespace

GroupChipRow::GroupChipRow(const std::vector<SwarmGroup>& groups, const std::optional<QString>& selectedId,
                           SelectAction onSelect, std::function<void()> onCreate, QWidget* parent)
    : QWidget(parent) {
    setObjectName("groupChipRow");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kHeaderGap);
    // With no or one list there is nothing to choose. The widget keeps its empty layout, chips()
    // stays empty and createButton() stays null, even if a create action was passed. The fixed
    // vertical policy stops the parent layout from stretching the empty row.
    if (groups.size() < 2) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        return;
    }

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("Voter list"));
    caption->setStyleSheet(
        QStringLiteral("color: %1; %2")
            .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.55)), AppFonts::kDemiBold12.css()));
    header->addWidget(caption, 1);
    if (onCreate) {
        m_create = new QPushButton(glyphIcon(app_glyphs::plus(7, 2.2), QColor::fromRgba(AppColors::kSwarmViolet)),
                                   QStringLiteral("New list"));
        m_create->setObjectName("swarmNewList");
        m_create->setProperty("buttonRole", "text");
        m_create->setCursor(Qt::PointingHandCursor);
        m_create->setIconSize({16, 16});
        m_create->setStyleSheet(
            QStringLiteral("QPushButton { background: transparent; border: none; color: %1; "
                           "padding: 2px 4px; %2 }")
                .arg(AppColors::css(QColor::fromRgba(AppColors::kSwarmViolet)), AppFonts::kDemiBold12.css()));
        connect(m_create, &QPushButton::clicked, this, [onCreate = std::move(onCreate)] { onCreate(); });
        header->addWidget(m_create);
    }
    column->addLayout(header);

    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kChipGap);
    // The connections of all chips share this one action, which lives as long as one of them does.
    // It may be empty, so it is tested on each tap.
    auto select = std::make_shared<SelectAction>(std::move(onSelect));
    for (const SwarmGroup& group : groups) {
        auto* chip = new QPushButton;
        chip->setObjectName("swarmGroupChip");
        chip->setText(group.name);
        // Without a selected id, or with one that matches no list, all chips are drawn as not
        // selected.
        chip->setProperty("selected", selectedId && group.id == *selectedId);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFixedHeight(kRowHeight);
        chip->setStyleSheet(chipStyle(selectedId && group.id == *selectedId));
        // The id is copied into the connection because `groups` is a reference that may be gone by
        // the time of the tap.
        connect(chip, &QPushButton::clicked, this, [select, id = group.id] {
            if (*select) {
                (*select)(id);
            }
        });
        row->addWidget(chip);
        m_chips.push_back(chip);
    }
    // Takes up the spare width, so that a few chips stay at the left at their natural width.
    row->addStretch(1);

    QScrollArea* scroller = scrollArea(strip);
    scroller->setObjectName("swarmGroupChips");
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Same height as a chip, so there is nothing to scroll vertically.
    scroller->setFixedHeight(kRowHeight);
    // The second selector reaches the strip inside the viewport, so that the panel behind shows
    // between the chips.
    scroller->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    column->addWidget(scroller);
}

#include "moc_swarm_group_chip_row.cpp"
