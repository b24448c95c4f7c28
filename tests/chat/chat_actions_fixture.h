#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDir>
#include <QString>

#include "base/kessal_json.h"
#include "chat/ai_chat_housekeeping.h"
#include "chat/ai_chat_navigation.h"
#include "chat/ai_project_storage.h"
#include "chat/ai_zarnik_thread_storage.h"
#include "chat_controller_fixture.h"
#include "engine/kessal_reply.h"

// The chat controller with its navigation and housekeeping, and the libraries, chats and threads a test opens.
class ChatActionsTest : public ChatControllerTest {
protected:
    static constexpr const char* kSmallTitle = "SmolLM2 135M Instruct";

    AIChatNavigation& nav() {
        if (!m_nav) {
            m_nav = std::make_unique<AIChatNavigation>(chat());
        }
        return *m_nav;
    }
    AIChatHousekeeping& house() {
        if (!m_house) {
            m_house = std::make_unique<AIChatHousekeeping>(chat());
        }
        return *m_house;
    }

    // Boots with the small model converted and in the hub's catalog.
    void bootWithModel() {
        boot();
        installModel(kSmallModel);
        chat().refreshAll();
    }

    static KessalJson turn(const std::string& user, const std::string& assistant) {
        return KessalJson{{"user", user}, {"assistant", assistant}};
    }

    // A library of the engine.
    QString makeLibrary(const QString& name) {
        const std::string id = engine().ragCreateProject(name.toStdString());
        EXPECT_FALSE(id.empty());
        return QString::fromStdString(id);
    }

    // A chat file of the library, as its list row.
    AIProjectChatSummary makeChat(const QString& projectId, const QString& chatId, const KessalJson& turns,
                                  const KessalJson* meta = nullptr) {
        AIProjectStorage::saveChat(chatId, projectId, QString(kSmallModel), QString(kSmallTitle), turns, meta);
        for (const AIProjectChatSummary& summary : AIProjectStorage::listChats(projectId)) {
            if (summary.id == chatId) {
                return summary;
            }
        }
        ADD_FAILURE() << "chat " << chatId.toStdString() << " is not listed";
        return {};
    }

    // A thread file, as its list row.
    AIZarnikThreadSummary makeThread(const QString& threadId, const QString& style, const KessalJson& turns,
                                     const ZarnikThreadCharacter& character = {}) {
        AIZarnikThreadStorage::saveThread(threadId, style, QString(kSmallModel), "Thread " + threadId, turns, nullptr,
                                          character);
        for (const AIZarnikThreadSummary& summary : AIZarnikThreadStorage::listThreads()) {
            if (summary.id == threadId) {
                return summary;
            }
        }
        ADD_FAILURE() << "thread " << threadId.toStdString() << " is not listed";
        return {};
    }

    // Opens the library's chat through the folder view.
    void openChat(const AIProjectChatSummary& summary) {
        ASSERT_TRUE(settle(nav().openFolder(summary.projectId)));
        ASSERT_TRUE(settle(nav().selectChat(summary)));
        ASSERT_EQ(chat().state().chatId(), summary.id);
    }
    void openThread(const AIZarnikThreadSummary& summary) {
        ASSERT_TRUE(settle(nav().openZarnikThread(summary)));
        ASSERT_EQ(chat().state().threadId(), summary.id);
    }

    // The open conversation with one more exchange, as a reply would leave it.
    void addTurn(const std::string& user, const std::string& assistant) {
        chat().setStateForTesting([&](AIChatState& state) {
            KessalJson turns = state.turns;
            turns.push_back(turn(user, assistant));
            state.turns = std::move(turns);
        });
    }

    static KessalJson readJson(const QString& path) {
        return kessal_json::parseOrDiscarded(TempSaveFolder::readText(path));
    }

    // The chat and library exports that change the engine, called since the mark (the call log's length then).
    static std::vector<std::string> chatCallsSince(std::size_t mark) {
        std::vector<std::string> calls;
        const nlohmann::json log = standin::callLog();
        for (std::size_t at = mark; at < log.size(); ++at) {
            const std::string name = log[at]["export"].get<std::string>();
            const bool read = name.find("Get") != std::string::npos || name.find("List") != std::string::npos;
            if (!read && (name.rfind("KessalAIChat", 0) == 0 || name.rfind("KessalRAG", 0) == 0)) {
                calls.push_back(name);
            }
        }
        return calls;
    }

    // The file names in a folder (none when it is missing).
    static QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

private:
    std::unique_ptr<AIChatNavigation> m_nav;
    std::unique_ptr<AIChatHousekeeping> m_house;
};
