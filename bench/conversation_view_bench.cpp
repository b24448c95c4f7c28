// The conversation view on the offscreen platform: the first paint of a thread of 5,000 turns, and a reply of
// 2,000 words streamed into it one word-sized chunk at a time, at turn 5 and at turn 5,000, so the cost of a chunk
// shows to be the same however long the thread is.

#include <string>

#include <QApplication>

#include <benchmark/benchmark.h>

#include "base/kessal_json.h"
#include "chat/ai_chat_state.h"
#include "chat/ui/conversation_view.h"

namespace {

constexpr int kReplyWords = 2000;

AIChatState threadOf(int turns) {
    AIChatState state;
    state.open = chat_session::LibraryChat{"p", "c", "m/small", std::nullopt};
    state.status = kessal_json::parse(R"({"loaded": true})");
    for (int i = 0; i < turns; ++i) {
        state.turns.push_back({{"user", "Question number " + std::to_string(i) + ", asked with a few more words."},
                               {"assistant", "An answer of two sentences for turn " + std::to_string(i) +
                                                 ". It wraps onto a second line at a narrow width."}});
    }
    return state;
}

ConversationView* newView() {
    auto* view = new ConversationView([](const QString&) { return true; });
    view->resize(1280, 800);
    return view;
}

void BM_FirstPaint(benchmark::State& run) {
    const AIChatState state = threadOf(static_cast<int>(run.range(0)));
    for (auto _ : run) {
        ConversationView* view = newView();
        view->setState(state, false);
        view->show();
        benchmark::DoNotOptimize(view->grab());
        run.PauseTiming();
        delete view;
        QApplication::processEvents();
        run.ResumeTiming();
    }
}

// One chunk: the reply grows by a word, the view takes the new state and paints.
void BM_StreamChunk(benchmark::State& run) {
    AIChatState state = threadOf(static_cast<int>(run.range(0)) - 1);
    state.turns.push_back({{"user", "Tell me a long story."}, {"assistant", ""}});
    state.task = kessal_json::parse(R"({"phase": "chat_generate"})");
    ConversationView* view = newView();
    view->setState(state, false);
    view->show();
    QApplication::processEvents();
    std::string reply;
    int words = 0;
    for (auto _ : run) {
        if (words == kReplyWords) {
            run.PauseTiming();
            reply.clear();
            words = 0;
            run.ResumeTiming();
        }
        reply += words % 12 == 11 ? "word.\n" : "word ";
        ++words;
        KessalJson& last = state.turns.back();
        last["assistant_raw"] = reply;
        last["assistant"] = reply;
        view->setState(state, false);
        view->repaint();
        QApplication::processEvents();
    }
    delete view;
}

}  // namespace

BENCHMARK(BM_FirstPaint)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamChunk)->Arg(5)->Arg(5000)->Unit(benchmark::kMicrosecond)->Iterations(kReplyWords);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
