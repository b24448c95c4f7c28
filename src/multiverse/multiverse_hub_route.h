#pragma once

// The pages the world's Browse panel opens over the world.
enum class MultiverseHubRoute {
    sceneGallery,
    creator,
    morvi,
    aiModels,
    inferReport,
    modelSync,
};
