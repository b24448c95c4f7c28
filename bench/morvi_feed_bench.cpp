// The layer-event feed under load: a recorded run of 1,000 layers, repeated, as datagrams through the receiver's
// fold, with the panel's decisions on what it publishes: the status text of every state, and the held-layout fold
// once per frame (see kLinesPerFrame).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include "morvi/morvi_panel_status.h"
#include "morvi/morvi_receiver.h"

namespace {

constexpr int kLayers = 1000;
constexpr int kLinesPerDatagram = 50;
// The panel repaints once a frame, whatever arrived meanwhile: a 60 Hz frame at 200,000 lines/s carries about
// 3,300 lines. The bench repaints every 1,000 lines, three times as often.
constexpr int kLinesPerFrame = 1000;

// A labelled sweep, then layers 0..999: cells of four stacked layers on a 10 x 5 x 5 grid, a Parallel layer with
// a local and a remote branch every 100 layers, each layer linking to the next.
std::vector<std::string> recordedRun() {
    std::vector<std::string> lines{R"({"v":"morvi1","seq":0,"phase":"sweep","layer":"Sequential","label":"bench"})"};
    for (int idx = 0; idx < kLayers; ++idx) {
        const int cell = idx / 4;
        const auto coords = [](int c, int l) {
            return R"("z":)" + std::to_string(c / 25) + R"(,"y":)" + std::to_string(c / 5 % 5) + R"(,"x":)" +
                   std::to_string(c % 5) + R"(,"l":)" + std::to_string(l);
        };
        std::string line = R"({"v":"morvi1","seq":)" + std::to_string(idx + 1) + R"(,"phase":"fwd","idx":)" +
                           std::to_string(idx) + "," + coords(cell, idx % 4) + R"(,"dtype":1,"shape":[1,64],)" +
                           R"("connections":64,"t0_ns":)" + std::to_string(idx * 1000) + R"(,"t1_ns":)" +
                           std::to_string(idx * 1000 + 800);
        if (idx % 100 == 50) {
            line += R"(,"layer":"Parallel","combine":"add","branches":[{"type":"Dense","slot":0},)"
                    R"({"type":"MultiHeadAttention","slot":1,"remote":true,"tz":1,"ty":0,"tx":1,"tl":0}])";
        } else {
            line += R"(,"layer":")" + std::string(idx % 3 == 0 ? "Dense" : idx % 3 == 1 ? "LSTM" : "SwiGLU") + "\"";
        }
        if (idx + 1 < kLayers) {
            line += R"(,"links":[{)" + coords((idx + 1) / 4, (idx + 1) % 4) + "}]";
        }
        lines.push_back(line + "}");
    }
    return lines;
}

// The run cut into datagrams of kLinesPerDatagram lines, with their line counts.
std::vector<std::pair<std::string, int>> datagramsOf(const std::vector<std::string>& lines) {
    std::vector<std::pair<std::string, int>> datagrams;
    for (std::size_t first = 0; first < lines.size(); first += kLinesPerDatagram) {
        std::string text;
        int count = 0;
        for (std::size_t i = first; i < lines.size() && i < first + kLinesPerDatagram; ++i, ++count) {
            text += lines[i] + "\n";
        }
        datagrams.emplace_back(std::move(text), count);
    }
    return datagrams;
}

void BM_FeedLines(benchmark::State& state) {
    const std::int64_t total = state.range(0);
    const auto datagrams = datagramsOf(recordedRun());
    std::int64_t builds = 0;
    for (auto _ : state) {
        MorviReceiver receiver(MorviListenConfig{MorviListenScope::loopback, 0});
        MorviState latest;
        std::size_t statusBytes = 0;
        QObject::connect(&receiver, &MorviReceiver::stateChanged, &receiver, [&](const MorviState& published) {
            statusBytes += morviStatusText(published).size();
            latest = published;
        });
        MorviLayoutHold hold;
        std::int64_t sent = 0;
        std::int64_t sinceFrame = 0;
        for (std::size_t d = 0; sent < total; d = (d + 1) % datagrams.size()) {
            receiver.ingestText(datagrams[d].first);
            sent += datagrams[d].second;
            sinceFrame += datagrams[d].second;
            QCoreApplication::sendPostedEvents(&receiver);
            if (sinceFrame >= kLinesPerFrame || sent >= total) {
                sinceFrame = 0;
                const auto before = hold.shown();
                hold = morviFoldLayout(std::move(hold), latest);
                builds += hold.shown() != before && hold.shown() != nullptr ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(statusBytes);
        if (latest.eventCount() < total) {
            state.SkipWithError("lines were lost");
        }
    }
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["layout_builds"] =
        benchmark::Counter(static_cast<double>(builds), benchmark::Counter::kAvgIterations);
}

// The parser alone, over the same lines: its share of the feed's cost.
void BM_ParseLines(benchmark::State& state) {
    const std::vector<std::string> lines = recordedRun();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MorviEvent::parseLine(lines[next]));
        next = (next + 1) % lines.size();
    }
    state.counters["lines/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_ParseLines);
BENCHMARK(BM_FeedLines)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
