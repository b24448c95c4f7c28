#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QWidget>

#include "scenes/scene_catalog.h"
#include "scenes/scene_gallery_rules.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QStackedWidget;
class SceneFilterChip;
class SceneGalleryBody;

// What the gallery does to open a scene: extract the packaged scene files (the scenes folder, or it throws) and
// make the runner page pushed over it.
struct SceneGalleryServices {
    std::function<QString()> extractScenes;
    std::function<QWidget*(std::int32_t sceneIndex, const QString& title, const QString& scenesDir)> makeRunner;

    // SceneAssets::ensureExtracted and SceneRunnerPage.
    static SceneGalleryServices app();
};

// The searchable scene gallery: app bar, search field, five filter chips, the count line, a thin progress bar
// while a scene is being opened, the orange catalog warning and the red error line, then the tiles: two sections
// while nothing narrows the list, else one; compact tiles in a list below 720 wide, else a grid of full tiles of 2
// (3 from 1100) columns. The engine's catalog is read once, when the page is first shown. A tile of a scene that
// cannot be opened shows a notice; one that can extracts the scene files and pushes the runner, and taps are
// ignored from then until the runner page is popped.
class SceneGalleryPage : public QWidget {
    Q_OBJECT

public:
    explicit SceneGalleryPage(QWidget* parent = nullptr);
    explicit SceneGalleryPage(SceneGalleryServices services, QWidget* parent = nullptr);

    const std::vector<SceneCatalogEntry>& catalog() const { return m_catalog; }
    SceneGalleryFilter filter() const { return m_filter; }
    void setFilter(SceneGalleryFilter filter);
    bool busy() const { return m_busy; }
    const QString& errorText() const { return m_error; }
    const std::optional<QString>& catalogWarning() const { return m_warning; }

    // A tap on the entry's tile.
    void openEntry(const SceneCatalogEntry& entry);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildChips();
    void refreshCatalogFromEngine();
    void rebuild();
    void rebuildStatus();
    void finishOpening();

    SceneGalleryServices m_services;
    std::vector<SceneCatalogEntry> m_catalog;
    SceneGalleryFilter m_filter = SceneGalleryFilter::all;
    bool m_busy = false;
    QString m_error;
    std::optional<QString> m_warning;
    bool m_refreshed = false;

    QLineEdit* m_search = nullptr;
    std::vector<SceneFilterChip*> m_chips;
    QLabel* m_countLine = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_warningLine = nullptr;
    QLabel* m_errorLine = nullptr;
    QStackedWidget* m_content = nullptr;
    QLabel* m_empty = nullptr;
    QScrollArea* m_scroll = nullptr;
    SceneGalleryBody* m_body = nullptr;
};
