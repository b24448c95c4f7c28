/*
 * Builds the planet settings sheet and keeps its controls, its working copy of the view settings
 * and the engine in step. A slider step, the background toggle and a confirmed reset each change
 * m_view, call refresh() to show the result and then applyView() to send and save it; a dragged
 * slider holds that last part back until release. Controls are written from m_view and never read
 * back by refresh(), so the record is the one source of what is shown.
 */
#include "multiverse/ui/multiverse_settings_sheet.h"

#include <exception>
#include <utility>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "app/ui/audio_icons.h"
#include "app/ui/zozizadivo_audio_toggle.h"
#include "base/when_finished.h"
#include "engine/kessal_engine.h"
#include "engine/ui/kessal_engine_scope.h"
#include "multiverse/ui/dev_tools_sheet.h"
#include "multiverse/ui/world_icons.h"
#include "multiverse/ui/world_sheet_parts.h"
#include "multiverse/ui/world_theme.h"
#include "widgets/app_dialog.h"
#include "widgets/app_navigator.h"
#include "widgets/app_theme.h"
#include "widgets/bottom_sheet.h"
#include "widgets/glyph_icon.h"
#include "widgets/widget_mounted.h"

namespace parts = world_sheet_parts;

namespace {

// The enumerator's value is the index into m_sliders and m_values, so it must stay below the size
// of kPlanetViewSliders, which sizes both arrays.
std::size_t settingsIndex(PlanetViewSlider slider) {
    return static_cast<std::size_t>(slider);
}

QColor settingsValueColor() {
    return QColor::fromRgba(AppColors::kWorldSheetCyan);
}

}  // namespace

MultiverseSettingsSheet::MultiverseSettingsSheet(std::optional<MultiverseDevToolsActions> devToolsActions,
                                                 QWidget* parent)
    : QWidget(parent), m_devToolsActions(std::move(devToolsActions)), m_view(PlanetViewSettings::load()) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 4, 20, 24);
    column->setSpacing(14);
    column->addWidget(parts::header(parts::logo(), "Planet settings", [this] { closeRoute(this); }));
    column->addWidget(parts::sectionCaption("VIEW"));
    column->addWidget(sliderRow(PlanetViewSlider::streamMax, "Visible worlds cap",
                                QString::fromUtf8("Impostor spheres in view \u2014 can go to 1000+ like legacy "
                                                  "ZoziZadivo.")));
    column->addWidget(sliderRow(PlanetViewSlider::drawDistance, "Draw distance",
                                QString::fromUtf8("How far out neighbor worlds stream in \u2014 raise if horizon "
                                                  "looks empty.")));
    column->addWidget(sliderRow(PlanetViewSlider::maxOrbitDistance, "Max zoom out", "Orbit camera pull-back limit."));
    column->addWidget(sliderRow(PlanetViewSlider::detailDistance, "Full detail distance",
                                "Within this range: trees, towers, buddies. Beyond = lightweight impostor only."));
    column->addWidget(backgroundPlanetsRow());
    column->addWidget(orbDetailRow());
    column->addWidget(parts::sectionCaption("DEVELOPER"));

    QPushButton* devTools =
        parts::outlinedButton(glyphIcon(world_icons::tool(), QColor::fromRgba(AppColors::kWorldViolet)),
                              "Developer tools", AppColors::kWorldViolet);
    devTools->setObjectName("devTools");
    // Without actions the button is disabled rather than left out; openDevTools repeats the check
    // before it dereferences them.
    devTools->setEnabled(m_devToolsActions.has_value());
    connect(devTools, &QPushButton::clicked, this, &MultiverseSettingsSheet::openDevTools);
    column->addWidget(devTools);

    QPushButton* reset = parts::outlinedButton(glyphIcon(world_icons::restore(), AppTheme::scheme().primary),
                                               "Reset to defaults", AppTheme::scheme().primary.rgba());
    reset->setObjectName("reset");
    connect(reset, &QPushButton::clicked, this, &MultiverseSettingsSheet::resetToDefaults);
    column->addWidget(reset);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(parts::scrollingColumn(body));
    // Fills the empty value labels and places the thumbs. It dereferences an entry for each slider
    // in kPlanetViewSliders, so a new slider needs its row added before this call.
    refresh();
}

QWidget* MultiverseSettingsSheet::sliderRow(PlanetViewSlider slider, const QString& title, const QString& help) {
    auto* row = new QWidget;
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->addWidget(parts::text(title, AppFonts::kDemiBold14, AppColors::withAlpha(AppColors::kWhite, 0.92)), 1);
    QLabel* value = parts::text({}, AppFonts::kBold14, settingsValueColor());
    value->setObjectName("value");
    line->addWidget(value);
    layout->addLayout(line);

    QSlider* control = parts::slider(planet_settings::range(slider).divisions);
    control->setAccessibleName(title);
    // This fires for each step, also during a drag, while sliderReleased below comes once at its
    // end. Together they let the label follow the thumb but send and save a drag a single time.
    connect(control, &QSlider::valueChanged, this, [this, slider](int step) { onSliderStep(slider, step); });
    connect(control, &QSlider::sliderReleased, this, [this] { applyView(); });
    layout->addWidget(control);
    if (!help.isEmpty()) {
        layout->addWidget(parts::text(help, AppFonts::kRegular12, AppColors::withAlpha(AppColors::kWhite, 0.5), true));
    }
    m_sliders[settingsIndex(slider)] = control;
    m_values[settingsIndex(slider)] = value;
    return row;
}

