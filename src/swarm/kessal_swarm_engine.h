/*
 * Declares the SwarmVoteEngine implementation that forwards to a KessalEngine. It keeps a
 * reference and no state of its own, so the forward declaration is enough here and the calls need
 * the full type in the source file.
 */
#pragma once

#include "swarm/swarm_vote_engine.h"

class KessalEngine;

// A swarm vote's engine calls on a KessalEngine (the shared instance in the application).
class KessalSwarmEngine : public SwarmVoteEngine {
public:
    explicit KessalSwarmEngine(KessalEngine& engine) : m_engine(engine) {}

    void prepare(const QString& modelsDir) override;
    SwarmTaskView task() override;
    void chatSetProject(const std::string& projectId) override;
    void chatSetZarnikThread(const std::string& threadId) override;
    void chatClearHistory() override;
    void chatSetSystemPrompt(const std::string& prompt) override;
    int chatLoadModel(const std::string& repoId, AIInferenceBackend backend) override;
    bool chatModelLoaded() override;
    int chatGenerate(const std::string& prompt, int tokenLimit, int profile) override;
    std::string streamText() override;
    std::string lastHistoryAssistant() override;
    std::string lastError() override;

private:
    // Not owned: the engine must outlive this object.
    KessalEngine& m_engine;
};
