/*
 * Fills in the functions that build the hub's pages, so a test opens the same pages as the
 * application. Each page is made anew when its function is called, not while wiring.
 */
#pragma once

#include <functional>

#include "chat/buddy_zarnik_link.h"
#include "chat/ui/ai_chat_page.h"
#include "infer_report/ui/infer_report_page.h"
#include "lan/ui/entity_share_page.h"
#include "models/ui/ai_models_page.h"
#include "morvi/ui/morvi_page.h"
#include "multiverse/ui/multiverse_page.h"
#include "scenes/ui/character_creator_page.h"
#include "scenes/ui/scene_gallery_page.h"

// The pages of the world's hub, wired as the executable wires them; newWorld makes the world page the creator's
// Done returns to.
inline void wireHubPagesAsTheAppDoes(WorldHubPages& hubPages, std::function<QWidget*()> newWorld) {
    hubPages.chat = [] { return new AIChatPage; };
    // Holds its own copy of the chat function, so hubPages.chat must be set first; replacing it
    // later would not reach this page.
    hubPages.routes[MultiverseHubRoute::aiModels] = [chat = hubPages.chat] {
        return new AIModelsPage({.chat = chat, .modelSync = [] { return new EntitySharePage; }});
    };
    hubPages.routes[MultiverseHubRoute::modelSync] = [] { return new EntitySharePage; };
    hubPages.routes[MultiverseHubRoute::sceneGallery] = [] { return new SceneGalleryPage; };
    // The function is moved into the route and copied for each creator page, so opening the
    // creator again still works.
    hubPages.routes[MultiverseHubRoute::creator] = [newWorld = std::move(newWorld)] {
        return new CharacterCreatorPage(newWorld, BuddyZarnikLink::ensureThreadForCharacter);
    };
    hubPages.routes[MultiverseHubRoute::morvi] = [] { return new MorviPage; };
    hubPages.routes[MultiverseHubRoute::inferReport] = [] { return new InferReportPage; };
}
