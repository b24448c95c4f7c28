/*
 * Builds a sheet with one switch and two action tiles, and connects them to two stores and a set
 * of callbacks. A tap on the switch writes to the developer store, whose change signal then sets
 * the switch. Replaying and resetting the intro both end asynchronously, so their continuations
 * check that the sheet is still mounted before they touch the interface. The stores are kept as
 * references and must outlive the sheet.
 */
#include "multiverse/ui/dev_tools_sheet.h"

#include <utility>

#include <QDebug>
#include <QLabel>
#include <QVBoxLayout>

#include "app/dev_tools_store.h"
#include "app/storage_error.h"
#include "app/ui/zozizadivo_audio_toggle.h"
#include "base/when_finished.h"
#include "multiverse/ui/world_action_tile.h"
#include "multiverse/ui/world_icons.h"
#include "multiverse/ui/world_sheet_parts.h"
#include "multiverse/ui/world_theme.h"
#include "onboarding/onboarding_store.h"
#include "widgets/app_dialog.h"
#include "widgets/app_notice_host.h"
#include "widgets/bottom_sheet.h"
#include "widgets/glyph_icon.h"
#include "widgets/widget_mounted.h"

namespace parts = world_sheet_parts;

DevToolsSheet::DevToolsSheet(MultiverseDevToolsActions actions, DevToolsStore& devTools, OnboardingStore& onboarding,
                             QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)), m_devTools(devTools), m_onboarding(onboarding) {
    const QIcon gauge = glyphIcon(world_icons::gauge());
    // A tap writes the opposite of what the switch shows to the store, and the connection below
    // carries the store's value back to the switch, also when something else changed it. The
    // lambda reads m_fpsToggle at the tap, when the assignment is long done.
    m_fpsToggle = new ZoziZadivoAudioToggle(
        m_devTools.showFpsOverlay(), [this] { m_devTools.setShowFpsOverlay(!m_fpsToggle->isOn()); }, "On", "Off", gauge,
        gauge);
    m_fpsToggle->setObjectName("fpsOverlay");
    connect(&m_devTools, &DevToolsStore::showFpsOverlayChanged, m_fpsToggle, &ZoziZadivoAudioToggle::setOn);

    const QColor cyan = QColor::fromRgba(AppColors::kWorldSheetCyan);
    auto* play = new WorldActionTile(glyphIcon(world_icons::replay(), cyan), "Play hatch animation",
                                     "Replay the ZoziZadivo fall cinematic on My Planet");
    play->setObjectName("playHatchIntro");
    connect(play, &WorldActionTile::clicked, this, &DevToolsSheet::playHatchIntro);
    auto* reset = new WorldActionTile(glyphIcon(world_icons::refresh(), cyan), "Reset hatch intro flag",
                                      "Treat the next launch as first-run (does not play immediately)");
    reset->setObjectName("resetHatchIntro");
    connect(reset, &WorldActionTile::clicked, this, &DevToolsSheet::resetHatchIntro);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 4, 20, 24);
    column->setSpacing(12);
    column->addWidget(
        parts::header(parts::iconBadge(glyphIcon(world_icons::tool(), QColor::fromRgba(AppColors::kWorldViolet))),
                      "Developer tools", [this] { closeRoute(this); }));
    column->addWidget(parts::sectionCaption("PERFORMANCE"));
    column->addWidget(parts::toggleRow("FPS overlay", "Frame rate on My Planet and gallery scenes", m_fpsToggle));
    column->addWidget(parts::sectionCaption("HATCH INTRO"));
    column->addWidget(play);
    column->addWidget(reset);
}

void DevToolsSheet::playHatchIntro() {
    // The action is optional, and calling an empty std::function would throw, so the user is told
    // what to do first.
    if (!m_actions.playHatchIntro) {
        showAppNotice(this, "Open My Planet first, then try again");
        return;
    }
    // The sheet stays open until the returned future finishes. The user may have closed it by
    // then, and closing the route again must be avoided.
    whenFinished(m_actions.playHatchIntro(), this, [this](const QFuture<void>&) {
        if (widgetMounted(this)) {
            closeRoute(this);
        }
    });
}

// The dialog answers through a future, so this method returns at once and the flag is cleared in
// the continuation, after the user has confirmed.
void DevToolsSheet::resetHatchIntro() {
    const QFuture<QVariant> answer = showAppDialog(
        this, {.title = "Reset hatch intro?",
               .message = "Clears the first-run flag so the ZoziZadivo hatch cinematic plays again on next cold start.",
               .actions = {{.label = "Cancel", .value = false}, {.label = "Reset", .value = true, .primary = true}}});
    whenFinished(answer, this, [this](const QFuture<QVariant>& done) {
        // Cancel answers false, and an empty QVariant also converts to false, so only the Reset
        // button gets past this test.
        if (!done.result().toBool() || !widgetMounted(this)) {
            return;
        }
        try {
            m_onboarding.setHatchIntroSeen(false);
        } catch (const StorageError& error) {
            qWarning().noquote() << "Developer tools: the hatch intro flag could not be saved:" << error.message();
        }
        showAppNotice(this, QString::fromUtf8("Hatch intro reset \u2014 use Play below or relaunch the app"));
    });
}

QFuture<QVariant> showDevToolsSheet(QWidget* context, MultiverseDevToolsActions actions) {
    // The stores are chosen here and not in the constructor, so the sheet itself can be built over
    // other stores.
    return showBottomSheet(
        context, new DevToolsSheet(std::move(actions), DevToolsStore::instance(), OnboardingStore::instance()),
        {.fullHeight = true});
}

#include "moc_dev_tools_sheet.cpp"
