#pragma once

#include <optional>

#include <QString>

#include "base/kessal_json_fwd.h"
#include "models/ai_inference_backend.h"

// The texts the swarm panels show of their models and voters.
namespace swarm_panel_texts {

// A model catalog entry as a dropdown item: its "title", else its "repo_id", else "Model" (an empty text counts as
// none).
QString modelItemText(const KessalJson& model);
// The "title" of the first model whose "repo_id" is the id; "Model" when there is none or it has no title.
QString modelTitle(const KessalJson& models, const std::optional<QString>& repoId);
// The "Model & settings" row's subtitle: "No model loaded" without a chosen model, else the backend's long label,
// " · " and the model's title.
QString settingsSubtitle(const KessalJson& models, const std::optional<QString>& repoId, AIInferenceBackend backend);
// "1 voter ready", "3 voters ready"; "Add emoji personas to vote" for none.
QString votersSubtitle(int voters);

}  // namespace swarm_panel_texts
