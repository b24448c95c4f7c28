/*
 * Shows a searchable list of scenes and hands back the one picked. Each change of the search text
 * runs refreshList, which filters the full list into m_shown and builds one row per entry, so a
 * row's number is also its index in m_shown. A click passes that number to choose, which closes
 * the sheet with the scene wrapped in a QVariant. showPatchBuildPickerSheet opens the sheet and
 * unwraps that result into an optional.
 */
#include "multiverse/ui/patch_build_picker_sheet.h"

#include <utility>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "multiverse/patch_build_choices.h"
#include "multiverse/ui/world_icons.h"
#include "multiverse/ui/world_sheet_parts.h"
#include "multiverse/ui/world_theme.h"
#include "widgets/app_dialog.h"
#include "widgets/bottom_sheet.h"
#include "widgets/glyph_icon.h"
#include "widgets/menu_icons.h"
#include "widgets/shared_look.h"

namespace {

constexpr int kPickerRowHeight = 60;
constexpr int kPickerSide = 20;

// One scene: its title over its subtitle, a chevron at the right.
class PatchPickerRow final : public QAbstractButton {
public:
    PatchPickerRow(QString title, QString subtitle) : m_title(std::move(title)), m_subtitle(std::move(subtitle)) {
        setCursor(Qt::PointingHandCursor);
        // The fixed vertical policy holds a row at the 60 pixels of sizeHint, while its width may
        // grow with the list.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {240, kPickerRowHeight}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || isDown()) {
            painter.fillRect(rect(), AppColors::withAlpha(AppColors::kWhite, isDown() ? 0.08 : 0.04));
        }
        const int chevron = 20;
        // Leaves room at the right for the chevron, its side margin and a gap of 8. In a row of
        // 240 by 60 the text gets x 20 to 192, 172 pixels wide and 40 high.
        const QRect text = rect().adjusted(kPickerSide, 10, -(kPickerSide + chevron + 8), -10);
        QFont titleFont = AppFonts::kDemiBold15.applyTo(font());
        painter.setFont(titleFont);
        painter.setPen(QColor::fromRgba(AppColors::kWhite));
        const QFontMetrics titleMetrics(titleFont);
        painter.drawText(QRect(text.left(), text.top(), text.width(), titleMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(m_title, Qt::ElideRight, text.width()));
        QFont subtitleFont = AppFonts::kRegular12.applyTo(font());
        painter.setFont(subtitleFont);
        painter.setPen(AppColors::withAlpha(AppColors::kWhite, 0.55));
        const QFontMetrics subtitleMetrics(subtitleFont);
        // The title hangs from the top of the text area and the subtitle stands at its bottom, so
        // spare height falls between them. Each is elided with the metrics of its own font.
        painter.drawText(
            QRect(text.left(), text.bottom() - subtitleMetrics.height(), text.width(), subtitleMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, subtitleMetrics.elidedText(m_subtitle, Qt::ElideRight, text.width()));
        // In a row of 240 by 60 this square starts at x 200, y 20, which is 8 pixels past the end
        // of the text area.
        const QRect mark(width() - kPickerSide - chevron, (height() - chevron) / 2, chevron, chevron);
        glyphIcon(menu_icons::chevronRight(), AppColors::withAlpha(AppColors::kWhite, 0.45)).paint(&painter, mark);
    }

private:
    QString m_title;
    QString m_subtitle;
};

}  // namespace

PatchBuildPickerSheet::PatchBuildPickerSheet(std::vector<SceneCatalogEntry> scenes, QWidget* parent)
    : QWidget(parent), m_scenes(std::move(scenes)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 8);
    column->setSpacing(12);
    QLabel* title =
        world_sheet_parts::text(tr("Choose a scene to build"), AppFonts::kBold18, QColor::fromRgba(AppColors::kWhite));
    title->setObjectName("title");
    title->setContentsMargins(kPickerSide, 0, kPickerSide, 0);
    column->addWidget(title);

