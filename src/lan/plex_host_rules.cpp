/*
 * Works out what a host tab can offer from a model catalog and which texts it shows for a running
 * host. The catalog rules all start from the same filtered list of entity models. Where the status
 * leaves out the slot count or the backend, the tab's own setting fills in.
 */
#include "lan/plex_host_rules.h"

#include <algorithm>
#include <string>

#include "base/json_member.h"
#include "base/kessal_json.h"
#include "base/shown_text.h"
#include "models/ai_task_record.h"

namespace plex_host {

namespace {

std::optional<QString> repoIdOf(const KessalJson& entry) {
    return json_member::textAt(entry, "repo_id");
}

}  // namespace

KessalJson entityModels(const KessalJson& catalog) {
    KessalJson models = KessalJson::array();
    if (catalog.is_array()) {
        for (const KessalJson& entry : catalog) {
            // The object check comes first, so isEntityModel is never asked about a bare string or
            // number.
            if (entry.is_object() && isEntityModel(entry)) {
                models.push_back(entry);
            }
        }
    }
    return models;
}

std::optional<QString> ensureSelectedRepo(const KessalJson& catalog, const std::optional<QString>& current) {
    const KessalJson models = entityModels(catalog);
    if (models.empty()) {
        return std::nullopt;
    }
    if (current) {
        for (const KessalJson& entry : models) {
            // An entry without a text id yields none, which cannot equal the choice held here.
            if (repoIdOf(entry) == current) {
                return current;
            }
        }
    }
    return repoIdOf(models.front());
}

std::vector<ModelItem> modelItems(const KessalJson& catalog) {
    std::vector<ModelItem> items;
    for (const KessalJson& entry : entityModels(catalog)) {
        const std::optional<QString> repoId = repoIdOf(entry);
        if (!repoId || repoId->isEmpty()) {
            continue;
        }
        const QString title = json_member::textAt(entry, "title").value_or(QString());
        const QString text = title.isEmpty() ? *repoId : title;
        // Only the label goes through shown_text::name; the id stays raw because
        // ensureSelectedRepo compares it with the catalog's own text.
        items.push_back({*repoId, shown_text::name(text)});
    }
    return items;
}

bool canStart(const KessalJson& catalog) {
    return !entityModels(catalog).empty();
}

int clampSlots(long long count) {
    // Clamped before narrowing, so 0 gives 1, 12 gives 8, and a count too large for an int gives 8
    // instead of wrapping.
    return static_cast<int>(std::clamp<long long>(count, kMinSlots, kMaxSlots));
}

int servedSlots(const PlexStatus& status, int ownSlots) {
    return status.slotsMax.value_or(ownSlots);
}

QString description(const PlexStatus& status, int ownSlots) {
    return QStringLiteral(
               "Share one loaded model across %1 chats — CPU phase-fuse, Plan 9 SIMD, or GPU KV-swap "
               "per slot.")
        .arg(servedSlots(status, ownSlots));
}

QString backendText(const PlexStatus& status, AIInferenceBackend own) {
    return status.backend ? shown_text::name(*status.backend) : plexBackendWord(own);
}

QString liveHeadline(const PlexStatus& status, AIInferenceBackend own) {
    return QStringLiteral("Hosting · ") + backendText(status, own);
}

QStringList liveLines(const PlexStatus& status, int ownSlots) {
    QStringList lines{shown_text::name(status.repoId), QStringLiteral("%1 / %2 slots · port %3")
                                                           .arg(status.slotsUsed)
                                                           .arg(servedSlots(status, ownSlots))
                                                           .arg(status.port)};
    if (!status.localIps.isEmpty()) {
        // The two-argument form fills both places in one pass, so a "%2" inside the address is not
        // taken for the port's place.
        lines.push_back(
            QStringLiteral("LAN: %1:%2").arg(shown_text::name(status.localIps.front()), QString::number(status.port)));
    }
    // A null QString equals an empty one, so this removes blank lines; with a blank model name the
    // slots line comes first.
    lines.removeAll(QString());
    return lines;
}

}  // namespace plex_host
