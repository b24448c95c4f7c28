// The layer-event feed under load: a recorded run of 1,000 layers, repeated, as datagrams through the receiver's
// fold, with the panel's decisions on what it publishes: the status text of every state, and the held-layout fold
// once per frame (see kLinesPerFrame). Then a burst on the loopback socket: lines sent one a datagram as fast as
// a sender thread can, and the share of them the receiver folded.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QHostAddress>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

#include "morvi/morvi_panel_status.h"
#include "morvi/morvi_receiver.h"
#include "morvi_bench_run.h"

namespace {

constexpr int kLayers = 1000;
constexpr int kLinesPerDatagram = 50;
// The panel repaints once a frame, whatever arrived meanwhile: a 60 Hz frame at 200,000 lines/s carries about
// 3,300 lines. The bench repaints every 1,000 lines, three times as often.
constexpr int kLinesPerFrame = 1000;

// A labelled sweep, then layers 0..999 (see morviBenchLayerLines).
std::vector<std::string> recordedRun() {
    std::vector<std::string> lines{morviBenchSweep()};
    for (std::string& line : morviBenchLayerLines(kLayers)) {
        lines.push_back(std::move(line));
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
            // All posted events, as the event loop sends them: sent for one receiver only, Qt keeps the
            // delivered entries in its list and walks them again at every call.
            QCoreApplication::sendPostedEvents();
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

// Sends the lines, one a datagram and cycling, to 127.0.0.1:port as fast as it can.
void sendBurst(std::uint16_t port, const std::vector<std::string>& lines, std::int64_t total) {
    QUdpSocket socket;
    const QHostAddress to(QHostAddress::LocalHost);
    for (std::int64_t i = 0; i < total; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i) % lines.size()];
        socket.writeDatagram(line.data(), static_cast<qint64>(line.size()), to, port);
    }
}

// A burst on the loopback socket: the share of its lines that were folded, and the datagrams counted as dropped
// (by the kernel or the receiver's full queue). The receiver's states go to the status text, as the panel takes them.
void BM_LoopbackBurst(benchmark::State& state) {
    const std::int64_t total = state.range(0);
    const std::vector<std::string> lines = morviBenchLayerLines(kLayers);
    double received = 0;
    double dropped = 0;
    for (auto _ : state) {
        MorviReceiver receiver(MorviListenConfig{MorviListenScope::loopback, 0});
        std::size_t statusBytes = 0;
        QObject::connect(&receiver, &MorviReceiver::stateChanged, &receiver,
                         [&](const MorviState& published) { statusBytes += morviStatusText(published).size(); });
        const QFuture<bool> bound = receiver.start();
        while (!bound.isFinished()) {
            QCoreApplication::processEvents();
        }
        if (!bound.result()) {
            state.SkipWithError("the socket could not be bound");
            return;
        }
        std::atomic<bool> sent{false};
        std::thread sender([&] {
            sendBurst(receiver.localPort(), lines, total);
            sent = true;
        });
        // Until the sender is done and nothing more arrives for 300 ms.
        QElapsedTimer quiet;
        quiet.start();
        std::int64_t seen = -1;
        while (!sent || quiet.elapsed() < 300) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (receiver.state().eventCount() != seen) {
                seen = receiver.state().eventCount();
                quiet.restart();
            }
        }
        sender.join();
        benchmark::DoNotOptimize(statusBytes);
        received += static_cast<double>(receiver.state().eventCount()) / static_cast<double>(total);
        dropped += static_cast<double>(receiver.state().droppedDatagrams());
    }
    state.counters["received_%"] = benchmark::Counter(100 * received, benchmark::Counter::kAvgIterations);
    state.counters["dropped"] = benchmark::Counter(dropped, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_ParseLines);
BENCHMARK(BM_FeedLines)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoopbackBurst)->Arg(10'000)->Arg(100'000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
