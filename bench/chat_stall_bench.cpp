// The longest stall of the UI thread while the open library chat of the page as composed takes what the engine and
// the peers send: one mesh drain of 256 relayed texts of 40 KB each, then a reply of 10 MB streamed in 100 polls
// and finished (the engine's history holding the whole reply, which the page merges and saves); the reply is sent
// through the send road, whose wait steps run beside the poll as in the app. The engine's
// records are the stand-in's, forced through its control export outside the timed part, so the page's own poll
// reads, parses and applies them. Each poll the bench calls (the poll, a paint, the posted events) is timed whole,
// and so is every event the UI thread handles after it (the page's own poll timer, the results the background
// hands back, the paints), until the page has taken what was sent.
//
//   chat_stall_bench [reply megabytes = 10] [relays = 256] [relay kilobytes = 40, a fraction too] [qwen or -]
//                    [drain seconds]
//
// With "qwen" the chat is on a Qwen repo and the reply thinks first, so its thinking is split from its answer. With
// drain seconds the drain is timed only for that long (many relays take minutes to join).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include "base/kessal_json.h"
#include "chat/ai_chat_controller.h"
#include "chat/ai_chat_mesh.h"
#include "chat/ai_chat_navigation.h"
#include "chat/ai_chat_state.h"
#include "chat/ai_project_storage.h"
#include "chat/ui/ai_chat_page.h"
#include "chat/ui/conversation_view.h"
#include "chat_bench_window.h"
#include "stall_timing.h"

namespace {

constexpr const char* kRepo = "HuggingFaceTB/SmolLM2-135M-Instruct";
constexpr const char* kQwenRepo = "Qwen/Qwen3-0.6B";
constexpr int kPolls = 100;

void forceReply(const char* exportName, const KessalJson& reply) {
    standinControl({{"reply", {{exportName, reply.is_null() ? reply : KessalJson(reply.dump())}}}});
}

struct Stalls {
    qint64 longestMs = 0;
    qint64 totalMs = 0;
    std::size_t joined = 0;

