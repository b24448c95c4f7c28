// The longest stall of the UI thread while the open chat takes what the engine and the peers send: a reply of
// 10 MB streamed in 100 polls, then finished; and one mesh drain of 256 relayed texts of 40 KB each. Each step does
// what the chat controller and the page do on a poll (the turn's display text, the new turns, the conversation
// view's state, a paint) and is timed whole. The controller tells the page of a drain's relays once, after the
// drain; --refresh-per-relay gives the page each relay on its own, as it did before. Prints the longest and the
// total time of each run.
//
//   chat_stall_bench [--refresh-per-relay] [reply megabytes = 10] [relays = 256] [relay kilobytes = 40]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include <QApplication>
#include <QElapsedTimer>

#include "chat/ai_chat_mesh.h"
#include "chat/ai_chat_state.h"
#include "chat/ui/conversation_view.h"
#include "engine/kessal_json.h"

namespace {

constexpr int kPolls = 100;

struct Stalls {
    qint64 longestMs = 0;
    qint64 totalMs = 0;

    void add(qint64 ms) {
        longestMs = std::max(longestMs, ms);
        totalMs += ms;
    }
};

AIChatState openChat() {
    AIChatState state;
    state.projectId = QStringLiteral("p");
    state.chatId = QStringLiteral("c");
    state.repoId = QStringLiteral("m/small");
    state.status = kessal_json::parse(R"({"loaded": true})");
    state.turns = KessalJson::array();
    return state;
}

ConversationView* shownView(const AIChatState& state) {
    auto* view = new ConversationView([](const QString&) { return true; });
    view->resize(1280, 800);
    view->setState(state, false);
    view->show();
    QApplication::processEvents();
    return view;
}

void paint(ConversationView* view) {
    view->repaint();
    QApplication::processEvents();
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

Stalls streamReply(std::size_t bytes) {
    AIChatState state = openChat();
    state.turns.push_back({{"user", "Tell me everything."}, {"assistant", ""}});
    state.task = kessal_json::parse(R"({"phase": "chat_generate"})");
    ConversationView* view = shownView(state);
    const std::string reply = replyText(bytes);
    Stalls stalls;
    QElapsedTimer timer;
    for (int poll = 1; poll <= kPolls; ++poll) {
        const std::string raw = reply.substr(0, reply.size() * static_cast<std::size_t>(poll) / kPolls);
        timer.start();
        KessalJson turn = state.turns.back();
        turn["assistant_raw"] = raw;
        turn["assistant"] = raw;  // the display text of a model without a thinking part
        state.turns.back() = std::move(turn);
        view->setState(state, false);
        paint(view);
        stalls.add(timer.elapsed());
    }
    timer.start();
    state.task = kessal_json::parse(R"({"phase": "idle"})");
    view->setState(state, false);
    paint(view);
    stalls.add(timer.elapsed());
    delete view;
    return stalls;
}

Stalls drainRelays(int relays, std::size_t bytes, bool refreshPerRelay) {
    AIChatState state = openChat();
    ConversationView* view = shownView(state);
    const std::string text = replyText(bytes);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < relays; ++i) {
        const KessalJson event = {{"type", "relay"},
                                  {"device", "desk-" + std::to_string(i % 4)},
                                  {"role", i % 2 == 0 ? "user" : "assistant"},
                                  {"text", text}};
        state.turns = chat_mesh::withRelay(std::move(state.turns), chat_mesh::relayOf(event));
        if (refreshPerRelay) {
            view->setState(state, false);
        }
    }
    view->setState(state, false);
    paint(view);
    Stalls stalls;
    stalls.add(timer.elapsed());
    delete view;
    return stalls;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool refreshPerRelay = argc > 1 && std::string(argv[1]) == "--refresh-per-relay";
    if (refreshPerRelay) {
        --argc;
        ++argv;
    }
    const std::size_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10;
    const int relays = argc > 2 ? std::atoi(argv[2]) : 256;
    const std::size_t kilobytes = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 40;

    const Stalls stream = streamReply(megabytes * 1024 * 1024);
    std::printf("reply of %zu MB in %d polls: longest stall %lld ms, all polls %lld ms\n", megabytes, kPolls,
                static_cast<long long>(stream.longestMs), static_cast<long long>(stream.totalMs));
    const Stalls drain = drainRelays(relays, kilobytes * 1024, refreshPerRelay);
    std::printf("one drain of %d relays of %zu KB (%s): stall %lld ms\n", relays, kilobytes,
                refreshPerRelay ? "the page refreshed per relay" : "the page refreshed once",
                static_cast<long long>(drain.longestMs));
    return 0;
}
