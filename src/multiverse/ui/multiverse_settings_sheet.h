#pragma once

#include <array>
#include <memory>
#include <optional>

#include <QFuture>
#include <QVariant>
#include <QWidget>

#include "engine/edge_failure_log.h"
#include "multiverse/multiverse_dev_tools_actions.h"
#include "multiverse/planet_settings_rules.h"
#include "multiverse/planet_view_settings.h"

class KessalEngine;
class QLabel;
class QPushButton;
class QSlider;
class ZoziZadivoAudioToggle;

// The planet settings sheet: how much of the multiverse the world engine streams and draws, the player orb's
// detail, the way to the developer tools and a reset. It edits its own copy of the view settings, read from the
// file when it opens; every finished change goes to the engine of the nearest engine scope at once and is then
// saved in the background. A slider changes its field while dragged and sends the record when let go.
class MultiverseSettingsSheet : public QWidget {
    Q_OBJECT

public:
    explicit MultiverseSettingsSheet(std::optional<MultiverseDevToolsActions> devToolsActions,
                                     QWidget* parent = nullptr);

    const PlanetViewSettings& view() const { return m_view; }
    // Sends the record to the engine, then saves it; the future completes after the write.
    QFuture<void> applyView();

private:
    QWidget* sliderRow(PlanetViewSlider slider, const QString& title, const QString& help);
    QWidget* orbDetailRow();
    QWidget* backgroundPlanetsRow();
    void onSliderStep(PlanetViewSlider slider, int step);
    void toggleBackgroundPlanets();
    void openDevTools();
    void resetToDefaults();
    void refresh();

    std::optional<MultiverseDevToolsActions> m_devToolsActions;
    PlanetViewSettings m_view;
    std::array<QSlider*, kPlanetViewSliders.size()> m_sliders{};
    std::array<QLabel*, kPlanetViewSliders.size()> m_values{};
    ZoziZadivoAudioToggle* m_backgroundPlanets = nullptr;
    EdgeFailureLog m_engineFailures;
};

// Opens the sheet as a modal bottom sheet above the context, inside a scope carrying the engine; the future
// completes when it closes.
QFuture<QVariant> showMultiverseSettingsSheet(QWidget* context,
                                              std::optional<MultiverseDevToolsActions> devToolsActions,
                                              std::shared_ptr<KessalEngine> engine);
