#pragma once

#include <optional>
#include <vector>

#include <QFuture>
#include <QWidget>

#include "scenes/scene_catalog.h"

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

// The sheet that picks the scene to build on a patch: a title, a search field and the buildable scenes of the
// catalog that match it (patchBuildChoices). A tap on a row closes the sheet with that scene.
class PatchBuildPickerSheet : public QWidget {
    Q_OBJECT

public:
    explicit PatchBuildPickerSheet(std::vector<SceneCatalogEntry> scenes, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    // The titles of the rows shown, in order.
    QStringList shownTitles() const;
    // Closes the sheet with the shown row's scene.
    void choose(int shownRow);

private:
    void refreshList();

    std::vector<SceneCatalogEntry> m_scenes;
    std::vector<SceneCatalogEntry> m_shown;
    QLineEdit* m_search = nullptr;
    QWidget* m_list = nullptr;
    QScrollArea* m_listArea = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QLabel* m_empty = nullptr;
};

// Opens the picker as a modal bottom sheet (72 % of the window's height, dragged between 45 % and 92 %); completes
// with the chosen scene, or with none when the sheet is closed without a choice.
QFuture<std::optional<SceneCatalogEntry>> showPatchBuildPickerSheet(const QWidget* context,
                                                                    std::vector<SceneCatalogEntry> scenes);
