#pragma once

// The chat page as composed, pushed on the test window's navigator with its own 60 ms poll running, and the ways
// into a conversation of the stand-in's small model.

#include <QString>

#include <gtest/gtest.h>

#include "base/json_member.h"
#include "base/kessal_json.h"
#include "chat/ai_chat_controller.h"
#include "chat/ai_chat_navigation.h"
#include "chat/ai_zarnik_thread_storage.h"
#include "chat/ui/ai_chat_page.h"
#include "support/chat_ui_window.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"

class ChatPageTest : public ChatUiTest {
protected:
    static constexpr const char* kModel = "HuggingFaceTB/SmolLM2-135M-Instruct";

    void SetUp() override {
        standin::reset();
        AIChatController::forgetMeshCursorsForTesting();
    }

    AIChatPage* openPage(int width = 1280, int height = 800) {
        host.resize(width, height);
        auto* chat = new AIChatPage;
        navigator->push(RouteKind::Page, chat, AppNavigator::Transition::None, "chat");
        settle();
        EXPECT_TRUE(waitFor([chat] { return !chat->controller().state().loading; }));
        settle();
        return chat;
    }

    // A thread of the small model with these turns, opened from the home's list.
    void openThread(AIChatPage& chat, const KessalJson& turns) {
        AIZarnikThreadStorage::saveThread("thread_1", "echo", QString(kModel), "Moth notes", turns, nullptr, {});
        chat.controller().refreshAll();
        ASSERT_TRUE(waitFor([&] { return !chat.controller().state().threads.empty(); }));
        chat.navigation().openZarnikThread(chat.controller().state().threads.front());
        ASSERT_TRUE(waitFor([&] {
            return chat.controller().state().inZarnikChat() && !chat.controller().state().conversationReading();
        }));
        settle();
    }

    static bool modelReady(AIChatPage& chat) {
        const AIChatState& state = chat.controller().state();
        return json_member::boolAt(state.status, "loaded").value_or(false) &&
               json_member::stringAt(state.task, "phase").value_or(std::string()) != "chat_load";
    }

    TempSaveFolder folder;
};
