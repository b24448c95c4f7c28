/*
 * Turns ids and styles held in the chat state into the names shown to the user. The functions keep
 * no state and change nothing, so the order of calls is free. An id that cannot be found is
 * returned as its own name, while an absent id stays absent, so callers can tell the two cases
 * apart.
 */
#include "chat/ai_chat_lookups.h"

#include "base/json_member.h"
#include "base/kessal_json.h"
#include "chat/ai_chat_state.h"
#include "models/ai_task_record.h"

namespace chat_lookups {

namespace {

using json_member::textAt;

}  // namespace

QString styleWord(const std::optional<QString>& style, const QString& none) {
    if (!style) {
        return none;
    }
    if (*style == QStringLiteral("echo")) {
        return QStringLiteral("Echo");
    }
    if (*style == QStringLiteral("roots")) {
        return QStringLiteral("Roots");
    }
    return QStringLiteral("Spark");
}

std::optional<QString> titleForRepo(const KessalJson& catalog, const std::optional<QString>& repoId) {
    if (!repoId) {
        return std::nullopt;
    }
    for (const KessalJson& entry : catalog) {
        // Entries that are not objects, or that have no "repo_id" text, are skipped and do not end
        // the search.
        const std::optional<QString> entryId = entry.is_object() ? textAt(entry, "repo_id") : std::nullopt;
        if (entryId && *entryId == *repoId) {
            return textAt(entry, "title").value_or(*repoId);
        }
    }
    return repoId;
}

QString zarnikThreadTitle(const AIChatState& state) {
    // An empty character name counts as no buddy and falls through to the model form, such as
    // "Echo · Tiny" for style "echo" and a model titled Tiny.
    if (const std::optional<QString> name = state.buddy().characterName; name && !name->isEmpty()) {
        return *name + QStringLiteral(" · ") + styleWord(state.threadStyle(), QStringLiteral("Buddy"));
    }
    QString title = styleWord(state.threadStyle(), QStringLiteral("Spark"));
    if (const std::optional<QString> model = titleForRepo(state.catalog, state.repoId())) {
        title += QStringLiteral(" · ") + *model;
    }
    return title;
}

std::optional<QString> projectNameFor(const std::vector<AIProjectSummary>& projects,
                                      const std::optional<QString>& projectId) {
    if (!projectId) {
        return std::nullopt;
    }
    for (const AIProjectSummary& project : projects) {
        if (project.id == *projectId) {
            return project.name;
        }
    }
    return projectId;
}

KessalJson chatModels(const KessalJson& catalog) {
    KessalJson models = KessalJson::array();
    for (const KessalJson& entry : catalog) {
        if (isEntityModel(entry)) {
            models.push_back(entry);
        }
    }
    return models;
}

}  // namespace chat_lookups
