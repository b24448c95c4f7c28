// The longest event of the UI thread while a page as the app composes it polls a huge engine record, forced through
// the stand-in's control export once the page is open: the chat page with a library chat open and the model sync
// page under a task record of 38 MB, the telemetry page under a status whose error is 30 MB. Each page is pushed as
// the world's hub pushes it and runs its own polls; every event the UI thread handles while the record stands is
// timed (`QApplication::notify`).
//
//   record_stall_bench [seconds per page = 5]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/kessal_json.h"
#include "chat/ai_chat_controller.h"
#include "chat/ai_chat_navigation.h"
#include "chat/ai_chat_state.h"
#include "chat/ai_project_storage.h"
#include "chat/ui/ai_chat_page.h"
#include "chat_bench_window.h"
#include "infer_report/ui/infer_report_page.h"
#include "lan/ui/entity_share_page.h"
#include "stall_timing.h"

namespace {

void forceReply(const char* exportName, const KessalJson& reply) {
    standinControl({{"reply", {{exportName, reply.is_null() ? reply : KessalJson(reply.dump())}}}});
}

// The page's longest event over the time while the record stands, the page open before it is forced.
qint64 longestUnder(ChatBenchWindow& window, const char* exportName, const KessalJson& record, int ms) {
    forceReply(exportName, record);
    const qint64 longest = longestEventFor(ms);
    forceReply(exportName, nullptr);
    window.navigator().pop();
    runFor(300);
    return longest;
}

}  // namespace

int main(int argc, char** argv) {
    StallTimingApplication app(argc, argv);
    const int ms = 1000 * (argc > 1 ? std::max(1, std::atoi(argv[1])) : 5);
    const KessalJson task = {{"phase", "idle"}, {"result", std::string(38'000'000, 'r')}};
    const KessalJson telemetry = {{"error", std::string(30'000'000, 'e')}};

    ChatBenchSaveFolder save;
    AIProjectStorage::saveChat("chat_1", save.library(), QStringLiteral("HuggingFaceTB/SmolLM2-135M-Instruct"),
                               QStringLiteral("Small"), someTurns(2), nullptr);
    ChatBenchWindow window;

    auto* chatPage = new AIChatPage;
    window.navigator().push(RouteKind::Page, chatPage, AppNavigator::Transition::None, "chat");
    AIChatController& chat = chatPage->controller();
    if (!waitUntil([&chat] { return !chat.state().loading; })) {
        std::fprintf(stderr, "the page did not boot\n");
        return 1;
    }
    chatPage->navigation().openFolder(save.library());
    if (!waitUntil([&chat] { return !chat.state().projectChats.empty(); })) {
        std::fprintf(stderr, "the library chat is not listed\n");
        return 1;
    }
    chatPage->navigation().selectChat(chat.state().projectChats.front());
    if (!waitUntil([&chat] { return chat.state().libraryChatOpen() && chat.state().turns.size() == 2; })) {
        std::fprintf(stderr, "the library chat did not open\n");
        return 1;
    }
    runFor(300);
    std::printf("chat page, library chat open, 38 MB task record: longest event %lld ms\n",
                static_cast<long long>(longestUnder(window, "KessalAIGetTaskJSON", task, ms)));
    std::fflush(stdout);

    auto* syncPage = new EntitySharePage;
    window.navigator().push(RouteKind::Page, syncPage, AppNavigator::Transition::None, "model sync");
    runFor(1000);
    std::printf("model sync page, 38 MB task record: longest event %lld ms\n",
                static_cast<long long>(longestUnder(window, "KessalAIGetTaskJSON", task, ms)));
    std::fflush(stdout);

    auto* telemetryPage = new InferReportPage;
    window.navigator().push(RouteKind::Page, telemetryPage, AppNavigator::Transition::None, "telemetry");
    runFor(1000);
    std::printf("telemetry page, 30 MB error: longest event %lld ms\n",
                static_cast<long long>(longestUnder(window, "KessalInferReportStatusJSON", telemetry, ms)));
    return 0;
}
