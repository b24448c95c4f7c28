#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QWidget>

#include "scenes/scene_gallery_rules.h"

class QVBoxLayout;
class SceneGalleryTile;

// The scrolling content of the gallery: for each section its title and subtitle (when it has a title), then its
// tiles, either as compact tiles one under the other (no columns) or as a grid of full tiles.
class SceneGalleryBody : public QWidget {
    Q_OBJECT

public:
    using TapHandler = std::function<void(const SceneCatalogEntry&)>;

    SceneGalleryBody(TapHandler onTap, QWidget* parent = nullptr);

    // Builds the sections anew; columns none for the narrow list.
    void showSections(const std::vector<SceneGallerySection>& sections, std::optional<int> columns);

    std::optional<int> columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* sectionHeader(const SceneGallerySection& section, bool wide);

    TapHandler m_onTap;
    QVBoxLayout* m_column;
    std::optional<int> m_columns;
};
