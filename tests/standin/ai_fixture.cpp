/*
 * Gives tests of the AI exports a storage folder, parsed replies, and steps that take a model as
 * far as being loaded for chat. Reply text belongs to the caller, so it passes through one of two
 * readers that copy it and free it through the engine. Long work runs as a task: the start call
 * returns 0, then the task record is polled until idle and searched for an error.
 */
#include "standin/ai_fixture.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

constexpr auto kWaitLimit = std::chrono::seconds(60);

}  // namespace

void AiStandinTest::SetUp() {
    StandinTest::SetUp();
    ASSERT_TRUE(m_dir.isValid());
    m_root = (m_dir.path() + "/models").toStdString();
    setStorageRoot();
}

std::string AiStandinTest::phaseSetBy(const std::function<int32_t()>& start) {
    // The manual clock keeps the task from moving on before its phase is read; the real one is
    // restored so that later waits can end.
    EXPECT_EQ(control(R"({"clock": "manual"})"), 0);
    EXPECT_EQ(start(), 0);
    const std::string phase = task().value("phase", "");
    EXPECT_EQ(control(R"({"clock": "real"})"), 0);
    return phase;
}

void AiStandinTest::setStorageRoot() {
    call<KessalExport::KessalSetAIStorageRoot>(m_root.c_str());
}

nlohmann::json AiStandinTest::owned(char* text) {
    if (text == nullptr) {
        ADD_FAILURE() << "absent reply";
        return nlohmann::json();
    }
    // Parsing without exceptions yields a discarded value for malformed text, so the free below is
    // reached either way.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    call<KessalExport::KessalAIFreeString>(text);
    EXPECT_FALSE(value.is_discarded());
    return value;
}

std::string AiStandinTest::ownedText(char* text) {
    if (text == nullptr) {
        ADD_FAILURE() << "absent reply";
        return std::string();
    }
    std::string value(text);
    call<KessalExport::KessalAIFreeString>(text);
    return value;
}

nlohmann::json AiStandinTest::task() {
    return owned(call<KessalExport::KessalAIGetTaskJSON>());
}

nlohmann::json AiStandinTest::catalog() {
    return owned(call<KessalExport::KessalAIGetCatalogJSON>());
}

nlohmann::json AiStandinTest::catalogEntry(const std::string& repoId) {
    for (const auto& entry : catalog()) {
        if (entry["repo_id"] == repoId) {
            return entry;
        }
    }
    ADD_FAILURE() << repoId << " is not in the catalog";
    // An empty object still allows value() lookups, which throw on a null value.
    return nlohmann::json::object();
}

nlohmann::json AiStandinTest::chatStatus() {
    return owned(call<KessalExport::KessalAIChatGetStatusJSON>());
}

nlohmann::json AiStandinTest::chatStream() {
    return owned(call<KessalExport::KessalAIChatGetStreamJSON>());
}

nlohmann::json AiStandinTest::chatHistory() {
    return owned(call<KessalExport::KessalAIChatGetHistoryJSON>());
}

nlohmann::json AiStandinTest::waitIdle() {
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        nlohmann::json record = task();
        // A record without a phase counts as idle. The same record is returned, so its error or
        // result belongs to the reading that ended the wait.
        if (record.value("phase", "idle") == "idle") {
            return record;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ADD_FAILURE() << "the task never ended";
    return task();
}

nlohmann::json AiStandinTest::resultOf(const nlohmann::json& record) {
    if (!record.contains("result") || !record["result"].is_string()) {
        ADD_FAILURE() << "no result text in " << record.dump();
        return nlohmann::json();
    }
    // The result is JSON kept as a string inside the record, hence the second parse.
    return nlohmann::json::parse(record["result"].get<std::string>(), nullptr, false);
}

void AiStandinTest::installModel(const std::string& repoId) {
    ASSERT_EQ(call<KessalExport::KessalAIDownloadModel>(repoId.c_str()), 0);
    // A start that returned 0 says nothing of the outcome, and converting needs the finished
    // download.
    ASSERT_FALSE(waitIdle().contains("error"));
    ASSERT_EQ(call<KessalExport::KessalAIConvertEntity>(repoId.c_str(), 4), 0);
    ASSERT_FALSE(waitIdle().contains("error"));
}

void AiStandinTest::loadChatModel(const std::string& repoId, int32_t backend) {
    installModel(repoId);
    ASSERT_EQ(call<KessalExport::KessalAIChatLoadModel>(repoId.c_str(), backend), 0);
    ASSERT_FALSE(waitIdle().contains("error"));
}
