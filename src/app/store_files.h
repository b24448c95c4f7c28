#pragma once

#include <array>
#include <cstddef>

// The JSON files of the stores in the save-folder root, one name each. Every store takes its file from this list,
// and the save folder clears stale temporaries of exactly these names when it opens.
enum class StoreFile {
    devTools,
    audio,
    onboarding,
    planetResources,
    planetClaims,
    planetView,
    echoCodex,
    aiChatSettings,
    swarm,
};

// Indexed by StoreFile.
inline constexpr std::array<const char*, 9> kStoreFileNames = {
    "dev_tools.json",   "audio_config.json", "onboarding_config.json", "planet_resources.json", "planet_claims.json",
    "planet_view.json", "echo_codex.json",   "ai_chat_settings.json",  "swarm_store.json",
};
static_assert(kStoreFileNames.size() == static_cast<std::size_t>(StoreFile::swarm) + 1);

constexpr const char* storeFileName(StoreFile file) {
    return kStoreFileNames[static_cast<std::size_t>(file)];
}