QWidget* MultiverseSettingsSheet::orbDetailRow() {
    QWidget* row = sliderRow(PlanetViewSlider::playerOrbDetail, "Player orb detail", {});
    // The cast relies on sliderRow giving its row a QVBoxLayout. The empty help text means that
    // row holds just the title line at index 0 and the slider at 1, so inserting at 1 lands
    // between them.
    auto* layout = static_cast<QVBoxLayout*>(row->layout());
    // The help sits between the title line and the slider here.
    layout->insertWidget(1, parts::text(QString::fromUtf8("Simple orb \u2192 transparent shell \u2192 glow aura "
                                                          "\u2192 full trail & smoke"),
                                        AppFonts::kRegular12, AppColors::withAlpha(AppColors::kWhite, 0.5), true));
    return row;
}

QWidget* MultiverseSettingsSheet::backgroundPlanetsRow() {
    m_backgroundPlanets = new ZoziZadivoAudioToggle(
        m_view.showBackgroundPlanets, [this] { toggleBackgroundPlanets(); }, "On", "Off",
        audio_icons::speakerWithWaves(), audio_icons::speakerCrossedOut());
    m_backgroundPlanets->setObjectName("backgroundPlanets");
    return parts::toggleRow("Background planets", "Neighbor worlds on the horizon", m_backgroundPlanets);
}

void MultiverseSettingsSheet::onSliderStep(PlanetViewSlider slider, int step) {
    planet_settings::setFromPosition(m_view, slider, planet_settings::stepPosition(slider, step));
    // Updates the value label even in mid-drag; the thumb being held is left alone.
    refresh();
    // A step taken without a drag (keys, a click on the track) is a finished change.
    if (!m_sliders[settingsIndex(slider)]->isSliderDown()) {
        applyView();
    }
}

void MultiverseSettingsSheet::toggleBackgroundPlanets() {
    // Flips the record, not the widget: refresh() then sets the toggle from it, so the two cannot
    // drift apart.
    m_view.showBackgroundPlanets = !m_view.showBackgroundPlanets;
    refresh();
    applyView();
}

QFuture<void> MultiverseSettingsSheet::applyView() {
    const std::shared_ptr<KessalEngine> engine = KessalEngineScope::read(this);
    // With no engine in scope the settings are still saved. A failing apply is recorded and not
    // passed on, so the save below runs either way.
    if (engine != nullptr) {
        try {
            m_view.apply(*engine);
            m_engineFailures.succeeded("Planet settings");
        } catch (const std::exception& error) {
            m_engineFailures.failed("Planet settings", error);
        }
    }
    return m_view.save();
}

void MultiverseSettingsSheet::openDevTools() {
    if (!m_devToolsActions) {
        return;
    }
    // Looked up before the close, because the search starts from this widget and closing takes it
    // off its route.
    AppNavigator* navigator = AppNavigator::of(this);
    closeRoute(this);
    if (navigator != nullptr) {
        // Still reads a member after closeRoute, so the sheet must outlive that call; deleting it
        // inside the close would break this line.
        showDevToolsSheet(navigator, *m_devToolsActions);
    }
}

void MultiverseSettingsSheet::resetToDefaults() {
    const QFuture<QVariant> answer = showAppDialog(
        this, {.title = "Reset to defaults?",
               .message = "View sliders will return to their original values.",
               .actions = {{.label = "Cancel", .value = false}, {.label = "Reset", .value = true, .primary = true}}});
    whenFinished(answer, this, [this](const QFuture<QVariant>& done) {
        // Cancel answers false, and an empty QVariant converts to false too, so just a true answer
        // goes on. The sheet may have closed while the dialog was open, hence the mounted check.
        if (!done.result().toBool() || !widgetMounted(this)) {
            return;
        }
        m_view = PlanetViewSettings::defaults();
        refresh();
        applyView();
    });
}

void MultiverseSettingsSheet::refresh() {
    for (const PlanetViewSlider slider : kPlanetViewSliders) {
        QSlider* control = m_sliders[settingsIndex(slider)];
        // Moving a thumb the user is holding would pull it away from the pointer.
        if (!control->isSliderDown()) {
            // Unblocked, setValue would emit valueChanged and re-enter onSliderStep, which
            // refreshes and applies again. It would also write the step's value back into m_view,
            // so a stored value lying between two steps would be changed merely by opening the
            // sheet.
            const QSignalBlocker quiet(control);
            control->setValue(planet_settings::thumbStep(m_view, slider));
        }
        // The text comes from the record and not from the thumb, so it shows the exact stored
        // value even where the thumb can only stand at the nearest step.
        m_values[settingsIndex(slider)]->setText(planet_settings::valueText(m_view, slider));
    }
    m_backgroundPlanets->setOn(m_view.showBackgroundPlanets);
}

QFuture<QVariant> showMultiverseSettingsSheet(QWidget* context,
                                              std::optional<MultiverseDevToolsActions> devToolsActions,
                                              std::shared_ptr<KessalEngine> engine) {
    // Created without a parent because it is handed to the scope, which has to sit above it:
    // applyView() finds the engine by looking from the sheet to the scope around it.
    auto* sheet = new MultiverseSettingsSheet(std::move(devToolsActions));
    return showBottomSheet(context, new KessalEngineScope(std::move(engine), sheet), {.fullHeight = true});
}

#include "moc_multiverse_settings_sheet.cpp"
