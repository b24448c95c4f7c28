#pragma once

#include <optional>
#include <string>

#include <QFile>
#include <QString>

#include "base/json_member.h"
#include "base/kessal_json.h"
#include "chat/ai_chat_controller.h"
#include "chat/ai_project_storage.h"
#include "chat/ai_zarnik_thread_storage.h"
#include "chat_controller_fixture.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_reply.h"
#include "support/standin_control.h"

// The chat controller booted over the stand-in, with an open thread or library chat and its model loaded, and
// readers of what the replies left in the state and in the files.
class ChatReplyTest : public ChatControllerTest {
protected:
    static constexpr const char* kThreadId = "thread_1700000000000";
    static constexpr const char* kChatId = "chat_1700000000000";

    static void control(const std::string& request) { ASSERT_EQ(standin::control(request), 0) << request; }
    // The clock of the stand-in's timed work stands still until advanced, so a reply runs until the test ends it.
    static void holdClock() { control(R"({"clock": "manual"})"); }
    static void advanceClock(int ms) { control(R"({"advance_ms": )" + std::to_string(ms) + "}"); }

    // A zarnik thread on the model, open in the state and selected in the engine.
    void openThread(const std::string& repoId, const QString& style = QStringLiteral("spark")) {
        ASSERT_EQ(engine().aiChatSetZarnikThread(kThreadId, style.toStdString()), 0);
        chat().setStateForTesting([&](AIChatState& state) {
            state.open =
                chat_session::Thread{QString::fromLatin1(kThreadId), style, QString::fromStdString(repoId), {}};
        });
    }
    // A new library of the engine with a chat on the model, open in the state and selected in the engine.
    void openLibraryChat(const std::string& repoId) {
        m_projectId = QString::fromStdString(engine().ragCreateProject("Notes"));
        ASSERT_FALSE(m_projectId.isEmpty());
        engine().aiChatSetProject(m_projectId.toStdString());
        chat().setStateForTesting([&](AIChatState& state) {
            state.open = chat_session::LibraryChat{m_projectId, QString::fromLatin1(kChatId),
                                                   QString::fromStdString(repoId), std::nullopt};
        });
    }
    QString projectId() const { return m_projectId; }

    // Loads the open chat's model through the controller; the poll sees the load run and end, on a standing
    // clock that then runs again.
    void loadModel(AIInferenceBackend backend = AIInferenceBackend::cpuTiled) {
        holdClock();
        chat().mountModel(backend);
        chat().pollTick();
        ASSERT_EQ(chat().state().replyPhase, ReplyPhase::loadingModel);
        advanceClock(60'000);
        chat().pollTick();
        control(R"({"clock": "real"})");
        ASSERT_TRUE(loaded());
        ASSERT_FALSE(chat().state().busy());
    }
    bool loaded() { return json_member::boolAt(chat().state().status, "loaded").value_or(false); }

    // Boot, install and load the model, and open a thread on it.
    void readyThread(const std::string& repoId = kSmallModel) {
        ASSERT_NO_FATAL_FAILURE(boot());
        ASSERT_NO_FATAL_FAILURE(installModel(repoId));
        ASSERT_NO_FATAL_FAILURE(openThread(repoId));
        ASSERT_NO_FATAL_FAILURE(loadModel());
    }
    void readyLibraryChat(const std::string& repoId = kSmallModel) {
        ASSERT_NO_FATAL_FAILURE(boot());
        ASSERT_NO_FATAL_FAILURE(installModel(repoId));
        ASSERT_NO_FATAL_FAILURE(openLibraryChat(repoId));
        ASSERT_NO_FATAL_FAILURE(loadModel());
    }

    // Polls (as the poll timer would) until the condition holds.
    bool tickUntil(const std::function<bool()>& condition, int limitMs = 20'000) {
        return waitUntil(
            [&] {
                chat().pollTick();
                return condition();
            },
            limitMs);
    }
    // Sends through the controller and waits for the send road to end.
    bool sendAndSettle(const QString& text) { return settle(chat().sendWithText(text)); }

    const KessalJson& turns() { return chat().state().turns; }
    QString assistantAt(std::size_t index) {
        return index < turns().size()
                   ? QString::fromStdString(json_member::stringAt(turns()[index], "assistant").value_or(std::string()))
                   : QString();
    }
    static QString threadFile() { return AIZarnikThreadStorage::threadFile(QString::fromLatin1(kThreadId)); }
    QString chatFile() const { return AIProjectStorage::chatFile(m_projectId, QString::fromLatin1(kChatId)); }
    static QByteArray fileBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The "turns" of a chat or thread file; null when the file is missing or unreadable.
    static KessalJson fileTurns(const QString& path) {
        const KessalJson file = kessal_json::parseOrDiscarded(fileBytes(path));
        return file.is_object() && file.contains("turns") ? file["turns"] : KessalJson();
    }
    // The file's object without the moment of its writing.
    static KessalJson fileWithoutStamp(const QString& path) {
        KessalJson file = kessal_json::parseOrDiscarded(fileBytes(path));
        if (file.is_object()) {
            file.erase("updated_at");
        }
        return file;
    }
    std::vector<QString> errorNotices() const {
        std::vector<QString> texts;
        for (const FakeChatScreen::Notice& notice : screen.notices) {
            if (notice.error) {
                texts.push_back(notice.text);
            }
        }
        return texts;
    }

private:
    QString m_projectId;
};