    void add(qint64 ms) {
        longestMs = std::max(longestMs, ms);
        totalMs += ms;
    }
};

// One poll of the page and what it leaves to the event loop; `afterPoll` runs before the event loop.
qint64 timedPoll(AIChatController& chat, QWidget& window, const std::function<void()>& afterPoll = {}) {
    QElapsedTimer timer;
    timer.start();
    chat.pollTick();
    if (afterPoll) {
        afterPoll();
    }
    window.repaint();
    QApplication::processEvents();
    return timer.elapsed();
}

// Words with a line break now and then, as a model writes.
std::string replyText(std::size_t bytes) {
    std::string text;
    text.reserve(bytes);
    for (int word = 0; text.size() < bytes; ++word) {
        text += word % 12 == 11 ? "word.\n" : "word ";
    }
    text.resize(bytes);
    return text;
}

// Until every relay joined the turns, or only for the window when one is given.
Stalls drainRelays(AIChatController& chat, QWidget& window, int relays, std::size_t bytes, qint64 windowMs) {
    const std::string text = replyText(bytes);
    KessalJson events = KessalJson::array();
    for (int i = 0; i < relays; ++i) {
        events.push_back({{"seq", i + 1},
                          {"type", "relay"},
                          {"device", "desk-" + std::to_string(i % 4)},
                          {"role", i % 2 == 0 ? "user" : "assistant"},
                          {"text", text}});
    }
    const std::size_t turnsBefore = chat.state().turns.size();
    const std::size_t turnsAfter = turnsBefore + static_cast<std::size_t>((relays + 1) / 2);
    // The engine hands out the events after the cursor a drain asks with: the forced reply follows the page's
    // cursor, set between the events the bench times. A drain takes a bounded share; the page's own poll the rest.
    std::int64_t handedFrom = -1;
    const auto handOutAfterTheCursor = [&] {
        const std::int64_t cursor = chat.state().meshLastSeq;
        if (cursor == handedFrom) {
            return;
        }
        handedFrom = cursor;
        KessalJson after = KessalJson::array();
        for (std::size_t at = static_cast<std::size_t>(std::max<std::int64_t>(cursor, 0)); at < events.size(); ++at) {
            after.push_back(events[at]);
        }
        forceReply("KessalZarnikMeshDrainEventsJSON", {{"last_seq", relays}, {"events", std::move(after)}});
    };
    handOutAfterTheCursor();
    Stalls out;
    QElapsedTimer whole;
    whole.start();
    out.add(timedPoll(chat, window, {}));
    // A relayed prompt and the reply after it share a turn.
    out.add(longestEventUntil([&] {
        handOutAfterTheCursor();
        return chat.state().turns.size() == turnsAfter || (windowMs > 0 && whole.elapsed() >= windowMs);
    }));
    forceReply("KessalZarnikMeshDrainEventsJSON", nullptr);
    out.totalMs = whole.elapsed();
    out.joined = chat.state().turns.size() - turnsBefore;
    return out;
}

struct StreamFigures {
    Stalls polls;
    qint64 longestEventMs = 0;
    qint64 finishMs = 0;
    qint64 finishWholeMs = 0;
};

StreamFigures streamReply(AIChatController& chat, QWidget& window, std::size_t bytes, bool thinks) {
    const std::string question = "Tell me everything.";
    // The reply is asked for through the send road, as the input asks, so that its wait runs as in the app: the
    // stand-in reports the model loaded and takes the request without generating; from then on its task, stream
    // and history records are the bench's.
    standinControl(
        {{"reply", {{"KessalAIChatGetStatusJSON", R"({"loaded": true})"}}},
         {"fail", {{"KessalAIChatGenerate", {{"status", 0}}}, {"KessalAIChatGenerateEx", {{"status", 0}}}}}});
    chat.pollTick();
    chat.sendWithText(QString::fromStdString(question));
    forceReply("KessalAIGetTaskJSON", {{"phase", "chat_generate"}});
    chat.pollTick();
    runFor(200);
    if (!chat.state().replyRunning()) {
        std::fprintf(stderr, "the reply did not start\n");
        std::exit(1);
    }
    const std::string reply = thinks ? "<|think|>Plan the answer.<|/think|>" + replyText(bytes) : replyText(bytes);
    StreamFigures out;
    for (int poll = 1; poll <= kPolls; ++poll) {
        const std::string shown = reply.substr(0, reply.size() * static_cast<std::size_t>(poll) / kPolls);
        forceReply("KessalAIChatGetStreamJSON",
                   {{"seq", poll}, {"phase", "generate"}, {"detail", ""}, {"text", shown}});
        out.polls.add(timedPoll(chat, window));
        // The page's poll timer runs between the polls, as in the app.
        stallTiming()->takeLongestMs();
        runFor(60);
        out.longestEventMs = std::max(out.longestEventMs, stallTiming()->takeLongestMs());
    }
    // The reply ends: the task is idle with its result and the engine's history holds the turn.
    forceReply("KessalAIGetTaskJSON", {{"phase", "idle"}, {"result", R"({"ok": true})"}});
    forceReply("KessalAIChatGetHistoryJSON", KessalJson::array({{{"user", question}, {"assistant", reply}}}));
    // Finished when the merged reply is saved in the chat's file.
    const QString file = AIProjectStorage::chatFile(*chat.state().projectId(), *chat.state().chatId());
    const qint64 savedSize = QFileInfo(file).size() + static_cast<qint64>(bytes);
    QElapsedTimer whole;
    whole.start();
    out.finishMs = timedPoll(chat, window);
    out.finishMs = std::max(out.finishMs, longestEventUntil([&chat, &file, savedSize] {
                                return !chat.state().busy() && QFileInfo(file).size() >= savedSize;
                            }));
    out.finishWholeMs = whole.elapsed();
    runFor(200);
    standinControl({{"reply",
                     {{"KessalAIGetTaskJSON", nullptr},
                      {"KessalAIChatGetStreamJSON", nullptr},
                      {"KessalAIChatGetHistoryJSON", nullptr},
                      {"KessalAIChatGetStatusJSON", nullptr}}},
                    {"fail", {{"KessalAIChatGenerate", nullptr}, {"KessalAIChatGenerateEx", nullptr}}}});
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    StallTimingApplication app(argc, argv);
    const std::size_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10;
    const int relays = argc > 2 ? std::max(1, std::atoi(argv[2])) : 256;
    const double kilobytes = argc > 3 ? std::max(0.0, std::strtod(argv[3], nullptr)) : 40;
    const bool qwen = argc > 4 && std::string(argv[4]) == "qwen";
    const qint64 drainWindowMs = argc > 5 ? 1000 * std::max(0, std::atoi(argv[5])) : 0;

    ChatBenchSaveFolder save;
    AIProjectStorage::saveChat("chat_1", save.library(), QString(qwen ? kQwenRepo : kRepo), QStringLiteral("Small"),
                               someTurns(2), nullptr);
    ChatBenchWindow window;
    auto* page = new AIChatPage;
    window.navigator().push(RouteKind::Page, page, AppNavigator::Transition::None, "chat");
    AIChatController& chat = page->controller();
    if (!waitUntil([&chat] { return !chat.state().loading; })) {
        std::fprintf(stderr, "the page did not boot\n");
        return 1;
    }
    page->navigation().openFolder(save.library());
    if (!waitUntil([&chat] { return !chat.state().projectChats.empty(); })) {
        std::fprintf(stderr, "the library chat is not listed\n");
        return 1;
    }
    page->navigation().selectChat(chat.state().projectChats.front());
    if (!waitUntil([&chat] { return chat.state().libraryChatOpen() && chat.state().turns.size() == 2; })) {
        std::fprintf(stderr, "the library chat did not open\n");
        return 1;
    }
    runFor(300);

    const Stalls drain =
        drainRelays(chat, window.window(), relays, static_cast<std::size_t>(kilobytes * 1024), drainWindowMs);
    std::printf("one drain of %d relays of %g KB: longest stall %lld ms, %zu turns joined after %lld ms\n", relays,
                kilobytes, static_cast<long long>(drain.longestMs), drain.joined,
                static_cast<long long>(drain.totalMs));
    std::fflush(stdout);

    const StreamFigures stream = streamReply(chat, window.window(), megabytes * 1024 * 1024, qwen);
    std::printf(
        "%sreply of %zu MB in %d polls: longest poll %lld ms, all polls %lld ms, longest event between polls "
        "%lld ms; the finish: longest stall %lld ms, saved after %lld ms\n",
        qwen ? "Qwen " : "", megabytes, kPolls, static_cast<long long>(stream.polls.longestMs),
        static_cast<long long>(stream.polls.totalMs), static_cast<long long>(stream.longestEventMs),
        static_cast<long long>(stream.finishMs), static_cast<long long>(stream.finishWholeMs));
    window.navigator().pop();
    runFor(100);
    return 0;
}
