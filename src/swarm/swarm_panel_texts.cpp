/*
 * Words the swarm panels' labels for models and voters. Catalog entries are read leniently: an
 * entry of the wrong shape or without a usable text ends in the word "Model" instead of an error.
 */
#include "swarm/swarm_panel_texts.h"

#include "base/json_member.h"
#include "base/kessal_json.h"

namespace swarm_panel_texts {

namespace {

// Turns an empty text into none, so the callers' value_or() chains move on to the next fallback.
std::optional<QString> nonEmptyText(const KessalJson& object, const char* key) {
    auto text = json_member::textAt(object, key);
    if (text && text->isEmpty()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace

QString modelItemText(const KessalJson& model) {
    if (!model.is_object()) {
        return QStringLiteral("Model");
    }
    return nonEmptyText(model, "title").value_or(nonEmptyText(model, "repo_id").value_or(QStringLiteral("Model")));
}

QString modelTitle(const KessalJson& models, const std::optional<QString>& repoId) {
    // An id is required before the search; otherwise an absent id would equal the absent "repo_id"
    // of an incomplete entry.
    if (repoId && models.is_array()) {
        for (const KessalJson& model : models) {
            if (model.is_object() && json_member::textAt(model, "repo_id") == repoId) {
                // The search ends at the first match even when that entry has no title. Unlike
                // modelItemText(), the fallback here is not the repo id.
                return nonEmptyText(model, "title").value_or(QStringLiteral("Model"));
            }
        }
    }
    return QStringLiteral("Model");
}

QString settingsSubtitle(const KessalJson& models, const std::optional<QString>& repoId, AIInferenceBackend backend) {
    if (!repoId) {
        return QStringLiteral("No model loaded");
    }
    return ai_backend::longLabel(backend) + QStringLiteral(" · ") + modelTitle(models, repoId);
}

QString votersSubtitle(int voters) {
    // Zero and negative counts get the invitation, so the singular below is for exactly 1.
    if (voters <= 0) {
        return QStringLiteral("Add emoji personas to vote");
    }
    return QString::number(voters) + (voters == 1 ? QStringLiteral(" voter ready") : QStringLiteral(" voters ready"));
}

}  // namespace swarm_panel_texts
