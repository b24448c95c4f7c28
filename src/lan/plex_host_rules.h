#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/kessal_json_fwd.h"
#include "lan/plex_status.h"
#include "models/ai_inference_backend.h"

// What the multiplex host tab offers and shows, as rules over the chat's model catalog and the multiplex status.
namespace plex_host {

inline constexpr int kMinSlots = 1;
inline constexpr int kMaxSlots = 8;
inline constexpr int kDefaultSlots = 4;

inline constexpr const char* kTitle = "Host multiplex";
inline constexpr const char* kWaitingForClients = "Waiting for clients…";
inline constexpr const char* kNoModelHint = "Convert a model to .entity first (Models page).";
inline constexpr const char* kPickModelError = "Pick a model with a .entity file";

// The catalog's entity models (isEntityModel), in catalog order; a catalog that is not a list has none.
KessalJson entityModels(const KessalJson& catalog);
// The choice stays while it is the text "repo_id" of an entity model; else the first entity model's "repo_id"
// (none when that is not a text, or when there is no entity model).
std::optional<QString> ensureSelectedRepo(const KessalJson& catalog, const std::optional<QString>& current);

struct ModelItem {
    QString repoId;
    QString text;  // the title, or the repo id without one
};
// The drop-down's items: the entity models with a non-empty text "repo_id".
std::vector<ModelItem> modelItems(const KessalJson& catalog);
// Starting needs at least one entity model.
bool canStart(const KessalJson& catalog);

// The slot count in 1..8.
int clampSlots(long long count);
// The status's "slots_max", or the tab's own count.
int servedSlots(const PlexStatus& status, int ownSlots);
// "Share one loaded model across <n> chats — CPU phase-fuse, Plan 9 SIMD, or GPU KV-swap per slot."
QString description(const PlexStatus& status, int ownSlots);
// The status's "backend", or the word of the tab's own choice.
QString backendText(const PlexStatus& status, AIInferenceBackend own);
// "Hosting · <backend>".
QString liveHeadline(const PlexStatus& status, AIInferenceBackend own);
// The served model; "<used> / <n> slots · port <port>"; "LAN: <first address>:<port>" — empty lines left out.
QStringList liveLines(const PlexStatus& status, int ownSlots);

}  // namespace plex_host
