/*
 * Adapts the calls of a swarm vote to a KessalEngine. Calls that set something or start work pass
 * straight through and hand back the engine's result unchanged; the reading ones pick single
 * fields out of the engine's JSON replies and turn a missing field into a plain default, so a
 * caller handles no JSON. Nothing is cached here: each read asks the engine again.
 */
#include "swarm/kessal_swarm_engine.h"

#include "base/json_member.h"
#include "base/kessal_json.h"
#include "chat/chat_turn.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_reply.h"
#include "models/ai_task_record.h"

void KessalSwarmEngine::prepare(const QString& modelsDir) {
    m_engine.bindJoltLibForNativeBoot();
    m_engine.setAIStorageRoot(modelsDir.toStdString());
}

SwarmTaskView KessalSwarmEngine::task() {
    // Phase and error are taken from one reply, so they describe the same moment of the task.
    const KessalJson task = m_engine.aiTask();
    SwarmTaskView view;
    view.phase = aiTaskPhase(task);
    // An absent or null error leaves view.error as it was constructed. A text is taken without its
    // quotes; another JSON value is kept as its serialized form, so an object {"code":3} is shown
    // as exactly that.
    if (const auto error = task.find("error"); error != task.end() && !error->is_null()) {
        view.error = error->is_string() ? error->get<std::string>() : error->dump();
    }
    return view;
}

void KessalSwarmEngine::chatSetProject(const std::string& projectId) {
    m_engine.aiChatSetProject(projectId);
}

void KessalSwarmEngine::chatSetZarnikThread(const std::string& threadId) {
    m_engine.aiChatSetZarnikThread(threadId);
}

void KessalSwarmEngine::chatClearHistory() {
    m_engine.aiChatClearHistory();
}

void KessalSwarmEngine::chatSetSystemPrompt(const std::string& prompt) {
    m_engine.aiChatSetSystemPrompt(prompt);
}

int KessalSwarmEngine::chatLoadModel(const std::string& repoId, AIInferenceBackend backend) {
    return m_engine.aiChatLoadModel(repoId, ai_backend::code(backend));
}

bool KessalSwarmEngine::chatModelLoaded() {
    // A status without a usable "loaded" flag counts as no model loaded.
    return json_member::boolAt(m_engine.aiChatStatus(), "loaded").value_or(false);
}

int KessalSwarmEngine::chatGenerate(const std::string& prompt, int tokenLimit, int profile) {
    return m_engine.aiChatGenerate(prompt, tokenLimit, profile);
}

std::string KessalSwarmEngine::streamText() {
    return json_member::stringAt(m_engine.aiChatStream(), "text").value_or(std::string());
}

std::string KessalSwarmEngine::lastHistoryAssistant() {
    const KessalRows history = m_engine.aiChatHistory();
    // back() must not be called on an empty array, hence the check first. Just the last row is
    // looked at: if it has no assistant text the result is "", not the answer of an earlier row.
    return history.empty()
               ? std::string()
               : json_member::stringAt(history.json().back(), ChatTurn::kAssistantKey).value_or(std::string());
}

std::string KessalSwarmEngine::lastError() {
    return m_engine.lastError();
}
