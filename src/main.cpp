// ZoziZadivo entry point: the start-up loads in their order, then the application root in its window, opening at
// the splash screen, which hands over to the world.

#include <QApplication>
#include <QLocale>

#include <optional>

#include "app/running_app_link.h"
#include "app/save_folder_lock.h"
#include "app/startup_loads.h"
#include "app/ui/close_on_terminate.h"
#include "app/ui/desktop_identity.h"
#include "app/ui/second_start.h"
#include "app/ui/splash_screen.h"
#include "app/ui/zozizadivo_app.h"
#include "app/zozizadivo_storage.h"
#include "chat/buddy_zarnik_link.h"
#include "chat/ui/ai_chat_page.h"
#include "infer_report/telemetry_pdf_desktop.h"
#include "infer_report/telemetry_pdf_export.h"
#include "infer_report/ui/infer_report_page.h"
#include "lan/ui/entity_share_page.h"
#include "models/ui/ai_models_page.h"
#include "morvi/ui/morvi_page.h"
#include "multiverse/planet_resource_store.h"
#include "multiverse/ui/multiverse_page.h"
#include "onboarding/onboarding_store.h"
#include "scenes/ui/character_creator_page.h"
#include "scenes/ui/scene_gallery_page.h"
#include "swarm/swarm_store.h"
#include "widgets/app_theme.h"

int main(int argc, char** argv) {
    // The toolkit exists before any packaged asset, file or platform service is used.
    QApplication app(argc, argv);
    desktop_identity::apply();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    // Two apps on one save folder would each write over what the other saved: a second start stops before any
    // file of the folder is touched, and the running app raises its window instead.
    std::optional<SaveFolderLock> saveFolderLock;
    RunningAppLink runningAppLink;
    try {
        const QString folder = ZozizadivoStorage::rootPath();
        saveFolderLock.emplace(folder);
        const SaveFolderLock::Outcome claimed = saveFolderLock->claim();
        if (claimed == SaveFolderLock::Outcome::heldElsewhere) {
            handOverToRunningApp(folder);
            return QApplication::exec();
        }
        if (claimed == SaveFolderLock::Outcome::held) {
            runningAppLink.listen(folder);
        }
    } catch (const StorageError&) {
        // No save folder at all: the start-up loads say so, and no store can write.
    }

    closeWindowsOnTerminate();

    runStartupLoads({.onboardingFlags = [] { OnboardingStore::instance().load(); },
                     .planetResources = [] { PlanetResourceStore::instance().load(); },
                     .startInBackground = [] { SwarmStore::instance().load(); }});
    removeStaleTelemetryPdfTemporaries(systemTelemetryPdfExportServices());

    AppTheme::apply(app);
    // The pages the world's dock and Browse panel open.
    WorldHubPages hubPages;
    hubPages.chat = [] { return new AIChatPage; };
    hubPages.routes[MultiverseHubRoute::aiModels] = [chat = hubPages.chat] {
        return new AIModelsPage({.chat = chat, .modelSync = [] { return new EntitySharePage; }});
    };
    hubPages.routes[MultiverseHubRoute::modelSync] = [] { return new EntitySharePage; };
    hubPages.routes[MultiverseHubRoute::sceneGallery] = [] { return new SceneGalleryPage; };
    hubPages.routes[MultiverseHubRoute::creator] = [&hubPages] {
        return new CharacterCreatorPage([&hubPages] { return new MultiversePage(WorldServices::app(), hubPages); },
                                        BuddyZarnikLink::ensureThreadForCharacter);
    };
    hubPages.routes[MultiverseHubRoute::morvi] = [] { return new MorviPage; };
    hubPages.routes[MultiverseHubRoute::inferReport] = [] { return new InferReportPage; };
    ZoziZadivoApp root([hubPages] {
        return new SplashScreen([hubPages] { return new MultiversePage(WorldServices::app(), hubPages); });
    });
    root.fitToScreen();
    root.show();
    QObject::connect(&runningAppLink, &RunningAppLink::raiseRequested, &root, &ZoziZadivoApp::bringToFront);
    return QApplication::exec();
}