    m_search = new QLineEdit;
    m_search->setObjectName("search");
    m_search->setPlaceholderText(QString::fromUtf8("Search gallery…"));
    m_search->addAction(glyphIcon(world_icons::search(), AppColors::withAlpha(AppColors::kWhite, 0.6)),
                        QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    auto* searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(kPickerSide, 0, kPickerSide, 0);
    searchRow->addWidget(m_search);
    column->addLayout(searchRow);

    m_list = new QWidget;
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // The stretch stays the last item and keeps a short list at the top; refreshList counts on it
    // being there.
    m_rows->addStretch(1);
    m_listArea = world_sheet_parts::scrollingColumn(m_list);
    column->addWidget(m_listArea, 1);
    m_empty = world_sheet_parts::text(tr("No JSON scenes match your search"), AppFonts::kRegular12,
                                      AppColors::withAlpha(AppColors::kWhite, 0.55));
    m_empty->setObjectName("empty");
    m_empty->setAlignment(Qt::AlignCenter);
    // The list and this message have the same stretch, and refreshList shows one of them at a
    // time, so either fills the space below the search field.
    column->addWidget(m_empty, 1);

    connect(m_search, &QLineEdit::textChanged, this, [this] { refreshList(); });
    // Needs the rows layout, the list area and the empty message to exist already, since it
    // changes all three.
    refreshList();
}

QStringList PatchBuildPickerSheet::shownTitles() const {
    QStringList titles;
    for (const SceneCatalogEntry& scene : m_shown) {
        titles << scene.title;
    }
    return titles;
}

// An index outside the shown rows is ignored and the sheet stays open. The number refers to the
// filtered list, not to m_scenes.
void PatchBuildPickerSheet::choose(int shownRow) {
    if (shownRow < 0 || shownRow >= static_cast<int>(m_shown.size())) {
        return;
    }
    closeRoute(this, QVariant::fromValue(m_shown[static_cast<std::size_t>(shownRow)]));
}

void PatchBuildPickerSheet::refreshList() {
    m_shown = patchBuildChoices(m_scenes, m_search->text());
    // Stops at one item, the trailing stretch. takeAt hands over the layout item, and deleting
    // that item does not delete its widget, so both are deleted here.
    while (m_rows->count() > 1) {
        QLayoutItem* item = m_rows->takeAt(0);
        delete item->widget();
        delete item;
    }
    int row = 0;
    for (const SceneCatalogEntry& scene : m_shown) {
        auto* button = new PatchPickerRow(scene.title, scene.subtitle);
        // The row number is captured by value before insertWidget increments it: three scenes get
        // 0, 1 and 2, and the stretch moves on to index 3.
        connect(button, &QAbstractButton::clicked, this, [this, row] { choose(row); });
        m_rows->insertWidget(row++, button);
    }
    m_listArea->setVisible(!m_shown.empty());
    m_empty->setVisible(m_shown.empty());
}

QFuture<std::optional<SceneCatalogEntry>> showPatchBuildPickerSheet(const QWidget* context,
                                                                    std::vector<SceneCatalogEntry> scenes) {
    return showBottomSheet(context, new PatchBuildPickerSheet(std::move(scenes)),
                           {.background = QColor::fromRgba(AppColors::kSheetBackground),
                            .topCornerRadius = AppRadii::kCorner16,
                            .fullHeight = true,
                            .draggableExtent = BottomSheetExtent{0.45, 0.72, 0.92}})
        .then(QtFuture::Launch::Sync, [](const QVariant& chosen) -> std::optional<SceneCatalogEntry> {
            // A result that holds no scene, such as the invalid variant of a sheet closed without
            // a choice, becomes nullopt.
            if (!chosen.canConvert<SceneCatalogEntry>()) {
                return std::nullopt;
            }
            return chosen.value<SceneCatalogEntry>();
        });
}

#include "moc_patch_build_picker_sheet.cpp"
