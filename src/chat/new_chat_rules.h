#pragma once

#include <array>
#include <optional>

#include <QSize>
#include <QString>

#include "base/kessal_json_fwd.h"
#include "models/ai_inference_backend.h"
#include "persona/emoji_catalog.h"

// What the new chat and new thread sheets collect and how they word it.
namespace new_chat {

struct ThreadStyle {
    const char* id;
    const char* name;
    const char* description;
};
// "spark", "echo", "roots", in the order the thread sheet lists them.
inline constexpr std::array<ThreadStyle, 3> kThreadStyles = {{
    {"spark", "Spark", "Normal · keyword aurn-RAG, messy condensate memory"},
    {"echo", "Echo", "Rotational · bullet carry-over between 3-turn windows"},
    {"roots", "Roots", "Positional · oldest aurn rows recalled first (FIFO)"},
}};
// The style's name; "Spark" for an unknown style.
QString styleName(const QString& style);

// A sheet's choices. A chat has no thread style.
struct Choice {
    std::optional<QString> repoId;
    AIInferenceBackend backend = AIInferenceBackend::cpuTiled;
    std::optional<QString> threadStyle;
    EmojiPersonaRef persona;
};
// The start map: "repo_id", "inference_backend", "use_gpu", "thread_style" (threads only) and "emoji_meta" (only
// with a persona), in that order; none while no model is chosen.
std::optional<KessalJson> startMap(const Choice& choice);

// "Start chat · mount <long label>".
QString startChatLabel(AIInferenceBackend backend);
// "Start <style name> · mount <long label>".
QString startThreadLabel(const QString& style, AIInferenceBackend backend);

// "Open thread · mount <long label>", for a thread that is given its model.
QString openThreadLabel(AIInferenceBackend backend);

// The sheet's opening height as a part of the window: nearly all of a small window, else the preferred part.
double sheetExtent(QSize window, double preferred);

// A model tile of a catalog entry: its id ("?" without a "repo_id"), its title (the id without a "title") and
// whether it is a standalone entity (then it needs no snapshot).
struct ModelTile {
    QString id;
    QString title;
    bool standalone = false;
};
ModelTile modelTile(const KessalJson& entry);
// The first model's tile id, none for no models.
std::optional<QString> firstModelId(const KessalJson& models);

}  // namespace new_chat
