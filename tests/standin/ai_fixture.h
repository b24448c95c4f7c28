#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <QString>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include "standin/standin_fixture.h"

// A reset stand-in whose AI storage root is a fresh folder ("<temp>/models"), with readers of the AI replies.
class AiStandinTest : public StandinTest {
protected:
    void SetUp() override;

    std::string root() const { return m_root; }
    // The folder that holds the storage root; nothing but "models" should ever appear in it.
    QString outerDir() const { return m_dir.path(); }
    void setStorageRoot();

    // An owned reply decoded and freed.
    static nlohmann::json owned(char* text);
    // An owned text reply taken and freed.
    static std::string ownedText(char* text);
    static nlohmann::json task();
    static nlohmann::json catalog();
    static nlohmann::json catalogEntry(const std::string& repoId);
    static nlohmann::json chatStatus();
    static nlohmann::json chatStream();
    static nlohmann::json chatHistory();
    static std::string globalError() { return lastError(0); }
    // Polls the task until it is idle again and returns the record; fails the test when it never ends.
    static nlohmann::json waitIdle();
    // The phase that a start of a task-slot job sets, read on a standing clock; then the clock runs again and the
    // job goes on to its end.
    static std::string phaseSetBy(const std::function<int32_t()>& start);
    // The task's result text decoded as JSON.
    static nlohmann::json resultOf(const nlohmann::json& record);

    // Runs the pipeline's download and convert for the model, each to its end.
    static void installModel(const std::string& repoId);
    // installModel, then a chat load on the backend, to its end.
    static void loadChatModel(const std::string& repoId, int32_t backend = 0);

private:
    QTemporaryDir m_dir;
    std::string m_root;
};

inline constexpr const char* kSmallModel = "HuggingFaceTB/SmolLM2-135M-Instruct";
inline constexpr const char* kQwenModel = "Qwen/Qwen3-0.6B";
inline constexpr const char* kBitnetModel = "microsoft/bitnet-b1.58-2B-4T";
inline constexpr const char* kDownloadOnlyModel = "microsoft/bitnet-b1.58-2B-4T-bf16";
