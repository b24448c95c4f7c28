/*
 * Rebuilds a column of headers and tiles from scratch for each list it is given, and forwards a
 * tile's click with its entry to the handler. Tile heights can depend on the width, so the minimum
 * height is worked out again both after a rebuild and after a resize; the surrounding scroll area
 * relies on it.
 */
#include "scenes/ui/scene_gallery_body.h"

#include <utility>

#include <QLabel>
#include <QVBoxLayout>

#include "scenes/ui/scene_gallery_tile.h"
#include "scenes/ui/scene_tile_grid.h"
#include "scenes/ui/scenes_theme.h"
#include "widgets/plain_label.h"

namespace {

constexpr int kBodyMargin = 16;
constexpr int kListGap = 8;
constexpr int kHeaderGap = 10;
constexpr int kAfterGrid = 12;
constexpr int kAfterSection = 16;
constexpr double kSubtitleOpacity = 0.55;

// The height the column needs at the width: a layout without height-for-width items answers -1, and then its
// minimum holds.
int contentHeight(const QLayout& column, int width) {
    return column.hasHeightForWidth() ? column.totalHeightForWidth(width) : column.totalMinimumSize().height();
}

}  // namespace

SceneGalleryBody::SceneGalleryBody(TapHandler onTap, QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap)), m_column(new QVBoxLayout(this)) {
    m_column->setContentsMargins(kBodyMargin, 4, kBodyMargin, kBodyMargin);
    m_column->setSpacing(0);
}

QWidget* SceneGalleryBody::sectionHeader(const SceneGallerySection& section, bool wide) {
    auto* header = new QWidget(this);
    auto* lines = new QVBoxLayout(header);
    lines->setContentsMargins(0, 0, 0, kHeaderGap);
    lines->setSpacing(2);
    lines->addWidget(plainLabel(section.title, wide ? AppFonts::kBold17 : AppFonts::kBold15,
                                QColor::fromRgba(AppColors::kWhite), header));
    if (section.subtitle) {
        lines->addWidget(plainLabel(*section.subtitle, wide ? AppFonts::kRegular13 : AppFonts::kRegular12,
                                    AppColors::withAlpha(AppColors::kWhite, kSubtitleOpacity), header));
    }
    return header;
}

void SceneGalleryBody::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The tiles' heights follow the width; the scroll area learns the content's height from the minimum.
    const int height = contentHeight(*m_column, width());
    // Setting the minimum can cause another resize, so it is left alone once the height agrees.
    if (height != minimumHeight()) {
        setMinimumHeight(height);
    }
}

void SceneGalleryBody::showSections(const std::vector<SceneGallerySection>& sections, std::optional<int> columns) {
    // Stored even for an empty list: the page compares it with the count for its width to decide
    // whether to rebuild.
    m_columns = columns;
    // A tile may be the sender of the click that asked for this: the old ones go once the event loop is back.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden and taken out of the body at once, so an old tile neither shows nor takes
            // part in the new layout while its deletion is pending.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // The layout item does not own its widget, so it can go right away. Spacings and the final
        // stretch have no widget and end here alone.
        delete item;
    }
    const bool wide = columns.has_value();
    for (const SceneGallerySection& section : sections) {
        if (!section.title.isEmpty()) {
            m_column->addWidget(sectionHeader(section, wide));
        }
        std::vector<QWidget*> tiles;
        for (const SceneCatalogEntry& entry : section.items) {
            auto* tile = new SceneGalleryTile(entry, !wide, this);
            // The entry is captured by copy, because the sections belong to the caller and may be
            // gone by the time of the click.
            connect(tile, &QAbstractButton::clicked, this, [this, entry] { m_onTap(entry); });
            tiles.push_back(tile);
        }
        if (wide) {
            m_column->addWidget(new SceneTileGrid(*columns, std::move(tiles), this));
            m_column->addSpacing(kAfterGrid);
        } else {
            for (QWidget* tile : tiles) {
                m_column->addWidget(tile);
                m_column->addSpacing(kListGap);
            }
        }
        // Adds to the gap already there: 12 + 16 = 28 after a grid, 8 + 16 = 24 after the last
        // compact tile.
        m_column->addSpacing(kAfterSection);
    }
    // Takes up spare height, so a short list stays at the top.
    m_column->addStretch(1);
    // New content at an unchanged width brings no resize event, so the height is set here too.
    setMinimumHeight(contentHeight(*m_column, width()));
}

#include "moc_scene_gallery_body.cpp"
