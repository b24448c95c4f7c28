#pragma once

#include <string>

#include <QString>

#include "models/ai_inference_backend.h"

// The engine's task slot as a vote reads it.
struct SwarmTaskView {
    std::string phase = "idle";  // a missing, null or empty phase is "idle"
    std::string error;           // the text form of "error"; "" when it is missing or null
};

// What a swarm vote needs of the engine: the chat calls of the shared engine, read the way the vote reads them.
// KessalSwarmEngine drives the real one; tests script a fake. Calls may throw (a reply that cannot be read).
class SwarmVoteEngine {
public:
    virtual ~SwarmVoteEngine() = default;

    // Before the first AI call: the physics library path and the AI storage root.
    virtual void prepare(const QString& modelsDir) = 0;
    virtual SwarmTaskView task() = 0;
    virtual void chatSetProject(const std::string& projectId) = 0;
    // The empty thread id selects no zarnik thread.
    virtual void chatSetZarnikThread(const std::string& threadId) = 0;
    virtual void chatClearHistory() = 0;
    virtual void chatSetSystemPrompt(const std::string& prompt) = 0;
    // Negative when the engine refuses at once; otherwise the task slot runs the load.
    virtual int chatLoadModel(const std::string& repoId, AIInferenceBackend backend) = 0;
    // The chat status' "loaded" is JSON true.
    virtual bool chatModelLoaded() = 0;
    // Negative when refused; otherwise the task slot runs the generation.
    virtual int chatGenerate(const std::string& prompt, int tokenLimit, int profile) = 0;
    // The stream's "text"; "" when missing.
    virtual std::string streamText() = 0;
    // The last history item's "assistant"; "" for an empty history or a missing key.
    virtual std::string lastHistoryAssistant() = 0;
    virtual std::string lastError() = 0;
};
