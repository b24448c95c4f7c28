#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "base/kessal_json_fwd.h"
#include "chat/ai_chat_records.h"

struct AIChatState;

// The chat hub's names for what the state holds: model titles, thread titles, library names, chat models.
namespace chat_lookups {

// "Echo", "Roots", "Spark" for any other style; `none` without a style.
QString styleWord(const std::optional<QString>& style, const QString& none);
// The catalog entry's "title" (the id when it has none); the id when no entry has it; none for none.
std::optional<QString> titleForRepo(const KessalJson& catalog, const std::optional<QString>& repoId);
// A buddy thread: "<name> · <style word>" ("Buddy" without a style); else the style word ("Spark" without one),
// then " · " and the model's title when there is a model.
QString zarnikThreadTitle(const AIChatState& state);
// The listed library's name, else the id; none for none.
std::optional<QString> projectNameFor(const std::vector<AIProjectSummary>& projects,
                                      const std::optional<QString>& projectId);
// The catalog entries that pass isEntityModel, in catalog order.
KessalJson chatModels(const KessalJson& catalog);

}  // namespace chat_lookups
