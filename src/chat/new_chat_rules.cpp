/*
 * Turns the choices made in the new chat and new thread sheets into the start map and the button
 * labels, and catalog entries into model tiles. Missing or malformed catalog data falls back to
 * "?" instead of failing, so a tile can still be drawn.
 */
#include "chat/new_chat_rules.h"

#include "base/json_member.h"
#include "base/kessal_json.h"

namespace new_chat {

// The id is matched exactly, so "echo" gives "Echo" but "ECHO" falls back to the first style in
// the table; reordering the table changes that fallback.
QString styleName(const QString& style) {
    for (const ThreadStyle& known : kThreadStyles) {
        if (style == QLatin1String(known.id)) {
            return QString::fromUtf8(known.name);
        }
    }
    return QString::fromUtf8(kThreadStyles.front().name);
}

std::optional<KessalJson> startMap(const Choice& choice) {
    if (!choice.repoId) {
        return std::nullopt;
    }
    KessalJson start = KessalJson::object();
    start["repo_id"] = choice.repoId->toStdString();
    start["inference_backend"] = ai_backend::code(choice.backend);
    // True for the gpu backend alone; any other choice writes false, so the key is present either
    // way.
    start["use_gpu"] = choice.backend == AIInferenceBackend::gpu;
    // An unset style or persona leaves its key out of the map instead of writing null.
    if (choice.threadStyle) {
        start["thread_style"] = choice.threadStyle->toStdString();
    }
    if (choice.persona) {
        start["emoji_meta"] = choice.persona->toMeta();
    }
    return start;
}

QString startChatLabel(AIInferenceBackend backend) {
    return QStringLiteral("Start chat · mount ") + ai_backend::longLabel(backend);
}

QString startThreadLabel(const QString& style, AIInferenceBackend backend) {
    return QStringLiteral("Start ") + styleName(style) + QStringLiteral(" · mount ") + ai_backend::longLabel(backend);
}

QString openThreadLabel(AIInferenceBackend backend) {
    return QStringLiteral("Open thread · mount ") + ai_backend::longLabel(backend);
}

double sheetExtent(QSize window, double preferred) {
    // Either side being short is enough: 599 by 900 opens at 0.97, while 600 by 740 takes the
    // preferred part.
    return window.height() < 740 || window.width() < 600 ? 0.97 : preferred;
}

ModelTile modelTile(const KessalJson& entry) {
    if (!entry.is_object()) {
        return {QStringLiteral("?"), QStringLiteral("?"), false};
    }
    ModelTile tile;
    tile.id = json_member::textAt(entry, "repo_id").value_or(QStringLiteral("?"));
    // The id is read first because it is the title's fallback: an entry with just "repo_id" shows
    // that id twice, an empty object shows "?" twice.
    tile.title = json_member::textAt(entry, "title").value_or(tile.id);
    tile.standalone = json_member::boolAt(entry, "standalone_entity").value_or(false);
    return tile;
}

std::optional<QString> firstModelId(const KessalJson& models) {
    if (!models.is_array() || models.empty()) {
        return std::nullopt;
    }
    return modelTile(models.front()).id;
}

}  // namespace new_chat
