#pragma once

#include <QAbstractButton>
#include <QColor>

#include "scenes/scene_catalog.h"

// The colours of one tag chip: its block and its text.
struct SceneTagColors {
    QColor block;
    QColor ink;
};
// By tag text ("Embedded", "Go", "JSON", "Coming soon", "Local gen", "LLM / Ollama", anything else); a dimmed chip
// (on the tile of an unavailable entry, every tag but "Coming soon") has its block at 50 % and its text at 70 %.
SceneTagColors sceneTagChipColors(const QString& tag, bool onUnavailableTile);

// One scene of the gallery: a rounded card that reacts to a click over its whole area (also for an unavailable
// scene). From left to right a round badge (the index on blue, or the generator's icon on grey), the title, the
// subtitle (at most 4 lines compact, 6 full) and the tag chips, and a play mark (or a faint lock) at the right.
// Compact tiles, in the narrow list, are as tall as their content; full tiles take the height their grid gives.
class SceneGalleryTile : public QAbstractButton {
    Q_OBJECT

public:
    SceneGalleryTile(SceneCatalogEntry entry, bool compact, QWidget* parent = nullptr);

    const SceneCatalogEntry& entry() const { return m_entry; }
    bool compact() const { return m_compact; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Metrics;
    Metrics metrics() const;

    SceneCatalogEntry m_entry;
    bool m_compact;
};
